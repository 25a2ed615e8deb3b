/*
 * Ties the drawn parts of a slide pistol to the helpers that work them (stroke, magazine, trigger,
 * selector and effects) and routes touches between them. The constructor finds the parts, and
 * setUpControls binds the helpers to callbacks on this class. A touch that starts on a selector
 * stop may be meant for the slide: leverTouch_ remembers it until it turns into a racking move or
 * ends. Letting the slide go runs the monitor and then the closing step.
 * killAllEventMonitorsPistol undoes the bindings, while releaseHeldControls just lets go of what
 * is held.
 */
#include "slide_pistol.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/stage.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

SlidePistol::SlidePistol(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile)
    : WeaponClip(rt, symbolName), effects(profile) {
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
  mc_Trigger = part<platform::MovieClip>("mc_Trigger");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_FireBurst = part<platform::MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<platform::MovieClip>("mc_BarrelSmoke");
  // Filled by position with pointers that mostly share one type, so a swapped pair would compile
  // and move the wrong part.
  stroke.parts = {mc_ChargingHandle, mc_Bolt, mc_ChamberRound, mc_BoltRelease};
  magazine.parts = {mc_Magazine_All, mc_MagazineRound, pistol1911LowerSeeThrough, mc_MagWipe_HitBox,
                    mc_hitbox_Reload};
}

void SlidePistol::setUpEffects() {
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_BarrelSmoke->stop();
  // The round starts on the spent frame, so it does not count as live until something sets it to
  // kLiveRound.
  mc_ChamberRound->gotoAndStop(kSpentRound);
}

void SlidePistol::setUpControls(std::shared_ptr<platform::DisplayObject> grip, const SlideSounds& s,
                                std::vector<SelectorSwipe::Position> selectorPositions) {
  triggerInitialX = mc_Trigger->x;
  effects.receiverIndex = getChildIndex(mc_Bolt.get());
  mc_MagWipe_HitBox->visible = !magazineInGun;
  // Kept here because grip is moved away into stroke.bind below; handTouchToSlide needs it later.
  slideGrip_ = grip;
  // Before the selector's own listeners, so a bare stop's touch never starts its gesture.
  watchStopTouches(selectorPositions);
  stroke.bind({.grip = std::move(grip),
               .stopArea = mc_hitbox_BoltRelease,
               .grabSound = s.grabSound,
               .letGoSound = s.letGoSound,
               .onTake = whileAlive(&SlidePistol::takeSlide),
               .onLetGo = whileAlive(&SlidePistol::fl_DragChargingHandleEnd),
               .onTick = whileAlive(&SlidePistol::monitorBoltActivity),
               .onStopPressed = whileAlive(&SlidePistol::fl_BoltReleaseFunction)});
  trigger.bind(mc_hitbox_Trigger, whileAlive(&SlidePistol::fl_FireTheGun), whileAlive(&SlidePistol::fl_StopFire));
  magazine.bind(s.magReleaseSound, accelerometer);
  // The selector gesture ends on a touch lifted anywhere on the stage.
  platform::DisplayObject* top = root();
  selector.bind(this, std::move(selectorPositions), top ? top->self() : nullptr,
                whileAlive(&SlidePistol::fl_EngageMode));
}

void SlidePistol::watchStopTouches(const std::vector<SelectorSwipe::Position>& positions) {
  for (const auto& [mode, area] : positions)
    listen(area, TE::TOUCH_BEGIN, "fl_BareStopTakesTheSlide", [mode = mode](SlidePistol& p, platform::TouchEvent& e) {
      if (!p.stopIsBareSlide(mode)) {
        // The lever is at this stop, so the selector keeps the touch; it is only remembered in
        // case it becomes a rack.
        if (p.stopTouchOnSlide(e)) p.leverTouch_ = e;
        return;
      }
      // Keeps the selector's listener on the same area from seeing the touch. Passing e as both
      // begin and now means that no distance has been covered yet.
      e.stopImmediatePropagation();
      p.handTouchToSlide(e, e);
    });
  platform::DisplayObject* top = root();
  if (!top) return;
  listen(top->self(), TE::TOUCH_MOVE, "fl_LeverTouchRacks", [](SlidePistol& p, platform::TouchEvent& e) {
    if (!p.leverTouch_ || p.leverTouch_->touchPointID != e.touchPointID) return;
    double dx = std::abs(e.stageX - p.leverTouch_->stageX), dy = std::abs(e.stageY - p.leverTouch_->stageY);
    // The move must reach kRackIntent and be more than twice as long across as it is up or down:
    // past that threshold, 31 across and 15 down racks, while 30 and 15 does not.
    if (dx < kRackIntent || dx <= 2 * dy) return;
    // leverTouch_ is emptied in the same step, so later moves of this finger do not hand it over
    // again.
    p.handTouchToSlide(*std::exchange(p.leverTouch_, std::nullopt), e);
  });
  listen(top->self(), TE::TOUCH_END, "fl_LeverTouchEnds", [](SlidePistol& p, platform::TouchEvent& e) {
    if (p.leverTouch_ && p.leverTouch_->touchPointID == e.touchPointID) p.leverTouch_.reset();
  });
}

void SlidePistol::takeSlide(const platform::TouchEvent& e) {
  // A finger that came down on a stop and slid onto the slide racks it.
  if (leverTouch_ && leverTouch_->touchPointID == e.touchPointID && e.type == TE::TOUCH_MOVE) {
    handTouchToSlide(*std::exchange(leverTouch_, std::nullopt), e);
    return;
  }
  fl_DragChargingHandleBegin(e);
}

void SlidePistol::handTouchToSlide(const platform::TouchEvent& begin, const platform::TouchEvent& now) {
  // The selector gives up the touch first, so one finger does not turn the lever and draw the
  // slide at once.
  selector.release();
  auto& slide = *mc_ChargingHandle;
  double rest = slide.x;
  // Measured in the slide's parent, so scaling and mirroring are allowed for. A finger that has
  // gone 40 units back in that space puts a slide resting at 0 to -40, within the open and closed
  // limits.
  double moved = slide.parent()->globalToLocal({now.stageX, now.stageY}).x -
                 slide.parent()->globalToLocal({begin.stageX, begin.stageY}).x;
  slide.x = std::clamp(slide.x + moved, chargingHandleOpen, chargingHandleClosed);
  // A made-up touch begin at the finger's first spot. Being a begin and not a move, it passes
  // through takeSlide to the normal drag start instead of coming back here.
  platform::TouchEvent grab(TE::TOUCH_BEGIN, true);
  grab.touchPointID = begin.touchPointID;
  grab.isPrimaryTouchPoint = begin.isPrimaryTouchPoint;
  grab.stageX = begin.stageX;
  grab.stageY = begin.stageY;
  auto local = begin.localIn(*slideGrip_);
  grab.localX = local.x;
  grab.localY = local.y;
  slideGrip_->dispatchEvent(grab);
  // A slide that does not follow this finger (on "safe", held by another
  // finger or by the slide stop) stays where it stood.
  if (stroke.dragTouch() != begin.touchPointID) slide.x = rest;
}

void SlidePistol::killAllEventMonitorsPistol() {
  effects.shutDown();
  cleanUpOwn();
  scope_.clear();
  selector.unbind();
  stroke.unbind();
  magazine.unbind();
  trigger.unbind();
  // A burst, stroke or pull in progress must not go on driving a switched-off clip.
  repeatCycle = false;
  // From here on, delayed calls, shutBolt and endOfCycle return without acting.
  cycleLive_ = false;
}

void SlidePistol::releaseHeldControls() {
  // Nothing is unbound, so the pistol answers the next touch as usual.
  trigger.release();
  stroke.hold.release();
  selector.release();
  stroke.stopLetGo();
  magazine.fl_ResetInitialMagTouch();
  leverTouch_.reset();
}

void SlidePistol::shutOffTimer() {
  stroke.boltTimer->stop();
  // One last pass, since no more ticks will come to bring the parts into line with where the slide
  // stopped.
  monitorBoltActivity();
}

void SlidePistol::fl_DragChargingHandleEnd(int touchPointID) {
  // The finger must be off the slide before the closing step decides whether to hold it open or
  // run it forward.
  stroke.letGo(touchPointID);
  monitorBoltActivity();
  tweenChargingHandleClosed();
}

void SlidePistol::tapHammer(const SlideSounds& s) {
  if (!isCocked) {
    cockHandle();
    play(s.cockingGunSound);
  } else {
    decockHandle();
    play(s.decockingGunSound);
  }
}

void SlidePistol::releaseBolt() {
  // This order matters: the closing step in PistolGen2 returns early while the stop is engaged,
  // and the slide would stay back.
  stroke.dropStop();
  tweenChargingHandleClosed();
}

}  // namespace tarvels::weapons
