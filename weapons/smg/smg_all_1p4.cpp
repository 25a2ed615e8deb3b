#include "smg_all_1p4.hpp"

#include <stdexcept>
#include <string>

#include "weapons/core/jam_roll.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {
const char* kFull = "pistol1911_Full";
const char* kSpent = "pistol1911_Spent";
const char* kSightFoldSound = "m4_SightFold";
const char* kLightSound = "FlashLightButton1911";

TouchEvent& touch(platform::Event& e) { return static_cast<TouchEvent&>(e); }
SMGAll1p4& smg(AutomaticWeaponClip& c) { return static_cast<SMGAll1p4&>(c); }
}  // namespace

SMGAll1p4::SMGAll1p4(platform::Runtime& rt)
    : AutomaticWeaponClip(rt, kClassName, automaticConstants(kClassName), FiringEffects::profileOf(kClassName)) {
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_Rear_Sight_All = part<platform::MovieClip>("mc_Rear_Sight_All");
  mc_Front_Sight_All = part<platform::MovieClip>("mc_Front_Sight_All");
  mc_Rear_Sight = part("mc_Rear_Sight_All.mc_Rear_Sight");
  mc_Front_Sight = part("mc_Front_Sight_All.mc_Front_Sight");
  flashlightButton1911 = part("flashlightButton1911");
  lightGlow1911 = part<platform::MovieClip>("lightGlow1911");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_hitbox_RearSight = part("mc_hitbox_RearSight");
  mc_hitbox_FrontSight = part("mc_hitbox_FrontSight");
  // The ejection point must lie inside the handle's travel and behind the
  // raise point: from 700 on, a handle near rest is past both, and every pass
  // of the monitor throws a round out and raises the next.
  double port = mc_ChamberRound->x - mc_Bolt->x;
  if (port < 500 || port >= 700)
    throw std::runtime_error(std::string(kClassName) + ": chamber round " + std::to_string(port) +
                             " ahead of the bolt, must be in [500, 700)");
  // The jam realignment at x -530 must lie between the jam pose and full travel.
  double rest = mc_ChargingHandle->x;
  if (rest <= -260 || rest > -30)
    throw std::runtime_error(std::string(kClassName) + ": handle at rest x " + std::to_string(rest) +
                             ", must be in (-260, -30]");
}

// ---------------------------------------------------------------- set-up and cleanup

void SMGAll1p4::setUp() {
  AutomaticWeaponClip::setUp();
  updateTarvelStageX();
}

void SMGAll1p4::setUpOwnParts() {
  sounds.create({kSightFoldSound, kLightSound});
  enableCameraFlash = enableFlashPulsate = false;
  userManuallyLockingBolt = flashLightIsOn = false;
  boltReleaseFinger_.reset();
  handleDragTouch_.reset();
  chargingHandleLock = chargingHandleOpen + kLockAhead;
  boltLockX = boltOpenX + kLockAhead;
  magazineStagingX = magazineInitialX;
  magazineStagingY = magazineInitialY + 500;
  magazineStagingRotation = 0;
  lightGlow1911->visible = false;
  showLever(false);
  for (auto* c : {mc_Rear_Sight_All.get(), mc_Front_Sight_All.get()}) c->mouseEnabled = false;

  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](AutomaticWeaponClip& c, platform::Event& e) { smg(c).fl_BoltReleaseFunction(touch(e)); });
  listen(mc_hitbox_BoltRelease, TE::TOUCH_OUT, "fl_ManualBoltLock",
         [](AutomaticWeaponClip& c, platform::Event&) { smg(c).fl_ManualBoltLock(); });
  // The bolt release's finger lets go wherever it lifts, so the handle is never left dead.
  if (platform::DisplayObject* top = root())
    listen(top->self(), TE::TOUCH_END, "fl_ManualBoltLock",
           [](AutomaticWeaponClip& c, platform::Event& e) { smg(c).fl_EndBoltReleaseTouch(touch(e)); });
  listen(mc_hitbox_RearSight, TE::TOUCH_TAP, "fl_FlipSight",
         [](AutomaticWeaponClip& c, platform::Event&) { smg(c).fl_FlipSight(); });
  listen(mc_hitbox_FrontSight, TE::TOUCH_TAP, "fl_FlipFrontSight",
         [](AutomaticWeaponClip& c, platform::Event&) { smg(c).fl_FlipFrontSight(); });
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](AutomaticWeaponClip& c, platform::Event&) { smg(c).fl_flashlightButton1911(); });
}

void SMGAll1p4::releaseHeldControls() {
  AutomaticWeaponClip::releaseHeldControls();
  if (boltReleaseFinger_ || userManuallyLockingBolt) fl_ManualBoltLock();
}

void SMGAll1p4::showLever(bool open) { mc_BoltRelease->gotoAndStop(open ? "BoltReleaseOpen" : "BoltReleaseClosed"); }

void SMGAll1p4::holdAtLock() {
  boltReleaseEngaged = true;
  showLever(true);
  mc_Bolt->x = boltLockX;
  mc_ChargingHandle->x = chargingHandleLock;
}

// ---------------------------------------------------------------- mechanism

void SMGAll1p4::monitorBoltActivity() {
  auto& round = *mc_ChamberRound;
  auto& handle = *mc_ChargingHandle;
  mc_Bolt->x = boltClosedX + (handle.x - chargingHandleClosed) * dragSpeedMultiplier;
  round.x = mc_Bolt->x + bulletOffsetToBolt;

  if (round.x <= chamberBulletX) {
    if (magazineInGun) roundCanTweenUp = true;
    tweens().killTweensOf(&round);
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected) {
      ejectShell();
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  if (handle.x >= chargingHandleClosed - kRaiseZone && roundCanTweenUp && magazineInGun) {
    round.alpha = 1;
    if (bulletCount > 0) {
      tweens().to(mc_ChamberRound, constants.feedTime,
                  {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}}, owned());
      roundHasEjected = false;
    }
    roundCanTweenUp = false;
  }
  if (handle.x <= chargingHandleLock && bulletCount <= 0 && magazineInGun && triggerTouched) {
    holdAtLock();
    armAccelerometers();
  }
  if ((handle.x <= chargingHandleOpen + kRackRelease && bulletCount > 0 && boltReleaseEngaged) ||
      (handle.x < chargingHandleOpen + kRackRelease && !magazineInGun)) {
    boltReleaseEngaged = false;
    showLever(false);
  }
  if (handle.x > chargingHandleLock && bulletCount <= 0 && magazineInGun && boltReleaseEngaged)
    handle.x = chargingHandleLock;
  if (rifleIsJammed && handle.x <= kJamRealignX) settleJammedRound();

  if (!triggerTouched) {
    double bx = mc_Bolt->x;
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

void SMGAll1p4::fl_DragChargingHandleBegin(const TouchEvent& e) {
  triggerTouched = false;
  manualEject = true;
  if (userManuallyLockingBolt) return;
  monitorBoltActivity();
  dragHandle(e.touchPointID);
  handleDragTouch_ = e.touchPointID;
}

void SMGAll1p4::tweenChargingHandleClosed() {
  triggerTouched = false;
  double t = constants.handleReturnTime;
  if (boltReleaseEngaged) {
    if (effects.active()) boltTimer->start();
    tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleLock}}, owned([this] { shutOffTimer(); }));
    return;
  }
  tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleClosed}}, owned([this] { shutOffTimer(); }));
  if (mc_Bolt->x < boltClosedX) play(constants.sounds.boltLockForwardSound);
  if (effects.active()) boltTimer->start();
  monitorBoltActivity();
}

// ---------------------------------------------------------------- bolt release

void SMGAll1p4::fl_BoltReleaseFunction(const TouchEvent& e) {
  boltReleaseFinger_ = e.touchPointID;
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  if (!boltReleaseEngaged && mc_ChargingHandle->x <= chargingHandleLock) {
    userManuallyLockingBolt = true;
    if (handleDragTouch_) mc_ChargingHandle->stopTouchDrag(*handleDragTouch_);
    // A handle caught on its way home stops at the lock rather than running on with the bolt held open.
    tweens().killTweensOf(mc_ChargingHandle.get());
    tweens().killTweensOf(mc_Bolt.get());
    boltTimer->stop();
    holdAtLock();
  } else if (boltReleaseEngaged) {
    releaseBolt();
  }
}

void SMGAll1p4::fl_ManualBoltLock() {
  boltReleaseFinger_.reset();
  userManuallyLockingBolt = false;
  triggerTouched = false;
}

void SMGAll1p4::fl_EndBoltReleaseTouch(const TouchEvent& e) {
  if (boltReleaseFinger_ == e.touchPointID) fl_ManualBoltLock();
}

void SMGAll1p4::releaseBolt() {
  if (magazineInGun) idleAccelerometers();
  showLever(false);
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

// ---------------------------------------------------------------- fire cycle

void SMGAll1p4::fl_FireTheGun(const TouchEvent& e) {
  touchID = e.touchPointID;
  repeatCycle = true;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  bool shot = (firingMode == "semi" || firingMode == "auto") && cycleTheBolt();
  bool safe = firingMode == "safe";
  if (!safe && !rifleIsJammed && bulletCount >= 1) turnTrigger(constants.triggerPulledRotation);
  // A jamming shot has made its sounds; the click is for a pull that fires nothing.
  if (!shot && (safe || bulletCount < 1 || rifleIsJammed)) play(constants.sounds.dryFireSound);
}

bool SMGAll1p4::cycleTheBolt() {
  if (bulletCount <= 0 || boltReleaseEngaged || !liveRoundChambered() ||
      mc_ChargingHandle->x < chargingHandleClosed - kFireWindow || !repeatCycle)
    return false;
  shutOffTimer();
  monitorBoltActivity();
  mc_ChamberRound->gotoAndStop(kSpent);
  effects.shot();
  if (const auto& last = sounds.lastChannel()) tweens().to(last, 0.5, {{"volume", 0}}, owned());
  play(constants.sounds.fireSound);
  if (shotJams(*this, constants.jamN)) {
    jam();
    return true;
  }
  tweens().to(mc_ChargingHandle, constants.boltBackTime, {{"x", chargingHandleOpen}}, owned([this] { shutBolt(); }));
  return true;
}

void SMGAll1p4::jam() {
  const auto& k = constants;
  rifleIsJammed = true;
  tweens().to(mc_ChamberRound, k.jamCaseTime,
              {{"x", chamberBulletX + k.jamCaseDX}, {"y", chamberBulletY + k.jamCaseDY}, {"rotation", jammedBulletRotation}},
              owned());
  tweens().to(mc_ChargingHandle, k.jamBoltTime, {{"x", chargingHandleOpen + k.jamBoltDX}}, owned());
  tweens().to(mc_Bolt, k.jamBoltTime, {{"x", boltOpenX + k.jamBoltDX}}, owned());
  boltTimer->stop();
  play(k.sounds.gunJamSound);
}

void SMGAll1p4::shutBolt() {
  // The bolt comes back with the handle: the case passes the ejection point,
  // and the last round of a seated magazine leaves the bolt at the lock.
  monitorBoltActivity();
  const auto& k = constants;
  if (bulletCount > 0 || !magazineInGun) {
    tweens().to(mc_ChargingHandle, k.boltForwardTime, {{"x", chargingHandleClosed}}, owned([this] { endOfCycle(); }));
    tweens().to(mc_Bolt, k.boltForwardTime, {{"x", boltClosedX}}, owned());
    mc_ChamberRound->gotoAndStop(kFull);
    if (!triggerTouched) play(k.sounds.boltLockForwardSound);
  }
  if (bulletCount <= 0) {
    play(k.sounds.boltLockForwardSound);
    monitorBoltActivity();
    if (enableCameraFlash) effects.turnOffFlashWithDelay();
  }
}

// ---------------------------------------------------------------- magazine

void SMGAll1p4::unloadMagazine() {
  armAccelerometers();
  play(constants.sounds.magEjectSound);
  dropMagazinePath([this] { refillMagazine(); });
  magazineIsAnimating = true;
  // A falling magazine is no longer seated: it feeds nothing and the screen fills nothing into it.
  magazineInGun = false;
  if (bulletCount < 1) {
    mc_MagazineRound->visible = false;
    if (!rifleIsJammed) {
      mc_ChamberRound->alpha = 0;
      mc_ChamberRound->y = stagingBulletY;
    }
  }
  // A live round at the chamber, or on its way up to it, stays in the weapon.
  bulletCount = (bulletCount >= 1 && liveRoundChambered()) ? 1 : 0;
}

// ---------------------------------------------------------------- sights and light

void SMGAll1p4::flipLeaf(const std::shared_ptr<platform::DisplayObject>& leaf, double folded) {
  double r = leaf->rotation();
  // A tap in the middle of a fold does nothing.
  if (r != 0 && r != folded) return;
  tweens().to(leaf, kSightTime, {{"rotation", r == 0 ? folded : 0.0}}, owned());
  play(kSightFoldSound);
}

void SMGAll1p4::fl_flashlightButton1911() {
  play(kLightSound);
  flashLightIsOn = !flashLightIsOn;
  lightGlow1911->visible = flashLightIsOn;
}

}  // namespace tarvels::weapons
