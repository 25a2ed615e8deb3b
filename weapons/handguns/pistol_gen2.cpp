#include "pistol_gen2.hpp"

#include <algorithm>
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

void noTouches(platform::DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}
}  // namespace

std::vector<std::string> Gen2Sounds::all() const {
  std::vector<std::string> v;
  for (const auto* s : {&fireSound, &fireSilencedSound, &boltLockForwardSound, &boltRackBackSound,
                        &boltReleaseDownSound, &fireSelectSound, &magEjectSound, &magInsertSound,
                        &dryFireSound, &dryFireLoadedSound, &cockingGunSound, &decockingGunSound,
                        &magReleaseSound, &grabSound, &letGoSound, &gunJamSound})
    if (!s->empty()) v.push_back(*s);
  for (const char* s : {"m4_RoundEject", "NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
                        "NineMM_Shell_Bounce_03"})
    v.push_back(s);
  return v;
}

PistolGen2::PistolGen2(const std::string& symbolName, const EffectProfile& profile)
    : WeaponClip(symbolName), effects(profile) {
  mc_ChargingHandle = part<platform::MovieClip>("mc_ChargingHandle");
  mc_Slide = part<platform::MovieClip>("mc_ChargingHandle.mc_Slide");
  mc_Slide_Hitbox = part("mc_ChargingHandle.mc_Slide_Hitbox");
  mc_FireSelector = part<platform::MovieClip>("mc_ChargingHandle.mc_FireSelector");
  mc_hitbox_Semi = part("mc_ChargingHandle.mc_hitbox_Semi");
  mc_hitbox_Auto = part("mc_hitbox_Auto");
  mc_Bolt = part<platform::MovieClip>("mc_Bolt");
  mc_ChamberRound = part<platform::MovieClip>("mc_ChamberRound");
  mc_Magazine_All = part<platform::MovieClip>("mc_Magazine_All");
  mc_MagazineRound = part<platform::MovieClip>("mc_Magazine_All.mc_MagazineRound");
  mc_MagWipe_HitBox = part("mc_MagWipe_HitBox");
  mc_hitbox_Reload = part("mc_hitbox_Reload");
  mc_LowerFrame01 = part("mc_LowerFrame01");
  pistol1911LowerSeeThrough = part<platform::MovieClip>("pistol1911LowerSeeThrough");
  mc_BoltRelease = part<platform::MovieClip>("mc_BoltRelease");
  mc_hitbox_BoltRelease = part("mc_hitbox_BoltRelease");
  mc_Trigger = part<platform::MovieClip>("mc_Trigger");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_FireBurst = part<platform::MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<platform::MovieClip>("mc_BarrelSmoke");
}

// ---------------------------------------------------------------- set-up and cleanup

void PistolGen2::setUp() {
  stop();
  applyDefaults();
  sounds.create(soundNames.all());
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_BarrelSmoke->stop();
  mc_ChamberRound->gotoAndStop("pistol1911_Spent");
  // The slide takes no touches itself: its touch area and the selector's do.
  mc_ChargingHandle->mouseEnabled = false;
  noTouches(*mc_Slide);
  noTouches(*mc_LowerFrame01);
  noTouches(*pistol1911LowerSeeThrough);

  const Gen2Geometry& g = geometry;
  chargingHandleClosed = mc_ChargingHandle->x;
  chargingHandleYBound = mc_ChargingHandle->y;
  chargingHandleTravel = g.chargingHandleTravel;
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
  stagingBulletY = g.stagingBulletDY ? chamberBulletY + *g.stagingBulletDY : chamberBulletY + 1.5 * chamberBulletHeight;
  stagingBulletRotation = g.stagingBulletRotation;
  bulletOffsetToBolt = g.bulletOffsetToBolt;
  jammedBulletRotation = g.jammedBulletRotation;
  magazineInitialX = mc_Magazine_All->x;
  magazineInitialY = mc_Magazine_All->y;
  magazineInitialRotation = mc_Magazine_All->rotation();
  magazineStagingX = g.magazineStagingX;
  magazineStagingY = g.magazineStagingY;
  magazineStagingRotation = magazineInitialRotation;
  triggerInitialX = mc_Trigger->x;
  effects.receiverIndex = getChildIndex(mc_Bolt.get());
  effects.smokeScaleY = 1;
  effects.bulletSmokesStage = 0;
  effects.stageGunRotation = 0;
  effects.barrelSmokeFPS = 0.05;
  mc_MagWipe_HitBox->visible = !magazineInGun;
  setUpOwnParts();

  // The drag ends only when its own finger lifts: passing over the hammer or
  // any other part on the way back is still the same stroke.
  platform::DisplayObject* top = root();
  slideHold.bind(this, "fl_DragChargingHandleEnd", top ? top->self() : nullptr,
                 whileAlive(&PistolGen2::fl_DragChargingHandleEnd));
  triggerHold.bind(this, "fl_StopFireOnLift", top ? top->self() : nullptr,
                   [stop = whileAlive(&PistolGen2::fl_StopFire)](int) { stop(); });
  auto begin = [](PistolGen2& p, platform::Event& e) { p.fl_DragChargingHandleBegin(static_cast<TouchEvent&>(e)); };
  listen(mc_Slide_Hitbox, TE::TOUCH_BEGIN, "fl_DragChargingHandleBegin", begin);
  listen(mc_Slide_Hitbox, TE::TOUCH_MOVE, "fl_DragChargingHandleBegin", begin);
  listen(mc_Slide_Hitbox, TE::TOUCH_BEGIN, "fl_DragChargingHandleBeginSound",
         [](PistolGen2& p, platform::Event&) { p.fl_DragChargingHandleBeginSound(); });

  boltTimer = std::make_shared<platform::Timer>(runtime().clock, 10);
  listen(boltTimer, platform::TimerEvent::TIMER, "updateControls",
         [](PistolGen2& p, platform::Event&) { p.monitorBoltActivity(); });

  listen(mc_hitbox_Reload, TE::TOUCH_BEGIN, "fl_ReloadMagazine",
         [](PistolGen2& p, platform::Event&) { p.fl_ReloadMagazine(); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(mc_MagWipe_HitBox, type, "fl_RegisterInitialMagTouch",
           [](PistolGen2& p, platform::Event& e) { p.fl_RegisterInitialMagTouch(static_cast<TouchEvent&>(e)); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_MagWipe_HitBox, type, "fl_ResetInitialMagTouch",
           [](PistolGen2& p, platform::Event&) { p.fl_ResetInitialMagTouch(); });
  listen(mc_MagWipe_HitBox, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
         [](PistolGen2& p, platform::Event& e) { p.fl_FingerMovesUpOnMagazine(static_cast<TouchEvent&>(e)); });

  accelerometer.create(runtime().clock, accelerometerSource(), whileAlive(&PistolGen2::onAccelerometerReading));

  listen(mc_hitbox_BoltRelease, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction",
         [](PistolGen2& p, platform::Event&) { p.fl_BoltReleaseFunction(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_BoltRelease, type, "fl_ManualBoltLock",
           [](PistolGen2& p, platform::Event&) { p.fl_ManualBoltLock(); });

  // Every pistol ends the selector gesture on a touch lifted anywhere on the stage.
  selector.bind(this, selectorPositions(), top ? top->self() : nullptr, whileAlive(&PistolGen2::fl_EngageMode));

  listen(mc_hitbox_Trigger, TE::TOUCH_BEGIN, "fl_FireTheGun", [](PistolGen2& p, platform::Event& e) {
    p.triggerHold.take(static_cast<TouchEvent&>(e).touchPointID);
    p.fl_FireTheGun();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_Trigger, type, "fl_StopFire", [](PistolGen2& p, platform::Event&) {
      p.triggerHold.forget();
      p.fl_StopFire();
    });
}

void PistolGen2::killAllEventMonitorsPistol() {
  effects.shutDown();
  listeners_.removeAll();
  selector.unbind();
  slideHold.unbind();
  triggerHold.unbind();
  accelerometer.removeListeners();
  if (boltTimer) boltTimer->stop();
  tweens().killAllOf(owner());
  cleanUpOwn();
  // A stroke or a pull in progress must not go on driving a switched-off clip.
  repeatCycle = false;
  cycleLive_ = false;
}

void PistolGen2::releaseHeldControls() {
  triggerHold.release();
  slideHold.release();
  selector.release();
  fl_ManualBoltLock();
  fl_ResetInitialMagTouch();
}

void PistolGen2::later(double seconds, const char* name, std::function<void()> f) {
  if (!cycleLive_) return;
  callLater(seconds, [this, f = std::move(f)] {
    if (cycleLive_) f();
  }, callKey(name));
}

// ---------------------------------------------------------------- shared monitor rules

bool PistolGen2::roundInEjectionWindow() const {
  return mc_ChamberRound->x <= chamberBulletX + geometry.ejectionWindowDX;
}

bool PistolGen2::roundAtStaging() const { return same(mc_ChamberRound->y, stagingBulletY); }

void PistolGen2::ejectInWindowKeepingTheNextRound() {
  if (!roundInEjectionWindow()) return;
  auto& round = *mc_ChamberRound;
  if (magazineInGun) {
    roundCanTweenUp = true;
    if (bulletCount > 0) round.alpha = 1;
  }
  tweens().killTweensOf(&round);
  round.y = stagingBulletY;
  round.setRotation(stagingBulletRotation);
  if (!roundHasEjected) {
    effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX, startedOnChargingHandle);
    if (bulletCount <= 0) round.alpha = 0;
    else if (magazineInGun) round.alpha = 1;
    roundHasEjected = true;
  }
}

void PistolGen2::followSlide() {
  if (boltFollowChargingHandle)
    mc_Bolt->x = boltClosedX + (slideX() - chargingHandleClosed) * dragSpeedMultiplier;
  mc_ChamberRound->x = mc_Bolt->x + bulletOffsetToBolt;
}

void PistolGen2::holdOnSlideStop(bool hideMagazineRound) {
  boltReleaseEngaged = true;
  boltFollowChargingHandle = true;
  setBoltRelease("BoltReleaseOpen");
  mc_Bolt->x = boltLockX;
  mc_ChargingHandle->x = chargingHandleLock;
  if (hideMagazineRound) mc_MagazineRound->visible = false;
  // As at a drop: the readers wake with no stored samples.
  accelerometer.arm();
}

void PistolGen2::dropSlideStop() {
  double open = chargingHandleOpen;
  if ((slideX() <= open + 10 && bulletCount > 0 && boltReleaseEngaged) || (slideX() < open + 10 && !magazineInGun)) {
    boltReleaseEngaged = false;
    boltFollowChargingHandle = true;
    setBoltRelease("BoltReleaseClosed");
  }
}

void PistolGen2::pinSlideAtLock() {
  if (slideX() > chargingHandleLock && bulletCount <= 0 && magazineInGun && boltReleaseEngaged)
    mc_ChargingHandle->x = chargingHandleLock;
}

// The jam may leave the slide behind the straightening point: the case stays
// caught until the hand draws the slide there.
void PistolGen2::straightenJammedRound() {
  if (rifleIsJammed && slideHold.held() && slideX() <= geometry.jamClearX) {
    boltFollowChargingHandle = true;
    roundToChamber();
  }
}

void PistolGen2::rackSounds() {
  if (triggerTouched) return;
  double bx = mc_Bolt->x;
  if (bx < boltOpenX + 10 && canPlayBoltSounds) {
    play(soundNames.boltRackBackSound);
    canPlayBoltSounds = false;
  }
  if (bx > boltOpenX + 10 && bx < boltClosedX - 10) canPlayBoltSounds = true;
  if (bx > boltClosedX - 10) canPlayBoltSounds = false;
}

void PistolGen2::roundToChamber(double seconds) {
  tweens().to(mc_ChamberRound, seconds, {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}});
}

void PistolGen2::shutOffTimer() {
  boltTimer->stop();
  monitorBoltActivity();
}

// ---------------------------------------------------------------- slide

void PistolGen2::fl_DragChargingHandleBeginSound() {
  play(soundNames.grabSound);
  startedOnChargingHandle = true;
}

void PistolGen2::fl_DragChargingHandleBegin(const TouchEvent& e) {
  if (slideHold.held() && !slideHold.heldBy(e.touchPointID)) return;
  slideHold.take(e.touchPointID);
  triggerTouched = false;
  manualEject = true;
  if (userManuallyLockingBolt) return;
  monitorBoltActivity();
  boltTimer->start();
  platform::Rect bounds = platform::Rect::of(chargingHandleOpen, chargingHandleYBound,
                                             chargingHandleClosed - chargingHandleOpen, 0);
  mc_ChargingHandle->startTouchDrag(e.touchPointID, false, bounds);
}

void PistolGen2::fl_DragChargingHandleEnd(int touchPointID) {
  if (startedOnChargingHandle) play(soundNames.letGoSound);
  startedOnChargingHandle = false;
  mc_ChargingHandle->stopTouchDrag(touchPointID);
  monitorBoltActivity();
  tweenChargingHandleClosed();
}

void PistolGen2::tweenChargingHandleClosed() {
  onSlideLetGo();
  triggerTouched = false;
  if (mc_ChamberRound->x < chamberBulletX + geometry.holdOpenDX && bulletCount <= 0 && magazineInGun) {
    // Held open on the empty magazine; the timer keeps following.
    boltFollowChargingHandle = true;
    setBoltRelease("BoltReleaseOpen");
    boltReleaseEngaged = true;
    tweens().to(mc_ChargingHandle, 0.1, {{"x", chargingHandleLock}});
    tweens().to(mc_Bolt, 0.1, {{"x", boltLockX}});
  }
  if (boltReleaseEngaged) return;
  bool jolt = geometry.forwardJolt && slideX() < chargingHandleOpen + 150;
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { shutOffTimer(); };
  tweens().to(mc_ChargingHandle, 0.2, {{"x", chargingHandleClosed}}, o);
  if (jolt) startForwardJolt();
  if (mc_Bolt->x < boltClosedX) {
    play(soundNames.boltLockForwardSound);
    onSlideRunsForward();
  }
  boltTimer->start();
  monitorBoltActivity();
}

// The whole pistol springs forward as the slide slams home; forward is the
// muzzle's side, so a left-handed (mirrored) pistol springs the other way.
void PistolGen2::startForwardJolt() {
  auto slot = effects.recoilTarget();
  if (!slot) return;
  double sign = slot->scaleX < 0 ? -1 : 1;
  TweenOptions o;
  o.delay = 0.1;
  o.owner = owner();
  o.onComplete = [this] { gunSpringBackAfterForwardRecoil(); };
  tweens().to(slot, geometry.joltTime,
              {{"x", effects.stageGunX + 12 * sign}, {"rotation", effects.stageGunRotation + 0.5 * sign}}, o);
}

void PistolGen2::gunSpringBackAfterForwardRecoil() {
  auto slot = effects.recoilTarget();
  if (!slot) return;
  TweenOptions o;
  o.ease = Ease::ElasticOut;
  tweens().to(slot, 0.5, {{"x", effects.stageGunX}, {"rotation", effects.stageGunRotation}}, o);
}

// ---------------------------------------------------------------- slide stop

void PistolGen2::fl_BoltReleaseFunction() {
  triggerTouched = false;
  if (!boltReleaseEngaged && slideX() < chargingHandleLock) {
    play(soundNames.boltReleaseDownSound);
    userManuallyLockingBolt = true;
    if (auto* st = stage()) st->stopDragsOf(mc_ChargingHandle.get());
    boltTimer->stop();
    setBoltRelease("BoltReleaseOpen");
    mc_Bolt->x = boltLockX;
    mc_ChargingHandle->x = chargingHandleLock;
    boltFollowChargingHandle = true;
    boltReleaseEngaged = true;
  } else if (boltReleaseEngaged) {
    play(soundNames.boltReleaseDownSound);
    if (slideStopFeeds() && magazineInGun && bulletCount > 0) roundCanTweenUp = true;
    releaseBolt();
  }
}

void PistolGen2::releaseBolt() {
  setBoltRelease("BoltReleaseClosed");
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

void PistolGen2::fl_ManualBoltLock() {
  userManuallyLockingBolt = false;
  triggerTouched = false;
}

// ---------------------------------------------------------------- magazine

void PistolGen2::fl_ReloadMagazine() {
  play(soundNames.magReleaseSound);
  if (magazineInGun && !magazineIsAnimating) unloadMagazine();
  else if (!magazineInGun && !magazineIsAnimating) reloadMagazine();
}

bool PistolGen2::keepsRoundOnDrop() const {
  return same(mc_ChamberRound->y, chamberBulletY) && mc_ChamberRound->currentFrameLabel() == "pistol1911_Full";
}

void PistolGen2::unloadMagazine() {
  accelerometer.arm();
  play(soundNames.magEjectSound);
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { refillMagazine(); };
  tweens().to(mc_Magazine_All, 0.4,
              {{"x", magazineStagingX}, {"y", magazineStagingY}, {"rotation", magazineStagingRotation}}, o);
  tweens().to(pistol1911LowerSeeThrough, 0.15, {{"alpha", 0.3}});
  magazineIsAnimating = true;
  bool waiting = dropTakesWaitingRound() && roundAtStaging() && same(mc_ChamberRound->alpha, 1);
  if (bulletCount < 1 || waiting) {
    mc_MagazineRound->visible = false;
    if (!rifleIsJammed) {
      mc_ChamberRound->alpha = 0;
      mc_ChamberRound->y = stagingBulletY;
      roundCanTweenUp = false;
    }
  }
  bulletCount = (bulletCount >= 1 && keepsRoundOnDrop()) ? 1 : 0;
}

void PistolGen2::refillMagazine() {
  mc_MagWipe_HitBox->visible = true;
  magazineIsAnimating = false;
  mc_MagazineRound->visible = true;
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop("pistol1911_Full");
  if (autoReload) reloadMagazine();
  magazineInGun = false;
}

void PistolGen2::reloadMagazine() {
  mc_MagWipe_HitBox->visible = false;
  play(soundNames.magInsertSound);
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { lockMagazine(); };
  tweens().to(mc_Magazine_All, 0.35,
              {{"x", magazineInitialX}, {"y", magazineInitialY}, {"rotation", magazineInitialRotation}}, o);
  TweenOptions see;
  see.delay = 0.5;
  tweens().to(pistol1911LowerSeeThrough, 0.4, {{"alpha", 1}}, see);
  magazineIsAnimating = true;
  if (!rifleIsJammed) mc_ChamberRound->gotoAndStop("pistol1911_Full");
}

void PistolGen2::lockMagazine() {
  // A magazine seated under a held-open slide shows its top round waiting under the chamber.
  if (seatShowsWaitingRound() && slideX() <= chargingHandleLock) {
    mc_ChamberRound->alpha = 1;
    mc_ChamberRound->setRotation(stagingBulletRotation);
  }
  accelerometer.idle();
  magazineIsAnimating = false;
  roundCanTweenUp = false;
  bulletCount += magazineCapacity;
  magazineInGun = true;
}

void PistolGen2::fl_RegisterInitialMagTouch(const TouchEvent& e) {
  initialMagFingerLocation.reset();
  if (!magazineInGun) initialMagFingerLocation = e.stageY - 100;
}

void PistolGen2::fl_ResetInitialMagTouch() { initialMagFingerLocation.reset(); }

void PistolGen2::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  if (initialMagFingerLocation && e.stageY < *initialMagFingerLocation && !magazineIsAnimating &&
      !magazineInGun && mc_Magazine_All->y > magazineStagingY - 30) {
    reloadMagazine();
    initialMagFingerLocation.reset();
  }
}

void PistolGen2::onAccelerometerReading() {
  if (accelerometer.shaken() && !magazineInGun && !magazineIsAnimating && useAccelerometer) reloadMagazine();
}

// ---------------------------------------------------------------- selector

void PistolGen2::fl_EngageMode(const std::string& mode) {
  auto it = geometry.selectorRotation.find(mode);
  if (it == geometry.selectorRotation.end()) return;
  tweens().to(mc_FireSelector, 0.1, {{"rotation", it->second}});
  if (mode != firingMode) play(soundNames.fireSelectSound);
  firingMode = mode;
}

void PistolGen2::turnTrigger(double degrees, double seconds) {
  tweens().to(mc_Trigger, seconds, {{"rotation", degrees}});
}

// ---------------------------------------------------------------- firing cycle

bool PistolGen2::cycleTheBolt() {
  const auto& round = *mc_ChamberRound;
  if (!(bulletCount > 0 && !boltReleaseEngaged && round.currentFrameLabel() == "pistol1911_Full" &&
        round.y < stagingBulletY && slideForwardEnoughToFire() && same(round.alpha, 1) &&
        (isCocked || !shotNeedsCockedHammer()) && repeatCycle))
    return false;
  reportShot();
  shutOffTimer();
  monitorBoltActivity();
  mc_ChamberRound->gotoAndStop("pistol1911_Spent");
  effects.shot();
  play(shotSound());
  if (simulateJams) {
    jamPerecentage = rollJam(runtime().random, jamRollN());
    if (rollJams(jamPerecentage)) {
      jamTheGun();
      return true;
    }
  }
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { shutBolt(); };
  tweens().to(mc_ChargingHandle, 0.015, {{"x", chargingHandleOpen}}, o);
  boltFollowChargingHandle = true;
  return true;
}

// The fired case sticks in the port with the slide stopped part-way.
void PistolGen2::jamTheGun() {
  rifleIsJammed = true;
  TweenOptions o;
  o.owner = owner();
  o.onComplete = [this] { monitorBoltActivity(); };
  tweens().to(mc_ChargingHandle, geometry.jamSlideTime, {{"x", chargingHandleOpen + geometry.jamSlideDX}}, o);
  later(0.1, "rotateJammedBullet", [this] { rotateJammedBullet(); });
  boltTimer->stop();
  play(soundNames.gunJamSound);
  boltFollowChargingHandle = true;
}

void PistolGen2::rotateJammedBullet() {
  tweens().to(mc_ChamberRound, 0.1, {{"y", chamberBulletY}, {"rotation", jammedBulletRotation}});
}

void PistolGen2::shutBolt() {
  if (!cycleLive_) return;
  beforeSlideCloses();
  monitorBoltActivity();
  if (bulletCount > 0 || !magazineInGun) {
    onSlideClosingAfterShot();
    TweenOptions o;
    o.owner = owner();
    o.onComplete = [this] { endOfCycle(); };
    tweens().to(mc_ChargingHandle, 0.065, {{"x", chargingHandleClosed}}, o);
    tweens().to(mc_Bolt, 0.065, {{"x", boltClosedX}});
    mc_ChamberRound->gotoAndStop("pistol1911_Full");
    if (!triggerTouched) play(soundNames.boltLockForwardSound);
  }
  if (bulletCount <= 0) {
    play(soundNames.boltLockForwardSound);
    monitorBoltActivity();
    onEmptyAfterShot();
  }
}

void PistolGen2::endOfCycle() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  boltFollowChargingHandle = true;
  if (bulletCount > 0) {
    onSlideClosingAfterShot();
    mc_ChamberRound->gotoAndStop("pistol1911_Full");
  }
  if (bulletCount < 1) mc_ChamberRound->alpha = 0;
  shutOffTimer();
}

// ---------------------------------------------------------------- hammer

HammerPistolGen2::HammerPistolGen2(const std::string& symbolName, const EffectProfile& profile)
    : PistolGen2(symbolName, profile) {
  mc_CockingHandle = part<platform::MovieClip>("mc_CockingHandle");
  mc_hitbox_CockingHandle = part("mc_hitbox_CockingHandle");
  mc_hitbox_Safe = part("mc_ChargingHandle.mc_hitbox_Safe");
}

void HammerPistolGen2::setUpOwnParts() {
  cockingHandleInitialRotation = mc_CockingHandle->rotation();
  listen(mc_hitbox_CockingHandle, TE::TOUCH_TAP, "fl_CockandDecock",
         [](PistolGen2& p, platform::Event&) { static_cast<HammerPistolGen2&>(p).fl_CockandDecock(); });
}

std::vector<SelectorSwipe::Position> HammerPistolGen2::selectorPositions() {
  return {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}};
}

double HammerPistolGen2::cockedRotation() const {
  return platform::normaliseDegrees(cockingHandleInitialRotation - geometry.hammerCockAngle);
}

void HammerPistolGen2::fl_CockandDecock() {
  triggerTouched = false;
  if (!isCocked) {
    cockHandle();
    play(soundNames.cockingGunSound);
  } else {
    decockHandle();
    play(soundNames.decockingGunSound);
  }
}

void HammerPistolGen2::cockHandle() {
  tweens().to(mc_CockingHandle, 0.3, {{"rotation", cockedRotation()}});
  if (!triggerTouched) turnTrigger(geometry.triggerCockedRest, 0.3);
  isCocked = true;
}

void HammerPistolGen2::decockHandle() {
  // The safety blocks the hammer: on "safe" it stays cocked.
  if (firingMode == "safe") return;
  tweens().to(mc_CockingHandle, 0.3, {{"rotation", cockingHandleInitialRotation}});
  if (!triggerTouched) turnTrigger(0, 0.3);
  isCocked = false;
}

bool HammerPistolGen2::hammerCanFall() const {
  return isCocked && slideForwardEnoughToFire() && (bulletCount <= 0 || roundAtStaging());
}

void HammerPistolGen2::scheduleHammerFall() {
  later(0.1, "slamCockingHandle", [this] { slamCockingHandle(); });
}

void HammerPistolGen2::cancelHammerFalls() {
  runtime().tweens.killDelayedCallsTo(callKey("slamCockingHandle"));
}

void HammerPistolGen2::slamCockingHandle() {
  monitorBoltActivity();
  if (fallPlaysLoweringSound) play(soundNames.decockingGunSound);
  if (hammerCanFall()) {
    TweenOptions o;
    o.owner = owner();
    o.onComplete = [this] { isCocked = false; };
    tweens().to(mc_CockingHandle, 0.1, {{"rotation", cockingHandleInitialRotation}}, o);
  }
  if (!same(slideX(), chargingHandleClosed)) isCocked = true;
}

void HammerPistolGen2::onSlideClosingAfterShot() {
  cancelHammerFalls();
  isCocked = true;
}

}  // namespace tarvels::weapons
