#include "m9_all.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

namespace {
bool same(double a, double b) { return std::abs(a - b) < 1e-9; }
}  // namespace

M9All::M9All(platform::Runtime& rt, const WeaponRow& row)
    : HammerPistolGen2(rt, kClassName, FiringEffects::profileOf(row)) {
  mc_LowerFrame02 = part("mc_LowerFrame02");
  soundNames.fireSound = "m9_Fire";
  soundNames.boltLockForwardSound = "m9_Slide_Forward";
  soundNames.boltRackBackSound = "m9_Slide_Back";
  soundNames.boltReleaseDownSound = "m9_Slide_Release";
  soundNames.fireSelectSound = "m9_Safety_Switch";
  soundNames.magEjectSound = "m9_Mag_Out";
  soundNames.magInsertSound = "m9_Mag_In";

  Gen2Geometry& g = geometry;
  g.chargingHandleTravel = -310;
  g.chargingHandleLock = -440;
  g.stagingBulletDY.reset();  // 1.5 round heights below the chamber
  g.stagingBulletRotation = -15;
  g.bulletOffsetToBolt = 312;
  g.magazineStagingX = -840.7;
  g.magazineStagingY = 851.4;
  g.ejectionWindowDX = 0;
  g.holdOpenDX = -20;
  g.forwardJolt = false;
  g.selectorRotation = {{"safe", 0}, {"semi", -55}};
  g.hammerCockAngle = 67;
  g.triggerCockedRest = 35;
  fallPlaysLoweringSound = true;
}

void M9All::applyDefaults() {
  magazineCapacity = 0;
  simulateSmokeEffects = false;
  doubleAction = true;
  canBeDecocked = false;
  gunCanFire = true;
  firingMode = "safe";
}

void M9All::setUpOwnParts() {
  HammerPistolGen2::setUpOwnParts();
  mc_LowerFrame02->mouseEnabled = false;
  if (auto* c = mc_LowerFrame02->asContainer()) c->mouseChildren = false;
  // A finger on the safety is not on the trigger.
  for (const auto& area : {mc_hitbox_Safe, mc_hitbox_Semi})
    listen(area, platform::TouchEvents::TOUCH_BEGIN, "fl_SelectorTouchClearsTrigger",
           [](PistolGen2& p, platform::Event&) { p.triggerTouched = false; });
}

bool M9All::keepsRoundOnDrop() const {
  return PistolGen2::keepsRoundOnDrop() && same(mc_Bolt->x, boltClosedX);
}

void M9All::monitorBoltActivity() {
  auto& slide = *mc_ChargingHandle;
  auto& round = *mc_ChamberRound;
  const double closed = chargingHandleClosed;
  // The bolt moves with the slide and the round rides on it.
  stroke.follow();
  // In the ejection window the round waits below the chamber and the case leaves.
  if (roundInEjectionWindow()) {
    if (magazineInGun) stroke.roundCanTweenUp = true;
    stroke.stopRound();
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected) {
      effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX, stroke.startedOnChargingHandle);
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  // The feed: one step, from the slide's position.
  if (slide.x >= closed - 230 && stroke.roundCanTweenUp && magazineInGun) {
    round.alpha = 1;
    if (bulletCount > 0 && !boltReleaseEngaged) {
      stroke.chamberRound();
      roundHasEjected = false;
    }
    stroke.roundCanTweenUp = false;
  }
  // The stroke cocks the hammer.
  if (slide.x <= closed - 40) {
    cockHandle();
    canBeDecocked = true;
  }
  // The decocking safety: run home on "safe", the slide lets the hammer down.
  if (slide.x > closed - 40 && slide.x <= closed && firingMode == "safe" && isCocked && canBeDecocked) {
    lowerHammerOnSafe();
    canBeDecocked = false;
  }
  // The slide stop holds the slide after the last shot, as on the Desert Eagle,
  // but the magazine keeps showing its top round.
  if ((slide.x <= stroke.chargingHandleLock && bulletCount <= 0 && triggerTouched && magazineInGun) ||
      (slide.x > stroke.chargingHandleLock && boltReleaseEngaged))
    holdOnSlideStop(false);
  // The slide stop drops, the slide is pinned at the lock, a jammed round
  // straightens and the rack sounds play.
  dropSlideStop();
  pinSlideAtLock();
  straightenJammedRound();
  rackSounds();
}

// decockHandle leaves a hammer on "safe" alone, so the lowering runs as if on "semi".
void M9All::lowerHammerOnSafe() {
  firingMode = "semi";
  decockHandle();
  firingMode = "safe";
}

void M9All::fl_EngageMode(const std::string& mode) {
  if (mode == "safe") {
    tweens().to(mc_FireSelector, 0.1, {{"rotation", geometry.selectorRotation.at("safe")}});
    if (firingMode == "semi") {
      play(soundNames.fireSelectSound);
      decockHandle();
      firingMode = "safe";
    }
    return;
  }
  HammerPistolGen2::fl_EngageMode(mode);
}

void M9All::reportPress() {
  auto* doc = document();
  if (!doc) return;
  auto* game = dynamic_cast<QuickDrawGame*>(doc->slotObject(kGameSlot).get());
  if (game && game->QDGameActive == 2) game->traceTimerResults();
}

void M9All::fl_FireTheGun() {
  if (!gunCanFire) return;
  repeatCycle = true;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  if (firingMode == "semi") {
    reportPress();
    turnTrigger(60);
    cycleTheBolt();
  }
  if (firingMode != "safe" && !rifleIsJammed) {
    turnTrigger(60);
    if (hammerCanFall()) {
      scheduleHammerFall();
    } else if (!isCocked && slideForwardEnoughToFire()) {
      // Double action: the pull draws the hammer back, then lets it fall on the round.
      isCocked = true;
      tweens().to(mc_CockingHandle, 0.1, {{"rotation", cockedRotation()}});
      scheduleHammerFall();
      later(0.1, "doubleActionCycle", [this] { cycleTheBolt(); });
    }
  }
  if (firingMode == "safe" || bulletCount < 1 || rifleIsJammed || !isCocked) {
    play(soundNames.dryFireSound);
    turnTrigger(60);
  }
}

void M9All::fl_StopFire() {
  repeatCycle = false;
  stroke.boltTimer->stop();
  turnTrigger(isCocked ? geometry.triggerCockedRest : 0);
  // Let go before the hammer is fully back: the pull is aborted.
  double r = mc_CockingHandle->rotation(), rest = cockingHandleInitialRotation, cocked = cockedRotation();
  if (r > std::min(rest, cocked) && r < std::max(rest, cocked) && firingMode != "safe" && !rifleIsJammed &&
      slideForwardEnoughToFire()) {
    tweens().to(mc_CockingHandle, 0.1, {{"rotation", rest}});
    turnTrigger(0);
    isCocked = false;
    play(soundNames.decockingGunSound);
  }
}

// As the 1911 jams: the case stands forward in the port, the slide part-way back.
void M9All::jamTheGun() {
  stroke.jamStanding(120, 130, 230, jammedBulletRotation);
  play(soundNames.gunJamSound);
}

}  // namespace tarvels::weapons
