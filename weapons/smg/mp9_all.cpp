#include "mp9_all.hpp"

#include <stdexcept>
#include <string>

#include "weapons/core/jam_roll.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
const char* kFull = "pistol1911_Full";
const char* kStockClose = "mp9_Stock_Close";
const char* kStockOpen = "mp9_Stock_Open";

TouchEvent& touch(platform::Event& e) { return static_cast<TouchEvent&>(e); }
}  // namespace

MP9All::MP9All(platform::Runtime& rt)
    : AutomaticWeaponClip(rt, kClassName, automaticConstants(kClassName), FiringEffects::profileOf(kClassName)) {
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_Safe_Trigger = part<platform::MovieClip>("mc_Trigger.mc_Safe_Trigger");
  mc_Stock = part<platform::MovieClip>("mc_Stock");
  pistol1911LowerSeeThrough = part<platform::MovieClip>("pistol1911LowerSeeThrough");
  acc_Suppressor = part<platform::MovieClip>("acc_Suppressor");
  acc_Optics_All = part<platform::MovieClip>("acc_Optics_All");
  acc_Flashlight01_All = part<AccessoryWidget>("acc_Flashlight01_All");
  mc_hitbox_Fire_Selector = part("mc_hitbox_Fire_Selector");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_MagWipe_HitBox = part("mc_MagWipe_HitBox");
  mc_hitbox_Stock = part("mc_hitbox_Stock");
  mc_hitbox_VerticalGrip = part("mc_hitbox_VerticalGrip");
  // The chamber round must lie where a full rack carries it behind the
  // extraction line and a bolt jammed 75 short leaves it ahead of that line.
  const double bolt = mc_Bolt->x, round = mc_ChamberRound->x;
  const auto& k = constants;
  if (!(bolt + k.chargingHandleTravel + k.bulletOffsetToBolt <= round && round < bolt + 40))
    throw std::invalid_argument("mp9_All drawing: the chamber round at x " + std::to_string(round) +
                                " must lie in [bolt - 88, bolt + 40) of the bolt at x " + std::to_string(bolt));
}

// ---------------------------------------------------------------- set-up and cleanup

void MP9All::setUpOwnParts() {
  sounds.create({kStockClose, kStockOpen});
  for (auto* c : {mc_Stock.get(), mc_Receiver.get(), pistol1911LowerSeeThrough.get()}) {
    c->mouseEnabled = false;
    c->mouseChildren = false;
  }
  for (auto* c : {acc_Optics_All.get(), acc_Suppressor.get()}) {
    c->mouseEnabled = false;
    c->stop();
  }
  firingMode = "semi";
  boltLockX = boltOpenX + 10;
  initialTriggerX = triggerInitialX;
  magazineStagingX = magazineInitialX;
  magBulletsInitialY = mc_MagazineRound->y;
  bulletCreepDistance = mc_MagazineRound->height() / 29;
  userManuallyLockingBolt = gripAlreadyHeld = false;
  handleLeftWindow_ = false;
  gripFinger_.reset();
  swipeArmed_ = false;
  mc_MagWipe_HitBox->visible = false;
  mc_ChamberRound->y = stagingBulletY;
  mc_ChamberRound->setRotation(stagingBulletRotation);
  acc_Flashlight01_All->setUp();
  // The recoil's rest from the start, before the screen first records it.
  updateTarvelStageX();

  listen(mc_hitbox_Fire_Selector, TE::TOUCH_TAP, "fl_ToggleSafety",
         [](MP9All& c, platform::Event&) { c.fl_ToggleSafety(); });
  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](MP9All& c, platform::Event&) { c.fl_BoltReleaseFunction(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_BoltRelease, type, "fl_ManualBoltLock", [](MP9All& c, platform::Event&) { c.fl_ManualBoltLock(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_MagWipe_HitBox, type, "fl_ResetInitialMagTouch",
           [](MP9All& c, platform::Event&) { c.fl_ResetInitialMagTouch(); });
  listen(mc_hitbox_Stock, TE::TOUCH_TAP, "fl_FoldUnfoldStock", [](MP9All& c, platform::Event&) { c.fl_FoldUnfoldStock(); });
  listen(mc_hitbox_VerticalGrip, TE::TOUCH_BEGIN, "fl_VertGripTouchBegin",
         [](MP9All& c, platform::Event& e) { c.fl_VertGripTouchBegin(touch(e).touchPointID); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_VerticalGrip, type, "fl_VertGripTouchEnd", [](MP9All& c, platform::Event&) { c.fl_VertGripTouchEnd(); });
  // The grip's finger lets go wherever it lifts, also off the grip.
  if (platform::DisplayObject* top = root())
    listen(top->self(), TE::TOUCH_END, "fl_VertGripFingerLifts", [](MP9All& c, platform::Event& e) {
      if (c.gripFinger_ == touch(e).touchPointID) c.fl_VertGripTouchEnd();
    });
}

void MP9All::cleanUpOwn() { acc_Flashlight01_All->killAllEventMonitorsAccessory(); }

void MP9All::releaseHeldControls() {
  bool triggerHeld = touchID || repeatCycle;
  AutomaticWeaponClip::releaseHeldControls();
  if (triggerHeld) pullTrigger(false);
  swipeArmed_ = false;
  userManuallyLockingBolt = false;
  if (gripFinger_) fl_VertGripTouchEnd();
}

// ---------------------------------------------------------------- handle and bolt

void MP9All::monitorBoltActivity() {
  auto& round = *mc_ChamberRound;
  const double hx = mc_ChargingHandle->x;
  if (boltFollowChargingHandle && !boltReleaseEngaged)
    mc_Bolt->x = boltClosedX + (hx - chargingHandleClosed) * dragSpeedMultiplier;
  mc_ChargingHandle_Rod->x = hx;
  round.x = mc_Bolt->x + bulletOffsetToBolt;

  // Extraction line: the round drops out of the chamber's line and, once a stroke, is thrown out.
  if (round.x <= ejectPointX()) {
    roundCanTweenUp = true;
    tweens().killTweensOf(&round);
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected) {
      ejectShell();
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  // Feed line: the next round rises. Only a round that is there is shown, so
  // an empty weapon keeps its port empty.
  if (round.x >= feedPointX() && roundCanTweenUp) {
    if (bulletCount > 0) {
      round.alpha = 1;
      tweens().to(mc_ChamberRound, constants.feedTime, {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}},
                  owned());
      roundHasEjected = false;
    }
    roundCanTweenUp = false;
  }

  // The catch takes a bolt coming back, by hand or by the shot; a bolt the
  // release is sending home is not caught again on its first step.
  if (!boltReleaseEngaged && mc_Bolt->x <= boltLockX && bulletCount <= 0 && magazineInGun &&
      !tweens().isTweening(mc_Bolt.get())) {
    holdBoltOpen(boltLockX);
    armAccelerometers();
  }
  // A full pull lets the caught bolt go, but only a pull that reaches the
  // window from forward of it: a bolt caught with the handle already drawn
  // stays caught when that handle is let go or touched again.
  const double window = chargingHandleOpen + 10;
  if (boltReleaseEngaged) {
    if (hx > window) {
      handleLeftWindow_ = true;
    } else if (handleLeftWindow_ && ((hx <= window && bulletCount > 0) || (hx < window && !magazineInGun))) {
      boltReleaseEngaged = false;
      boltFollowChargingHandle = true;
      mc_BoltRelease->gotoAndStop("BoltReleaseClosed");
    } else {
      handleLeftWindow_ = false;
    }
  }
  if (rifleIsJammed && hx <= chargingHandleClosed - constants.jamClearBack) {
    boltFollowChargingHandle = true;
    settleJammedRound();
  }

  if (!triggerTouched) {
    const double bx = mc_Bolt->x;
    if (bx < boltOpenX + 10 && canPlayBoltSounds) {
      play(constants.sounds.boltRackBackSound);
      canPlayBoltSounds = false;
    } else if (bx > boltOpenX + 10 && bx < boltClosedX - 10) {
      canPlayBoltSounds = true;
    } else if (bx > boltClosedX - 10) {
      canPlayBoltSounds = false;
    }
  }
}

void MP9All::holdBoltOpen(double boltX) {
  boltReleaseEngaged = true;
  boltFollowChargingHandle = false;
  handleLeftWindow_ = false;
  mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
  mc_Bolt->x = boltX;
}

void MP9All::tweenChargingHandleClosed() {
  triggerTouched = false;
  // A caught bolt keeps the handle wherever it was let go.
  if (boltReleaseEngaged) return;
  const double t = constants.handleReturnTime;
  tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleClosed}}, owned([this] { shutOffTimer(); }));
  tweens().to(mc_ChargingHandle_Rod, t, {{"x", chargingHandleClosed}}, owned());
  tweens().to(mc_Bolt, t, {{"x", boltClosedX}}, owned([this] { relinkBoltAndChargingHandle(); }));
  mc_BoltRelease->gotoAndStop("BoltReleaseClosed");
  if (mc_Bolt->x < boltClosedX) play(constants.sounds.boltLockForwardSound);
  if (live()) boltTimer->start();
}

void MP9All::fl_DragChargingHandleBegin(const TouchEvent& e) {
  triggerTouched = false;
  manualEject = true;
  if (userManuallyLockingBolt) return;
  monitorBoltActivity();
  dragHandle(e.touchPointID);
}

void MP9All::releaseBolt() {
  if (magazineInGun) idleAccelerometers();
  mc_BoltRelease->gotoAndStop("BoltReleaseClosed");
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

void MP9All::fl_BoltReleaseFunction() {
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  if (boltReleaseEngaged) {
    releaseBolt();
  } else if (mc_Bolt->x <= boltLockX) {
    // Locking a fully drawn bolt by hand; the handle's finger may still hold it.
    userManuallyLockingBolt = true;
    boltTimer->stop();
    holdBoltOpen(boltOpenX);
  }
}

void MP9All::fl_ManualBoltLock() {
  userManuallyLockingBolt = false;
  triggerTouched = false;
}

// ---------------------------------------------------------------- magazine

void MP9All::unloadMagazine() {
  armAccelerometers();
  play(constants.sounds.magEjectSound);
  tweens().to(mc_Magazine_All, constants.magazineDropTime,
              {{"x", magazineStagingX}, {"y", magazineStagingY}, {"rotation", magazineStagingRotation}},
              owned([this] { refillMagazine(); }));
  // A clearing still pending from the last insert must not end the see-through.
  tweens().killTweensOf(pistol1911LowerSeeThrough.get());
  tweens().to(pistol1911LowerSeeThrough, 0.15, {{"alpha", 0.5}}, owned());
  magazineIsAnimating = true;
  if (bulletCount < 1) mc_MagazineRound->visible = false;
  // A live round at the chamber, or already on its way up, stays in the weapon.
  bulletCount = (bulletCount >= 1 && liveRoundChambered()) ? 1 : 0;
}

void MP9All::refillMagazine() {
  mc_MagWipe_HitBox->visible = true;
  magazineIsAnimating = false;
  mc_MagazineRound->visible = true;
  tweens().to(mc_MagazineRound, 0.5, {{"y", magBulletsInitialY}}, owned());
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop(kFull);
  if (autoReload) reloadMagazine();
  magazineInGun = false;
}

void MP9All::insertMagazinePath(std::function<void()> done) {
  mc_MagWipe_HitBox->visible = false;
  tweens().to(mc_Magazine_All, constants.magazineInsertTime,
              {{"x", magazineInitialX}, {"y", magazineInitialY}, {"rotation", magazineInitialRotation}},
              owned(std::move(done)));
  TweenOptions clear = owned();
  clear.delay = 0.5;
  tweens().to(pistol1911LowerSeeThrough, 0.4, {{"alpha", 1}}, clear);
}

void MP9All::fl_RegisterInitialMagTouch(const TouchEvent& e) {
  initialMagFingerLocation = e.stageY - constants.swipeDistance;
  swipeArmed_ = true;
}

void MP9All::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  if (!swipeArmed_ || e.stageY >= initialMagFingerLocation) return;
  if (!magazineInGun && !magazineIsAnimating && mc_Magazine_All->y > magazineStagingY - constants.swipeWindow)
    reloadMagazine();
}

void MP9All::afterCountDrops() {
  if (bulletCount <= magazineCapacity + 1 && magazineInGun && bulletCount <= 51)
    tweens().to(mc_MagazineRound, 0.1,
                {{"y", magBulletsInitialY - (magazineCapacity - bulletCount) * bulletCreepDistance}}, owned());
}

// ---------------------------------------------------------------- selector, stock and grip

void MP9All::fl_ToggleSafety() {
  const bool toAuto = firingMode != "auto";
  firingMode = toAuto ? "auto" : "semi";
  mc_FireSelector->visible = toAuto;
  play(constants.sounds.fireSelectSound);
  monitorBoltActivity();
}

void MP9All::fl_FoldUnfoldStock() {
  const std::string label = mc_Stock->currentFrameLabel();
  if (label == "first") {
    advanceStockForward();
    play(kStockClose);
  } else if (label == "last") {
    advanceStockBack();
    play(kStockOpen);
  }
}

void MP9All::advanceStockForward() {
  tweens().killDelayedCallsTo(stockKey("advanceStockBack"));
  mc_hitbox_Stock->x = kStockAreaLastX;
  if (mc_Stock->currentFrameLabel() == "last") return;
  mc_Stock->nextFrame();
  callLater(kStockFrameTime, [this] { advanceStockForward(); }, stockKey("advanceStockForward"));
}

void MP9All::advanceStockBack() {
  tweens().killDelayedCallsTo(stockKey("advanceStockForward"));
  mc_hitbox_Stock->x = kStockAreaFirstX;
  if (mc_Stock->currentFrameLabel() == "first") return;
  mc_Stock->prevFrame();
  callLater(kStockFrameTime, [this] { advanceStockBack(); }, stockKey("advanceStockBack"));
}

void MP9All::fl_VertGripTouchBegin(int touchPointID) {
  gripFinger_ = touchPointID;
  if (gripAlreadyHeld) return;
  holdingGrip = true;
  updateLeftFlipState();
}

void MP9All::fl_VertGripTouchEnd() {
  gripFinger_.reset();
  if (gripAlreadyHeld) return;
  holdingGrip = false;
  updateLeftFlipState();
}

// ---------------------------------------------------------------- fire cycle

void MP9All::pullTrigger(bool pulled) {
  const double t = constants.triggerTime;
  tweens().to(mc_Trigger, t, {{"x", pulled ? initialTriggerX - 20 : initialTriggerX}}, owned());
  tweens().to(mc_Safe_Trigger, t, {{"rotation", pulled ? 15.0 : 0.0}}, owned());
}

void MP9All::fl_FireTheGun(const TouchEvent& e) {
  touchID = e.touchPointID;
  repeatCycle = true;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  cycleTheBolt();
  pullTrigger(true);
  if (bulletCount < 1) play(constants.sounds.dryFireSound);
}

void MP9All::jam() {
  const auto& k = constants;
  rifleIsJammed = true;
  boltTimer->stop();
  tweens().to(mc_Bolt, k.jamBoltTime, {{"x", boltOpenX + k.jamBoltDX}}, owned());
  tweens().to(mc_ChamberRound, k.jamCaseTime,
              {{"x", boltOpenX + k.jamCaseDX}, {"y", chamberBulletY + k.jamCaseDY}, {"rotation", jammedBulletRotation}},
              owned());
  play(k.sounds.gunJamSound);
  boltFollowChargingHandle = false;
}

void MP9All::shutBolt() {
  // The bolt is back: the case is thrown out, and an emptied magazine catches the bolt.
  monitorBoltActivity();
  if (bulletCount > 0 || !magazineInGun) {
    tweens().to(mc_Bolt, constants.boltForwardTime, {{"x", boltClosedX}}, owned([this] { endOfCycle(); }));
    mc_ChamberRound->gotoAndStop(kFull);
    if (!triggerTouched) play(constants.sounds.boltLockForwardSound);
  }
  if (bulletCount <= 0) {
    play(constants.sounds.boltRackBackSound);
    monitorBoltActivity();
    if (enableCameraFlash) effects.turnOffFlashWithDelay();
  }
}

void MP9All::endOfCycle() {
  monitorBoltActivity();
  relinkBoltAndChargingHandle();
  if (bulletCount > 0) {
    mc_ChamberRound->gotoAndStop(kFull);
    bool next = false;
    // The burst goes on only from a seated magazine, not from one on its way out.
    if (firingMode == "auto" && repeatCycle && magazineInGun && !magazineIsAnimating) {
      tweens().killTweensOf(mc_ChamberRound.get());
      mc_ChamberRound->alpha = 1;
      mc_ChamberRound->y = chamberBulletY;
      mc_ChamberRound->setRotation(chamberBulletRotation);
      next = cycleTheBolt();
    }
    if (!next && enableCameraFlash) effects.turnOffFlashForMode();
  }
  if (bulletCount < 1) mc_ChamberRound->alpha = 0;
  shutOffTimer();
}

}  // namespace tarvels::weapons
