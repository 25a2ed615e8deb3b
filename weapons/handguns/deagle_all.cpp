#include "deagle_all.hpp"

#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

DeagleAll::DeagleAll(platform::Runtime& rt, const WeaponRow& row)
    : HammerPistolGen2(rt, kClassName, FiringEffects::profileOf(row)) {
  soundNames.fireSound = "Deagle_Fire";
  soundNames.boltLockForwardSound = "Deagle_Slide_Forward";
  soundNames.boltRackBackSound = "Deagle_Slide_Back";
  soundNames.boltReleaseDownSound = "Deagle_Slide_Release";
  soundNames.fireSelectSound = "Deagle_Fire_Selector";
  soundNames.magEjectSound = "Deagle_Magazine_Out";
  soundNames.magInsertSound = "Deagle_Magazine_In";
  // Gen2Geometry's defaults are this pistol's numbers.
  jamFrequency = 40;
}

void DeagleAll::applyDefaults() {
  magazineCapacity = 7;
  simulateSmokeEffects = false;
  jamFrequency = 40;
  doubleAction = false;
  firingMode = "safe";
}

void DeagleAll::monitorBoltActivity() {
  auto& slide = *mc_ChargingHandle;
  const double open = chargingHandleOpen;
  // The bolt moves with the slide and the round rides on it.
  stroke.follow();
  // In the ejection window the round drops below the chamber and the case leaves.
  ejectInWindowKeepingTheNextRound();
  // The next round rises from the magazine.
  if (slide.x >= open + 70 && stroke.roundCanTweenUp && magazineInGun) {
    if (bulletCount > 0 && !boltReleaseEngaged) {
      tweens().to(mc_ChamberRound, 0.1, {{"y", stagingBulletY - 20}, {"rotation", -20}});
      roundHasEjected = false;
    }
    stroke.roundCanTweenUp = false;
  }
  // The risen round is pushed into the chamber.
  if (slide.x >= open + 100 && magazineInGun && bulletCount > 0) stroke.chamberRound();
  // The stroke cocks the hammer.
  if (slide.x <= chargingHandleClosed - 40) cockHandle();
  // The slide stop holds the slide after the last shot, and keeps holding it.
  if ((slide.x <= stroke.chargingHandleLock && bulletCount <= 0 && triggerTouched && magazineInGun) ||
      (slide.x > stroke.chargingHandleLock && boltReleaseEngaged))
    holdOnSlideStop(true);
  // The slide stop drops, the slide is pinned at the lock, a jammed round
  // straightens and the rack sounds play.
  dropSlideStop();
  pinSlideAtLock();
  straightenJammedRound();
  rackSounds();
}

void DeagleAll::fl_FireTheGun() {
  repeatCycle = true;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  if (firingMode == "semi") {
    turnTrigger(15);
    cycleTheBolt();
  }
  if (firingMode != "safe" && !rifleIsJammed) {
    turnTrigger(15);
    if (hammerCanFall()) scheduleHammerFall();
  }
  if (firingMode == "safe" || bulletCount < 1 || rifleIsJammed || !isCocked) {
    play(soundNames.dryFireSound);
    turnTrigger(5);
  }
}

void DeagleAll::fl_StopFire() {
  repeatCycle = false;
  stroke.boltTimer->stop();
  turnTrigger(0);
}

void DeagleAll::reportShot() {
  auto* doc = document();
  if (!doc) return;
  auto* game = dynamic_cast<ShootDontShootGame*>(doc->slotObject(kGameSlot).get());
  if (game && game->GameActive == 2) game->traceTimerResults();
}

}  // namespace tarvels::weapons
