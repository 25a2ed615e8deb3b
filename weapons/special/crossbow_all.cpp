/*
 * Runs a crossbow worked by touch in two views of one clip. In the top view a finger draws the
 * string frame by frame until the bow cocks, then drags an arrow onto the track, where a timed
 * check chambers it. The clip then fades to the profile view for the safety and the trigger, and
 * fades back after a shot. With autoReload on, timed steps draw and load instead, through the same
 * cocking and chambering code. The flags isCocked, isChambered and sideView decide which handlers
 * act, and setUp must run first because it measures the artwork they use.
 */
#include "crossbow_all.hpp"

#include <algorithm>
#include <cmath>

#include "crossbow_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace CS = crossbow_sounds;

namespace {
// Switches touch for an object and its children together, so that during a fade between views the
// outgoing one stops answering at once.
void touchOn(platform::DisplayObject& o, bool on) {
  o.mouseEnabled = on;
  if (auto* c = o.asContainer()) c->mouseChildren = on;
}
}  // namespace

// ---------------------------------------------------------------- top view

CrossbowTopView::CrossbowTopView(platform::Runtime& rt) : MovieClip(rt, kClassName) {
  mc_Bow = part<MovieClip>("mc_Bow");
  mc_Arrow = part<MovieClip>("mc_Arrow");
  mc_FireSelector = part<MovieClip>("mc_FireSelector");
  mc_Above_Rail = part<MovieClip>("mc_Above_Rail");
  mc_hitbox_ChargingHandle = part("mc_hitbox_ChargingHandle");
  // The arrow's depth is read once here, and both rail moves below count from it, so the children
  // beneath the arrow must keep their number and order.
  arrowIndex = getChildIndex(mc_Arrow.get());
}

void CrossbowTopView::moveScopeBehindArrow() { setChildIndex(mc_Above_Rail, arrowIndex); }
void CrossbowTopView::moveScopeAboveArrow() { setChildIndex(mc_Above_Rail, arrowIndex + 1); }

// ---------------------------------------------------------------- the clip

CrossbowAll::CrossbowAll(platform::Runtime& rt, const WeaponRow& row)
    : EffectsClip(rt, kClassName, row) {
  using platform::MovieClip;
  mc_Top_View = part<CrossbowTopView>("mc_Top_View");
  mc_Profile_View = part<MovieClip>("mc_Profile_View");
  // Both views contain an arrow and a selector of the same name; the dotted path picks the profile
  // view's own pair.
  profileArrow = part<MovieClip>("mc_Profile_View.mc_Arrow");
  mc_Trigger = part<MovieClip>("mc_Profile_View.mc_Trigger");
  profileSelector = part<MovieClip>("mc_Profile_View.mc_FireSelector");
  mc_PreRelease_01 = part<MovieClip>("mc_Profile_View.mc_PreRelease_01");
  mc_PreRelease_02 = part<MovieClip>("mc_Profile_View.mc_PreRelease_02");
  mc_PostRelease = part<MovieClip>("mc_Profile_View.mc_PostRelease");
  mc_hitbox_Fire_Selector = part("mc_Profile_View.mc_hitbox_Fire_Selector");
  mc_hitbox_Trigger = part("mc_Profile_View.mc_hitbox_Trigger");
}

std::shared_ptr<platform::DisplayObject> CrossbowAll::documentSlot(const std::string& name) const {
  auto* doc = document();
  return doc ? doc->slotObject(name) : nullptr;
}

// Stores the new sound's handle in the chosen channel field; a number other than 1 or 2 means the
// third. The earlier handle is replaced, with no call here to stop its sound.
void CrossbowAll::playOn(int channel, const std::string& sound, double volume) {
  auto ch = sounds.get(sound).play(0, 0, volume);
  (channel == 1 ? SoundChannel1 : channel == 2 ? SoundChannel2 : SoundChannel3) = ch;
}

// ---------------------------------------------------------------- set-up

void CrossbowAll::setUp() {
  stop();
  sounds.create(CS::all());
  drawSFXArray = CS::drawSounds();

  auto& top = *mc_Top_View;
  isCocked = isChambered = safetyOn = sideView = canDragString = false;
  // These two flags hold the arrow's stage: both true, it moves freely; Y false and X true, it
  // slides along the track; both false, it is locked and a finger no longer moves it.
  arrowToFollowFingerX = arrowToFollowFingerY = true;
  arrowInTrackSoundPlayed = arrowLockedInSoundPlayed = false;
  activeBowFrame = 1;
  lastPlayedDrawSound = 0;
  touchIDArrow = 0;
  holdingGrip = false;
  simulateSafety = true;
  autoReload = false;
  gameActive = false;
  enableCameraFlash = false;
  simulateSmokeEffects = false;
  firingMode = "safe";
  effects.stageGunRotation = 0;

  dragTouchStartpoint = 45;
  dragTochEndPoint = -7.5;
  // The finger's travel is 45 - (-7.5) = 52.5 units, shared evenly among the bow's frames. A bow
  // of 21 frames, for example, would advance one frame for each 2.5 units.
  dragDistance = dragTouchStartpoint - dragTochEndPoint;
  frameCount = top.mc_Bow->totalFrames();
  distanceForOneFrame = dragDistance / frameCount;
  // The arrow still stands where the artwork placed it, which is its loaded place and size. These
  // reads must come before the lines below that move it off the stage.
  arrowTopLoadedX = top.mc_Arrow->x;
  arrowTopLoadedY = top.mc_Arrow->y;
  arrowLoadedWidth = top.mc_Arrow->width();
  arrowLoadedHeight = top.mc_Arrow->height();
  arrowStagingWidth = arrowLoadedWidth * 1.1;
  arrowStagingHeight = arrowLoadedHeight * 1.1;
  // A strip of no height that runs 1200 to the right of the loaded place: a drag held to it can
  // move the arrow along the track but not off it.
  mcChargingHandleDragBounds = {arrowTopLoadedX, arrowTopLoadedY, 1200, 0};
  arrowProfileLoadedX = profileArrow->x;
  safetyOffPosition = top.mc_FireSelector->x;
  safetyOnPosition = safetyOffPosition - 30;

  top.mc_Arrow->x = arrowTopOffStageX;
  top.mc_Arrow->y = arrowTopStagingY;
  top.mc_Arrow->alpha = 0;
  top.mc_Arrow->visible = false;
  top.mc_Arrow->mouseChildren = false;
  untouchable(*top.mc_Above_Rail);
  // The two hitboxes stay touchable, while the drawn parts are shut off so that they cannot take a
  // touch meant for the hitbox under them.
  for (const auto& c : mc_Profile_View->children())
    if (c != mc_hitbox_Fire_Selector && c != mc_hitbox_Trigger) untouchable(*c);
  mc_Profile_View->visible = false;
  top.mc_Bow->gotoAndStop(1);
  untouchable(*top.mc_Bow);
  effects.attach(*this, nullptr, nullptr);

  preRenderBowAnimation();

  auto& area = top.mc_hitbox_ChargingHandle;
  listen(area, TE::TOUCH_BEGIN, "fl_DragChargingHandleBegin",
         [](CrossbowAll& c, TouchEvent& e) { c.fl_DragChargingHandleBegin(e, true); });
  // Rolling over counts as a grab too, so a finger that lands elsewhere and slides onto the area
  // can draw the string; the grab sound below is tied to a real touch.
  listen(area, TE::TOUCH_ROLL_OVER, "fl_DragChargingHandleBegin",
         [](CrossbowAll& c, TouchEvent& e) { c.fl_DragChargingHandleBegin(e, false); });
  listen(area, TE::TOUCH_BEGIN, "fl_DragChargingHandleBeginSound", [](CrossbowAll& c, platform::Event&) {
    if (!c.autoReload) c.playOn(1, CS::lineGrabSound);
  });
  listen(area, TE::TOUCH_MOVE, "fl_DragChargingHandleMove",
         [](CrossbowAll& c, TouchEvent& e) { c.fl_DragChargingHandleMove(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(area, type, "fl_DragChargingHandleEnd", [](CrossbowAll& c, TouchEvent& e) {
      // A finger other than the one holding the string may leave the area without ending the draw.
      if (c.stringFinger_ && *c.stringFinger_ != e.touchPointID) return;
      c.fl_DragChargingHandleEnd();
    });
  auto& arrow = top.mc_Arrow;
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(arrow, type, "fl_DragTopArrowBegin", [](CrossbowAll& c, TouchEvent& e) { c.fl_DragTopArrowBegin(e); });
  listen(arrow, TE::TOUCH_BEGIN, "fl_DragTopArrowBeginSound", [](CrossbowAll& c, platform::Event&) {
    if (!c.autoReload && !c.sideView) c.playOn(1, CS::arrowGrabSound);
  });
  listen(arrow, TE::TOUCH_MOVE, "fl_DragTopArrowMove", [](CrossbowAll& c, platform::Event&) { c.fl_DragTopArrowMove(); });
  listen(arrow, TE::TOUCH_END, "fl_DragTopArrowEnd", [](CrossbowAll& c, TouchEvent& e) {
    if (e.touchPointID == c.touchIDArrow) c.fl_DragTopArrowEnd();
  });
  boltTimer = scope_.every(updateInterval, 0, "monitorBoltActivity", [this] { monitorBoltActivity(); });
  listen(mc_hitbox_Fire_Selector, TE::TOUCH_BEGIN, "fl_SwitchSafetyOnOff",
         [](CrossbowAll& c, platform::Event&) { c.fl_SwitchSafetyOnOff(); });
  listen(mc_hitbox_Trigger, TE::TOUCH_BEGIN, "fl_FireCrossBow", [](CrossbowAll& c, TouchEvent& e) {
    // The finger already on the trigger keeps it: another one neither fires nor lets it go.
    if (!c.triggerFinger_) c.triggerFinger_ = e.touchPointID;
    c.fl_FireCrossBow();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_hitbox_Trigger, type, "fl_ReleaseTrigger", [](CrossbowAll& c, TouchEvent& e) {
      if (c.triggerFinger_ && *c.triggerFinger_ != e.touchPointID) return;
      c.triggerFinger_.reset();
      c.fl_ReleaseTrigger();
    });
  // autoReload was cleared above, so this call does something only if it has been switched on
  // again within the second.
  callLater(1, [this] { autoReloadStep1(); });
  updateTarvelStageX();
}

void CrossbowAll::killAllEventMonitors() {
  effects.shutDown();
  scope_.clear();
  boltTimer.reset();
  // setUp does not clear the finger records or advancing_, so they are cleared here. An advancing_
  // left true would make autoReloadStep1 refuse to draw from then on.
  stringFinger_.reset();
  triggerFinger_.reset();
  advancing_ = false;
}

// Ends each held control as if its finger had lifted: the string steps back, the arrow gets its
// last lock check, and a trigger held after a shot still brings the top view back.
void CrossbowAll::releaseHeldControls() {
  if (stringFinger_) fl_DragChargingHandleEnd();
  if (arrowDragged_) fl_DragTopArrowEnd();
  if (triggerFinger_) {
    triggerFinger_.reset();
    fl_ReleaseTrigger();
  }
}

CrossbowView CrossbowAll::view() const {
  CrossbowView v;
  v.safetyOn = safetyOn;
  const auto& arrow = *mc_Top_View->mc_Arrow;
  // Both compares are exact, so the arrow counts as in the track only when it stands at the
  // track's height and its fade to full alpha has finished.
  v.arrowInTrack = arrow.y == arrowTopLoadedY && arrow.alpha == 1;
  v.isChambered = isChambered;
  v.isCocked = isCocked;
  v.sideView = sideView;
  // During a cross-fade the top view does not count as shown, as its alpha is below 1, while the
  // profile view counts from the first moment of its fade.
  v.topViewShown = mc_Top_View->visible && mc_Top_View->alpha == 1;
  v.profileViewShown = mc_Profile_View->visible;
  return v;
}

StatusIcons CrossbowAll::statusIcons(const StatusOptions&) const {
  const auto v = view();
  IconStates s;
  s[0] = readyIcon(!v.safetyOn);
  if (v.arrowInTrack) s[1] = {2, std::string(), std::nullopt};
  if (v.isChambered) s[2] = readyIcon(true);
  if (v.isCocked) {
    s[3] = readyIcon(true);
  } else {
    // An uncocked bow puts the last three icons on frame 1, overriding what the arrow and chamber
    // tests above have set. The first icon, the safety's, is left as it is.
    for (std::size_t i : {1u, 2u, 3u}) s[i].frame = 1;
  }
  return {s};
}

void CrossbowAll::preRenderBowAnimation() {
  auto bow = std::dynamic_pointer_cast<platform::MovieClip>(runtime().classes.create("crossbow_Top_BowAnimation_All"));
  if (!bow) return;
  bow->visible = false;
  bow->alpha = 0;
  untouchable(*bow);
  mc_Top_View->addChild(bow);
  bow->gotoAndPlay(2);
  // The hidden copy plays for three seconds before it is removed. The callback keeps a weak
  // pointer, so it does not hold the copy alive if that is gone sooner.
  std::weak_ptr<platform::MovieClip> wb = bow;
  callLater(3, [this, wb] {
    auto b = wb.lock();
    if (b && onStage()) mc_Top_View->removeChild(b.get());
  });
}

// ---------------------------------------------------------------- drawing the string

void CrossbowAll::fl_DragChargingHandleBegin(const TouchEvent& e, bool began) {
  if (autoReload) return;
  // A draw has to start at 45 or further right, where the string is slack; a touch further along
  // is refused, or the bow would jump to a half-drawn frame.
  if (e.localIn(*mc_Top_View->mc_hitbox_ChargingHandle).x < dragTouchStartpoint) return;
  canDragString = true;
  stringFinger_ = e.touchPointID;
  (void)began;
  // A new draw takes the string from a step back still under way.
  scope_.cancel("stepBowBack");
}

void CrossbowAll::fl_DragChargingHandleMove(const TouchEvent& e) {
  if (autoReload || !canDragString || isCocked) return;
  if (stringFinger_ && *stringFinger_ != e.touchPointID) return;
  double x = e.localIn(*mc_Top_View->mc_hitbox_ChargingHandle).x;
  // Back at or beyond the starting point the move is ignored, so the bow keeps the last frame it
  // was given until the finger lets go.
  if (x >= dragTouchStartpoint) return;
  // Adding 0.5 before floor rounds to the nearest frame. With 2.5 units a frame, x = 20 gives 1 +
  // 25 / 2.5 = 11. At the far end, x = -7.5 gives 22 for a bow of 21 frames, hence the clamp
  // below.
  int frame = static_cast<int>(std::floor(1 + (dragTouchStartpoint - x) / distanceForOneFrame + 0.5));
  activeBowFrame = frame;
  auto& bow = *mc_Top_View->mc_Bow;
  bow.gotoAndStop(std::min(frame, bow.totalFrames()));
  // Plays one sound for each change of frame, so a finger trembling within a frame stays silent.
  // Frames past 10 reuse the tenth sound, so the array needs at least ten, and the volume rises
  // with the draw: frame 15 gives 0.2 + 0.5 = 0.7.
  if (frame != lastPlayedDrawSound) {
    lastPlayedDrawSound = frame;
    playOn(3, drawSFXArray[static_cast<std::size_t>(std::min(frame, 10) - 1)], 0.2 + frame / 30.0);
  }
  if (bow.currentFrameLabel() == "stop") {
    cockBow(false);
    // The area stays hidden while the bow is cocked, so the string cannot be grabbed again;
    // hideAndResetTopView brings it back.
    mc_Top_View->mc_hitbox_ChargingHandle->visible = false;
  }
}

void CrossbowAll::fl_DragChargingHandleEnd() {
  stringFinger_.reset();
  if (autoReload) return;
  canDragString = false;
  auto& bow = *mc_Top_View->mc_Bow;
  // On the "stop" frame the bow is cocked and the string must stay drawn. Short of it the string
  // slips back, louder the further it was drawn: frame 5 plays at 0.5.
  if (bow.currentFrameLabel() == "stop") return;
  if (bow.currentFrameLabel() != "start") playOn(2, CS::dryFireSound, bow.currentFrame() / 10.0);
  stepBowBack();
}

// Lets the string back one frame at a time, each step scheduling the next. The conditions are
// tested again after the wait because a new grab may have come in between; the key lets that grab
// cancel the pending step.
void CrossbowAll::stepBowBack() {
  auto& bow = *mc_Top_View->mc_Bow;
  if (bow.currentFrame() <= 1 || canDragString) return;
  callLater(kStepSeconds, [this] {
    auto& b = *mc_Top_View->mc_Bow;
    if (canDragString || b.currentFrame() <= 1) return;
    b.gotoAndStop(b.currentFrame() - 1);
    stepBowBack();
  }, scope_.key("stepBowBack"));
}

// Both ways of drawing end here. The automatic one also halts the arrow check, which
// autoReloadStep3 starts again once the arrow is on the track.
void CrossbowAll::cockBow(bool automatic) {
  if (automatic) stopMonitor();
  isCocked = true;
  canDragString = false;
  tweenUpArrow();
  scope_.tweens().to(mc_Top_View->mc_FireSelector, 0.1, {{"x", safetyOnPosition}});
  playOn(1, CS::fireSelectSound);
  if (simulateSafety) safetyOn = true;
}

// ---------------------------------------------------------------- the arrow

void CrossbowAll::tweenUpArrow() {
  auto& arrow = mc_Top_View->mc_Arrow;
  arrow->x = arrowTopOffStageX;
  arrow->y = arrowTopStagingY;
  arrow->alpha = 0;
  arrow->visible = true;
  arrow->setWidth(arrowStagingWidth);
  arrow->setHeight(arrowStagingHeight);
  TweenOptions o;
  // In manual use autoReloadStep2 returns at once, and the faint arrow waits at its staging place
  // for a finger; with autoReload on, this is the link to the next step.
  o.onComplete = [this] { autoReloadStep2(); };
  scope_.tweens().to(arrow, 1, {{"x", arrowTopStagingX}, {"y", arrowTopStagingY}, {"alpha", 0.25}}, o);
  arrowToFollowFingerX = arrowToFollowFingerY = true;
  mc_Top_View->moveScopeBehindArrow();
  callLater(0.25, [this] { playOn(1, CS::tweenUpArrowSound); });
}

void CrossbowAll::startMonitor() {
  if (boltTimer) boltTimer->start();
}
void CrossbowAll::stopMonitor() {
  if (boltTimer) boltTimer->stop();
}

void CrossbowAll::fl_DragTopArrowBegin(const TouchEvent& e) {
  if (autoReload || sideView) return;
  auto& arrow = mc_Top_View->mc_Arrow;
  if (arrowToFollowFingerY) {
    // The float-in tween must end before the drag starts, or it would go on moving the arrow
    // against the finger.
    scope_.tweens().killTweensOf(arrow.get());
    scope_.tweens().to(arrow, 0.5, {{"alpha", 1}});
    arrow->startTouchDrag(e.touchPointID, false);
  } else if (arrowToFollowFingerX) {
    arrow->startTouchDrag(e.touchPointID, false, mcChargingHandleDragBounds);
  } else {
    return;
  }
  arrowDragged_ = true;
  touchIDArrow = e.touchPointID;
  startMonitor();
}

// Holds only while the arrow is free, so once captureArrow clears the Y flag the same arrow is not
// captured twice.
bool CrossbowAll::arrowInCaptureZone() const {
  const auto& arrow = *mc_Top_View->mc_Arrow;
  return arrowToFollowFingerY && arrow.y > arrowTopLoadedY - kCaptureBand && arrow.y < arrowTopLoadedY + kCaptureBand &&
         arrow.x > kCaptureX;
}

// Puts the arrow on the track: the rail is drawn over it, and it shrinks from its staging size,
// 1.1 times the loaded one. With confineDrag the current drag starts anew, held to the track's
// strip.
void CrossbowAll::captureArrow(bool confineDrag) {
  auto& arrow = mc_Top_View->mc_Arrow;
  if (confineDrag) arrow->startTouchDrag(touchIDArrow, false, mcChargingHandleDragBounds);
  mc_Top_View->moveScopeAboveArrow();
  if (!arrowInTrackSoundPlayed) {
    arrowInTrackSoundPlayed = true;
    playOn(1, CS::arrowInTrackSound);
  }
  scope_.tweens().to(arrow, 0.2, {{"width", arrowLoadedWidth}, {"height", arrowLoadedHeight}, {"y", arrowTopLoadedY}});
  arrowToFollowFingerY = false;
}

void CrossbowAll::fl_DragTopArrowMove() {
  if (autoReload || sideView || !arrowDragged_) return;
  if (arrowInCaptureZone()) captureArrow(true);
  const auto& arrow = *mc_Top_View->mc_Arrow;
  // This ends the drag and marks the arrow locked, but does not chamber it. The check started by
  // fl_DragTopArrowBegin does that on a later run.
  if (arrow.x <= arrowTopLoadedX + kLockByMove && !arrowToFollowFingerY && arrowToFollowFingerX) {
    mc_Top_View->mc_Arrow->stopTouchDrag(touchIDArrow);
    arrowDragged_ = false;
    arrowToFollowFingerX = false;
    if (!arrowLockedInSoundPlayed) {
      arrowLockedInSoundPlayed = true;
      playOn(1, CS::arrowLockInSound);
    }
  }
}

void CrossbowAll::fl_DragTopArrowEnd() {
  // Stopping the drag comes before the tests, so a finger lifted after the view has changed still
  // lets go of the arrow.
  mc_Top_View->mc_Arrow->stopTouchDrag(touchIDArrow);
  arrowDragged_ = false;
  if (autoReload || sideView) return;
  // One last look, so an arrow let go within the lock distance locks.
  if (boltTimer && boltTimer->running()) {
    monitorBoltActivity();
    stopMonitor();
  }
}

void CrossbowAll::monitorBoltActivity() {
  if (sideView) return;
  if (arrowInCaptureZone()) captureArrow(false);
  auto& arrow = mc_Top_View->mc_Arrow;
  // Chambers an arrow that is on the track, close enough to its loaded place and not yet
  // chambered. The last test keeps a later run from starting a second change of view.
  if (arrow->x > arrowTopLoadedX + kLockByMonitor || arrowToFollowFingerY || isChambered) return;
  arrow->stopTouchDrag(touchIDArrow);
  arrowDragged_ = false;
  isChambered = true;
  TweenOptions o;
  o.onComplete = [this] {
    if (!simulateSafety && gameActive) switchToGameView();
    else switchToSideView();
  };
  scope_.tweens().to(arrow, 0.2, {{"x", arrowTopLoadedX}, {"y", arrowTopLoadedY}}, o);
  if (!arrowLockedInSoundPlayed) {
    arrowLockedInSoundPlayed = true;
    playOn(1, CS::arrowLockInSound);
  }
  arrowToFollowFingerX = false;
  stopMonitor();
}

// ---------------------------------------------------------------- views

void CrossbowAll::switchToSideView() {
  if (sideView) return;
  TweenOptions out;
  out.onComplete = [this] { hideAndResetTopView(); };
  scope_.tweens().to(mc_Top_View, 1, {{"alpha", 0}}, out);
  mc_Profile_View->visible = true;
  mc_Profile_View->alpha = 0;
  profileSelector->setRotation(simulateSafety ? 0 : 20);
  scope_.tweens().to(mc_Profile_View, 1, {{"alpha", 1}});
  // Set at the start of the fade, not its end, so that the arrow handlers and the check leave the
  // arrow alone while the top view is still visible.
  sideView = true;
  stopMonitor();
  touchOn(*mc_Profile_View, true);
  touchOn(*mc_Top_View, false);
}

// Readies the top view for the next draw once it can no longer be seen. isCocked and isChambered
// are left alone, because on the way to the profile view the bow is still loaded.
void CrossbowAll::hideAndResetTopView() {
  auto& top = *mc_Top_View;
  top.visible = false;
  top.mc_Bow->gotoAndStop("start");
  canDragString = false;
  top.mc_hitbox_ChargingHandle->visible = true;
  auto& arrow = *top.mc_Arrow;
  // A tween still running would overwrite the place and alpha set below, so it is ended first; the
  // same goes for the selector.
  scope_.tweens().killTweensOf(&arrow);
  arrow.x = arrowTopOffStageX;
  arrow.y = arrowTopStagingY;
  arrow.alpha = 0;
  arrow.visible = false;
  arrow.setWidth(arrowStagingWidth);
  arrow.setHeight(arrowStagingHeight);
  scope_.tweens().killTweensOf(top.mc_FireSelector.get());
  top.mc_FireSelector->x = safetyOffPosition;
  arrowInTrackSoundPlayed = arrowLockedInSoundPlayed = false;
}

void CrossbowAll::switchToTopView() {
  if (!sideView) return;
  TweenOptions out;
  out.onComplete = [this] { hideAndResetSideView(); };
  scope_.tweens().to(mc_Profile_View, 1, {{"alpha", 0}}, out);
  mc_Top_View->visible = true;
  mc_Top_View->alpha = 0;
  TweenOptions in;
  // The next automatic draw waits for the fade to finish. By then sideView is false, which
  // autoReloadStep1 requires.
  in.onComplete = [this] { autoReloadStep1(); };
  scope_.tweens().to(mc_Top_View, 1, {{"alpha", 1}}, in);
  sideView = false;
  touchOn(*mc_Top_View, true);
  touchOn(*mc_Profile_View, false);
}

void CrossbowAll::hideAndResetSideView() {
  mc_Profile_View->visible = false;
  scope_.tweens().killTweensOf(profileArrow.get());
  profileArrow->x = arrowProfileLoadedX;
  profileArrow->alpha = 1;
  profileArrow->visible = true;
  profileSelector->setRotation(0);
  mc_PreRelease_01->visible = mc_PreRelease_02->visible = true;
  // fl_ReleaseTrigger reads this part's visibility as the sign that a shot was fired, so hiding it
  // also keeps the next trigger tap from changing the view.
  mc_PostRelease->visible = false;
}

// ---------------------------------------------------------------- automatic reload

void CrossbowAll::autoReloadStep1() {
  // Only at rest: a bow already drawn, drawing or shown side on is left alone,
  // so a second call never draws twice nor throws a loaded arrow off the stage.
  if (!autoReload || isCocked || advancing_ || sideView) return;
  playOn(1, CS::drawAutoSound);
  // Stays true until the bow reaches "stop", which covers the stretch where isCocked is still
  // false though a draw is under way.
  advancing_ = true;
  advanceBow();
}

void CrossbowAll::advanceBow() {
  auto& bow = *mc_Top_View->mc_Bow;
  if (bow.currentFrameLabel() != "stop") bow.gotoAndStop(std::min(bow.currentFrame() + 1, bow.totalFrames()));
  // Tested after the move, so the bow cocks on the very step that reaches "stop". From frame 1 to
  // a "stop" on frame 21 takes 20 moves, the first made at once and 19 after a wait. Without that
  // label the steps would not end.
  if (bow.currentFrameLabel() == "stop") {
    advancing_ = false;
    cockBow(true);
    return;
  }
  callLater(kStepSeconds, [this] { advanceBow(); }, scope_.key("advanceBow"));
}

void CrossbowAll::autoReloadStep2() {
  // Each step asks again, so switching autoReload off part way ends the chain here.
  if (!autoReload) return;
  TweenOptions o;
  o.onComplete = [this] { autoReloadStep3(); };
  scope_.tweens().to(mc_Top_View->mc_Arrow, 1, {{"x", 1500}, {"y", arrowTopLoadedY}, {"alpha", 1}}, o);
  playOn(1, CS::arrowGrabSound);
}

void CrossbowAll::autoReloadStep3() {
  if (!autoReload) return;
  // No finger captures the arrow in this mode, so the flag is cleared by hand; while it is true
  // monitorBoltActivity refuses to chamber. The check then chambers the arrow as the slide below
  // nears the loaded place.
  arrowToFollowFingerY = false;
  mc_Top_View->moveScopeAboveArrow();
  startMonitor();
  scope_.tweens().to(mc_Top_View->mc_Arrow, 1, {{"x", arrowTopLoadedX}, {"y", arrowTopLoadedY}});
  playOn(1, CS::arrowInTrackSound);
}

// ---------------------------------------------------------------- profile view

void CrossbowAll::fl_SwitchSafetyOnOff() {
  playOn(1, CS::fireSelectSound);
  if (safetyOn) {
    // A rotation of 20 shows the safety off and 0 shows it on, as in switchToSideView. With a game
    // active, taking the safety off leads straight to the game.
    scope_.tweens().to(profileSelector, 0.2, {{"rotation", 20}});
    safetyOn = false;
    if (gameActive) switchToGameView();
  } else {
    scope_.tweens().to(profileSelector, 0.2, {{"rotation", 0}});
    safetyOn = true;
  }
}

void CrossbowAll::fl_FireCrossBow() {
  if (!isCocked) return;
  if (safetyOn) {
    scope_.tweens().to(mc_Trigger, 0.2, {{"rotation", 3}});
    playOn(1, CS::triggerTapSound);
    return;
  }
  playOn(1, CS::fireSound);
  mc_PreRelease_01->visible = mc_PreRelease_02->visible = false;
  mc_PostRelease->visible = true;
  TweenOptions flight;
  // The arrow returns to its place hidden; hideAndResetSideView makes it visible again when the
  // profile view has faded out.
  flight.onComplete = [this] {
    profileArrow->x = arrowProfileLoadedX;
    profileArrow->visible = false;
  };
  scope_.tweens().to(profileArrow, 0.2, {{"x", arrowProfileFiredX}, {"alpha", 0}}, flight);
  scope_.tweens().to(mc_Trigger, 0.2, {{"rotation", 10}});
  updateLeftFlipState();
  effects.shot();
  // From here a further press returns at the first test, so one draw gives one shot.
  isCocked = false;
  isChambered = false;
}

void CrossbowAll::fl_ReleaseTrigger() {
  TweenOptions o;
  // After a shot the view changes once the trigger has swung back; after a tap with the safety on,
  // the trigger just returns.
  if (mc_PostRelease->visible) o.onComplete = [this] { switchToTopView(); };
  scope_.tweens().to(mc_Trigger, 0.2, {{"rotation", 0}}, o);
}

// ---------------------------------------------------------------- the game

void CrossbowAll::switchToGameView() {
  // Fades the slot that holds the clip, not one of its views, and resets the profile view when it
  // is out of sight. A slot, status row or scene that is not found is passed over.
  if (auto s = slot()) {
    TweenOptions o;
    o.onComplete = [this] { hideAndResetSideView(); };
    scope_.tweens().to(s, 1, {{"alpha", 0}}, o);
    touchOn(*s, false);
  }
  // The status row is placed in the document beside the clip, not held in a slot.
  auto overlay = documentSlot(kStatusOverlay);
  if (auto* doc = parent() ? parent()->asContainer() : nullptr; !overlay && doc)
    overlay = doc->getChildByName(kStatusOverlay);
  if (overlay) overlay->visible = false;
  if (auto scene = documentSlot(kGameSlot)) {
    scene->visible = true;
    scene->alpha = 0;
    scope_.tweens().to(scene, 1, {{"alpha", 1}});
    touchOn(*scene, true);
  }
  sideView = false;
}

void CrossbowAll::takeTurnBackFromGame() {
  sideView = false;
  hideAndResetTopView();
  // hideAndResetTopView has just hidden the view, so showing it must come after that call.
  mc_Top_View->visible = true;
  mc_Top_View->alpha = 1;
  touchOn(*mc_Top_View, true);
  if (auto s = slot()) {
    TweenOptions o;
    o.onComplete = [this] { autoReloadStep1(); };
    scope_.tweens().to(s, 1, {{"alpha", 1}}, o);
    // The slot itself takes no touches, but its children do, so the clip inside can be used again.
    s->mouseEnabled = false;
    if (auto* c = s->asContainer()) c->mouseChildren = true;
  }
  // The bow comes back from the game empty. Both flags are cleared well before the fade above
  // ends, so autoReloadStep1 finds an uncocked bow and can draw it.
  isCocked = false;
  isChambered = false;
  mc_Profile_View->visible = false;
  mc_Profile_View->alpha = 0;
  touchOn(*mc_Profile_View, false);
}

PuppetOffers CrossbowAll::puppetOffers() {
  return OffersOf<CrossbowAll>()
      .stored("arrowTopStagingX", &CrossbowAll::arrowTopStagingX)
      .stored("arrowTopStagingY", &CrossbowAll::arrowTopStagingY)
      .stored("arrowStagingWidth", &CrossbowAll::arrowStagingWidth)
      .stored("arrowStagingHeight", &CrossbowAll::arrowStagingHeight)
      .stored("arrowTopLoadedX", &CrossbowAll::arrowTopLoadedX)
      .stored("arrowTopLoadedY", &CrossbowAll::arrowTopLoadedY)
      .stored("arrowLoadedWidth", &CrossbowAll::arrowLoadedWidth)
      .stored("arrowLoadedHeight", &CrossbowAll::arrowLoadedHeight);
}

}  // namespace tarvels::weapons
