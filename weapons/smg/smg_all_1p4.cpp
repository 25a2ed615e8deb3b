/*
 * Drives an SMG whose charging handle carries the bolt: shots and returns move the handle, and x
 * falls as it goes back. The constructor refuses a drawing whose distances the mechanism cannot
 * work with, and setUpOwnParts derives the lock positions the rest relies on. The action is caught
 * open either by monitorCatch, from the handle's position, or by the bolt release button; both go
 * through holdAtLock and share boltReleaseEngaged. The button's finger is remembered so that its
 * lift counts anywhere on the stage. Sights and light work apart from all this.
 */
#include "smg_all_1p4.hpp"

#include <stdexcept>
#include <string>

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {
const char* kSightFoldSound = "m4_SightFold";
const char* kLightSound = "FlashLightButton1911";
}  // namespace

SMGAll1p4::SMGAll1p4(platform::Runtime& rt, const WeaponRow& row)
    : AutomaticWeaponClip(rt, kClassName, automaticConstants(row), FiringEffects::profileOf(row)) {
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
  // 500 passes and 700 throws. With the bolt at -100 and the round at 480 the distance is 580,
  // which is accepted.
  if (port < 500 || port >= 700)
    throw std::runtime_error(std::string(kClassName) + ": chamber round " + std::to_string(port) +
                             " ahead of the bolt, must be in [500, 700)");
  // The jam realignment at x -530 must lie between the jam pose and full travel.
  double rest = mc_ChargingHandle->x;
  // Here the open end is the lower one: -260 throws and -30 passes, so an accepted rest stands
  // more than 270 units ahead of the realign point.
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
  flashLightIsOn = false;
  boltReleaseFinger_.reset();
  // Adding moves the lock forward: full travel at -800 puts it at -680, which the handle passes on
  // its way back. The bolt gets the same offset, so the two keep their spacing when held.
  stroke.chargingHandleLock = chargingHandleOpen + kLockAhead;
  stroke.boltLockX = boltOpenX + kLockAhead;
  magazineStagingX = magazineInitialX;
  magazineStagingY = magazineInitialY + 500;
  magazineStagingRotation = 0;
  lightGlow1911->visible = false;
  showLever(false);
  for (auto* c : {mc_Rear_Sight_All.get(), mc_Front_Sight_All.get()}) c->mouseEnabled = false;

  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](SMGAll1p4& c, TouchEvent& e) { c.fl_BoltReleaseFunction(e); });
  listen(mc_hitbox_BoltRelease, TE::TOUCH_OUT, "fl_ManualBoltLock",
         [](SMGAll1p4& c, platform::Event&) { c.fl_ManualBoltLock(); });
  // The bolt release's finger lets go wherever it lifts, so the handle is never left dead.
  if (platform::DisplayObject* top = root())
    listen(top->self(), TE::TOUCH_END, "fl_ManualBoltLock",
           [](SMGAll1p4& c, TouchEvent& e) { c.fl_EndBoltReleaseTouch(e); });
  listen(mc_hitbox_RearSight, TE::TOUCH_TAP, "fl_FlipSight",
         [](SMGAll1p4& c, platform::Event&) { c.fl_FlipSight(); });
  listen(mc_hitbox_FrontSight, TE::TOUCH_TAP, "fl_FlipFrontSight",
         [](SMGAll1p4& c, platform::Event&) { c.fl_FlipFrontSight(); });
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](SMGAll1p4& c, platform::Event&) { c.fl_flashlightButton1911(); });
}

void SMGAll1p4::releaseHeldControls() {
  AutomaticWeaponClip::releaseHeldControls();
  if (boltReleaseFinger_ || stroke.userManuallyLockingBolt) fl_ManualBoltLock();
}

void SMGAll1p4::showLever(bool open) { mc_BoltRelease->gotoAndStop(open ? "BoltReleaseOpen" : "BoltReleaseClosed"); }

// Flag, lever and stroke change together, so the state is the same whether the mechanism or the
// button made the catch.
void SMGAll1p4::holdAtLock() {
  boltReleaseEngaged = true;
  showLever(true);
  stroke.pinAtLock();
}

// ---------------------------------------------------------------- mechanism

void SMGAll1p4::monitorCatch(double hx) {
  auto& handle = *mc_ChargingHandle;
  // Only a stroke with triggerTouched set is caught here; an empty gun racked by hand is left to
  // the button.
  if (hx <= stroke.chargingHandleLock && bulletCount <= 0 && magazineInGun && triggerTouched) {
    holdAtLock();
    armAccelerometers();
  }
  // With full travel at -800, a loaded gun is freed by a pull to -790 or further. Without a
  // magazine the handle must pass -790, and the lever closes whether or not it was engaged.
  if ((hx <= chargingHandleOpen + kRackRelease && bulletCount > 0 && boltReleaseEngaged) ||
      (hx < chargingHandleOpen + kRackRelease && !magazineInGun)) {
    boltReleaseEngaged = false;
    showLever(false);
  }
  // Read from the handle again, since the catch above may have moved it. A held handle can be
  // drawn further back but is put back to the lock if it comes forward of it.
  if (handle.x > stroke.chargingHandleLock && bulletCount <= 0 && magazineInGun && boltReleaseEngaged)
    handle.x = stroke.chargingHandleLock;
}

// Equal times keep bolt and handle side by side; done hangs on the handle's tween alone, so it
// runs once.
void SMGAll1p4::driveBoltHome(std::function<void()> done) {
  const double t = constants.boltForwardTime;
  scope_.tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleClosed}}, {.onComplete = std::move(done)});
  scope_.tweens().to(mc_Bolt, t, {{"x", boltClosedX}});
}

void SMGAll1p4::returnToCatch() {
  if (effects.active()) stroke.boltTimer->start();
  scope_.tweens().to(mc_ChargingHandle, constants.handleReturnTime, {{"x", stroke.chargingHandleLock}},
                     {.onComplete = [this] { shutOffTimer(); }});
}

// ---------------------------------------------------------------- bolt release

void SMGAll1p4::fl_BoltReleaseFunction(const TouchEvent& e) {
  boltReleaseFinger_ = e.touchPointID;
  // Keeps monitorCatch from making its own catch while the button is in use.
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  // With the lock at -680, a press at -700 locks and one at -600 only sounds. The else matters:
  // holdAtLock sets boltReleaseEngaged, and a separate test would release the bolt in the same
  // press.
  if (!boltReleaseEngaged && mc_ChargingHandle->x <= stroke.chargingHandleLock) {
    stroke.userManuallyLockingBolt = true;
    stroke.stopDrag();
    // A handle caught on its way home stops at the lock rather than running on with the bolt held open.
    tweens().killTweensOf(mc_ChargingHandle.get());
    tweens().killTweensOf(mc_Bolt.get());
    stroke.boltTimer->stop();
    holdAtLock();
  } else if (boltReleaseEngaged) {
    releaseBolt();
  }
}

void SMGAll1p4::fl_ManualBoltLock() {
  // Forgotten first, so the stage's touch end for the same finger no longer matches and does not
  // let go a second time.
  boltReleaseFinger_.reset();
  AutomaticWeaponClip::fl_ManualBoltLock();
}

void SMGAll1p4::fl_EndBoltReleaseTouch(const TouchEvent& e) {
  // An empty boltReleaseFinger_ equals no id, so other fingers lifting on the stage pass by.
  if (boltReleaseFinger_ == e.touchPointID) fl_ManualBoltLock();
}

// ---------------------------------------------------------------- fire cycle

void SMGAll1p4::atEachShot() {
  // The last sound fades out under the shot's own.
  if (const auto& last = sounds.lastChannel()) scope_.tweens().to(last, 0.5, {{"volume", 0}});
}

void SMGAll1p4::driveBoltBack(std::function<void()> done) {
  // Only the handle is moved, since boltFixedToHandle makes the bolt follow. It runs to full
  // travel, past the lock, which is what lets monitorCatch catch it after the last round.
  scope_.tweens().to(mc_ChargingHandle, constants.boltBackTime, {{"x", chargingHandleOpen}},
                     {.onComplete = std::move(done)});
}

// ---------------------------------------------------------------- magazine

// ---------------------------------------------------------------- sights and light

void SMGAll1p4::flipLeaf(const std::shared_ptr<platform::DisplayObject>& leaf, double folded) {
  // The comparison is exact, so a leaf must rest at 0 or at its folded angle; one drawn at 5
  // degrees would ignore every tap.
  double r = leaf->rotation();
  // A tap in the middle of a fold does nothing.
  if (r != 0 && r != folded) return;
  scope_.tweens().to(leaf, kSightTime, {{"rotation", r == 0 ? folded : 0.0}});
  play(kSightFoldSound);
}

void SMGAll1p4::fl_flashlightButton1911() {
  play(kLightSound);
  flashLightIsOn = !flashLightIsOn;
  lightGlow1911->visible = flashLightIsOn;
}

}  // namespace tarvels::weapons
