// The M700's hand-worked action: the bolt handle turned by vertical finger
// moves, the bolt dragged with it, the follower that extracts and feeds, and
// the detachable magazine.
#include "m700_all.hpp"
#include "m700_sounds.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace S = m700_sounds;

namespace {
constexpr const char* kDown = "boltHandleDown";
constexpr const char* kTurning = "boltHandleTransition";
constexpr const char* kUp = "boltHandleUp";
}  // namespace

// ---------------------------------------------------------------- the bolt handle

void M700All::fl_DragChargingHandleBeginSound(const TouchEvent& e) {
  // The handle belongs to the finger that took it until that finger is off it.
  if (handleFinger_ && *handleFinger_ != e.touchPointID) return;
  handleFinger_ = e.touchPointID;
  playOnMain(S::kHandleGrab);
  startedOnChargingHandle = true;
  // A finger working the bolt can neither move the selector, nor touch the magazine, nor fire.
  for (auto* area : {mc_hitbox_Safe.get(), mc_hitbox_Semi.get(), mc_hitbox_Reload.get(), mc_hitbox_Trigger.get()})
    area->visible = false;
  initialBoltY = e.localIn(*mc_hitbox_Charging_Handle).y;
}

void M700All::stepHandle(bool up) {
  for (auto* mc : {mc_ChargingHandle.get(), mc_Bolt.get()}) {
    if (up) mc->nextFrame();
    else mc->prevFrame();
  }
}

void M700All::fl_DragChargingHandleBegin(const TouchEvent& e) {
  if (handleFinger_ && *handleFinger_ != e.touchPointID) return;
  monitorBoltActivity();
  triggerTouched = false;
  manualEject = true;
  if (canDragBolt) {
    boltTimer->start();
    // Along x only, between open and closed, keeping the finger's offset.
    mc_ChargingHandle->startTouchDrag(e.touchPointID, false,
                                      platform::Rect{chargingHandleClosed, chargingHandleYBound, chargingHandleTravel, 0});
    handleDragFinger_ = e.touchPointID;
  } else {
    stopHandleDrag();
  }
  // One frame a move, only while the bolt has not slid 10 or more since the last event.
  const double y = e.localIn(*mc_hitbox_Charging_Handle).y;
  if (initialBoltY && mc_Bolt->x > initialBoltX - 10 && mc_Bolt->x < initialBoltX + 10) {
    if (y < *initialBoltY - 1) {
      stepHandle(true);
      initialBoltY = y;
    } else if (y > *initialBoltY + 1 && mc_Bolt->x >= boltClosedX - kFrontZone) {
      stepHandle(false);
      initialBoltY = y;
    }
  }
  initialBoltX = mc_Bolt->x;
  const std::string label = mc_ChargingHandle->currentLabel();
  if (label == kTurning) canPlayBoltHandleSounds = true;
  if (label == kDown && canPlayBoltHandleSounds) {
    playOnMain(S::kHandleDown);
    canPlayBoltHandleSounds = false;
    // Locking a live round is one steady-shot attempt.
    if (liveRoundShown())
      if (auto* game = activeGame()) game->speedUpHYBGameAccelRate();
  }
  if (label == kUp && canPlayBoltHandleSounds) {
    playOnMain(S::kHandleUp);
    canPlayBoltHandleSounds = false;
  }
}

void M700All::fl_DragChargingHandleEnd(const TouchEvent& e) {
  if (handleFinger_ && *handleFinger_ != e.touchPointID) return;
  endHandleDrag();
}

void M700All::stopHandleDrag() {
  if (!handleDragFinger_) return;
  mc_ChargingHandle->stopTouchDrag(*handleDragFinger_);
  handleDragFinger_.reset();
}

void M700All::endHandleDrag() {
  if (startedOnChargingHandle) playOnMain(S::kHandleRelease);
  startedOnChargingHandle = false;
  stopHandleDrag();
  handleFinger_.reset();
  monitorBoltActivity();
  boltTimer->stop();
  initialBoltY.reset();
  initialBoltX = mc_Bolt->x;
  for (auto* area : {mc_hitbox_Safe.get(), mc_hitbox_Semi.get(), mc_hitbox_Reload.get(), mc_hitbox_Trigger.get()})
    area->visible = true;
}

// ---------------------------------------------------------------- the follower

void M700All::shutOffTimer() {
  boltTimer->stop();
  monitorBoltActivity();
}

void M700All::monitorBoltActivity() {
  auto& handle = *mc_ChargingHandle;
  auto& round = *mc_ChamberRound;
  const bool raised = handle.currentLabel() == kUp;
  auto boltFollows = [&] {
    mc_Bolt->x = boltClosedX + (handle.x - chargingHandleClosed) * dragSpeedMultiplier;
    round.x = mc_Bolt->x + bulletOffsetToBolt;
  };
  boltFollows();

  // Drawn back past the chamber: the round or case comes out, once a stroke,
  // and the next round waits below the chamber.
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
  // Pushed forward with the magazine seated: the next round rises into the chamber.
  if (handle.x >= chargingHandleClosed - kFeedReach && roundCanTweenUp && magazineInGun) {
    round.alpha = 1;
    if (bulletCount > 0) {
      scope_.tweens().to(mc_ChamberRound, 0.2, {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}});
      roundHasEjected = false;
    }
    roundCanTweenUp = false;
  }
  // Home with the handle turned out of its raised frame: locked shut.
  if (handle.x > chargingHandleClosed - kFrontZone && !raised) {
    handle.x = chargingHandleClosed;
    canDragBolt = false;
    boltFollows();
  }
  if (raised) canDragBolt = true;
  // Let go part-way with the handle not raised, it rests in its notch.
  if (handle.x > chargingHandleClosed - kNotchFar && handle.x < chargingHandleClosed - kNotchNear && !raised) {
    handle.x = chargingHandleClosed - kNotchFar;
    boltFollows();
  }
  if (triggerTouched) return;
  const double x = mc_Bolt->x;
  if (x < boltOpenX + kFrontZone && canPlayBoltSounds) {
    playOnMain(S::kBoltBack);
    canPlayBoltSounds = false;
  }
  if (x > boltOpenX + kFrontZone && x < boltClosedX - kFrontZone) canPlayBoltSounds = true;
  if (x > boltClosedX - kFrontZone && canPlayBoltSounds) {
    playOnMain(bulletCount > 0 ? S::kBoltForward : S::kBoltForwardDry);
    canPlayBoltSounds = false;
  }
}

void M700All::ejectShell() {
  // A live round worked out by hand is lost; a fired case trails smoke.
  effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX);
}

// ---------------------------------------------------------------- the magazine

void M700All::fl_RollOverMagRelease(const TouchEvent& e) {
  auto p = e.localIn(*mc_hitbox_Reload);
  initialMagReleaseX = p.x;
  initialMagReleaseY = p.y;
}

void M700All::fl_UnloadMagazine(const TouchEvent& e) {
  if (!magazineInGun || magazineIsAnimating || !initialMagReleaseX || !initialMagReleaseY) return;
  // More than 30 towards the muzzle, within a narrow band of the start's height.
  auto p = e.localIn(*mc_hitbox_Reload);
  if (!(p.x > *initialMagReleaseX + 30 && p.y > *initialMagReleaseY - 6 && p.y < *initialMagReleaseY + 5)) return;
  unloadMagazine();
  playOnMain(S::kMagRelease);
}

void M700All::unloadMagazine() {
  accelerometer.arm();
  playOnMain(S::kMagEject);
  TweenOptions turned;
  turned.onComplete = [this] { scope_.tweens().to(mc_MagRelease, 0.5, {{"rotation", 0}}); };
  scope_.tweens().to(mc_MagRelease, 0.3, {{"rotation", kMagReleaseTurn}}, turned);
  // Knocked loose first, then it falls.
  TweenOptions knocked;
  knocked.onComplete = [this] { pullDownMagazine(); };
  scope_.tweens().to(mc_Magazine_All, 0.1, {{"y", magazineKnockY}, {"alpha", 1}}, knocked);
  magazineIsAnimating = true;
  auto& round = *mc_ChamberRound;
  const bool chambered = round.y == chamberBulletY && round.alpha == 1;
  if (bulletCount < 1) {
    mc_MagazineRound->visible = false;
    round.alpha = 0;
    round.y = stagingBulletY;
    roundCanTweenUp = false;
  }
  // A round or a fired case in the chamber stays in the rifle; the magazine's rounds leave with it.
  bulletCount = bulletCount >= 1 && chambered ? 1 : 0;
}

void M700All::pullDownMagazine() {
  TweenOptions down;
  down.onComplete = [this] { refillMagazine(); };
  scope_.tweens().to(mc_Magazine_All, 0.3, {{"y", magazineStagingY}, {"alpha", 1}}, down);
}

void M700All::refillMagazine() {
  setChildIndex(mc_Magazine_All, numChildren() - 1);
  magazineIsAnimating = false;
  mc_MagazineRound->visible = true;
  if (mc_ChamberRound->y != chamberBulletY) mc_ChamberRound->gotoAndStop(kLiveRound);
  if (autoReload) reloadMagazine();
  magazineInGun = false;
}

void M700All::reloadMagazine() {
  setChildIndex(mc_Magazine_All, 0);
  playOnMain(S::kMagInsert);
  TweenOptions seated;
  seated.onComplete = [this] { lockMagazine(); };
  scope_.tweens().to(mc_Magazine_All, 0.3, {{"y", magazineInitialY}, {"alpha", 1}}, seated);
  magazineIsAnimating = true;
  if (mc_ChamberRound->y != chamberBulletY) mc_ChamberRound->gotoAndStop(kLiveRound);
}

void M700All::lockMagazine() {
  accelerometer.idle();
  magazineIsAnimating = false;
  // A freshly seated magazine feeds only once the follower finds the bolt back past the chamber.
  roundCanTweenUp = false;
  bulletCount += magazineCapacity;
  magazineInGun = true;
}

void M700All::fl_ReloadMagazine() {
  if (magazineInGun || magazineIsAnimating) return;
  playOnMain(S::kMagRelease);
  reloadMagazine();
}

void M700All::fl_RegisterInitialMagTouch(const TouchEvent& e) {
  initialMagFingerLocation = e.localIn(*mc_Magazine_All).y - 30;
}

void M700All::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  if (!initialMagFingerLocation || magazineIsAnimating || !(mc_Magazine_All->y > magazineStagingY - 30)) return;
  if (e.localIn(*mc_Magazine_All).y < *initialMagFingerLocation) reloadMagazine();
}

}  // namespace tarvels::weapons
