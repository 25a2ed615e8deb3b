/*
 * Binds the AUG's drawn parts to the firing engine it inherits. The constructor looks the parts up
 * by name, set-up readies the accessories and adds the selector and bolt button listeners, and
 * clean-up ends the accessories' own touch handling. The remaining overrides are hooks around the
 * firing cycle that act on inherited state such as bulletCount, magazineInGun and
 * boltReleaseEngaged.
 */
#include "aug_all.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

AUGAll::AUGAll(platform::Runtime& rt, const WeaponRow& row)
    : TwoStageTriggerClip(rt, kClassName, automaticConstants(row), FiringEffects::profileOf(row)) {
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  // The dotted path reaches a child inside mc_Receiver; the other parts here are looked up by a
  // plain name.
  mc_Forend = part<platform::MovieClip>("mc_Receiver.mc_Forend");
  acc_Suppressor = part<platform::MovieClip>("acc_Suppressor");
  acc_Optics_All = part<platform::MovieClip>("acc_Optics_All");
  acc_Flashlight01_All = part<LightWidget>("acc_Flashlight01_All");
  acc_Grip = part<GripWidget>("acc_Grip");
  acc_Buis_Front = part<FlipUpSightWidget>("acc_Buis_Front");
  acc_Buis_Rear = part<FlipUpSightWidget>("acc_Buis_Rear");
  acc_Bipod = part<BipodWidget>("acc_Bipod");
  acc_GrenadeLauncher = part<M203All>("acc_GrenadeLauncher");
}

void AUGAll::setUpOwnParts() {
  acc_GrenadeLauncher->setUp();
  TwoStageTriggerClip::setUpOwnParts();
  // Not touchable themselves; the parts they hold are.
  for (auto* c : {mc_Forend.get(), acc_Optics_All.get(), acc_Suppressor.get()}) {
    c->mouseEnabled = false;
    c->stop();
  }
  acc_Flashlight01_All->setUp();
  acc_Grip->setUp();
  acc_Buis_Front->setUp();
  acc_Buis_Rear->setUp();
  acc_Bipod->setUp();
  acc_GrenadeLauncher->unloadGrenadeLauncher();
  listen(mc_hitbox_Fire_Selector, TE::TOUCH_TAP, "fl_ToggleSafety",
         [](AUGAll& c, platform::Event&) { c.fl_ToggleSafety(); });
  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](AUGAll& c, platform::Event&) { c.fl_BoltReleaseFunction(); });
  // A finger that slides off the button counts as letting go, so both events run the same handler.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_BoltRelease, type, "fl_ManualBoltLock",
           [](AUGAll& c, platform::Event&) { c.fl_ManualBoltLock(); });
}

void AUGAll::cleanUpOwn() {
  acc_GrenadeLauncher->killAllEventMonitorsAccessory();
  acc_Buis_Rear->killAllEventMonitorsAccessory();
  acc_Buis_Front->killAllEventMonitorsAccessory();
  acc_Bipod->killAllEventMonitorsAccessory();
  acc_Flashlight01_All->killAllEventMonitorsAccessory();
  acc_Grip->killAllEventMonitorsAccessory();
}

void AUGAll::atEachShot() {
  if (acc_GrenadeLauncher->tubeIsOpen()) acc_GrenadeLauncher->closeTubeAutoReload();
}

// Any mode other than "safe" goes to "safe"; leaving it gives "semi", shown by the frame labelled
// "FireModeAuto". The bolt check comes last so that it sees the new mode.
void AUGAll::fl_ToggleSafety() {
  play(constants.sounds.fireSelectSound);
  if (firingMode != "safe") {
    firingMode = "safe";
    mc_FireSelector->gotoAndStop("FireModeSafe");
  } else {
    firingMode = "semi";
    mc_FireSelector->gotoAndStop("FireModeAuto");
  }
  monitorBoltActivity();
}

// While the handle is locked up the bolt stays put: the press then only clears triggerTouched and
// makes its sound.
void AUGAll::fl_BoltReleaseFunction() {
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  if (!handleLockedUp()) releaseBolt();
}

// Plays no sound itself; it only moves a locked-up handle to its down frame.
void AUGAll::fl_DragChargingHandleBeginSound() {
  if (handleLockedUp()) mc_ChargingHandle->gotoAndStop("handleDown");
}

void AUGAll::shutOnLastRound() {
  if (!triggerTouched) soundBoltHome();
  // The catch holds the emptied magazine's bolt open.
  if (magazineInGun) {
    boltReleaseEngaged = true;
    play(constants.sounds.boltRackBackSound);
  }
}

// The angle is worked out afresh from the count, so repeated calls don't add up. With a capacity
// of 30, 20 rounds left give (30 - 20) * 0.45 = 4.5 degrees. Counts above 31 leave the round as it
// is.
void AUGAll::afterCountDrops() {
  if (bulletCount <= magazineCapacity + 1 && magazineInGun && bulletCount <= 31)
    scope_.tweens().to(mc_MagazineRound, 0.1, {{"rotation", (magazineCapacity - bulletCount) * kTiltPerRound}});
}

void AUGAll::afterRefill() { scope_.tweens().to(mc_MagazineRound, 0.5, {{"rotation", 0}}); }

PuppetOffers AUGAll::puppetOffers() {
  OffersOf<AUGAll> o;
// The field's name doubles as the offer's key through #f, so renaming a launcher field also
// renames its offer.
#define TARVELS_LAUNCHER(f) o.storedBy(#f, [](const AUGAll& a) { return a.acc_GrenadeLauncher->f; });
  TARVELS_LAUNCHER(actionClosedX)
  TARVELS_LAUNCHER(tubeClosedX)
  TARVELS_LAUNCHER(shellStagingX)
  TARVELS_LAUNCHER(shellStagingY)
  TARVELS_LAUNCHER(shellStagingRotation)
  TARVELS_LAUNCHER(shellLoadedX)
  TARVELS_LAUNCHER(shellLoadedY)
  TARVELS_LAUNCHER(shellLoadedRotation)
#undef TARVELS_LAUNCHER
  return o;
}

}  // namespace tarvels::weapons
