#pragma once
#include <array>
#include <optional>
#include <string>

namespace tarvels::weapons {

class WeaponClip;

// What a weapon's rule sets on one status icon; unset members stay as they are.
struct IconState {
  std::optional<int> frame;         // 1 alert, 2 ready
  std::optional<std::string> text;  // bulletCount_txt (icon 02 only)
  std::optional<bool> visible;
};
// warningSymbol01 .. warningSymbol06.
using IconStates = std::array<IconState, 6>;

// The heat gauge's pose (icon 05 of the overheating guns).
struct HeatGaugePose {
  double needleRotation = 0;
  double yellowAlpha = 0;
};

// The screen's options a weapon's icons depend on.
struct StatusOptions {
  bool unlimitedAmmo = false;     // the count is not shown
  bool simulateOverheat = false;  // the heat gauge follows the barrel
};

// What the weapon's status row shows: the six icons and, where the weapon has
// a heat gauge that is to move, its pose (none: the gauge keeps its last pose).
struct StatusIcons {
  IconStates icons{};
  std::optional<HeatGaugePose> heatGauge{};
};

// The pieces the weapons' rules are made of. An icon alert or ready:
IconState readyIcon(bool ready);
// The rounds icon: alert and no count when empty, else ready with the count
// (none shown while ammunition is unlimited).
IconState roundsIcon(double count, bool unlimitedOn);
// A count as the icon writes it, rounded to a whole number.
std::string countText(double count);

// The rule of the magazine-fed weapons, read from the clip's contract fields:
// safety (icon 01), rounds (02), chambered (03), then the hammer cocked and the
// jam, the jam taking the hammer's place where there is none.
struct MagazineIconRule {
  bool safety = true;  // without one, icon 01 is left as it stands
  bool hammer = true;
  // How far short of closed the slide or handle may stand for the chambered
  // icon: 0 exactly closed, below 0 anywhere (the handle is not asked about).
  double slideTolerance = 0;
  bool wholeRound = false;  // the chambered round must also be wholly opaque
};
IconStates magazineStatus(const WeaponClip& clip, const MagazineIconRule& rule, bool unlimitedOn);

// The pistol family: safety, rounds, chambered (slide exactly closed), cocked, jam.
inline constexpr MagazineIconRule kPistolIcons{};
// The same with the slide within 10 units of closed.
inline constexpr MagazineIconRule kPistolSlideToleranceIcons{.slideTolerance = 10};
// No safety and no hammer (the Glock 23, and the MP9 that shares its rule):
// rounds, chambered (within 10), jam.
inline constexpr MagazineIconRule kNoSafetyIcons{.safety = false, .hammer = false, .slideTolerance = 10};
// The automatic weapons: no hammer, so the jam is the fourth icon; the round
// is chambered with the handle exactly closed.
inline constexpr MagazineIconRule kAutomaticIcons{.hammer = false};
// The same whose chambered round must also be wholly opaque.
inline constexpr MagazineIconRule kAutomaticWholeRoundIcons{.hammer = false, .wholeRound = true};
// The same with the round read off the round alone, wherever the handle stands.
inline constexpr MagazineIconRule kAutomaticAnyHandleIcons{.hammer = false, .slideTolerance = -1};

// The heat gauge's pose for a heat: both needles turned 5 degrees a step, the
// yellow needle and face faded in by 2 % a step. Unclamped: a heat past 50
// reads over full, a cooled gun's -1 below empty.
HeatGaugePose heatGauge(double heatCounter);

}  // namespace tarvels::weapons
