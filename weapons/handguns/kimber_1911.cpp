/*
 * Adapts the 1911 to the Kimber's sounds, geometry and slide stop. Letting go of the slide runs
 * one monitoring pass and then, unless the stop is engaged, either eases the slide to the lock
 * point or runs it closed. An empty magazine in the gun leads to the lock, where a delayed call
 * engages the stop. While the slide is held back, the hammer and two selector areas are hidden;
 * they return when it runs closed.
 */
#include "kimber_1911.hpp"

#include "platform/core/runtime.hpp"

namespace tarvels::weapons {

using platform::TweenOptions;

Kimber1911::Kimber1911(platform::Runtime& rt, const WeaponRow& row)
    : Pistol1911(rt, kClassName, FiringEffects::profileOf(row)) {
  acc_Flashlight01_All = part<FrameSwitchLight>("acc_Flashlight01_All");
  acc_Compensator = part<platform::MovieClip>("mc_ChargingHandle.acc_Compensator");
  mc_Slide_Text_All = part<platform::MovieClip>("mc_ChargingHandle.mc_Slide_Text_All");
  txt_Slide_Engraving_Main = mc_Slide_Text_All->part<platform::TextField>("txt_Slide_Engraving_Main");
  txt_Slide_Engraving_Highlight =
      mc_Slide_Text_All->part<platform::TextField>("txt_Slide_Engraving_Highlight");
  txt_Slide_Engraving_Shadow = mc_Slide_Text_All->part<platform::TextField>("txt_Slide_Engraving_Shadow");

  // The base constructor has already run, so these names and the geometry below replace whatever
  // it set.
  soundNames.fireSound = "kim1911_Fire";
  soundNames.boltLockForwardSound = "kim1911_SideForward";
  soundNames.boltRackBackSound = "kim1911_SideBack";
  soundNames.fireSelectSound = "kim1911_FireSelector";
  soundNames.magEjectSound = "kim1911_MagOut";
  soundNames.magInsertSound = "kim1911_MagIn";
  soundNames.dryFireSound = "kim1911_DryFire";
  soundNames.cockingGunSound = "kim1911_CockHammer";
  soundNames.decockingGunSound = "kim1911_HammerDrop";

  geometry.chargingHandleLock = -250;
  geometry.dragSpeedMultiplier = 1;
  geometry.bulletOffsetToBolt = 0;
  geometry.magazineStagingAbsolute = true;
  geometry.magazineStagingDX = -819.25;
  geometry.magazineStagingDY = 1291.65;
  geometry.hammerCockAngle = 69;
  geometry.selectorSafe = 0;
  geometry.selectorSemi = 15;
  geometry.selectorAuto = 30;
  geometry.jamRoundDX = 220;
  geometry.jamSlideDX = 330;
  geometry.jamBoltDX = 430;
  geometry.seeThroughOutAlpha = 0.5;
  geometry.seeThroughInDelay = 0.7;
  geometry.fadeMainChannelBeforeShot = false;
}

void Kimber1911::applyDefaults() {
  magazineInGun = true;
  enableCameraFlash = true;
  holdingGrip = false;
}

void Kimber1911::setUpLight() { acc_Flashlight01_All->setUp(); }
void Kimber1911::cleanUpOwn() {
  acc_Flashlight01_All->killAllEventMonitorsAccessory();
  // Not left to land on a clip that its owner has switched off.
  tweens().killDelayedCallsTo({this, "lockDownSlideAfterTween"});
}

void Kimber1911::updateTarvelStageX() {
  if (auto slot = effects.recoilTarget()) effects.stageGunX = slot->x;
}

void Kimber1911::setGuardedHitboxesVisible(bool shown) {
  mc_hitbox_CockingHandle->visible = shown;
  mc_hitbox_Safe->visible = shown;
  mc_hitbox_Semi->visible = shown;
}

// A slide at closed - 10 still allows "safe"; at closed - 11 it does not.
bool Kimber1911::safeSelectable() const { return stroke.x() >= chargingHandleClosed - 10; }

// The qualified call reaches the base version; an unqualified one would call this override again
// without end.
void Kimber1911::cockHandle() {
  if (firingMode == "safe") return;
  Pistol1911::cockHandle();
}

void Kimber1911::decockHandle() {
  if (firingMode == "safe") return;
  Pistol1911::decockHandle();
}

// A cocked hammer is left alone, without a sound, while the slide is more than 10 units back.
void Kimber1911::fl_CockandDecock() {
  if (!isCocked) {
    cockHandle();
    playOnMain(soundNames.cockingGunSound);
  } else if (mc_ChargingHandle->x >= chargingHandleClosed - 10) {
    decockHandle();
    playOnMain(soundNames.decockingGunSound);
  }
}

void Kimber1911::fl_DragChargingHandleEnd(int touchPointID) {
  stroke.letGo(touchPointID);
  // This pass comes before the test so that the test reads the stop's state as the pass leaves it.
  monitorBoltActivity();
  // With the slide stop engaged the slide stays where the stop holds it.
  if (!boltReleaseEngaged) tweenChargingHandleClosed();
}

void Kimber1911::tweenChargingHandleClosed() {
  // Clearing this keeps the last-round hold in monitorBoltActivity, which requires a touched
  // trigger, from catching a slide released by hand.
  triggerTouched = false;
  if (stroke.x() < stroke.chargingHandleLock - 10 && bulletCount <= 0 && magazineInGun) {
    stroke.boltFollowChargingHandle = true;
    stroke.tweenToLock(0.1);
    // The tween takes 0.1 s, so the stop engages 0.01 s after the slide arrives. The key must
    // match the one in cleanUpOwn, or the call could not be cancelled there.
    callLater(0.11, [this] { lockDownSlideAfterTween(); }, {this, "lockDownSlideAfterTween"});
    setGuardedHitboxesVisible(false);
  } else if (!boltReleaseEngaged || !magazineInGun) {
    // Reached with the stop off, or with the magazine out, which releases the stop. An engaged
    // stop with a magazine seated matches neither branch, and the slide stays put.
    boltReleaseEngaged = false;
    stroke.runTo(chargingHandleClosed, 0.2, [this] { shutOffTimer(); });
    if (mc_Bolt->x < boltClosedX) playOnMain(soundNames.boltLockForwardSound);
    stroke.boltTimer->start();
    monitorBoltActivity();
    setGuardedHitboxesVisible(true);
  }
}

void Kimber1911::lockDownSlideAfterTween() {
  // Tested again because a round or the magazine may have changed during the delay.
  if (bulletCount <= 0 && magazineInGun) {
    mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
    boltReleaseEngaged = true;
  }
}

void Kimber1911::monitorBoltActivity() {
  const double lock = stroke.chargingHandleLock;
  followSlideFeedAndCock();  // as on the 1911 (this hammer does not cock on "safe")
  // The slide locks open on the last round.
  if (roundX() <= chamberBulletX && bulletCount <= 0 && triggerTouched && magazineInGun) {
    // Needs a touched trigger, so racking an untouched empty gun does not hold the slide here.
    stroke.holdOpen();
    setGuardedHitboxesVisible(false);
  }
  // The slide stop drops when the slide is drawn 10 behind the lock point.
  if ((boltReleaseEngaged && stroke.x() <= lock - 10) || (stroke.x() < lock - 10 && !magazineInGun))
    stroke.dropStop();
  // The slide is held open at the lock point.
  if (mc_Bolt->x >= stroke.boltLockX && boltReleaseEngaged) {
    stroke.pinAtLock();
    mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
    setGuardedHitboxesVisible(false);
  }
  straightenJamAndPlayRack();  // as on the 1911 (this slide never reaches the jam threshold)
}

}  // namespace tarvels::weapons
