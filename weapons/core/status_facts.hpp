#pragma once
#include <array>
#include <optional>
#include <string>
#include "round_frames.hpp"

namespace tarvels::weapons {

// What games and tests read of a clip whose state goes beyond the common
// fields of WeaponClip (the screens read only the common part: a weapon's
// status icons are its own rule). A clip fills the view of its own kind and
// leaves the others empty.
struct RevolverView {
  std::array<int, 6> roundFrames{2, 2, 2, 2, 2, 2};  // bulletArray: 1 live, 2 spent or empty
  int currentRoundActive = 0;
  bool cylinderIsOpen = false;
  bool useAllRounds = true;
};
struct DerringerView {
  std::string topLabel, bottomLabel;  // kLiveRound or kSpentRound
  bool topRoundStaging = true, bottomRoundStaging = true;
  int activeRound = 2;
  std::string firingMode = "safe";
  bool isCocked = false;
  bool barrelOpen = false, leverOpen = false;
  bool topLoaded() const { return topLabel == kLiveRound && !topRoundStaging; }
  bool bottomLoaded() const { return bottomLabel == kLiveRound && !bottomRoundStaging; }
};

// The belt-fed guns: the bolt's place against its catch and the heat gauge's reading.
struct BeltFedView {
  double boltX = 0, boltOpenX = 0;
  double heatCounter = 0;
};

// Icons 01 to 04: off safe, rocket and charge merged, rocket in the tube, hammer cocked.
struct Rpg7View {
  std::string firingMode = "safe";
  bool rocketAndChargeMerged = false, rocketInChamber = false, isCocked = false;
};
// Icons 01 to 04: safety on, arrow lying in the track (at its loaded y, wholly
// opaque), arrow locked, bow drawn; and which view the game's start and the
// clip's own Save rule look at.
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

// The pump shotgun: its safety, the shells on hand and in the mechanism, the
// stock (unfolded is unlimited) and where the pump stands.
struct ShotgunView {
  bool safetyOn = true;
  int stockShellsInGun = 0;       // shellArray: stock shells taken in and not shown again
  double shellInMechanism = 0;    // permanentShell's alpha: 1 present, 0 none
  bool gunHasFired = false;       // the chambered shell is spent
  int shellsInTube = 0;
  bool portOpen = false, shellIsHorizontal = false;
  bool stockIsFolded = false, stockIsAnimating = false;
  double pumpX = 0, actionClosedX = 0;
  // A live shell lies in the chamber line with the port shut.
  bool chambered() const { return !gunHasFired && !portOpen && shellIsHorizontal && shellInMechanism == 1; }
};

// The hand grenade: spoon squeezed, pin out, armed, and the seconds left.
struct GrenadeView {
  bool spoonDown = false, pinPulled = false, timerIsActive = false;
  int secondsLeft = 0;
};

struct StatusFacts {
  // The clip counts what stands in its chamber in bulletCount (a live round
  // or a fired case still to be thrown out); unset: the screen's own test.
  std::optional<bool> chamberCounted{};
  // A folding stock stands folded, so the wide layout is the folded one.
  bool stockFolded = false;
  std::optional<RevolverView> revolver{};
  std::optional<DerringerView> derringer{};
  std::optional<BeltFedView> beltFed{};
  std::optional<Rpg7View> rpg7{};
  std::optional<CrossbowView> crossbow{};
  std::optional<BoltActionView> boltAction{};
  std::optional<ShotgunView> shotgun{};
  std::optional<GrenadeView> grenade{};
};

}  // namespace tarvels::weapons
