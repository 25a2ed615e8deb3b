#include "pistol_1911.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/jam_roll.hpp"

namespace tarvels::weapons {

using platform::Ease;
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

Pistol1911::Pistol1911() : Pistol1911(kClassName, FiringEffects::profileOf(kClassName)) {}

Pistol1911::Pistol1911(const std::string& symbolName, const EffectProfile& profile)
    : WeaponClip(symbolName), effects(profile) {
  mc_ChargingHandle = part<platform::MovieClip>("mc_ChargingHandle");
  mc_Bolt = part<platform::MovieClip>("mc_Bolt");
  mc_ChamberRound = part<platform::MovieClip>("mc_ChamberRound");
  mc_Magazine_All = part<platform::MovieClip>("mc_Magazine_All");
  mc_MagazineRound = part<platform::MovieClip>("mc_Magazine_All.mc_MagazineRound");
  mc_MagWipe_HitBox = part("mc_MagWipe_HitBox");
  mc_hitbox_Reload = part("mc_hitbox_Reload");
  pistol1911LowerSeeThrough = part<platform::MovieClip>("pistol1911LowerSeeThrough");
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_FireSelector = part<platform::MovieClip>("mc_FireSelector");
  mc_hitbox_Safe = part("mc_hitbox_Safe");
  mc_hitbox_Semi = part("mc_hitbox_Semi");
  mc_hitbox_Auto = part("mc_hitbox_Auto");
  mc_CockingHandle = part<platform::MovieClip>("mc_CockingHandle");
  mc_hitbox_CockingHandle = part("mc_hitbox_CockingHandle");
  mc_Trigger = part<platform::MovieClip>("mc_Trigger");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_FireBurst = part<platform::MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<platform::MovieClip>("mc_BarrelSmoke");
}

// ---------------------------------------------------------------- set-up

void Pistol1911::setUp() {
  stop();
  sounds.create(soundNames.all());
  applyDefaults();
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_BarrelSmoke->stop();
  mc_ChamberRound->gotoAndStop("pistol1911_Spent");
  // The slide's children (compensator, engraving) must not steal its drag.
  mc_ChargingHandle->mouseChildren = false;

  const PistolGeometry& g = geometry;
  chargingHandleClosed = mc_ChargingHandle->x;
  chargingHandleYBound = mc_ChargingHandle->y;
  chargingHandleTravel = slideTravel();
  chargingHandleOpen = chargingHandleClosed + chargingHandleTravel;
  chargingHandleLock = g.chargingHandleLock;
  dragSpeedMultiplier = g.dragSpeedMultiplier;
  boltClosedX = mc_Bolt->x;
  boltOpenX = boltClosedX + (chargingHandleOpen - chargingHandleClosed) * dragSpeedMultiplier;
  boltLockX = boltClosedX + (chargingHandleLock - chargingHandleClosed) * dragSpeedMultiplier;
  chamberBulletX = mc_ChamberRound->x;
  chamberBulletY = mc_ChamberRound->y;
  chamberBulletHeight = mc_ChamberRound->height();
  chamberBulletRotation = mc_ChamberRound->rotation();
  stagingBulletY = chamberBulletY + 1.5 * chamberBulletHeight;
  bulletOffsetToBolt = g.bulletOffsetToBolt;
  magazineInitialX = mc_Magazine_All->x;
  magazineInitialY = mc_Magazine_All->y;
  magazineInitialRotation = mc_Magazine_All->rotation();
  magazineStagingX = g.magazineStagingAbsolute ? g.magazineStagingDX : magazineInitialX + g.magazineStagingDX;
  magazineStagingY = g.magazineStagingAbsolute ? g.magazineStagingDY : magazineInitialY + g.magazineStagingDY;
  magazineStagingRotation = magazineInitialRotation;
  triggerInitialX = mc_Trigger->x;
  cockingHandleInitialRotation = mc_CockingHandle->rotation();
  effects.receiverIndex = getChildIndex(mc_Bolt.get());
  effects.smokeScaleY = 1;
  effects.bulletSmokesStage = 0;
  effects.stageGunRotation = 0;
  effects.barrelSmokeFPS = 0.05;

  mc_MagWipe_HitBox->visible = !magazineInGun;
  setUpLight();

  // The drag ends only when its own finger lifts: passing over the hammer or
  // any other part on the way back is still the same stroke.
  platform::DisplayObject* top = root();
  slideHold.bind(this, "fl_DragChargingHandleEnd", top ? top->self() : nullptr,
                 whileAlive(&Pistol1911::fl_DragChargingHandleEnd));
  triggerHold.bind(this, "fl_StopFireOnLift", top ? top->self() : nullptr,
                   [stop = whileAlive(&Pistol1911::fl_StopFire)](int) { stop(); });
  listen(mc_ChargingHandle, TE::TOUCH_BEGIN, "fl_DragChargingHandleBegin",
         [](Pistol1911& p, platform::Event& e) { p.fl_DragChargingHandleBegin(static_cast<TouchEvent&>(e)); });
  listen(mc_ChargingHandle, TE::TOUCH_MOVE, "fl_DragChargingHandleBegin",
         [](Pistol1911& p, platform::Event& e) { p.fl_DragChargingHandleBegin(static_cast<TouchEvent&>(e)); });
  listen(mc_ChargingHandle, TE::TOUCH_BEGIN, "fl_DragChargingHandleBeginSound",
         [](Pistol1911& p, platform::Event&) { p.fl_DragChargingHandleBeginSound(); });

  boltTimer = std::make_shared<platform::Timer>(runtime().clock, 10);
  listen(boltTimer, platform::TimerEvent::TIMER, "updateControls",
         [](Pistol1911& p, platform::Event&) { p.monitorBoltActivity(); });

  listen(mc_hitbox_Reload, TE::TOUCH_BEGIN, "fl_ReloadMagazine",
         [](Pistol1911& p, platform::Event&) { p.fl_ReloadMagazine(); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(mc_MagWipe_HitBox, type, "fl_RegisterInitialMagTouch",
           [](Pistol1911& p, platform::Event& e) { p.fl_RegisterInitialMagTouch(static_cast<TouchEvent&>(e)); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_MagWipe_HitBox, type, "fl_ResetInitialMagTouch",
           [](Pistol1911& p, platform::Event&) { p.fl_ResetInitialMagTouch(); });
  listen(mc_MagWipe_HitBox, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
         [](Pistol1911& p, platform::Event& e) { p.fl_FingerMovesUpOnMagazine(static_cast<TouchEvent&>(e)); });

  accelerometer.create(runtime().clock, accelerometerSource(), whileAlive(&Pistol1911::onAccelerometerReading));

  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](Pistol1911& p, platform::Event&) { p.fl_BoltReleaseFunction(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_BoltRelease, type, "fl_ManualBoltLock",
           [](Pistol1911& p, platform::Event&) { p.fl_ManualBoltLock(); });

  selector.bind(this,
                {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}, {"auto", mc_hitbox_Auto}},
                top ? top->self() : nullptr, whileAlive(&Pistol1911::fl_EngageMode));

  listen(mc_hitbox_CockingHandle, TE::TOUCH_TAP, "fl_CockandDecock",
         [](Pistol1911& p, platform::Event&) { p.fl_CockandDecock(); });
  listen(mc_hitbox_Trigger, TE::TOUCH_BEGIN, "fl_FireTheGun", [](Pistol1911& p, platform::Event& e) {
    p.triggerHold.take(static_cast<TouchEvent&>(e).touchPointID);
    p.fl_FireTheGun();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_Trigger, type, "fl_StopFire", [](Pistol1911& p, platform::Event&) {
      p.triggerHold.forget();
      p.fl_StopFire();
    });

  if (restXAtSetUp()) updateTarvelStageX();
}

void Pistol1911::setUpLight() {
  flashlightButton1911 = part("flashlightButton1911");
  lightGlow1911 = part("lightGlow1911");
  lightGlow1911->visible = false;
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](Pistol1911& p, platform::Event&) { p.fl_flashlightButton1911(); });
}

void Pistol1911::cleanUpLight() {}

// ---------------------------------------------------------------- cleanup

void Pistol1911::killAllEventMonitorsPistol() {
  effects.shutDown();
  cleanUpLight();
  listeners_.removeAll();
  tweens().killAllOf(owner());
  selector.unbind();
  slideHold.unbind();
  triggerHold.unbind();
  accelerometer.removeListeners();
  if (boltTimer) boltTimer->stop();
  // A burst or stroke in progress must not go on driving a switched-off clip.
  repeatCycle = false;
  cycleLive_ = false;
}

void Pistol1911::releaseHeldControls() {
  triggerHold.release();
  slideHold.release();
  selector.release();
  fl_ManualBoltLock();
  fl_ResetInitialMagTouch();
}

// ---------------------------------------------------------------- the mechanism monitor

void Pistol1911::roundToChamber() {
  roundRising_ = true;
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { roundRising_ = false; };
  tweens().to(mc_ChamberRound, 0.2, {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}}, o);
}

// Steps 1 to 5 of the mechanism monitor, the same on the 1911 and the Kimber:
// the bolt and round follow the slide, the round feeds and ejects, the stroke cocks.
void Pistol1911::followSlideFeedAndCock() {
  auto& slide = *mc_ChargingHandle;
  auto& bolt = *mc_Bolt;
  auto& round = *mc_ChamberRound;
  // 1, 2: the bolt follows the slide, the round rides on the bolt.
  if (boltFollowChargingHandle)
    bolt.x = boltClosedX + (slide.x - chargingHandleClosed) * dragSpeedMultiplier;
  round.x = bolt.x + bulletOffsetToBolt;
  // 3: feed and eject point.
  if (round.x <= chamberBulletX + 30) {
    if (magazineInGun) roundCanTweenUp = true;
    if (roundRising_) {
      tweens().killTweensOf(&round);
      roundRising_ = false;
    }
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected) {
      effects.ejectShell(!triggerTouched && bolt.x < boltClosedX);
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  // 4: chambering on the way forward.
  if (round.x > chamberBulletX + 50 && roundCanTweenUp && magazineInGun) {
    round.alpha = 1;
    if (bulletCount > 0 && !boltReleaseEngaged) {
      roundToChamber();
      roundHasEjected = false;
    }
    roundCanTweenUp = false;
  }
  // 5: the stroke cocks the hammer.
  if (slide.x <= chargingHandleClosed - 40) cockHandle();
}

// Steps 9 and 10 of the mechanism monitor, the same on the 1911 and the Kimber.
void Pistol1911::straightenJamAndPlayRack() {
  auto& slide = *mc_ChargingHandle;
  auto& bolt = *mc_Bolt;
  // 9: a jammed case straightens when the hand draws the slide far back; the
  // jam itself may leave the slide behind that point, and the case stays caught.
  // A straightening under way is left to finish rather than started again.
  if (rifleIsJammed && slideHold.held() && slide.x <= geometry.jamClearX && !roundRising_) {
    boltFollowChargingHandle = true;
    roundToChamber();
  }
  // 10: the slide-back sound, once per hand stroke that reaches the back.
  if (!triggerTouched) {
    if (bolt.x < boltOpenX + 10 && canPlayBoltSounds) {
      playOnMain(soundNames.boltRackBackSound);
      canPlayBoltSounds = false;
    }
    if (bolt.x > boltOpenX + 10 && bolt.x < boltClosedX - 10) canPlayBoltSounds = true;
    if (bolt.x > boltClosedX - 10) canPlayBoltSounds = false;
  }
}

void Pistol1911::monitorBoltActivity() {
  auto& slide = *mc_ChargingHandle;
  auto& bolt = *mc_Bolt;
  auto& round = *mc_ChamberRound;
  followSlideFeedAndCock();
  // 6: lock on the last round.
  if (round.x <= chamberBulletX && bulletCount <= 0 && triggerTouched && magazineInGun) {
    boltFollowChargingHandle = true;
    setBoltRelease("BoltReleaseOpen");
    boltReleaseEngaged = true;
    slide.x = chargingHandleLock;
    bolt.x = boltLockX;
  }
  // 7: the slide stop drops.
  if ((slide.x <= chargingHandleOpen + 10 && bulletCount > 0 && boltReleaseEngaged) ||
      (slide.x < chargingHandleOpen + 10 && !magazineInGun)) {
    boltFollowChargingHandle = true;
    setBoltRelease("BoltReleaseClosed");
    boltReleaseEngaged = false;
  }
  // 8: held open.
  if (bolt.x > boltLockX && boltReleaseEngaged) {
    slide.x = chargingHandleLock;
    bolt.x = boltLockX;
    setBoltRelease("BoltReleaseOpen");
  }
  straightenJamAndPlayRack();
}

void Pistol1911::shutOffTimer() {
  boltTimer->stop();
  monitorBoltActivity();
}

// ---------------------------------------------------------------- slide

void Pistol1911::dragBoundsFollow(int touchPointID) {
  platform::Rect bounds = platform::Rect::of(chargingHandleOpen, chargingHandleYBound,
                                             chargingHandleClosed - chargingHandleOpen, 0);
  mc_ChargingHandle->startTouchDrag(touchPointID, false, bounds);
}

void Pistol1911::fl_DragChargingHandleBeginSound() {
  playOnMain(soundNames.grabSound);
  startedOnChargingHandle = true;
}

void Pistol1911::fl_DragChargingHandleBegin(const TouchEvent& e) {
  if (slideHold.held() && !slideHold.heldBy(e.touchPointID)) return;
  slideHold.take(e.touchPointID);
  triggerTouched = false;
  manualEject = true;
  if (userManuallyLockingBolt || firingMode == "safe") return;
  monitorBoltActivity();
  boltTimer->start();
  setGuardedHitboxesVisible(false);
  dragBoundsFollow(e.touchPointID);
}

void Pistol1911::fl_DragChargingHandleEnd(int touchPointID) {
  if (startedOnChargingHandle) playOnMain(soundNames.letGoSound);
  startedOnChargingHandle = false;
  mc_ChargingHandle->stopTouchDrag(touchPointID);
  monitorBoltActivity();
  tweenChargingHandleClosed();
}

void Pistol1911::tweenChargingHandleClosed() {
  triggerTouched = false;
  if (roundX() < chamberBulletX - 50 && bulletCount <= 0 && magazineInGun) {
    // Locks open on the empty magazine; the timer keeps following.
    boltFollowChargingHandle = true;
    setBoltRelease("BoltReleaseOpen");
    boltReleaseEngaged = true;
    tweens().to(mc_ChargingHandle, 0.1, {{"x", chargingHandleLock}});
    tweens().to(mc_Bolt, 0.1, {{"x", boltLockX}});
    setGuardedHitboxesVisible(false);
  } else if (!boltReleaseEngaged || !magazineInGun) {
    TweenOptions o;
    o.owner = owner();
    o.onComplete = [this] { shutOffTimer(); };
    tweens().to(mc_ChargingHandle, 0.2, {{"x", chargingHandleClosed}}, o);
    if (mc_Bolt->x < boltClosedX) playOnMain(soundNames.boltLockForwardSound);
    boltTimer->start();
    monitorBoltActivity();
    setGuardedHitboxesVisible(true);
  }
}

// ---------------------------------------------------------------- magazine

bool Pistol1911::liveRoundChambered() const {
  const auto& round = *mc_ChamberRound;
  return round.currentFrameLabel() == "pistol1911_Full" && same(round.alpha, 1) &&
         ((same(round.y, chamberBulletY) && same(mc_Bolt->x, boltClosedX)) || roundRising_);
}

void Pistol1911::fl_ReloadMagazine() {
  playOnMain(soundNames.magReleaseSound);
  if (magazineInGun && !magazineIsAnimating) unloadMagazine();
  else if (!magazineInGun && !magazineIsAnimating) reloadMagazine();
}

void Pistol1911::unloadMagazine() {
  accelerometer.arm();
  playOnMain(soundNames.magEjectSound);
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { refillMagazine(); };
  tweens().to(mc_Magazine_All, 0.4,
              {{"x", magazineStagingX}, {"y", magazineStagingY}, {"rotation", magazineStagingRotation}}, o);
  tweens().to(pistol1911LowerSeeThrough, 0.15, {{"alpha", geometry.seeThroughOutAlpha}});
  magazineIsAnimating = true;
  if (bulletCount < 1) {
    mc_MagazineRound->visible = false;
    if (!rifleIsJammed) {
      mc_ChamberRound->alpha = 0;
      mc_ChamberRound->y = stagingBulletY;
      roundCanTweenUp = false;
    }
  }
  // A round that is seen in the chamber (or rising into it) stays counted.
  bulletCount = (bulletCount >= 1 && liveRoundChambered()) ? 1 : 0;
}

void Pistol1911::refillMagazine() {
  mc_MagWipe_HitBox->visible = true;
  magazineIsAnimating = false;
  if (droppedMagazineShowsTopRound()) mc_MagazineRound->visible = true;
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop("pistol1911_Full");
  if (autoReload) reloadMagazine();
  magazineInGun = false;
}

void Pistol1911::reloadMagazine() {
  mc_MagWipe_HitBox->visible = false;
  mc_MagazineRound->visible = true;
  playOnMain(soundNames.magInsertSound);
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { lockMagazine(); };
  tweens().to(mc_Magazine_All, 0.35,
              {{"x", magazineInitialX}, {"y", magazineInitialY}, {"rotation", magazineInitialRotation}}, o);
  TweenOptions see;
  see.delay = geometry.seeThroughInDelay;
  tweens().to(pistol1911LowerSeeThrough, 0.4, {{"alpha", 1}}, see);
  magazineIsAnimating = true;
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop("pistol1911_Full");
}

void Pistol1911::lockMagazine() {
  accelerometer.idle();
  magazineIsAnimating = false;
  roundCanTweenUp = false;
  bulletCount += magazineCapacity;
  magazineInGun = true;
}

void Pistol1911::fl_RegisterInitialMagTouch(const TouchEvent& e) {
  initialMagFingerLocation.reset();
  if (!magazineInGun) initialMagFingerLocation = e.stageY - 100;
}

void Pistol1911::fl_ResetInitialMagTouch() { initialMagFingerLocation.reset(); }

void Pistol1911::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  if (initialMagFingerLocation && e.stageY < *initialMagFingerLocation && !magazineIsAnimating &&
      !magazineInGun && mc_Magazine_All->y > magazineStagingY - 30) {
    reloadMagazine();
    initialMagFingerLocation.reset();
  }
}

void Pistol1911::onAccelerometerReading() {
  if (accelerometer.shaken() && !magazineInGun && !magazineIsAnimating && useAccelerometer)
    reloadMagazine();
}

// ---------------------------------------------------------------- slide stop

void Pistol1911::fl_BoltReleaseFunction() {
  triggerTouched = false;
  playOnMain(soundNames.slideReleaseSound);
  if (!boltReleaseEngaged && mc_ChargingHandle->x <= chargingHandleLock) {
    userManuallyLockingBolt = true;
    if (auto* st = stage()) st->stopDragsOf(mc_ChargingHandle.get());
    boltTimer->stop();
    setBoltRelease("BoltReleaseOpen");
    mc_Bolt->x = boltLockX;
    mc_ChargingHandle->x = chargingHandleLock;
    boltFollowChargingHandle = true;
    boltReleaseEngaged = true;
    setGuardedHitboxesVisible(false);
  } else if (boltReleaseEngaged) {
    releaseBolt();
  }
}

void Pistol1911::releaseBolt() {
  setBoltRelease("BoltReleaseClosed");
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

void Pistol1911::fl_ManualBoltLock() {
  userManuallyLockingBolt = false;
  triggerTouched = false;
}

// ---------------------------------------------------------------- selector, hammer, light

bool Pistol1911::safeSelectable() const { return same(mc_ChargingHandle->x, chargingHandleClosed); }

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

void Pistol1911::fl_CockandDecock() {
  if (!isCocked) {
    cockHandle();
    playOnMain(soundNames.cockingGunSound);
  } else {
    decockHandle();
    playOnMain(soundNames.decockingGunSound);
  }
}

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
  boltTimer->stop();
  tweens().to(mc_Trigger, 0.1, {{"x", triggerInitialX}});
}

bool Pistol1911::cycleTheBolt() {
  const auto& round = *mc_ChamberRound;
  if (!(bulletCount > 0 && !boltReleaseEngaged && round.currentFrameLabel() == "pistol1911_Full" &&
        round.y < stagingBulletY && mc_ChargingHandle->x >= chargingHandleClosed - 20 &&
        same(round.alpha, 1) && isCocked && repeatCycle))
    return false;
  shutOffTimer();
  monitorBoltActivity();
  mc_ChamberRound->gotoAndStop("pistol1911_Spent");
  effects.shot();
  if (geometry.fadeMainChannelBeforeShot && SoundChannel1)
    tweens().to(SoundChannel1, 0.5, {{"volume", 0}});
  playOnMain(soundNames.fireSound);

  if (simulateJams) {
    jamPerecentage = rollJam(runtime().random);
    if (rollJams(jamPerecentage)) {
      rifleIsJammed = true;
      tweens().to(mc_ChamberRound, 0.1,
                  {{"x", chamberBulletX + geometry.jamRoundDX}, {"y", chamberBulletY},
                   {"rotation", jammedBulletRotation}});
      tweens().to(mc_ChargingHandle, 0.04, {{"x", chargingHandleOpen + geometry.jamSlideDX}});
      tweens().to(mc_Bolt, 0.04, {{"x", boltOpenX + geometry.jamBoltDX}});
      boltTimer->stop();
      playOnMain(soundNames.jamSound);
      boltFollowChargingHandle = true;
      setGuardedHitboxesVisible(false);
      return true;
    }
  }
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { shutBolt(); };
  tweens().to(mc_ChargingHandle, 0.015, {{"x", chargingHandleOpen}}, o);
  boltFollowChargingHandle = true;
  setGuardedHitboxesVisible(false);
  return true;
}

void Pistol1911::shutBolt() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  if (bulletCount > 0 || !magazineInGun) {
    TweenOptions o;
    o.owner = owner();
    o.onComplete = [this] { endOfCycle(); };
    tweens().to(mc_ChargingHandle, 0.065, {{"x", chargingHandleClosed}}, o);
    tweens().to(mc_Bolt, 0.065, {{"x", boltClosedX}});
    mc_ChamberRound->gotoAndStop("pistol1911_Full");
    if (!triggerTouched) playOnMain(soundNames.boltLockForwardSound);
    setGuardedHitboxesVisible(true);
  }
  if (bulletCount <= 0) playOnMain(soundNames.boltLockForwardSound);
}

void Pistol1911::endOfCycle() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  boltFollowChargingHandle = true;
  if (bulletCount > 0) {
    mc_ChamberRound->gotoAndStop("pistol1911_Full");
    if (firingMode == "auto") {
      tweens().killTweensOf(mc_ChamberRound.get());
      roundRising_ = false;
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
