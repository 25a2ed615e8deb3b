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

// Icons 01 to 04: off safe, rocket and charge merged, rocket in the tube, hammer cocked.
struct Rpg7View {
  std::string firingMode = "safe";
  bool rocketAndChargeMerged = false, rocketInChamber = false, isCocked = false;
};
// Icons 01 to 04: safety on, arrow lying in the track (at its loaded y, wholly
// opaque), arrow locked, bow drawn; and which view the screen's Save and game
// start look at.
struct CrossbowView {
  bool safetyOn = false, arrowInTrack = false, isChambered = false, isCocked = false;
  bool sideView = false;
  bool topViewShown = false;      // the top view shown at alpha 1
  bool profileViewShown = false;  // the profile view shown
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
  std::optional<Rpg7View> rpg7{};
  std::optional<CrossbowView> crossbow{};
  std::optional<BoltActionView> boltAction{};
};

}  // namespace tarvels::weapons
