#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "weapons/core/status_icons.hpp"

namespace tarvels::weapons {

struct WeaponRow;

// The sound classes of one automatic weapon, by the role they play.
struct AutomaticSounds {
  std::string fireSound, fireSilencedSound;
  std::string boltLockForwardSound, boltRackBackSound;
  std::string boltReleaseDownSound, boltReleaseUpSound;
  std::string fireSelectSound, magEjectSound, magInsertSound, magReleaseButtonSound;
  std::string gunJamSound = "m4_Gun_Jam";
  std::string roundEjectSound = "m4_RoundEject";
  std::string dryFireSound;
  std::string chargingHandleGrabSound = "m4_ChargingHandle_Grab";
  std::string chargingHandleReleaseSound = "m4_ChargingHandle_Release";
  std::vector<std::string> bounceSounds{"NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
                                        "NineMM_Shell_Bounce_03"};
  // Every name above that is not empty, once.
  std::vector<std::string> all() const;
};

// The numbers in which the automatic weapons differ where their rules agree:
// the family part of an automatic weapon's row. Recoil, puffs and case
// flights are the row's EffectProfile; what differs in steps rather than
// numbers is a hook of AutomaticWeaponClip.
struct AutomaticConstants {
  // The companion slot whose panel is asked at every trigger touch whether the
  // weapon counts as held by a grip; none where the trigger does not ask.
  std::string_view gripCheckSlot{};

  // ---- charging handle and bolt
  double chargingHandleTravel = -185;  // signed: backwards is towards smaller x
  double dragSpeedMultiplier = 1;
  bool handleHasRod = true;
  // The part the handle's touches land on: its own area, or the handle itself.
  std::string_view handleArea = "mc_hitbox_ChargingHandle";
  bool hasMagRelease = true;  // a drawn release button pushed as the magazine moves
  // The notch: within notchWindow of full travel a finger moving more than
  // notchFingerTravel up locks the handle back, as far down unlocks it.
  bool handleNotch = true;
  double notchWindow = 10, notchFingerTravel = 20;
  double handleReturnTime = 0.125;
  bool handleDownSounds = true;          // leaving the notch sounds
  bool monitorBeforeReturn = true;       // a monitor pass before the return's guard
  bool returnWithheldWhenJammed = true;
  // The return sounds the lock-forward when the bolt runs home on its own.
  bool lockForwardOnReturn = false;
  double boltOpenShort = 30;        // a shot's bolt stroke stops this short of full travel
  double bulletOffsetToBolt = 90;   // the chamber round rides this far ahead of the bolt
  double stagingHeights = 0.5;      // a staged round lies this many round heights below the chamber
  double stagingBulletRotation = -3;
  double ejectPointDX = 30, feedPointDX = 50;  // from the drawn chamber round's x
  double feedTime = 0.2;
  double jamClearBack = 60;         // handle this far behind rest picks up a jammed bolt
  // The rack-back sound read off the bolt: due within rackBackWindow of open,
  // armed again between that and rackHomeWindow short of closed.
  double rackBackWindow = 10, rackHomeWindow = 10;

  // ---- selector and trigger
  bool threeAreaSelector = true;  // mc_hitbox_Safe, _Semi, _Auto
  bool triggerEndsOnRollOut = true;
  double selectorSafeRotation = 0, selectorSemiRotation = -23, selectorAutoRotation = -88;
  double selectorTime = 0.1;
  double triggerPulledRotation = 10, triggerTime = 0.1;

  // ---- fire cycle and jam
  double boltBackTime = 0.03, boltForwardTime = 0.035;
  double jamN = 150;
  double jamBoltDX = 110, jamBoltTime = 0.04;  // from boltOpenX
  // The stuck case's x: from boltOpenX, or from chamberBulletX on a two-stage trigger's weapon.
  double jamCaseDX = 200, jamCaseDY = -15, jamCaseRotation = 7, jamCaseTime = 0.1;
  double torchOffDelay = 0.1;
  bool lockForwardAtLastClose = true;  // the bolt closing on the last round sounds again

  // ---- magazine
  int normalCapacity = 30;
  int setUpCapacity = 0;
  double magazineStagingX = 593.65, magazineStagingY = 269.35, magazineStagingRotation = -10;
  double magazineDropTime = 0.5, magazineInsertTime = 0.5;
  // The release button turns by magReleaseRotation, or where magReleaseSlide is
  // not 0 slides that far along x, and comes back after as long again.
  double magReleaseRotation = -20, magReleaseSlide = 0, magReleaseTime = 0.2;
  // A falling magazine counts as out (else only once it lies out) and the round
  // that was to rise from it stays down.
  bool magazineOutFromDrop = true, dropStopsFeed = true;
  double swipeDistance = 50, swipeWindow = 30;
  // The swipe seats only a magazine that counts as out; a lift off its area forgets its start.
  bool swipeOnlyOut = false, liftForgetsSwipe = false;
  // The release is pushed this long after the magazine starts in (0: at once).
  double magReleasePushDelay = 0;

  // ---- status icons: how the chambered icon reads the handle and the round
  MagazineIconRule icons = kAutomaticIcons;

  AutomaticSounds sounds;
};

// The constants a weapon row holds; throws std::invalid_argument for a row
// with none.
const AutomaticConstants& automaticConstants(const WeaponRow& row);

}  // namespace tarvels::weapons
