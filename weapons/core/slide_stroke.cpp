/*
 * Moves the handle, bolt and chamber round through a stroke, whether a finger drags the handle or
 * tweens drive it. measure() comes first, since the other steps work from the positions it stores;
 * bind() then wires the grip and the optional stop and creates the timer that calls onTick.
 * follow() derives the bolt and round from the handle. The hold says which finger owns the stroke,
 * while dragTouch_ remembers the drag started on the handle.
 */
#include "slide_stroke.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

SlideStroke::SlideStroke(WeaponClip& clip) : clip_(clip), scope_(&clip, &clip.tweens()) {}

// Call with the parts at rest and closed. travel is a signed distance, negative because opening
// runs towards smaller x, while lock is an absolute handle x. With the handle at 200, the bolt at
// 100, travel -80, lock 130 and scaled ends at multiplier 0.5, the handle opens to 120, the bolt
// to 60 plus boltOpenShort, and the bolt locks at 100 - 70 * 0.5 = 65.
void SlideStroke::measure(double travel, double lock, double multiplier, double roundOffset) {
  auto& c = clip_;
  c.chargingHandleClosed = parts.handle->x;
  chargingHandleYBound = parts.handle->y;
  chargingHandleTravel = travel;
  c.chargingHandleOpen = c.chargingHandleClosed + travel;
  chargingHandleLock = lock;
  dragSpeedMultiplier = multiplier;
  c.boltClosedX = parts.bolt->x;
  const double scale = options.boltEndsScaled ? multiplier : 1;
  c.boltOpenX = c.boltClosedX + travel * scale + options.boltOpenShort;
  boltLockX = c.boltClosedX + (lock - c.chargingHandleClosed) * scale;
  c.chamberBulletX = parts.round->x;
  c.chamberBulletY = parts.round->y;
  c.chamberBulletHeight = parts.round->height();
  c.chamberBulletRotation = parts.round->rotation();
  bulletOffsetToBolt = roundOffset;
}

void SlideStroke::bind(Controls controls) {
  controls_ = std::move(controls);
  platform::DisplayObject* top = clip_.root();
  // The drag ends only when its own finger lifts: passing over the hammer or
  // any other part on the way back is still the same stroke.
  hold.bind(&clip_, "fl_DragChargingHandleEnd", top ? top->self() : nullptr, controls_.onLetGo);
  // Unless sliding fingers are accepted, a press takes the handle only when it is free, and a move
  // counts only from the finger holding it. With them accepted, a finger that began elsewhere can
  // take the handle by moving over it.
  auto begin = [this](platform::TouchEvent& e) {
    if (options.takesSlidingFinger || !hold.held()) controls_.onTake(e);
  };
  auto move = [this](platform::TouchEvent& e) {
    if (options.takesSlidingFinger || hold.heldBy(e.touchPointID)) controls_.onTake(e);
  };
  scope_.listen<platform::TouchEvent>(controls_.grip, TE::TOUCH_BEGIN, "fl_DragChargingHandleBegin", begin);
  scope_.listen<platform::TouchEvent>(controls_.grip, TE::TOUCH_MOVE, "fl_DragChargingHandleBegin", move);
  scope_.listen(controls_.grip, TE::TOUCH_BEGIN, "fl_DragChargingHandleBeginSound", [this] {
    playControlSound(controls_.grabSound);
    startedOnChargingHandle = true;
    if (controls_.onGrab) controls_.onGrab();
  });
  boltTimer = scope_.every(10, 0, "updateControls", [this] { controls_.onTick(); });
  if (!controls_.stopArea) return;
  scope_.listen(controls_.stopArea, TE::TOUCH_BEGIN, "fl_BoltReleaseFunction", [this] { controls_.onStopPressed(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    scope_.listen(controls_.stopArea, type, "fl_ManualBoltLock", [this] { stopLetGo(); });
}

void SlideStroke::unbind() {
  scope_.clear();
  hold.unbind();
}

void SlideStroke::playControlSound(const std::string& sound) {
  if (sound.empty()) return;
  if (options.soundsOnMain) clip_.playOnMain(sound);
  else clip_.sounds.play(sound);
}

// The tolerance absorbs floating-point rounding left by drags and tweens.
bool SlideStroke::closed() const { return std::abs(x() - clip_.chargingHandleClosed) < 1e-9; }

// Refuses a second finger without changing anything; the holder may call again, as it does on its
// moves.
bool SlideStroke::take(int touchPointID) {
  if (hold.held() && !hold.heldBy(touchPointID)) return false;
  hold.take(touchPointID);
  clip_.triggerTouched = false;
  clip_.manualEject = true;
  return true;
}

void SlideStroke::drawWith(int touchPointID) {
  controls_.onTick();
  drag(touchPointID);
}

void SlideStroke::drag(int touchPointID) {
  // lockByHand() and jamStanding() stop this timer, so a new drag has to start it again.
  boltTimer->start();
  // The finger keeps its offset; the handle moves along x only, over its travel.
  platform::Rect bounds = platform::Rect::of(clip_.chargingHandleOpen, chargingHandleYBound,
                                             clip_.chargingHandleClosed - clip_.chargingHandleOpen, 0);
  parts.handle->startTouchDrag(touchPointID, false, bounds);
  dragTouch_ = touchPointID;
}

void SlideStroke::stopDrag() {
  // The hold is forgotten even when no drag was started, so the finger's later lift brings no
  // let-go callback.
  hold.forget();
  if (!dragTouch_) return;
  parts.handle->stopTouchDrag(*dragTouch_);
  dragTouch_.reset();
}

void SlideStroke::letGo(int touchPointID) {
  // Only a stroke that began with a press on the grip gets the closing sound.
  if (startedOnChargingHandle) playControlSound(controls_.letGoSound);
  startedOnChargingHandle = false;
  parts.handle->stopTouchDrag(touchPointID);
  if (dragTouch_ == touchPointID) dragTouch_.reset();
}

void SlideStroke::lockByHand() {
  userManuallyLockingBolt = true;
  // The drag and the timer end before the parts are placed, or the finger or the next tick could
  // move them off the lock.
  if (auto* st = clip_.stage()) st->stopDragsOf(parts.handle.get());
  boltTimer->stop();
  holdOpen();
}

void SlideStroke::stopLetGo() {
  userManuallyLockingBolt = false;
  clip_.triggerTouched = false;
}

// The bolt's shift from closed is the handle's times the multiplier: a handle 60 back at 0.5 puts
// the bolt 30 back. The round keeps its offset to the bolt even while the bolt is not following.
void SlideStroke::follow() {
  if (boltFollowChargingHandle)
    parts.bolt->x = clip_.boltClosedX + (x() - clip_.chargingHandleClosed) * dragSpeedMultiplier;
  parts.round->x = parts.bolt->x + bulletOffsetToBolt;
}

void SlideStroke::engageStop() {
  clip_.boltReleaseEngaged = true;
  boltFollowChargingHandle = true;
  parts.stop->gotoAndStop("BoltReleaseOpen");
}

void SlideStroke::dropStop() {
  clip_.boltReleaseEngaged = false;
  boltFollowChargingHandle = true;
  parts.stop->gotoAndStop("BoltReleaseClosed");
}

void SlideStroke::pinAtLock() {
  parts.handle->x = chargingHandleLock;
  parts.bolt->x = boltLockX;
}

void SlideStroke::holdOpen() {
  engageStop();
  pinAtLock();
}

void SlideStroke::tweenToLock(double seconds) {
  clip_.tweens().to(parts.handle, seconds, {{"x", chargingHandleLock}});
  clip_.tweens().to(parts.bolt, seconds, {{"x", boltLockX}});
}

void SlideStroke::runTo(double x, double seconds, std::function<void()> onThere) {
  clip_.scope().tweens().to(parts.handle, seconds, {{"x", x}}, {.onComplete = std::move(onThere)});
}

// Only the handle is tweened; the bolt goes back with it through follow(), which the flag must
// allow.
void SlideStroke::kickBack(std::function<void()> onBack) {
  runTo(clip_.chargingHandleOpen, 0.015, std::move(onBack));
  boltFollowChargingHandle = true;
}

void SlideStroke::slamHome(std::function<void()> onHome) {
  runTo(clip_.chargingHandleClosed, 0.065, std::move(onHome));
  // The bolt gets its own tween of equal length, so it gets home even when it is not following the
  // handle.
  clip_.tweens().to(parts.bolt, 0.065, {{"x", clip_.boltClosedX}});
}

// Reports the rear end once per stroke and needs calling throughout it. With the bolt open at 60,
// closed at 100 and windows of 5 and 10, a bolt between 65 and 90 arms the report, one below 65
// spends it, and one above 90 disarms it. Jitter at the rear therefore does not repeat it.
bool SlideStroke::rackedBack(double backWindow, double homeWindow) {
  double bx = parts.bolt->x;
  bool due = bx < clip_.boltOpenX + backWindow && canPlayBoltSounds;
  if (due) canPlayBoltSounds = false;
  if (bx > clip_.boltOpenX + backWindow && bx < clip_.boltClosedX - homeWindow) canPlayBoltSounds = true;
  if (bx > clip_.boltClosedX - homeWindow) canPlayBoltSounds = false;
  return due;
}

// The offsets are added to the chamber's x and to the open ends, so a handleDX of 15 stands the
// handle 15 short of fully open.
void SlideStroke::jamStanding(double roundDX, double handleDX, double boltDX, double rotation) {
  auto& c = clip_;
  c.rifleIsJammed = true;
  c.tweens().to(parts.round, 0.1,
                {{"x", c.chamberBulletX + roundDX}, {"y", c.chamberBulletY}, {"rotation", rotation}});
  c.tweens().to(parts.handle, 0.04, {{"x", c.chargingHandleOpen + handleDX}});
  c.tweens().to(parts.bolt, 0.04, {{"x", c.boltOpenX + boltDX}});
  // With the timer stopped, its tick cannot pull the jammed parts away from their tweens.
  boltTimer->stop();
  boltFollowChargingHandle = true;
}

bool SlideStroke::clearsJam(double jamClearX) const {
  // The jam needs a finger on the handle and a pull at least as far back as jamClearX; a tweened
  // handle alone does not clear it.
  return clip_.rifleIsJammed && hold.held() && x() <= jamClearX;
}

void SlideStroke::chamberRound(double seconds) {
  roundRising_ = true;
  clip_.scope().tweens().to(parts.round, seconds,
                            {{"y", clip_.chamberBulletY}, {"rotation", clip_.chamberBulletRotation}},
                            {.onComplete = [this] { roundRising_ = false; }});
}

void SlideStroke::stopRound() {
  clip_.tweens().killTweensOf(parts.round.get());
  // The tween was ended early, so its completion cannot be relied on to lower the flag.
  roundRising_ = false;
}

void SlideStroke::hideRoundBelowChamber() {
  // A jammed round stays in sight where it stuck; otherwise it is hidden at the staging height,
  // from which chamberRound() can raise it.
  if (clip_.rifleIsJammed) return;
  parts.round->alpha = 0;
  parts.round->y = clip_.stagingBulletY;
  roundCanTweenUp = false;
}

}  // namespace tarvels::weapons
