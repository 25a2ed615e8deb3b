#pragma once
#include <array>
#include <optional>
#include <string>

namespace tarvels::weapons {

// What the status icons of a screen read of a clip whose state goes beyond the
// common fields of WeaponClip. A clip fills the view of its own kind and
// leaves the others empty.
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

// A bolt worked by hand (the M700): the handle's frame label, the bolt's x
// and whether a live round stands locked in the chamber, ready to fire.
struct BoltActionView {
  std::string handleLabel;  // "boltHandleDown", "boltHandleTransition", "boltHandleUp"
  double boltX = 0;
  bool chambered = false;
};

struct StatusFacts {
  std::optional<RevolverView> revolver{};
  std::optional<DerringerView> derringer{};
  std::optional<BoltActionView> boltAction{};
};

}  // namespace tarvels::weapons
