#include "mp9_all.hpp"

#include <stdexcept>
#include <string>

#include "weapons/core/jam_roll.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
const char* kStockClose = "mp9_Stock_Close";
const char* kStockOpen = "mp9_Stock_Open";
}  // namespace

MP9All::MP9All(platform::Runtime& rt, const WeaponRow& row)
    : AutomaticWeaponClip(rt, kClassName, automaticConstants(row), FiringEffects::profileOf(row)) {
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_Safe_Trigger = part<platform::MovieClip>("mc_Trigger.mc_Safe_Trigger");
  mc_Stock = part<platform::MovieClip>("mc_Stock");
  pistol1911LowerSeeThrough = part<platform::MovieClip>("pistol1911LowerSeeThrough");
  acc_Suppressor = part<platform::MovieClip>("acc_Suppressor");
  acc_Optics_All = part<platform::MovieClip>("acc_Optics_All");
  acc_Flashlight01_All = part<LightWidget>("acc_Flashlight01_All");
  mc_hitbox_Fire_Selector = part("mc_hitbox_Fire_Selector");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_MagWipe_HitBox = part("mc_MagWipe_HitBox");
  mc_hitbox_Stock = part("mc_hitbox_Stock");
  mc_hitbox_VerticalGrip = part("mc_hitbox_VerticalGrip");
  // The magazine drops out of view: a swipe area takes its place, and the
  // see-through receiver clears while it is out.
  magazine.parts.seeThrough = pistol1911LowerSeeThrough;
  magazine.parts.wipeArea = mc_MagWipe_HitBox;
  magazine.seeThroughOutAlpha = 0.5;
  magazine.dropEndsSeeThroughFade = true;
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
  stroke.boltLockX = boltOpenX + 10;
  initialTriggerX = triggerInitialX;
  magazineStagingX = magazineInitialX;
  magBulletsInitialY = mc_MagazineRound->y;
  bulletCreepDistance = mc_MagazineRound->height() / 29;
  gripAlreadyHeld = false;
  handleLeftWindow_ = false;
  gripFinger_.reset();
  magazine.fl_ResetInitialMagTouch();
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
  listen(mc_hitbox_Stock, TE::TOUCH_TAP, "fl_FoldUnfoldStock", [](MP9All& c, platform::Event&) { c.fl_FoldUnfoldStock(); });
  listen(mc_hitbox_VerticalGrip, TE::TOUCH_BEGIN, "fl_VertGripTouchBegin",
         [](MP9All& c, TouchEvent& e) { c.fl_VertGripTouchBegin(e.touchPointID); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_VerticalGrip, type, "fl_VertGripTouchEnd", [](MP9All& c, platform::Event&) { c.fl_VertGripTouchEnd(); });
  // The grip's finger lets go wherever it lifts, also off the grip.
  if (platform::DisplayObject* top = root())
    listen(top->self(), TE::TOUCH_END, "fl_VertGripFingerLifts", [](MP9All& c, TouchEvent& e) {
      if (c.gripFinger_ == e.touchPointID) c.fl_VertGripTouchEnd();
    });
}

void MP9All::cleanUpOwn() { acc_Flashlight01_All->killAllEventMonitorsAccessory(); }

void MP9All::releaseHeldControls() {
  bool triggerHeld = trigger.held() || repeatCycle;
  AutomaticWeaponClip::releaseHeldControls();
  if (triggerHeld) pullTrigger(false);
  stroke.userManuallyLockingBolt = false;
  if (gripFinger_) fl_VertGripTouchEnd();
}

// ---------------------------------------------------------------- handle and bolt

void MP9All::monitorCatch(double hx) {
  // The catch takes a bolt coming back, by hand or by the shot; a bolt the
  // release is sending home is not caught again on its first step.
  if (!boltReleaseEngaged && mc_Bolt->x <= stroke.boltLockX && bulletCount <= 0 && magazineInGun &&
      !tweens().isTweening(mc_Bolt.get())) {
    holdBoltOpen(stroke.boltLockX);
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
      stroke.boltFollowChargingHandle = true;
      mc_BoltRelease->gotoAndStop("BoltReleaseClosed");
    } else {
      handleLeftWindow_ = false;
    }
  }
}

void MP9All::monitorJam(double hx) {
  // Once drawn back far enough, the jammed bolt stays on the handle.
  if (hx <= chargingHandleClosed - constants.jamClearBack) pickUpJammedBolt();
}

void MP9All::holdBoltOpen(double boltX) {
  boltReleaseEngaged = true;
  stroke.boltFollowChargingHandle = false;
  handleLeftWindow_ = false;
  mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
  mc_Bolt->x = boltX;
}

void MP9All::fl_BoltReleaseFunction() {
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  if (boltReleaseEngaged) {
    releaseBolt();
  } else if (mc_Bolt->x <= stroke.boltLockX) {
    // Locking a fully drawn bolt by hand; the handle's finger may still hold it.
    stroke.userManuallyLockingBolt = true;
    stroke.boltTimer->stop();
    holdBoltOpen(boltOpenX);
  }
}

// ---------------------------------------------------------------- magazine

void MP9All::afterRefill() { scope_.tweens().to(mc_MagazineRound, 0.5, {{"y", magBulletsInitialY}}); }

void MP9All::afterCountDrops() {
  if (bulletCount <= magazineCapacity + 1 && magazineInGun && bulletCount <= 51)
    scope_.tweens().to(mc_MagazineRound, 0.1,
                       {{"y", magBulletsInitialY - (magazineCapacity - bulletCount) * bulletCreepDistance}});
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
  scope_.tweens().to(mc_Trigger, t, {{"x", pulled ? initialTriggerX - 20 : initialTriggerX}});
  scope_.tweens().to(mc_Safe_Trigger, t, {{"rotation", pulled ? 15.0 : 0.0}});
}

}  // namespace tarvels::weapons
