/*
 * Plays a touch-worked SMG clip. The handle's x, which falls as it goes back, is the centre of it:
 * drags, shots and the slide lock only move the handle, and monitorLiveSlideEvents reads its place
 * every frame to cock, feed, throw out and count rounds. A shot therefore takes nothing off
 * ammoCount itself; the stroke it starts does. Flags such as isChambered, slideToBack and canFire
 * carry the state between touches, frames and tween completions. setUp must come first, as it
 * measures the rest positions and makes the timer.
 */
#include "smg_puppet.hpp"

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

SMGPuppet::SMGPuppet(platform::Runtime& rt) : WeaponClip(rt, kClassName) {
  using MC = platform::MovieClip;
  pistol1911Slide = part<MC>("pistol1911Slide");
  pistol1911EjectionPort = part<MC>("pistol1911EjectionPort");
  pistol1911SlideLock = part<MC>("pistol1911SlideLock");
  pistol1911Safety = part<MC>("pistol1911Safety");
  pistol1911Trigger = part<MC>("pistol1911Trigger");
  pistol1911Burst = part<MC>("pistol1911Burst");
  smg_Smoke = part<MC>("smg_Smoke");
  smg_Magazine = part<MC>("smg_Magazine");
  round1911 = part<MC>("round1911");
  flashlightButton1911 = part<MC>("flashlightButton1911");
  pistol1911Lower = part<MC>("pistol1911Lower");
  pistol1911ReloadButton = part<MC>("pistol1911ReloadButton");
  smg_Safe = part("smg_Safe");
  smg_SemiAuto = part("smg_SemiAuto");
  smg_FullAuto = part("smg_FullAuto");
  pistol1911TriggerHitArea = part("pistol1911TriggerHitArea");
  pistol1911ReloadHitArea = part("pistol1911ReloadHitArea");
  lightGlow1911 = part("lightGlow1911");
}

void SMGPuppet::setUp() {
  sounds.create({kShot, kDryFire, kReload, kPull, kRelease, kLight});
  stop();
  // Rest is wherever the handle and port stand now, so set-up must find them closed.
  initial1911SlideX = pistol1911Slide->x;
  initial1911PortX = pistol1911EjectionPort->x;
  // The width runs backwards from rest and the height is 0, so a drag is level and never goes
  // forward of rest: with rest at 0, x stays between 0 and -751.5.
  mcBounds1911Slide = platform::Rect::of(initial1911SlideX, -601.7, -751.5, 0);
  lightGlow1911->visible = false;
  pistol1911Burst->visible = false;
  pistol1911Burst->stop();
  smg_Smoke->visible = false;
  smg_Smoke->stop();
  smg_Smoke->alpha = 0;
  // Nothing can fire from here until the selector leaves safe, a reload brings rounds and sets
  // canFire, and the handle is worked to cock and chamber.
  safetyOn = true;
  fullAuto = isCocked = isChambered = canFire = slideLocked = slideLockUp = slideTouchedFirst = false;
  slideToBack = roundEjected = chamberIsOpen = flashLightIsOn = false;
  ammoCount = 0;
  // Ten ticks a second while it runs; a trigger pull on automatic starts it, and letting go or
  // reloading stops it.
  timer = scope_.every(100, 0, "fireOnFullAuto", [this] { fireOnFullAuto(); });

  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_MOVE})
    scope_.listen<TouchEvent>(pistol1911Slide, type, "fl_ClickToDrag1911Slide",
                              [this](TouchEvent& e) { fl_ClickToDrag1911Slide(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    scope_.listen<TouchEvent>(pistol1911Slide, type, "fl_ReleaseToDrop1911Slide",
                              [this](TouchEvent& e) { fl_ReleaseToDrop1911Slide(e); });
  // The dragging finger lets the handle go wherever it lifts, also off the handle.
  platform::DisplayObject* top = root();
  slideHold_.bind(this, "fl_ReleaseToDrop1911SlideOnLift", top ? top->self() : nullptr,
                  whileAlive(&SMGPuppet::letGoOfSlide));
  listen(self(), platform::DisplayEvents::ENTER_FRAME, "monitorLiveSlideEvents",
         [](SMGPuppet& p, platform::Event&) { p.monitorLiveSlideEvents(); });
  listen(pistol1911SlideLock, TE::TOUCH_BEGIN, "fl_pistol1911SlideLock",
         [](SMGPuppet& p, platform::Event&) { p.fl_pistol1911SlideLock(); });
  trigger.bind(pistol1911TriggerHitArea, {.onPull = [p = whileAlive(&SMGPuppet::fl_PullTrigger)](
                                                     const TouchEvent&) { p(); },
                                         .onStop = whileAlive(&SMGPuppet::fl_PullOffTrigger),
                                         .endsOnRollOut = true});
  // A finger sliding onto an area selects it too.
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER}) {
    listen(smg_Safe, type, "fl_SafetyOn", [](SMGPuppet& p, platform::Event&) { p.select(1, true, false); });
    listen(smg_SemiAuto, type, "fl_SemiOn", [](SMGPuppet& p, platform::Event&) { p.select(2, false, false); });
    listen(smg_FullAuto, type, "fl_AutoOn", [](SMGPuppet& p, platform::Event&) { p.select(3, false, true); });
  }
  listen(pistol1911ReloadHitArea, TE::TOUCH_BEGIN, "fl_pistol1911Reload",
         [](SMGPuppet& p, platform::Event&) { p.fl_pistol1911Reload(); });
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](SMGPuppet& p, platform::Event&) { p.fl_flashlightButton1911(); });
}

void SMGPuppet::killAllEventMonitorsSMG() {
  if (timer) timer->stop();
  scope_.clear();
  trigger.unbind();
  slideHold_.unbind();
  // A drag in progress belongs to the stage, not to scope_, so clearing the scope would leave the
  // handle on the finger.
  if (auto* st = stage()) st->stopDragsOf(pistol1911Slide.get());
}

void SMGPuppet::sendHandle(double x, double seconds, std::function<void()> done) {
  scope_.tweens().to(pistol1911Slide, seconds, {{"x", x}}, {.ease = Ease::Linear, .onComplete = std::move(done)});
}

// ---------------------------------------------------------------- handle and chamber

void SMGPuppet::monitorLiveSlideEvents() {
  double hx = pistol1911Slide->x;
  pistol1911EjectionPort->x = initial1911PortX - (initial1911SlideX - hx);
  // Cocking is measured from rest but opening from the fixed x -101, so redrawing the handle
  // elsewhere shifts one and not the other.
  if (hx <= initial1911SlideX - 160) isCocked = true;
  if (hx <= -101) chamberIsOpen = true;
  if (hx > -101) {
    chamberIsOpen = false;
    slideToBack = false;
    round1911->alpha = 1;
  }
  if (!isChambered && chamberIsOpen && !slideToBack && ammoCount > 0) {
    round1911->alpha = 1;
    round1911->x = kRoundX;
    round1911->y = kRoundBelowY;
    scope_.tweens().to(round1911, 0.3, {{"y", kRoundChamberedY}});
    isChambered = true;
    // Set at once so that the round just fed is not thrown out by the next test in the same frame.
    slideToBack = true;
    roundEjected = false;
  }
  if (isChambered && chamberIsOpen && ammoCount > 0 && !roundEjected && !slideToBack) {
    --ammoCount;
    spawnNewRound();
    roundEjected = true;
    if (ammoCount >= 1) {
      round1911->y = kRoundChamberedY;
    } else {
      // That was the last round: the chamber is marked empty and its round goes below, ready to
      // rise after a reload.
      isChambered = false;
      round1911->x = kRoundX;
      round1911->y = kRoundBelowY;
    }
    slideToBack = true;
  }
}

void SMGPuppet::spawnNewRound() {
  // The caller has already counted this round off, so 0 is the valid last round.
  if (ammoCount < 0) return;
  auto round = std::dynamic_pointer_cast<platform::MovieClip>(runtime().classes.create("bullet556"));
  if (!round) return;
  round->mouseEnabled = false;
  round->mouseChildren = false;
  round->x = kRoundX;
  round->y = -346.1;
  round->setWidth(380);
  // Setting the width changes only the horizontal scale; copying it keeps the round's proportions.
  round->scaleY = round->scaleX;
  // A hand-worked handle throws out a live round, a shot a case.
  round->gotoAndStop(slideTouchedFirst ? 1 : 2);
  addChild(round);
  // Hidden while the thrown round flies off in its place; the monitor shows it again once the
  // handle is forward or a round is fed.
  round1911->alpha = 0;
  auto& rnd = runtime().random;
  double x = rnd.between(-200, 350), y = rnd.between(-1000, -1400), turn = rnd.between(120, 360);
  // The tween holds its round until its completion has run.
  scope_.tweens().to(round, 0.6, {{"x", x}, {"y", y}, {"rotation", turn}, {"alpha", 0}},
                            {.onComplete = [this, r = round.get()] { removeChild(r); }});
}

// Also runs on moves, so a finger sliding onto the handle takes it. The lock drops before the
// safety is tested, so with the safety on a touch lowers the lock but moves nothing.
void SMGPuppet::fl_ClickToDrag1911Slide(const TouchEvent& e) {
  slideTouchedFirst = true;
  pistol1911SlideLock->gotoAndStop(1);
  slideLockUp = false;
  if (safetyOn || slideLocked) return;
  pistol1911Slide->startTouchDrag(e.touchPointID, false, mcBounds1911Slide);
  // The latest finger to take the handle drags it.
  slideHold_.forget();
  slideHold_.take(e.touchPointID);
  playOn(pistol1911SlideNoises, kPull);
}

void SMGPuppet::fl_ReleaseToDrop1911Slide(const TouchEvent& e) {
  // Forgotten before letting go, so the stage-wide lift of the same finger does not let go twice.
  if (slideHold_.heldBy(e.touchPointID)) slideHold_.forget();
  letGoOfSlide(e.touchPointID);
}

void SMGPuppet::letGoOfSlide(int touchPointID) {
  if (!slideLocked && slideTouchedFirst) {
    // With the lock at -600, letting go at -500 or further back cocks the gun, and chambers a
    // round if there is one. Catching it open below takes -550 or further, no rounds and an empty
    // chamber.
    if (pistol1911Slide->x <= lockedSlidePosition + 100) {
      isCocked = true;
      playOn(pistol1911SlideNoises, kRelease);
      if (ammoCount > 0) isChambered = true;
    }
    pistol1911Slide->stopTouchDrag(touchPointID);
    slideTouchedFirst = false;
    sendHandle(initial1911SlideX, 0.15, [this] { roundEjected = false; });
  }
  // Let go far back with nothing to feed: the lock catches it open.
  if (pistol1911Slide->x <= lockedSlidePosition + 50 && ammoCount <= 0 && !isChambered) {
    pistol1911Burst->visible = false;
    canFire = false;
    slideLockUp = true;
    pistol1911SlideLock->gotoAndStop(2);
    sendHandle(lockedSlidePosition, 0.1, [this] {
      slideLocked = false;
      pistol1911SlideLock->gotoAndStop(2);
    });
  }
}

void SMGPuppet::fl_pistol1911SlideLock() {
  // Frame 2 is the raised lock, so a press while it is down does nothing. Without rounds the
  // handle closes cocked on an empty chamber, and the next pull clicks.
  if (pistol1911SlideLock->currentFrame() != 2) return;
  pistol1911SlideLock->gotoAndStop(1);
  slideLockUp = false;
  slideToBack = false;
  isCocked = true;
  if (ammoCount > 0) {
    isChambered = true;
    roundEjected = false;
  }
  sendHandle(initial1911SlideX, 0.1);
  playOn(pistol1911SlideNoises, kRelease);
}

// ---------------------------------------------------------------- firing

void SMGPuppet::fl_PullTrigger() {
  // The shot clears canFire, which is also what the dry click looks for; without this flag a
  // firing pull would click and uncock as well.
  bool fired = false;
  if (!safetyOn && isCocked && canFire && !slideLockUp && ammoCount >= 1 && isChambered) {
    fired = true;
    playOn(pistol1911ShootSound, kShot);
    scope_.tweens().to(pistol1911Trigger, 0.1, {{"rotation", 20}}, {.ease = Ease::Linear});
    strokeHandle();
    pistol1911Burst->visible = true;
    smoke();
    canFire = false;
  }
  // The selector turns fullAuto on only while taking the safety off, so the safety is not tested
  // again.
  if (fullAuto && isChambered) timer->start();
  // The click is for a pull that fires nothing.
  if (!fired && !safetyOn && isCocked && !canFire) {
    playOn(pistol1911MechanicalNoises, kDryFire);
    // One click for each cocking: a second pull stays silent until the handle or slide lock cocks
    // again.
    isCocked = false;
  }
}

void SMGPuppet::strokeHandle() { sendHandle(initial1911SlideX - 500, 0.05, [this] { returnSlideBack(); }); }

// slideLocked is up only while the handle runs to the lock, and keeps fingers from dragging it
// meanwhile. slideLockUp stays and blocks the trigger until the lock is let go. Frame 2 comes on
// arrival, so the lock's button answers only from then on.
void SMGPuppet::lockHandleBack(double seconds) {
  slideLocked = true;
  slideLockUp = true;
  canFire = false;
  pistol1911Burst->visible = false;
  sendHandle(lockedSlidePosition, seconds, [this] {
    slideLocked = false;
    pistol1911SlideLock->gotoAndStop(2);
  });
}

// Tests the count alone and not canFire, so the rate of fire is the timer's.
void SMGPuppet::fireOnFullAuto() {
  if (ammoCount < 1) {
    lockHandleBack(0.01);
    return;
  }
  playOn(pistol1911ShootSound, kShot);
  pistol1911Burst->visible = true;
  pistol1911Burst->play();
  smoke();
  strokeHandle();
}

void SMGPuppet::returnSlideBack() {
  // A count of 2 sends the handle home and rearms canFire; 1 or 0 locks it back.
  if (ammoCount > 1) {
    sendHandle(initial1911SlideX, 0.01, [this] { roundEjected = false; });
    pistol1911Burst->visible = false;
    slideToBack = false;
    canFire = true;
  } else {
    lockHandleBack(0.01);
  }
}

void SMGPuppet::smoke() {
  // Fades, then rises slowly, hangs and fades out; each step is the puppet's own.
  TweenOptions fade, rise{.delay = 0.6}, out{.ease = Ease::ExpoIn};
  out.onComplete = [this] {
    smg_Smoke->visible = false;
    smg_Smoke->stop();
  };
  rise.onComplete = [this, out] { scope_.tweens().to(smg_Smoke, 4, {{"alpha", 0}}, out); };
  fade.onComplete = [this, rise] {
    smg_Smoke->visible = true;
    smg_Smoke->play();
    scope_.tweens().to(smg_Smoke, 3, {{"alpha", 0.08}}, rise);
  };
  scope_.tweens().to(smg_Smoke, 0.1, {{"alpha", 0}}, fade);
}

void SMGPuppet::fl_PullOffTrigger() {
  scope_.tweens().to(pistol1911Trigger, 0.01, {{"rotation", 0}}, {.ease = Ease::Linear});
  timer->stop();
  pistol1911Burst->stop();
}

// ---------------------------------------------------------------- selector, magazine, light

void SMGPuppet::select(int frame, bool safe, bool automatic) {
  pistol1911Safety->gotoAndStop(frame);
  safetyOn = safe;
  fullAuto = automatic;
}

void SMGPuppet::fl_pistol1911Reload() {
  timer->stop();
  // Keeps the trigger dead until the old magazine is out.
  canFire = false;
  playOn(pistol1911MechanicalNoises, kReload);
  smg_Magazine->gotoAndStop(ammoCount > 0 ? 1 : 2);
  TweenOptions out;
  out.onComplete = [this] {
    smg_Magazine->gotoAndStop(1);
    scope_.tweens().to(smg_Magazine, 0.5, {{"y", magazineInY_SMG}}, {.delay = 0.3});
    canFire = true;
    // Rounds left in the old magazine are lost, but a chambered one is kept: a clipSize of 30
    // gives 31 with a round chambered and 30 without. The chamber is looked at when the magazine
    // is out, not at the press.
    ammoCount = clipSize + (isChambered ? 1 : 0);
  };
  scope_.tweens().to(smg_Magazine, 0.5, {{"y", magazineOutY_SMG}}, out);
}

void SMGPuppet::fl_flashlightButton1911() {
  playOn(pistol1911MechanicalNoises, kLight);
  // The glow and the flag are flipped separately and agree because setUp starts both at false;
  // changing one elsewhere must change the other.
  lightGlow1911->visible = !lightGlow1911->visible;
  flashLightIsOn = !flashLightIsOn;
}

}  // namespace tarvels::weapons
