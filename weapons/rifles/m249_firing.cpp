// The M249's safety, trigger and open-bolt cycle, its jams and heat, and the
// parts worked beside them: the full gun's bipod and carry handle, the short
// gun's light and vertical grip.
#include "m249_all.hpp"
#include "m249_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/jam_roll.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace MS = m249_sounds;

// ---------------------------------------------------------------- safety and trigger

void M249All::fl_ToggleSafety() {
  playOnMain(MS::fireSelectSound);
  firingMode = firingMode != "safe" ? "safe" : "auto";
  mc_FireSelector->gotoAndStop(firingMode == "safe" ? "FireModeSafe" : "FireModeAuto");
  monitorBoltActivity();
}

void M249All::fl_FireTheGun(const TouchEvent& e) {
  // The pressed trigger's area widens so a finger sliding sideways keeps it.
  mc_hitbox_Trigger->setWidth(3 * triggerHitboxInitialWidth);
  touchID = e.touchPointID;
  updateLeftFlipState();
  triggerTouched = repeatCycle = true;
  ejectSpeed = 0.3;
  ejectSpeedLinks = 0.4;
  if (firingMode == "auto") {
    overHeatResetTimer->stop();
    cycleTheBolt();
  }
  if (firingMode != "safe") {
    scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 10}});
    stroke.canPlayBoltSounds = true;
  }
  if (firingMode == "safe" || bulletCount < 1) playOnMain(MS::dryFireSound);
}

void M249All::fl_StopFire() {
  stroke.boltTimer->stop();
  repeatCycle = false;
  mc_hitbox_Trigger->setWidth(triggerHitboxInitialWidth);
  mc_MagazineRound->gotoAndStop(1);
  stroke.canPlayBoltSounds = false;
  scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
  overHeatResetTimer->start();
}

void M249All::fl_endSelectorTouch(const TouchEvent& e) {
  if (touchID == e.touchPointID) {
    repeatCycle = false;
    stroke.boltTimer->stop();
  }
  mc_hitbox_Trigger->visible = !coverOpen && magazineInGun;
  mc_hitbox_ChargingHandle->visible = true;
  // A trigger still held by its own finger stays pulled, its area wide.
  if (!trigger.held()) {
    mc_hitbox_Trigger->setWidth(triggerHitboxInitialWidth);
    scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
  }
  // Any lift ends a box swipe: the next one starts with a touch on the box.
  initialMagFingerLocation.reset();
  if (boxFinger_ == e.touchPointID) boxFinger_.reset();
}

// ---------------------------------------------------------------- the open-bolt cycle

void M249All::cycleTheBolt() {
  triggerTouched = true;
  if (mc_ChargingHandle->x <= chargingHandleClosed - 10) {
    scope_.tweens().to(mc_ChargingHandle, 0.1, {{"x", chargingHandleClosed}});
    playClosedBoltSound();
  }
  // An uncocked gun does not fire.
  const bool cocked = mc_Bolt->x <= boltOpenX + 20 || mc_ChargingHandle->x <= chargingHandleOpen + 10;
  if (!cocked || !repeatCycle) return;
  auto& round = *mc_ChamberRound;
  if (bulletCount > 0 && round.currentFrameLabel() == kLiveRound && round.alpha == 1 && !rifleIsJammed) {
    round.gotoAndStop(kSpentRound);
    effects.shot();
    playOnMain(MS::fireSound);
  }
  // Every release of the bolt may jam, fired or not.
  if (simulateJams) {
    jamPerecentage = rollJam(runtime().random, kJamOdds);
    if (rollJams(jamPerecentage)) jamTheRifle();
  }
  if (!rollJams(jamPerecentage)) {
    scope_.tweens().to(mc_Bolt, kForwardStroke, {{"x", boltClosedX}}, {.onComplete = [this] { openBolt(); }});
    heatStep();
    if (bulletCount <= 0 && mc_ChargingHandle->x >= chargingHandleClosed - 10 && canPlayBoltLockSound) {
      playOnMain(MS::boltLockForwardSound);
      canPlayBoltLockSound = false;
    }
    stroke.boltFollowChargingHandle = false;
  }
  if (!dustCoverOpen) openDustCover();
}

void M249All::jamTheRifle() {
  stroke.boltTimer->stop();
  rifleIsJammed = true;
  jamPerecentage = 5;
  scope_.tweens().to(mc_ChamberRound, 0.1,
                     {{"x", chamberBulletX + 130}, {"y", chamberBulletY + 40}, {"rotation", kJammedBulletRotation}});
  // This replaces a forward stroke just begun, so its end does not run.
  scope_.tweens().to(mc_Bolt, 0.03, {{"x", boltLockX + 370}});
  playOnMain(MS::gunJamSound);
  stroke.boltFollowChargingHandle = false;
}

void M249All::openBolt() {
  canPlayBoltLockSound = true;
  if (bulletCount > 0 && !coverOpen && !rifleIsJammed) {
    monitorBoltActivity();
    scope_.tweens().to(mc_Bolt, kBackStroke, {{"x", boltOpenX}}, {.onComplete = [this] { endOfCycle(); }});
    putRoundInFeedPosition();
  }
  if (bulletCount <= 0) {
    scope_.tweens().to(mc_Bolt, kEmptyClose, {{"x", boltClosedX}}, {.onComplete = [this] { endOfCycle(); }});
    // The clip's own call: the cleanup cancels it with everything else it started.
    scope_.cancel("myFunctionToStartLater");
    scope_.later(
        kShutOffDelay, [this] { shutOffTimer(); }, scope_.key("myFunctionToStartLater"));
  }
  // The end of the belt has gone into the gun.
  if (bulletCount <= 1 && beltSentToBack) mc_MagazineRound->alpha = 0;
  if (bulletCount <= 0 && enableCameraFlash) effects.turnOffFlashWithDelay();
}

void M249All::endOfCycle() {
  monitorBoltActivity();
  if (bulletCount > 0 && !rifleIsJammed) {
    mc_ChamberRound->gotoAndStop(kLiveRound);
    if (firingMode == "auto" && repeatCycle)
      cycleTheBolt();
    else if (enableCameraFlash && firingMode == "auto")
      effects.turnOffFlash();
  } else if (bulletCount <= 0 && !rifleIsJammed && enableCameraFlash) {
    // The last cartridge's cycle ends the burst: the torch must not stay lit
    // until the trigger is next pulled on the empty gun.
    effects.turnOffFlashForMode();
  }
  shutOffTimer();
}

void M249All::playClosedBoltSound() {
  if (!stroke.canPlayBoltSounds) return;
  playOnMain(MS::boltLockForwardSound);
  stroke.canPlayBoltSounds = false;
}

// ---------------------------------------------------------------- heat

void M249All::heatStep() {
  if (!simulateOverHeating) return;
  heatCounter += 1;
  if (heatCounter > 10 && simulateSmokeEffects) {
    // Each hot stroke's smoke is a little thicker and slower than the last.
    if (heatShieldSmokeAlpha < 0.7) heatShieldSmokeAlpha += 0.05;
    heatShieldSmokeTime += 0.05;
    heatSmoke(build.heatSmokeX, build.heatSmokeY, heatShieldSmokeAlpha, heatShieldSmokeTime);
  }
  if (heatCounter > 50) {
    jamTheRifle();
    playOnMain(MS::rifleOverheat);
    overHeatResetTimer->start();
    if (!simulateSmokeEffects) {
      spawnAndDestroyHandGuardSmoke();
      for (double t : {0.1, 0.25, 0.5, 0.7}) scope_.later(t, [this] { spawnAndDestroyHandGuardSmoke(); });
    }
  }
}

void M249All::heatSmoke(double x, double y, double alpha, double seconds) {
  auto o = runtime().classes.create("m4_SmokeEffect");
  auto smoke = std::dynamic_pointer_cast<platform::MovieClip>(o);
  if (!smoke) return;
  smoke->mouseEnabled = false;
  smoke->mouseChildren = false;
  addChildAt(smoke, 0);
  smoke->x = x;
  smoke->y = y;
  auto child = smoke->part<platform::MovieClip>("mc_ChamberSmokeChild");
  child->alpha = alpha;
  auto& random = runtime().random;
  double tx = 700 - 700 * random.next(), ty = -400 + 200 * random.next();
  std::weak_ptr<platform::MovieClip> ws = smoke;
  scope_.tweens().to(child, seconds, {{"x", tx}, {"y", ty}, {"alpha", 0}}, {.onComplete = [this, ws] {
                       if (auto s = ws.lock(); s && parent()) removeChild(s.get());
                     }});
}

void M249All::spawnAndDestroyHandGuardSmoke() { heatSmoke(545, 41, 0.6, 1.5); }

void M249All::reduceOverHeatVariables() {
  // Each value may end one step below its floor, and is not lowered from there.
  if (heatCounter >= 0) heatCounter -= 1;
  if (heatShieldSmokeTime >= 0.4) heatShieldSmokeTime -= 0.05;
  if (heatShieldSmokeAlpha >= 0.2) heatShieldSmokeAlpha -= 0.05;
  if (heatCounter <= 0 && heatShieldSmokeTime <= 0.4 && heatShieldSmokeAlpha <= 0.2) overHeatResetTimer->stop();
}

// ---------------------------------------------------------------- bipod, carry handle, light, grip

void M249All::fl_FlipSight() {
  if (mc_Bipod->rotation() == 0) {
    scope_.tweens().to(mc_Bipod, 0.6, {{"rotation", -95}});
    scope_.tweens().to(mc_Bipod2, 0.6, {{"rotation", -85}});
    playOnMain(MS::bipodUnFoldSound);
    holdingGrip = true;
    updateLeftFlipState();
  } else if (mc_Bipod->rotation() == -95) {
    scope_.tweens().to(mc_Bipod, 0.65, {{"rotation", 0}});
    scope_.tweens().to(mc_Bipod2, 0.65, {{"rotation", 0}});
    playOnMain(MS::bipodFoldSound);
    holdingGrip = false;
    updateLeftFlipState();
  }
}

void M249All::fl_CarryHandleToggle() {
  mc_Carry_Handle->gotoAndPlay(carryHandleDown ? "carryHandleTweenUp" : "carryHandleTweenDown");
  carryHandleDown = !carryHandleDown;
  playOnMain(MS::carryHandleFold);
}

void M249All::fl_flashlightButton1911() {
  playOnMain(MS::laserButtonPushSound);
  flashLightIsOn = !flashLightIsOn;
  lightGlow1911->visible = flashLightIsOn;
}

void M249All::fl_VerticalGripTouch(bool held) {
  holdingGrip = held;
  updateLeftFlipState();
}

}  // namespace tarvels::weapons
