#include "automatic_weapon_clip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "weapons/core/jam_roll.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

using platform::Runtime;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

AutomaticWeaponClip::AutomaticWeaponClip(platform::Runtime& rt, const std::string& symbolName,
                                         const AutomaticConstants& row, const EffectProfile& profile)
    : WeaponClip(rt, symbolName), effects(profile), constants(row) {
  mc_ChargingHandle = part<platform::MovieClip>("mc_ChargingHandle");
  if (row.handleHasRod) mc_ChargingHandle_Rod = part<platform::MovieClip>("mc_ChargingHandle_Rod");
  mc_Bolt = part<platform::MovieClip>("mc_Bolt");
  mc_ChamberRound = part<platform::MovieClip>("mc_ChamberRound");
  mc_FireBurst = part<platform::MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<platform::MovieClip>("mc_BarrelSmoke");
  mc_FireSelector = part<platform::MovieClip>("mc_FireSelector");
  if (row.hasMagRelease) mc_Mag_Release = part<platform::MovieClip>("mc_Mag_Release");
  mc_Magazine_All = part<platform::MovieClip>("mc_Magazine_All");
  mc_MagazineRound = part<platform::MovieClip>("mc_Magazine_All.mc_MagazineRound");
  mc_Receiver = part<platform::MovieClip>("mc_Receiver");
  mc_Trigger = part<platform::MovieClip>("mc_Trigger");
  if (row.threeAreaSelector) {
    mc_hitbox_Safe = part("mc_hitbox_Safe");
    mc_hitbox_Semi = part("mc_hitbox_Semi");
    mc_hitbox_Auto = part("mc_hitbox_Auto");
  }
  mc_hitbox_ChargingHandle = part(std::string(row.handleArea));
  mc_hitbox_Reload = part("mc_hitbox_Reload");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  stroke.parts = {mc_ChargingHandle, mc_Bolt, mc_ChamberRound, nullptr};
  // The bolt's ends stand at the handle's travel and the shot's stroke stops
  // short of it; the grab and let-go sounds keep the clip's channel rule; only
  // a touch begun on the handle takes it.
  stroke.options = {.boltOpenShort = row.boltOpenShort,
                    .boltEndsScaled = false,
                    .soundsOnMain = false,
                    .takesSlidingFinger = false};
  // The swipe is made on the magazine itself; its start is recorded also on a seated
  // magazine, and a seat keeps it.
  magazine.parts = {mc_Magazine_All, mc_MagazineRound, nullptr, mc_Magazine_All, mc_hitbox_Reload};
  magazine.dropTime = row.magazineDropTime;
  magazine.outFromDrop = row.magazineOutFromDrop;
  magazine.seatTime = row.magazineInsertTime;
  magazine.swipe = {.onlyOut = row.swipeOnlyOut,
                    .recordsOnlyOut = false,
                    .liftForgets = row.liftForgetsSwipe,
                    .seatForgets = false,
                    .distance = row.swipeDistance,
                    .window = row.swipeWindow};
}

// ---------------------------------------------------------------- set-up and cleanup

void AutomaticWeaponClip::setUp() {
  const AutomaticConstants& k = constants;
  stop();
  sounds.create(k.sounds.all());
  effects.ejectSFXArray = k.sounds.bounceSounds;
  effects.roundEjectSound = k.sounds.roundEjectSound;
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_BarrelSmoke->stop();
  mc_ChamberRound->gotoAndStop(kSpentRound);
  // The receiver takes no touches itself so that the parts it holds can.
  mc_Receiver->mouseEnabled = false;

  boltReleaseEngaged = roundHasEjected = stroke.roundCanTweenUp = false;
  stroke.boltFollowChargingHandle = true;
  magazineInGun = true;
  magazineIsAnimating = canLockUpChargingHandle = chargingHandleFingerYAccuired = false;
  triggerTouched = stroke.canPlayBoltSounds = stroke.startedOnChargingHandle = false;
  stroke.userManuallyLockingBolt = false;
  magazineCapacity = k.setUpCapacity;
  autoReload = false;
  simulateJams = simulateSmokeEffects = useAccelerometer = true;
  enableCameraFlash = enableFlashPulsate = true;
  holdingGrip = silencerEquiped = false;
  jamPerecentage = 0;
  rifleIsJammed = false;
  firingMode = "safe";

  // The handle locks at the end of its travel.
  stroke.measure(k.chargingHandleTravel, mc_ChargingHandle->x + k.chargingHandleTravel, k.dragSpeedMultiplier,
                 k.bulletOffsetToBolt);
  chargingToBoltDistance = chargingHandleClosed - boltClosedX;
  triggerInitialX = mc_Trigger->x;
  stagingBulletY = chamberBulletY + k.stagingHeights * chamberBulletHeight;
  stagingBulletRotation = k.stagingBulletRotation;
  bulletCount = 0;
  magazine.measure(k.magazineStagingX, k.magazineStagingY, k.magazineStagingRotation);
  if (mc_Mag_Release) magReleaseInitialX = mc_Mag_Release->x;
  jammedBulletRotation = k.jamCaseRotation;
  effects.receiverIndex = getChildIndex(mc_Receiver.get());
  effects.smokeScaleY = 1;
  effects.bulletSmokesStage = 0;
  effects.stageGunRotation = 0;
  repeatCycle = false;
  setUpOwnParts();

  // The handle belongs to the finger that took it until that finger lifts,
  // wherever it lifts and whatever it passes over on the way.
  stroke.bind({.grip = mc_hitbox_ChargingHandle,
               .grabSound = k.sounds.chargingHandleGrabSound,
               .letGoSound = k.sounds.chargingHandleReleaseSound,
               .onTake = whileAlive(&AutomaticWeaponClip::fl_DragChargingHandleBegin),
               .onLetGo = whileAlive(&AutomaticWeaponClip::fl_DragChargingHandleEnd),
               .onTick = whileAlive(&AutomaticWeaponClip::monitorBoltActivity),
               .onGrab = whileAlive(&AutomaticWeaponClip::fl_DragChargingHandleBeginSound)});

  magazine.bind(k.sounds.magReleaseButtonSound, accelerometer,
                {.onReading = whileAlive(&AutomaticWeaponClip::onAccelerometerReading),
                 .releaseDropped = [this] { tweenMagReleasePush(); }});

  bindSelector();
  bindTrigger();

  effects.barrelSmokeFPS = 0.05;
  effects.smokeAnimationActive = false;

  // The weapon starts empty. The chamber counts as already thrown out, so a
  // rack before the screen's restore throws no phantom case.
  mc_MagazineRound->visible = false;
  mc_ChamberRound->gotoAndStop(kSpentRound);
  mc_ChamberRound->alpha = 0;
  roundHasEjected = true;
}

void AutomaticWeaponClip::bindSelector() {
  platform::DisplayObject* top = root();
  // The selector's own stage listener is keyed by the selector, the trigger's by the clip.
  selector.bind(&selector, selectorPositions(), top ? top->self() : nullptr,
                whileAlive(&AutomaticWeaponClip::fl_EngageMode));
}

void AutomaticWeaponClip::bindTrigger() {
  // The trigger's finger ends the burst wherever it lifts, also off the trigger;
  // the press of a second finger takes the trigger over.
  trigger.bind(mc_hitbox_Trigger, {.onPull = whileAlive(&AutomaticWeaponClip::fl_FireTheGun),
                                   .onStop = whileAlive(&AutomaticWeaponClip::fl_StopFire),
                                   .endsOnRollOut = constants.triggerEndsOnRollOut,
                                   .latestPressHolds = true});
  if (platform::DisplayObject* top = root())
    listen(top->self(), TE::TOUCH_END, "fl_endSelectorTouch",
           [](AutomaticWeaponClip& c, TouchEvent& e) { c.fl_endSelectorTouch(e); });
}

void AutomaticWeaponClip::killAllEventMonitors() {
  effects.shutDown();
  cleanUpOwn();
  // Everything the clip started ends here, its strokes and returns too: from
  // now on only a tutorial poses the parts.
  scope_.clear();
  selector.unbind();
  magazine.unbind();
  stroke.stopDrag();
  stroke.unbind();
  trigger.unbind();
  repeatCycle = false;
  live_ = false;
}

void AutomaticWeaponClip::releaseHeldControls() {
  selector.release();
  magazine.fl_ResetInitialMagTouch();
  if (trigger.held() || repeatCycle) {
    trigger.forget();
    repeatCycle = false;
    if (stroke.boltTimer) stroke.boltTimer->stop();
    turnTrigger(0);
  }
  if (auto touchPointID = stroke.dragTouch()) fl_DragChargingHandleEnd(*touchPointID);
}

bool AutomaticWeaponClip::liveRoundChambered() const {
  const auto& r = *mc_ChamberRound;
  return r.currentFrameLabel() == kLiveRound && r.y < stagingBulletY && r.alpha == 1;
}

bool AutomaticWeaponClip::chamberHoldsCountedRound() const {
  const auto& r = *mc_ChamberRound;
  return liveRoundChambered() || (!roundHasEjected && r.currentFrameLabel() == kSpentRound);
}

void AutomaticWeaponClip::checkForStageHoldingGrip() {
  auto* doc = document();
  if (!doc || constants.gripCheckSlot.empty()) return;
  if (auto* panel = dynamic_cast<GripCheckingPanel*>(doc->slotObject(std::string(constants.gripCheckSlot)).get()))
    panel->checkForStageHoldingGrip();
}

// ---------------------------------------------------------------- handle and bolt

void AutomaticWeaponClip::monitorBoltActivity() {
  auto& round = *mc_ChamberRound;
  double hx = mc_ChargingHandle->x;
  bool follows = boltFixedToHandle() || (stroke.boltFollowChargingHandle && !boltReleaseEngaged);
  if (follows) mc_Bolt->x = boltClosedX + (hx - chargingHandleClosed) * stroke.dragSpeedMultiplier;
  if (mc_ChargingHandle_Rod && (follows || rodFixedToHandle())) mc_ChargingHandle_Rod->x = hx;
  const bool carries = carriesRound();
  if (carries) round.x = mc_Bolt->x + stroke.bulletOffsetToBolt;

  // Extraction line: the round drops out of the chamber's line and, once a stroke, is thrown out.
  const bool feeds = (magazineInGun || feedsWithoutMagazine()) && carries;
  if (pastEjectPoint()) {
    if (feeds) stroke.roundCanTweenUp = true;
    tweens().killTweensOf(&round);
    round.y = stagingBulletY;
    round.setRotation(stagingBulletRotation);
    if (!roundHasEjected && carries) {
      ejectShell();
      round.alpha = 0;
      roundHasEjected = true;
    }
  }
  // Feed line: the next round rises.
  if (pastFeedPoint(hx) && stroke.roundCanTweenUp && feeds) feedRound();

  monitorCatch(hx);
  if (rifleIsJammed) monitorJam(hx);
  monitorOwnParts();
  if (!triggerTouched) {
    if (soundsFollowBolt()) boltStrokeSounds();
    else handleStrokeSounds(hx);
  }
}

void AutomaticWeaponClip::monitorCatch(double hx) {
  // A bolt held open by its catch is let go by a full pull of the handle.
  if (boltReleaseEngaged && hx <= chargingHandleOpen + 10) {
    boltReleaseEngaged = false;
    stroke.boltFollowChargingHandle = true;
  }
}

void AutomaticWeaponClip::handleStrokeSounds(double hx) {
  bool& due = stroke.canPlayBoltSounds;
  if (hx <= chargingHandleOpen + 10 && due) {
    play(constants.sounds.boltRackBackSound);
    due = false;
  } else if (hx >= chargingHandleClosed - 10 && due) {
    play(constants.sounds.boltLockForwardSound);
    due = false;
  } else if (hx > chargingHandleOpen + 10 && hx < chargingHandleClosed - 10) {
    due = true;
  }
}

void AutomaticWeaponClip::boltStrokeSounds() {
  if (stroke.rackedBack(constants.rackBackWindow, constants.rackHomeWindow)) play(constants.sounds.boltRackBackSound);
}

void AutomaticWeaponClip::monitorJam(double hx) {
  if (hx <= chargingHandleClosed - constants.jamClearBack) pickUpJammedBolt();
  else stroke.boltFollowChargingHandle = false;
}

void AutomaticWeaponClip::pickUpJammedBolt() {
  stroke.boltFollowChargingHandle = true;
  settleJammedRound();
}

void AutomaticWeaponClip::settleJammedRound() {
  auto& round = *mc_ChamberRound;
  bool settled = round.y == chamberBulletY && round.rotation() == chamberBulletRotation;
  if (!settled && !tweens().isTweening(&round))
    scope_.tweens().to(mc_ChamberRound, constants.feedTime,
                       {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}});
}

void AutomaticWeaponClip::feedRound() {
  // Only a round that is there is shown: an empty weapon keeps its port empty.
  if (bulletCount > 0 || feedShowsEmptyRound()) mc_ChamberRound->alpha = 1;
  if (bulletCount > 0) {
    scope_.tweens().to(mc_ChamberRound, constants.feedTime,
                       {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}});
    roundHasEjected = false;
  }
  stroke.roundCanTweenUp = false;
}

void AutomaticWeaponClip::fl_DragChargingHandleBegin(const TouchEvent& e) {
  stroke.take(e.touchPointID);
  showSelectorAreas(false);
  // A handle in its notch, or one whose bolt a finger holds on the catch, stays put.
  if (!handleLockedUp() && !stroke.userManuallyLockingBolt) stroke.drawWith(e.touchPointID);
  if (!constants.handleNotch) return;
  double y = e.localIn(*mc_hitbox_ChargingHandle).y;
  if (mc_ChargingHandle->x < chargingHandleOpen + constants.notchWindow) {
    canLockUpChargingHandle = true;
    if (!chargingHandleFingerYAccuired) {
      chargingHandleFingerY = y;
      chargingHandleFingerYAccuired = true;
    }
  } else {
    canLockUpChargingHandle = false;
    chargingHandleFingerY.reset();
    chargingHandleFingerYAccuired = false;
  }
  if (!canLockUpChargingHandle || !chargingHandleFingerY) return;
  double travel = constants.notchFingerTravel;
  if (y < *chargingHandleFingerY - travel) {
    if (!handleLockedUp()) play(constants.sounds.boltReleaseUpSound);
    mc_ChargingHandle->gotoAndStop("handleUp");
    stroke.stopDrag();
    armAccelerometers();
    chargingHandleFingerY = y;
  } else if (y > *chargingHandleFingerY + travel) {
    if (handleLockedUp() && constants.handleDownSounds) play(constants.sounds.boltReleaseDownSound);
    mc_ChargingHandle->gotoAndStop("handleDown");
    stroke.drag(e.touchPointID);
    idleAccelerometers();
    chargingHandleFingerY = y;
  }
}

void AutomaticWeaponClip::fl_DragChargingHandleBeginSound() {
  if (handleLockedUp()) {
    mc_ChargingHandle->gotoAndStop("handleDown");
    play(constants.sounds.boltReleaseDownSound);
    triggerTouched = false;
    boltReleaseEngaged = false;
  }
}

void AutomaticWeaponClip::fl_DragChargingHandleEnd(int touchPointID) {
  stroke.hold.forget();
  showSelectorAreas(true);
  stroke.letGo(touchPointID);
  stroke.boltTimer->stop();
  beforeHandleReturn();
  tweenChargingHandleClosed();
  monitorBoltActivity();
}

void AutomaticWeaponClip::tweenChargingHandleClosed() {
  if (constants.monitorBeforeReturn) monitorBoltActivity();
  triggerTouched = false;
  if (boltReleaseEngaged) {
    returnToCatch();
    return;
  }
  if (handleLockedUp() || (rifleIsJammed && constants.returnWithheldWhenJammed)) return;
  if (returnSoundsLockForward()) play(constants.sounds.boltLockForwardSound);
  const double t = constants.handleReturnTime;
  scope_.tweens().to(mc_ChargingHandle, t, {{"x", chargingHandleClosed}}, {.onComplete = [this] { shutOffTimer(); }});
  if (mc_ChargingHandle_Rod) scope_.tweens().to(mc_ChargingHandle_Rod, t, {{"x", chargingHandleClosed}});
  if (!boltFixedToHandle())
    scope_.tweens().to(mc_Bolt, t, {{"x", boltClosedX}}, {.onComplete = [this] { relinkBoltAndChargingHandle(); }});
  handleSentHome();
  if (monitorsAfterReturn()) monitorBoltActivity();
  if (live_) stroke.boltTimer->start();
}

bool AutomaticWeaponClip::returnSoundsLockForward() const {
  return constants.lockForwardOnReturn && boltBehindHome() && mc_ChargingHandle->x >= chargingHandleClosed - 5;
}

void AutomaticWeaponClip::shutOffTimer() {
  stroke.boltTimer->stop();
  monitorBoltActivity();
}

// ---------------------------------------------------------------- magazine

void AutomaticWeaponClip::tweenMagReleasePush() {
  if (!mc_Mag_Release) return;
  const auto& k = constants;
  const bool slides = k.magReleaseSlide != 0;
  const std::string property = slides ? "x" : "rotation";
  const double pushed = slides ? magReleaseInitialX + k.magReleaseSlide : k.magReleaseRotation;
  const double rest = slides ? magReleaseInitialX : 0;
  scope_.tweens().to(mc_Mag_Release, k.magReleaseTime, {{property, pushed}},
                     {.onComplete = [this, property, rest] {
                       scope_.tweens().to(mc_Mag_Release, constants.magReleaseTime, {{property, rest}},
                                          {.delay = constants.magReleaseTime});
                     }});
}

void AutomaticWeaponClip::unloadMagazine() {
  if (constants.dropStopsFeed) stroke.roundCanTweenUp = false;
  play(constants.sounds.magEjectSound);
  magazine.dropOut([this] {
    afterRefill();
    magazine.lyingOut(true);
    magazineSettled();
  });
  if (bulletCount < 1) {
    mc_MagazineRound->visible = false;
    leftEmpty();
  }
  // What the chamber holds and the count includes stays in the weapon when the
  // magazine leaves: a live round at the chamber or on its way up from the
  // magazine, or a fired or stuck case not yet thrown out (it is counted out
  // as it is thrown).
  bulletCount = (bulletCount >= 1 && chamberKeepsCountedRound()) ? 1 : 0;
}

void AutomaticWeaponClip::reloadMagazine() {
  play(constants.sounds.magInsertSound);
  // The readers stay armed while a caught bolt waits for a jolt.
  magazine.seatIn([this] {
    magazine.seated(!boltReleaseEngaged && !handleLockedUp());
    magazineSettled();
  });
  if (constants.magReleasePushDelay > 0) callLater(constants.magReleasePushDelay, [this] { tweenMagReleasePush(); });
  else tweenMagReleasePush();
}

void AutomaticWeaponClip::onAccelerometerReading() {
  if (!useAccelerometer) return;
  magazine.seatOnShake();
  if (accelerometer.jolted() && magazineInGun && (boltReleaseEngaged || handleLockedUp())) releaseBolt();
}

void AutomaticWeaponClip::releaseBolt() {
  catchLetsGo();
  if (magazineInGun) idleAccelerometers();
  boltReleaseEngaged = false;
  tweenChargingHandleClosed();
}

void AutomaticWeaponClip::catchLetsGo() {
  if (!magazineInGun) return;
  mc_ChargingHandle->gotoAndStop("handleDown");
  if (constants.handleDownSounds) play(constants.sounds.boltReleaseDownSound);
}

void AutomaticWeaponClip::fl_ManualBoltLock() { stroke.stopLetGo(); }

// ---------------------------------------------------------------- selector

std::vector<SelectorSwipe::Position> AutomaticWeaponClip::selectorPositions() {
  if (!constants.threeAreaSelector) return {};
  return {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}, {"auto", mc_hitbox_Auto}};
}

double AutomaticWeaponClip::selectorRotation(const std::string& mode) const {
  const auto& k = constants;
  return mode == "auto" ? k.selectorAutoRotation : mode == "semi" ? k.selectorSemiRotation : k.selectorSafeRotation;
}

void AutomaticWeaponClip::fl_EngageMode(const std::string& mode) {
  tweens().to(mc_FireSelector, constants.selectorTime, {{"rotation", selectorRotation(mode)}});
  if (mode != firingMode) play(constants.sounds.fireSelectSound);
  firingMode = mode;
}

void AutomaticWeaponClip::showSelectorAreas(bool shown) {
  for (auto* a : {mc_hitbox_Safe.get(), mc_hitbox_Semi.get(), mc_hitbox_Auto.get()})
    if (a) a->visible = shown;
}

// ---------------------------------------------------------------- fire cycle

void AutomaticWeaponClip::turnTrigger(double degrees) {
  tweens().to(mc_Trigger, constants.triggerTime, {{"rotation", degrees}});
}

void AutomaticWeaponClip::fl_FireTheGun(const TouchEvent&) {
  if (pressTouchesTrigger()) triggerTouched = true;
  checkForStageHoldingGrip();
  updateLeftFlipState();
  repeatCycle = true;
  manualEject = false;
  bool shot = false;
  if (firingMode == "semi" || firingMode == "auto") shot = cycleTheBolt();
  triggerPulledBack();
  if (clicksDry(shot)) play(constants.sounds.dryFireSound);
}

void AutomaticWeaponClip::triggerPulledBack() {
  if (firingMode != "safe" && !rifleIsJammed && bulletCount >= 1) turnTrigger(constants.triggerPulledRotation);
}

bool AutomaticWeaponClip::clicksDry(bool shot) const {
  // A shot that jams has made its sound; the click is for a pull that fires nothing.
  return !shot && (firingMode == "safe" || bulletCount < 1 || rifleIsJammed);
}

void AutomaticWeaponClip::fl_StopFire() {
  repeatCycle = false;
  stroke.boltTimer->stop();
  triggerLetGo();
}

void AutomaticWeaponClip::fl_endSelectorTouch(const TouchEvent& e) {
  // A lift returns the trigger, but not while another finger still holds it pulled.
  if (trigger.held() && !trigger.heldBy(e.touchPointID)) return;
  triggerLetGo();
}

bool AutomaticWeaponClip::cycleTheBolt() {
  beforeFireTest();
  if (bulletCount <= 0 || boltReleaseEngaged || !liveRoundChambered() || !actionHomeToFire() || !repeatCycle)
    return false;
  beforeShot();
  monitorBoltActivity();
  triggerTouched = true;
  shutOffTimer();
  mc_ChamberRound->gotoAndStop(kSpentRound);
  atEachShot();
  effects.shot();
  const auto& s = constants.sounds;
  play(silencerEquiped && !s.fireSilencedSound.empty() ? s.fireSilencedSound : s.fireSound);
  if (shotJams(*this, constants.jamN)) {
    jam();
  } else {
    driveBoltBack([this] { shutBolt(); });
    stroke.boltFollowChargingHandle = false;
    monitorBoltActivity();
  }
  afterShot();
  return true;
}

void AutomaticWeaponClip::driveBoltBack(std::function<void()> done) {
  scope_.tweens().to(mc_Bolt, constants.boltBackTime, {{"x", boltOpenX}}, {.onComplete = std::move(done)});
}

void AutomaticWeaponClip::jam() {
  // The case sticks in the port and the bolt stops short of full travel.
  const auto& k = constants;
  rifleIsJammed = true;
  scope_.tweens().to(mc_ChamberRound, k.jamCaseTime,
                     {{"x", jammedCaseX()}, {"y", jammedCaseY()}, {"rotation", jammedBulletRotation}});
  if (boltFixedToHandle())
    scope_.tweens().to(mc_ChargingHandle, k.jamBoltTime, {{"x", chargingHandleOpen + k.jamBoltDX}});
  scope_.tweens().to(mc_Bolt, k.jamBoltTime, {{"x", boltOpenX + k.jamBoltDX}});
  monitorBoltActivity();
  stroke.boltTimer->stop();
  play(k.sounds.gunJamSound);
  if (!boltFixedToHandle() && !jamLeavesBoltOnHandle()) stroke.boltFollowChargingHandle = false;
}

void AutomaticWeaponClip::shutBolt() {
  // The bolt is back: the case is thrown out, and where the weapon has a catch
  // an emptied seated magazine leaves the bolt open.
  monitorBoltActivity();
  const bool caught = bulletCount <= 0 && magazineInGun && emptiedMagazineCatchesBolt();
  if (!caught) {
    driveBoltHome([this] { endOfCycle(); });
    // A round is left to chamber: the one in the seated magazine or the one kept.
    if ((magazineInGun || bulletCount > 0) && chamberShowsNextRound()) mc_ChamberRound->gotoAndStop(kLiveRound);
    if (!triggerTouched) soundBoltHome();
  }
  if (bulletCount <= 0) {
    shutOnLastRound();
    afterLastRoundShut();
  }
}

void AutomaticWeaponClip::afterLastRoundShut() {
  monitorBoltActivity();
  if (enableCameraFlash) effects.turnOffFlashWithDelay();
}

void AutomaticWeaponClip::driveBoltHome(std::function<void()> done) {
  scope_.tweens().to(mc_Bolt, constants.boltForwardTime, {{"x", boltClosedX}}, {.onComplete = std::move(done)});
}

void AutomaticWeaponClip::endOfCycle() {
  monitorBoltActivity();
  relinkBoltAndChargingHandle();
  if (bulletCount > 0) {
    if (chamberShowsNextRound()) mc_ChamberRound->gotoAndStop(kLiveRound);
    bool next = false;
    // The burst goes on only from a seated magazine, not from one on its way out.
    if (firingMode == "auto" && repeatCycle && magazineInGun && !magazineIsAnimating) {
      tweens().killTweensOf(mc_ChamberRound.get());
      mc_ChamberRound->alpha = 1;
      mc_ChamberRound->y = chamberBulletY;
      mc_ChamberRound->setRotation(chamberBulletRotation);
      next = cycleTheBolt();
    }
    if (!next && enableCameraFlash) effects.turnOffFlashForMode();
  }
  if (bulletCount < 1) {
    mc_ChamberRound->alpha = 0;
    closedOnLastRound();
  }
  shutOffTimer();
}

void AutomaticWeaponClip::closedOnLastRound() {
  repeatCycle = false;
  if (triggerTouched && constants.lockForwardAtLastClose) play(constants.sounds.boltLockForwardSound);
}

void AutomaticWeaponClip::ejectShell() {
  effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX);
  afterCountDrops();
}

}  // namespace tarvels::weapons
