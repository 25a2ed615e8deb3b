#include "pistol_1911.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/jam_roll.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
bool same(double a, double b) { return std::abs(a - b) < 1e-9; }
}  // namespace

std::vector<std::string> PistolSounds::all() const {
  return {fireSound,    boltLockForwardSound, boltRackBackSound, fireSelectSound,  magEjectSound,
          magInsertSound, dryFireSound,       cockingGunSound,   decockingGunSound, magReleaseSound,
          grabSound,    letGoSound,           slideReleaseSound, jamSound,         flashlightSound,
          "m4_RoundEject", "NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
          "NineMM_Shell_Bounce_03"};
}

Pistol1911::Pistol1911(platform::Runtime& rt, const WeaponRow& row)
    : Pistol1911(rt, kClassName, FiringEffects::profileOf(row)) {}

Pistol1911::Pistol1911(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile)
    : SlidePistol(rt, symbolName, profile) {
  stagingBulletRotation = -10;
  mc_FireSelector = part<platform::MovieClip>("mc_FireSelector");
  mc_hitbox_Safe = part("mc_hitbox_Safe");
  mc_hitbox_Semi = part("mc_hitbox_Semi");
  mc_hitbox_Auto = part("mc_hitbox_Auto");
  mc_CockingHandle = part<platform::MovieClip>("mc_CockingHandle");
  mc_hitbox_CockingHandle = part("mc_hitbox_CockingHandle");
}

// ---------------------------------------------------------------- set-up

void Pistol1911::setUp() {
  stop();
  sounds.create(soundNames.all());
  applyDefaults();
  setUpEffects();
  // The slide's children (compensator, engraving) must not steal its drag.
  mc_ChargingHandle->mouseChildren = false;

  const PistolGeometry& g = geometry;
  stroke.measure(slideTravel(), g.chargingHandleLock, g.dragSpeedMultiplier, g.bulletOffsetToBolt);
  stagingBulletY = chamberBulletY + 1.5 * chamberBulletHeight;
  magazine.measure(g.magazineStagingAbsolute ? g.magazineStagingDX : mc_Magazine_All->x + g.magazineStagingDX,
                   g.magazineStagingAbsolute ? g.magazineStagingDY : mc_Magazine_All->y + g.magazineStagingDY);
  magazine.seeThroughOutAlpha = g.seeThroughOutAlpha;
  magazine.seeThroughInDelay = g.seeThroughInDelay;
  cockingHandleInitialRotation = mc_CockingHandle->rotation();
  // The hammer answers through its touch area; where its drawing overlaps the
  // slide's rear, a finger there takes the slide.
  mc_CockingHandle->mouseEnabled = false;
  mc_CockingHandle->mouseChildren = false;
  setUpLight();

  setUpControls(mc_ChargingHandle, soundNames, {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}, {"auto", mc_hitbox_Auto}});
  listen(mc_hitbox_CockingHandle, TE::TOUCH_TAP, "fl_CockandDecock",
         [](Pistol1911& p, platform::Event&) { p.fl_CockandDecock(); });

  if (restXAtSetUp()) updateTarvelStageX();
}

void Pistol1911::setUpLight() {
  flashlightButton1911 = part("flashlightButton1911");
  lightGlow1911 = part("lightGlow1911");
  lightGlow1911->visible = false;
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](Pistol1911& p, platform::Event&) { p.fl_flashlightButton1911(); });
}

// ---------------------------------------------------------------- the mechanism monitor

// The start of the mechanism monitor, the same on the 1911 and the Kimber:
// the bolt and round follow the slide, the round feeds and ejects, the stroke cocks.
void Pistol1911::followSlideFeedAndCock() {
  auto& round = *mc_ChamberRound;
  // The bolt follows the slide, the round rides on the bolt.
  stroke.follow();
  // At the feed and eject point the round waits below the chamber and the case leaves.
  if (round.x <= chamberBulletX + 30) {
    if (magazineInGun) stroke.roundCanTweenUp = true;
    if (stroke.roundRising()) stroke.stopRound();
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected) {
      effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX);
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  // On the way forward the round is chambered.
  if (round.x > chamberBulletX + 50 && stroke.roundCanTweenUp && magazineInGun) {
    round.alpha = 1;
    if (bulletCount > 0 && !boltReleaseEngaged) {
      stroke.chamberRound();
      roundHasEjected = false;
    }
    stroke.roundCanTweenUp = false;
  }
  // The stroke cocks the hammer.
  if (stroke.x() <= chargingHandleClosed - 40) cockHandle();
}

// The end of the mechanism monitor, the same on the 1911 and the Kimber.
void Pistol1911::straightenJamAndPlayRack() {
  // A jammed case straightens when the hand draws the slide far back; the
  // jam itself may leave the slide behind that point, and the case stays caught.
  // A straightening under way is left to finish rather than started again.
  if (stroke.clearsJam(geometry.jamClearX) && !stroke.roundRising()) {
    stroke.boltFollowChargingHandle = true;
    stroke.chamberRound();
  }
  // The slide-back sound, once per hand stroke that reaches the back.
  if (!triggerTouched && stroke.rackedBack()) playOnMain(soundNames.boltRackBackSound);
}

void Pistol1911::monitorBoltActivity() {
  followSlideFeedAndCock();
  // The slide locks open on the last round.
  if (roundX() <= chamberBulletX && bulletCount <= 0 && triggerTouched && magazineInGun) stroke.holdOpen();
  // The slide stop drops.
  if ((stroke.x() <= chargingHandleOpen + 10 && bulletCount > 0 && boltReleaseEngaged) ||
      (stroke.x() < chargingHandleOpen + 10 && !magazineInGun))
    stroke.dropStop();
  // The slide is held open at the lock point.
  if (mc_Bolt->x > stroke.boltLockX && boltReleaseEngaged) {
    stroke.pinAtLock();
    mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
  }
  straightenJamAndPlayRack();
}

// ---------------------------------------------------------------- slide

void Pistol1911::fl_DragChargingHandleBegin(const TouchEvent& e) {
  if (!stroke.take(e.touchPointID)) return;
  if (stroke.userManuallyLockingBolt || firingMode == "safe") return;
  setGuardedHitboxesVisible(false);
  stroke.drawWith(e.touchPointID);
}

void Pistol1911::tweenChargingHandleClosed() {
  triggerTouched = false;
  if (roundX() < chamberBulletX - 50 && bulletCount <= 0 && magazineInGun) {
    // Locks open on the empty magazine; the timer keeps following.
    stroke.engageStop();
    stroke.tweenToLock(0.1);
    setGuardedHitboxesVisible(false);
  } else if (!boltReleaseEngaged || !magazineInGun) {
    stroke.runTo(chargingHandleClosed, 0.2, [this] { shutOffTimer(); });
    if (mc_Bolt->x < boltClosedX) playOnMain(soundNames.boltLockForwardSound);
    stroke.boltTimer->start();
    monitorBoltActivity();
    setGuardedHitboxesVisible(true);
  }
}

// ---------------------------------------------------------------- magazine

bool Pistol1911::liveRoundChambered() const {
  const auto& round = *mc_ChamberRound;
  return round.currentFrameLabel() == kLiveRound && same(round.alpha, 1) &&
         ((same(round.y, chamberBulletY) && same(mc_Bolt->x, boltClosedX)) || stroke.roundRising());
}

void Pistol1911::unloadMagazine() {
  playOnMain(soundNames.magEjectSound);
  magazine.dropOut([this] { refillMagazine(); });
  if (bulletCount < 1) {
    mc_MagazineRound->visible = false;
    stroke.hideRoundBelowChamber();
  }
  // A round that is seen in the chamber (or rising into it) stays counted.
  bulletCount = (bulletCount >= 1 && liveRoundChambered()) ? 1 : 0;
}

void Pistol1911::refillMagazine() { magazine.lyingOut(droppedMagazineShowsTopRound()); }

void Pistol1911::reloadMagazine() {
  mc_MagazineRound->visible = true;
  playOnMain(soundNames.magInsertSound);
  magazine.seatIn([this] { lockMagazine(); });
}

void Pistol1911::lockMagazine() {
  stroke.roundCanTweenUp = false;
  magazine.seated();
}

// ---------------------------------------------------------------- slide stop

void Pistol1911::fl_BoltReleaseFunction() {
  triggerTouched = false;
  playOnMain(soundNames.slideReleaseSound);
  if (!boltReleaseEngaged && stroke.x() <= stroke.chargingHandleLock) {
    stroke.lockByHand();
    setGuardedHitboxesVisible(false);
  } else if (boltReleaseEngaged) {
    releaseBolt();
  }
}

// ---------------------------------------------------------------- selector, hammer, light

bool Pistol1911::safeSelectable() const { return stroke.closed(); }

bool Pistol1911::stopTouchOnSlide(const TouchEvent& begin) const {
  return mc_ChargingHandle->hitTestPoint(begin.stageX, begin.stageY, true);
}

void Pistol1911::fl_EngageMode(const std::string& mode) {
  double rotation = geometry.selectorSafe;
  if (mode == "safe") {
    if (!safeSelectable()) return;
  } else if (mode == "semi") {
    rotation = geometry.selectorSemi;
  } else {
    rotation = geometry.selectorAuto;
  }
  tweens().to(mc_FireSelector, 0.1, {{"rotation", rotation}});
  if (mode != firingMode) playOnMain(soundNames.fireSelectSound);
  firingMode = mode;
}

void Pistol1911::fl_CockandDecock() { tapHammer(soundNames); }

void Pistol1911::cockHandle() {
  tweens().to(mc_CockingHandle, 0.2, {{"rotation", cockingHandleInitialRotation - geometry.hammerCockAngle}});
  isCocked = true;
}

void Pistol1911::decockHandle() {
  tweens().to(mc_CockingHandle, 0.2, {{"rotation", cockingHandleInitialRotation}});
  isCocked = false;
}

bool Pistol1911::hammerAtCocked() const {
  return same(mc_CockingHandle->rotation(),
              platform::normaliseDegrees(cockingHandleInitialRotation - geometry.hammerCockAngle));
}

void Pistol1911::fl_flashlightButton1911() {
  playOnMain(soundNames.flashlightSound);
  lightGlow1911->visible = !lightGlow1911->visible;
  flashLightIsOn = !flashLightIsOn;
}

// ---------------------------------------------------------------- trigger and firing cycle

void Pistol1911::fl_FireTheGun() {
  setGuardedHitboxesVisible(true);
  repeatCycle = true;
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  bool fired = false;
  if (firingMode == "semi") {
    fired = cycleTheBolt();
    slamCockingHandle();
  } else if (firingMode == "auto") {
    fired = cycleTheBolt();
    if (same(mc_ChargingHandle->x, chargingHandleClosed) && isCocked) slamCockingHandle();
  }
  if (firingMode != "safe" && !rifleIsJammed)
    tweens().to(mc_Trigger, 0.1, {{"x", triggerInitialX - 30}});
  // The click belongs to a press that fires nothing; a shot is heard alone.
  if (!fired && (firingMode == "safe" || bulletCount < 1 || rifleIsJammed || !isCocked))
    playOnMain(soundNames.dryFireSound);
}

void Pistol1911::fl_StopFire() {
  repeatCycle = false;
  stroke.boltTimer->stop();
  tweens().to(mc_Trigger, 0.1, {{"x", triggerInitialX}});
}

bool Pistol1911::cycleTheBolt() {
  const auto& round = *mc_ChamberRound;
  if (!(bulletCount > 0 && !boltReleaseEngaged && round.currentFrameLabel() == kLiveRound &&
        round.y < stagingBulletY && mc_ChargingHandle->x >= chargingHandleClosed - 20 &&
        same(round.alpha, 1) && isCocked && repeatCycle))
    return false;
  shutOffTimer();
  monitorBoltActivity();
  mc_ChamberRound->gotoAndStop(kSpentRound);
  effects.shot();
  if (geometry.fadeMainChannelBeforeShot && SoundChannel1)
    tweens().to(SoundChannel1, 0.5, {{"volume", 0}});
  playOnMain(soundNames.fireSound);

  if (shotJams(*this)) {
    stroke.jamStanding(geometry.jamRoundDX, geometry.jamSlideDX, geometry.jamBoltDX, jammedBulletRotation);
    playOnMain(soundNames.jamSound);
    setGuardedHitboxesVisible(false);
    return true;
  }
  stroke.kickBack([this] { shutBolt(); });
  setGuardedHitboxesVisible(false);
  return true;
}

void Pistol1911::shutBolt() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  if (bulletCount > 0 || !magazineInGun) {
    stroke.slamHome([this] { endOfCycle(); });
    mc_ChamberRound->gotoAndStop(kLiveRound);
    if (!triggerTouched) playOnMain(soundNames.boltLockForwardSound);
    setGuardedHitboxesVisible(true);
  }
  if (bulletCount <= 0) playOnMain(soundNames.boltLockForwardSound);
}

void Pistol1911::endOfCycle() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  stroke.boltFollowChargingHandle = true;
  if (bulletCount > 0) {
    mc_ChamberRound->gotoAndStop(kLiveRound);
    if (firingMode == "auto") {
      stroke.stopRound();
      mc_ChamberRound->alpha = 1;
      mc_ChamberRound->y = chamberBulletY;
      mc_ChamberRound->setRotation(chamberBulletRotation);
      cycleTheBolt();
    }
  }
  if (bulletCount < 1) mc_ChamberRound->alpha = 0;
  shutOffTimer();
}

void Pistol1911::slamCockingHandle() {
  monitorBoltActivity();
  bool closed = same(mc_ChargingHandle->x, chargingHandleClosed);
  if (closed && isCocked && same(mc_Trigger->x, triggerInitialX) && hammerAtCocked()) {
    tweens().to(mc_CockingHandle, 0.01, {{"rotation", cockingHandleInitialRotation}});
    isCocked = false;
  }
  if (!closed) isCocked = true;
}

}  // namespace tarvels::weapons
