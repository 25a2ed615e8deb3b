#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "weapon_menu_config.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::screens {

// What a rule sets on one icon; unset members stay as they are.
struct IconState {
  std::optional<int> frame;         // 1 alert, 2 ready
  std::optional<std::string> text;  // bulletCount_txt (icon 02 only)
  std::optional<bool> visible;
};
// warningSymbol01 .. warningSymbol06.
using IconStates = std::array<IconState, 6>;

// What the revolver and derringer rules read of their clips. Those clips'
// members beyond the common contract are read through these views, which the
// module that builds the clip supplies.
struct RevolverView {
  std::array<int, 6> roundFrames{2, 2, 2, 2, 2, 2};  // bulletArray: 1 live, 2 spent or empty
  int currentRoundActive = 0;
  bool cylinderIsOpen = false;
  bool useAllRounds = true;
};
struct DerringerView {
  std::string topLabel, bottomLabel;  // "pistol1911_Full" or "pistol1911_Spent"
  bool topRoundStaging = true, bottomRoundStaging = true;
  int activeRound = 2;
  std::string firingMode = "safe";
  bool isCocked = false;
  bool barrelOpen = false, leverOpen = false;
  bool topLoaded() const { return topLabel == "pistol1911_Full" && !topRoundStaging; }
  bool bottomLoaded() const { return bottomLabel == "pistol1911_Full" && !bottomRoundStaging; }
};

struct ClipAccess {
  std::function<std::optional<RevolverView>(const weapons::WeaponClip&)> revolver;
  std::function<std::optional<DerringerView>(const weapons::WeaponClip&)> derringer;
  std::function<void(weapons::WeaponClip&)> tweenBarrelClosed;
  std::function<void(weapons::WeaponClip&)> tweenLeverClosed;
  // The M9's trigger gate: set gunCanFire true when the game is hidden by its button.
  std::function<void(weapons::WeaponClip&)> giveTriggerBack;
};

// The pistol family (pistol, M9, Desert Eagle with slide tolerance, Kimber, Glock 23).
IconStates pistolStatus(const weapons::WeaponClip& clip, StatusRule rule, bool unlimitedOn);
IconStates revolverStatus(const RevolverView& v, bool unlimitedOn);
IconStates derringerStatus(const DerringerView& v, bool unlimitedOn);

}  // namespace tarvels::screens
