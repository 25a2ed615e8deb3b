#include "glock23_all.hpp"

#include "platform/core/runtime.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

namespace {
void noTouches(platform::DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}
}  // namespace

Glock23All::Glock23All(platform::Runtime& rt, const WeaponRow& row)
    : PistolGen2(rt, kClassName, FiringEffects::profileOf(row)) {
  mc_Barrel = part<platform::MovieClip>("mc_Barrel");
  mc_SlideGuide = part<platform::MovieClip>("mc_SlideGuide");
  mc_Safe_Trigger = part<platform::MovieClip>("mc_Trigger.mc_Safe_Trigger");
  acc_Silencer01 = part<platform::MovieClip>("mc_Barrel.acc_Silencer01");
  acc_Optic01_All = part<platform::MovieClip>("mc_ChargingHandle.acc_Optic01_All");
  slideHitboxAuto = part("mc_ChargingHandle.mc_hitbox_Auto");
  acc_Flashlight01_All = part<SlidingSwitchLight>("acc_Flashlight01_All");
  acc_Laser01_All = part<SlidingSwitchLight>("acc_Laser01_All");
  mc_MagazineCase = part<platform::MovieClip>("mc_Magazine_All.mc_MagazineCase");
  mc_MagazineCase_Extended = part<platform::MovieClip>("mc_Magazine_All.mc_MagazineCase_Extended");

  soundNames.fireSound = "Glock23_Fire";
  soundNames.fireSilencedSound = "Glock23_Fire_Silenced";
  soundNames.boltLockForwardSound = "Glock23_Slide_Forward";
  soundNames.boltRackBackSound = "Glock23_Slide_Back";
  soundNames.boltReleaseDownSound = "Glock23_Slide_Release";
  soundNames.fireSelectSound = "Glock23_Fire_Selector";
  soundNames.magEjectSound = "Glock23_Mag_Out";
  soundNames.magInsertSound = "Glock23_Mag_In";
  soundNames.dryFireLoadedSound = "Glock23_Dry_Fire";
  soundNames.cockingGunSound.clear();
  soundNames.decockingGunSound.clear();

  Gen2Geometry& g = geometry;
  g.magazineStagingX = -902.05;
  g.magazineStagingY = 933.15;
  g.ejectionWindowDX = 0;
  g.holdOpenDX = -90;
  g.jamSlideDX = 220;
  g.jamSlideTime = 0.03;
  g.joltTime = 0.15;
  g.selectorRotation = {{"semi", 0}, {"auto", 75}};
}

void Glock23All::applyDefaults() {
  firingMode = "semi";
  jamFrequency = 120;
  simulateSmokeEffects = false;
  holdingGrip = false;
  loadTrigger = false;
  isCocked = false;
}

void Glock23All::setUpOwnParts() {
  // The widgets pass touches to their switch; the optic and the barrel take none.
  for (const auto& w : {acc_Flashlight01_All, acc_Laser01_All}) {
    w->mouseEnabled = false;
    w->mouseChildren = true;
    w->setUp();
  }
  noTouches(*acc_Optic01_All);
  noTouches(*mc_Barrel);
  noTouches(*mc_SlideGuide);
  barrelInitialX = mc_Barrel->x;
  barrelToSlideOffset = chargingHandleClosed - barrelInitialX;
  barrelSmokeInitialX = mc_BarrelSmoke->x;
  smokeToBarrelOffset = barrelInitialX - barrelSmokeInitialX;
}

void Glock23All::cleanUpOwn() {
  for (const auto& w : {acc_Flashlight01_All, acc_Laser01_All}) w->killAllEventMonitorsAccessory();
}

std::vector<SelectorSwipe::Position> Glock23All::selectorPositions() {
  return {{"semi", mc_hitbox_Semi}, {"auto", slideHitboxAuto}};
}

std::string Glock23All::shotSound() const {
  return silencerEquiped ? soundNames.fireSilencedSound : soundNames.fireSound;
}

void Glock23All::turnTrigger(double degrees, double seconds) {
  tweens().to(mc_Trigger, seconds, {{"rotation", degrees}});
  tweens().to(mc_Safe_Trigger, seconds, {{"rotation", degrees}});
}

void Glock23All::showLightSwitches(bool shown) {
  acc_Flashlight01_All->hitbox_Light_Switch->visible = shown;
  acc_Laser01_All->hitbox_Light_Switch->visible = shown;
}

void Glock23All::monitorBoltActivity() {
  auto& slide = *mc_ChargingHandle;
  auto& round = *mc_ChamberRound;
  const double closed = chargingHandleClosed, open = chargingHandleOpen;
  // The bolt moves with the slide and the round rides on it.
  stroke.follow();
  // The ejection window ends at the chamber round's drawn x.
  ejectInWindowKeepingTheNextRound();
  // The next round rises once the round has left the window.
  if (round.x > chamberBulletX + 10 && stroke.roundCanTweenUp && magazineInGun) {
    if (bulletCount > 0 && !boltReleaseEngaged) {
      tweens().to(mc_ChamberRound, 0.1, {{"y", stagingBulletY - 20}, {"rotation", -20}});
      roundHasEjected = false;
    }
    stroke.roundCanTweenUp = false;
  }
  // The risen round is pushed into the chamber.
  if (slide.x >= open + 100 && magazineInGun && bulletCount > 0) stroke.chamberRound();
  // The barrel: carried back 10 units by the slide, then it stays and tilts.
  if (slide.x <= closed - 10) {
    mc_Barrel->x = barrelInitialX - 10;
    mc_BarrelSmoke->x = barrelSmokeInitialX - 10;
    tweens().to(mc_Barrel, 0.2, {{"rotation", -2.5}});
    tweens().to(mc_SlideGuide, 0.2, {{"rotation", -2.5}});
  } else {
    mc_Barrel->x = slide.x - barrelToSlideOffset;
    mc_BarrelSmoke->x = mc_Barrel->x - smokeToBarrelOffset;
    tweens().to(mc_Barrel, 0.1, {{"rotation", 0}});
    tweens().to(mc_SlideGuide, 0.1, {{"rotation", 0}});
  }
  // The slide stop holds, drops and pins the slide, a jammed round straightens
  // and the rack sounds play, as on the Desert Eagle.
  if ((slide.x <= stroke.chargingHandleLock && bulletCount <= 0 && triggerTouched && magazineInGun) ||
      (slide.x > stroke.chargingHandleLock && boltReleaseEngaged))
    holdOnSlideStop(true);
  dropSlideStop();
  pinSlideAtLock();
  straightenJammedRound();
  rackSounds();
}

void Glock23All::fl_FireTheGun() {
  showLightSwitches(false);
  repeatCycle = true;
  loadTrigger = false;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  // A trigger at rest breaks with the striker's click; one still back only clicks dry.
  play(mc_Trigger->rotation() == 0 ? soundNames.dryFireLoadedSound : soundNames.dryFireSound);
  turnTrigger(20);
  cycleTheBolt();
}

void Glock23All::fl_StopFire() {
  showLightSwitches(true);
  repeatCycle = false;
  stroke.boltTimer->stop();
  // With nothing left the trigger stays back until the slide resets it.
  turnTrigger(bulletCount > 0 || loadTrigger ? 0 : 20);
}

void Glock23All::endOfCycle() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  stroke.boltFollowChargingHandle = true;
  bool chained = false;
  if (bulletCount > 0) {
    mc_ChamberRound->gotoAndStop(kLiveRound);
    if (firingMode == "auto" && repeatCycle) {
      stroke.stopRound();
      mc_ChamberRound->alpha = 1;
      mc_ChamberRound->y = chamberBulletY;
      mc_ChamberRound->setRotation(chamberBulletRotation);
      chained = cycleTheBolt();
    }
  }
  if (bulletCount < 1) mc_ChamberRound->alpha = 0;
  if (!chained) effects.turnOffFlashForMode();
  shutOffTimer();
}

}  // namespace tarvels::weapons
