#include "m4_rifle.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

namespace {
const char* kDejammerSound = "m4_Dejammer";
const char* kDustCoverOpenSound = "m4_DustCover_Open";
const char* kDustCoverCloseSound = "m4_DustCover_Close";
constexpr double kDejamPush = 50, kDejamTime = 0.2;
}  // namespace

M4Rifle::M4Rifle(platform::Runtime& rt, const std::string& symbolName, const WeaponRow& row)
    : AutomaticWeaponClip(rt, symbolName, automaticConstants(row), FiringEffects::profileOf(row)) {
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_DustCoverAll = part<platform::MovieClip>("mc_DustCoverAll");
  mc_Dejam_Button = part<platform::MovieClip>("mc_Dejam_Button");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_hitbox_Dejam = part("mc_hitbox_Dejam");
  checkDrawing(symbolName);
}

void M4Rifle::checkDrawing(const std::string& symbolName) const {
  const auto& k = constants;
  auto refuse = [&](const std::string& part, const std::string& fault) {
    throw std::runtime_error(symbolName + ": " + part + " " + fault);
  };
  auto str = [](double v) {
    std::ostringstream o;
    o << v;
    return o.str();
  };
  // A full pull brings the bolt to its open end or behind it.
  const double bolt = mc_Bolt->x, pulled = bolt + k.chargingHandleTravel * k.dragSpeedMultiplier;
  if (pulled > kBoltOpenX)
    refuse("mc_Bolt", "at " + str(bolt) + ": a full pull reaches " + str(pulled) + ", must be " + str(kBoltOpenX) +
                          " or behind");
  // Each stroke throws the chamber round out once, before the next rises, and
  // a jammed bolt leaves it forward of its throw.
  const double throwsAt = mc_ChamberRound->x - k.bulletOffsetToBolt;
  const double latest = std::min(bolt - kFeedBehind, kBoltOpenX + k.jamBoltDX);
  if (throwsAt < kBoltOpenX || throwsAt >= latest)
    refuse("mc_ChamberRound", "at " + str(mc_ChamberRound->x) + " is thrown with the bolt at " + str(throwsAt) +
                                  ", must be in [" + str(kBoltOpenX) + ", " + str(latest) + ")");
}

// ---------------------------------------------------------------- set-up

void M4Rifle::setUpOwnParts() {
  sounds.create({kDejammerSound, kDustCoverOpenSound, kDustCoverCloseSound});
  // The torch waits for the screen's settings.
  enableCameraFlash = enableFlashPulsate = false;
  boltOpenX = kBoltOpenX;
  stroke.boltLockX = kBoltLockX;
  // The dropped magazine lies 30 ahead of and 500 below its seat, tilted.
  magazineStagingX = magazineInitialX + kMagazineDropX;
  magazineStagingY = magazineInitialY + kMagazineDropY;
  magazineStagingRotation = kMagazineDropRotation;
  mc_DustCoverAll->stop();
  dustCoverOpen = false;
  deJammerOriginalX = mc_Dejam_Button->x;
  boltReleaseFinger_.reset();
  showCatch(false);
  for (auto* c : {mc_BoltRelease.get(), mc_Dejam_Button.get()}) c->mouseEnabled = false;

  listen(mc_DustCoverAll, TE::TOUCH_BEGIN, "fl_ToggleCloseOpenDustCover",
         [](M4Rifle& c, platform::Event&) { c.fl_ToggleCloseOpenDustCover(); });
  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](M4Rifle& c, TouchEvent& e) { c.fl_BoltReleaseFunction(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_BoltRelease, type, "fl_ManualBoltLock", [](M4Rifle& c, TouchEvent& e) {
      if (c.boltReleaseFinger_ == e.touchPointID) c.boltReleaseFinger_.reset();
      c.fl_ManualBoltLock();
    });
  listen(mc_hitbox_Dejam, TE::TOUCH_BEGIN, "fl_PressDejammer",
         [](M4Rifle& c, platform::Event&) { c.fl_PressDejammer(); });
}

void M4Rifle::releaseHeldControls() {
  AutomaticWeaponClip::releaseHeldControls();
  if (boltReleaseFinger_ || stroke.userManuallyLockingBolt) {
    boltReleaseFinger_.reset();
    fl_ManualBoltLock();
  }
}

// ---------------------------------------------------------------- the monitor

void M4Rifle::monitorCatch(double hx) {
  // An emptied seated magazine holds the bolt open; the readers wait for a jolt.
  if (mc_Bolt->x <= boltOpenX && bulletCount <= 0 && magazineInGun) {
    armAccelerometers();
    boltReleaseEngaged = true;
    stroke.boltFollowChargingHandle = false;
    showCatch(true);
    mc_Bolt->x = stroke.boltLockX;
  }
  // A full pull with rounds to feed, or without a magazine, lets a held bolt go
  // where the handle stands.
  if ((hx <= chargingHandleOpen + 10 && bulletCount > 0 && boltReleaseEngaged) ||
      (hx < chargingHandleOpen + 10 && !magazineInGun)) {
    boltReleaseEngaged = false;
    stroke.boltFollowChargingHandle = true;
    showCatch(false);
  }
}

void M4Rifle::monitorJam(double hx) {
  if (hx <= chargingHandleClosed - constants.jamClearBack) pickUpJammedBolt();
}

void M4Rifle::monitorOwnParts() {
  const double bx = mc_Bolt->x;
  if (bx >= boltClosedX - kDustCoverFar && bx <= boltClosedX - kDustCoverNear && !dustCoverOpen) openDustCover();
}

void M4Rifle::catchLetsGo() { showCatch(false); }

// ---------------------------------------------------------------- bolt catch and dejammer

void M4Rifle::fl_BoltReleaseFunction(const TouchEvent& e) {
  boltReleaseFinger_ = e.touchPointID;
  triggerTouched = false;
  play(constants.sounds.boltReleaseDownSound);
  if (!boltReleaseEngaged && mc_Bolt->x <= boltOpenX) {
    // Locked back by hand: the bolt stays at its back end, the handle wherever its finger takes it.
    stroke.userManuallyLockingBolt = true;
    if (stroke.dragTouch() == e.touchPointID) stroke.stopDrag();
    stroke.boltTimer->stop();
    showCatch(true);
    mc_Bolt->x = boltOpenX;
    stroke.boltFollowChargingHandle = false;
    boltReleaseEngaged = true;
  } else if (boltReleaseEngaged) {
    releaseBolt();
  }
}

void M4Rifle::fl_PressDejammer() {
  play(kDejammerSound);
  scope_.tweens().to(mc_Dejam_Button, kDejamTime, {{"x", deJammerOriginalX + kDejamPush}},
                     {.onComplete = [this] { returnDejammerBack(); }});
  // It also lets a held bolt go and sends handle and bolt home, the readers as they are.
  showCatch(false);
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

void M4Rifle::returnDejammerBack() { scope_.tweens().to(mc_Dejam_Button, kDejamTime, {{"x", deJammerOriginalX}}); }

// ---------------------------------------------------------------- dust cover

void M4Rifle::fl_ToggleCloseOpenDustCover() {
  // A touch while the cover swings does nothing.
  const std::string at = mc_DustCoverAll->currentFrameLabel();
  if (!dustCoverOpen && at == "startOpenAnimation") openDustCover();
  else if (dustCoverOpen && at == "startCloseAnimation") closeDustCover();
}

void M4Rifle::openDustCover() {
  // Played from its label, it comes to rest on the other one.
  mc_DustCoverAll->gotoAndStop("startOpenAnimation");
  mc_DustCoverAll->play();
  dustCoverOpen = true;
  play(kDustCoverOpenSound);
}

void M4Rifle::closeDustCover() {
  mc_DustCoverAll->gotoAndStop("startCloseAnimation");
  mc_DustCoverAll->play();
  dustCoverOpen = false;
  play(kDustCoverCloseSound);
}

// ---------------------------------------------------------------- selector and trigger

void M4Rifle::fl_EngageMode(const std::string& mode) {
  AutomaticWeaponClip::fl_EngageMode(mode);
  mc_FireSelector->gotoAndStop(mode == "auto" ? "FireModeAuto" : mode == "semi" ? "FireModeSemi" : "FireModeSafe");
}

void M4Rifle::triggerPulledBack() {
  if (firingMode != "safe") turnTrigger(constants.triggerPulledRotation);
}

void M4Rifle::afterShot() {
  if (!dustCoverOpen) openDustCover();
}

}  // namespace tarvels::weapons
