/*
 * Drives a touch pistol whose mechanism is read from the slide's position rather than from the
 * events that move it. A finger's drag, a shot's recoil and the run home change the slide's x, and
 * monitorSlide, run on every frame, turns that x into cocking, feeding and ejection. The touch
 * handlers start those moves and share the flags for cocked, chambered, locked and ready to fire
 * with the monitor. setUp must come first, since it records the rest positions that the later
 * moves are measured from.
 */
#include "pistol_1911_puppet.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
// setUp creates the sounds from this list and the handlers play them by the same strings, so a
// renamed sound has to change in both places.
const std::vector<std::string> kSounds = {"M9Shot",        "CockHandle1911",       "DecockHandle1911",
                                          "DryFire1911",   "FlashLightButton1911", "Reload1911",
                                          "SlideBack1911", "SlideForward1911"};
}  // namespace

Pistol1911Puppet::Pistol1911Puppet(platform::Runtime& rt) : WeaponClip(rt, kClassName) {
  using MC = platform::MovieClip;
  pistol1911Slide = part<MC>("pistol1911Slide");
  pistol1911EjectionPort = part<MC>("pistol1911EjectionPort");
  pistol1911SlideLock = part<MC>("pistol1911SlideLock");
  pistol1911Safety = part<MC>("pistol1911Safety");
  pistol1911CockingHandle = part<MC>("pistol1911CockingHandle");
  pistol1911Trigger = part<MC>("pistol1911Trigger");
  pistol1911Burst = part<MC>("pistol1911Burst");
  magazineAll = part<MC>("magazineAll");
  // The dotted path finds the round inside magazineAll, so it travels with the magazine when that
  // is tweened.
  magazineRound = part<MC>("magazineAll.magazineRound");
  round1911 = part<MC>("round1911");
  pistol1911LowerSeeThrough = part<MC>("pistol1911LowerSeeThrough");
  pistol1911Lower = part<MC>("pistol1911Lower");
  pistol_Smoke = part<MC>("pistol_Smoke");
  flashlightButton1911 = part<MC>("flashlightButton1911");
  lightGlow1911 = part("lightGlow1911");
  cockingHandleHitBox = part("cockingHandleHitBox");
  pistol1911TriggerHitArea = part("pistol1911TriggerHitArea");
  pistol1911ReloadHitArea = part("pistol1911ReloadHitArea");
}

void Pistol1911Puppet::setUp() {
  stop();
  sounds.create(kSounds);
  pistol1911CockingHandle->gotoAndStop(1);
  pistol_Smoke->visible = false;
  pistol_Smoke->stop();
  pistol_Smoke->alpha = 0;
  lightGlow1911->visible = false;
  // The poses are recorded while the parts still stand at rest. Measured during a tween, they
  // would shift every later return.
  originalMagazineX = magazineAll->x;
  originalMagazineY = magazineAll->y;
  reloadMagazineX = originalMagazineX - 473.75;
  reloadMagazineY = originalMagazineY + 819.4;
  // The drag area has no height, so the slide moves along x alone. Its negative width runs
  // backwards from -718.1 to -963.1, which takes in the -878 and -767 marks of monitorSlide.
  mcBounds1911Slide = platform::Rect::of(-718.1, -578.75, -245, 0);
  initial1911SlideX = pistol1911Slide->x;
  initial1911PortX = pistol1911EjectionPort->x;
  initial1911TriggerX = pistol1911Trigger->x;
  levelOfLowerFrame = getChildIndex(pistol1911Lower.get());

  listen(pistol1911Slide, TE::TOUCH_BEGIN, "fl_ClickToDrag1911Slide",
         [](Pistol1911Puppet& p, platform::TouchEvent& e) { p.fl_ClickToDrag1911Slide(e); });
  // A finger that slips off the slide counts as letting go, so the slide does not stay back under
  // a lost touch.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(pistol1911Slide, type, "fl_ReleaseToDrop1911Slide",
           [](Pistol1911Puppet& p, platform::TouchEvent& e) { p.fl_ReleaseToDrop1911Slide(e); });
  listen(self(), platform::DisplayEvents::ENTER_FRAME, "monitorSlide",
         [](Pistol1911Puppet& p, platform::Event&) { p.monitorSlide(); });
  listen(pistol1911SlideLock, TE::TOUCH_BEGIN, "fl_pistol1911SlideLock",
         [](Pistol1911Puppet& p, platform::Event&) { p.fl_pistol1911SlideLock(); });
  listen(cockingHandleHitBox, TE::TOUCH_BEGIN, "fl_Cock", [](Pistol1911Puppet& p, platform::Event&) { p.fl_Cock(); });
  listen(pistol1911TriggerHitArea, TE::TOUCH_BEGIN, "fl_PullTrigger",
         [](Pistol1911Puppet& p, platform::Event&) { p.fl_PullTrigger(); });
  listen(pistol1911Safety, TE::TOUCH_BEGIN, "fl_SafetyOnOFF",
         [](Pistol1911Puppet& p, platform::Event&) { p.fl_SafetyOnOFF(); });
  listen(pistol1911ReloadHitArea, TE::TOUCH_BEGIN, "fl_pistol1911Reload",
         [](Pistol1911Puppet& p, platform::Event&) { p.fl_pistol1911Reload(); });
  listen(flashlightButton1911, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
         [](Pistol1911Puppet& p, platform::Event&) { p.fl_flashlightButton1911(); });
}

// Ends what scope_ holds and any drag of the slide. The stage is tested because the clip may not
// be on one at this point.
void Pistol1911Puppet::killAllEventMonitorsPistol() {
  scope_.clear();
  if (auto* st = stage()) st->stopDragsOf(pistol1911Slide.get());
}

// Between -878 and -767 chamberIsOpen keeps its value, so a slide hovering near one mark does not
// flicker between open and closed.
void Pistol1911Puppet::monitorSlide() {
  auto& slide = *pistol1911Slide;
  auto& port = *pistol1911EjectionPort;
  // The port moves 2.5 times as far as the slide until it stops at -713: a slide 40 back puts the
  // port 100 back.
  if (port.x >= -713)
    port.x = std::max(-713.0, initial1911PortX - (initial1911SlideX - slide.x) * 2.5);
  if (slide.x <= initial1911SlideX - 240) {
    pistol1911CockingHandle->gotoAndStop(11);
    isCocked = true;
  }
  if (slide.x <= -878) chamberIsOpen = true;
  if (slide.x >= -767) {
    chamberIsOpen = false;
    slideToBack = false;
    round1911->alpha = 1;
  }
  // An empty chamber takes a round first. Setting slideToBack here keeps the next block from
  // throwing out that same round in this pass; the flag clears once the slide is forward again.
  if (chamberIsOpen && !isChambered && ammoCount > 0 && !slideToBack) {
    round1911->alpha = 1;
    round1911->x = -336;
    round1911->y = -430;
    tweens().to(round1911, 0.3, {{"y", -480}});
    isChambered = true;
    slideToBack = true;
  }
  if (chamberIsOpen && isChambered && ammoCount >= 0 && !roundEjected && !slideToBack) {
    // The count includes the chambered round, so it drops as that round leaves. From 2 it goes to
    // 1 and the chamber stays filled; from 1 it goes to 0 and the chamber is marked empty.
    ammoCount = std::max(0, ammoCount - 1);
    throwRound();
    roundEjected = true;
    if (ammoCount < 1) {
      isChambered = false;
      round1911->x = -336;
      round1911->y = -430;
    }
    slideToBack = true;
  }
}

void Pistol1911Puppet::throwRound() {
  auto o = runtime().classes.create("bullet45");
  auto mc = std::dynamic_pointer_cast<platform::MovieClip>(o);
  // If no movie clip comes back, nothing flies out and round1911 stays visible, though the caller
  // has already lowered the count.
  if (!mc) return;
  mc->mouseEnabled = false;
  mc->mouseChildren = false;
  mc->x = -336;
  mc->y = -480;
  // Width comes first because it sets scaleX, which is then copied to keep the proportions.
  mc->setWidth(192);
  mc->scaleY = mc->scaleX;
  // Frame 1 is for a slide worked by hand since the last shot, frame 2 for one thrown back by
  // firing.
  mc->gotoAndStop(slideTouchedFirst ? 1 : 2);
  // Taking the lower frame's index puts the flying round behind it; the minimum keeps the index
  // within the child list.
  addChildAt(mc, std::min(levelOfLowerFrame, numChildren()));
  round1911->alpha = 0;
  TweenOptions opts;
  // The weak pointer lets the callback skip a clip that is already gone.
  std::weak_ptr<platform::MovieClip> wm = mc;
  opts.onComplete = [this, wm] {
    if (auto m = wm.lock(); m && parent()) removeChild(m.get());
  };
  scope_.tweens().to(mc, 0.6, {{"x", -200}, {"y", -800}, {"rotation", platform::by(360)}, {"alpha", 0}}, opts);
}

void Pistol1911Puppet::chamberIfRoundsLeft() {
  if (ammoCount > 0) isChambered = true;
}

void Pistol1911Puppet::sendSlideHome(double seconds) {
  TweenOptions o;
  o.ease = Ease::Linear;
  // Until the slide arrives, roundEjected stays set and monitorSlide throws nothing more.
  o.onComplete = [this] { roundEjected = false; };
  scope_.tweens().to(pistol1911Slide, seconds, {{"x", initial1911SlideX}}, o);
}

void Pistol1911Puppet::fl_ClickToDrag1911Slide(const platform::TouchEvent& e) {
  slideTouchedFirst = true;
  pistol1911SlideLock->gotoAndStop(1);
  if (!safetyOn && !slideLocked) {
    pistol1911Slide->startTouchDrag(e.touchPointID, false, mcBounds1911Slide);
    sounds.play("SlideBack1911");
  }
}

void Pistol1911Puppet::fl_ReleaseToDrop1911Slide(const platform::TouchEvent& e) {
  // Without a slide touch since the last shot, a roll-out is ignored, so it cannot disturb the
  // recoil.
  if (!slideTouchedFirst || slideLocked) return;
  bool farBack = pistol1911Slide->x <= lockedSlidePosition + 50;
  if (farBack) {
    pistol1911CockingHandle->gotoAndStop(10);
    isCocked = true;
    sounds.play("SlideForward1911");
    // Chambering comes before the empty test below: with one round left the slide runs home, with
    // none and an empty chamber it locks back.
    chamberIfRoundsLeft();
  }
  pistol1911Slide->stopTouchDrag(e.touchPointID);
  if (farBack && ammoCount <= 0 && !isChambered) {
    tweens().to(pistol1911Slide, 0.1, {{"x", lockedSlidePosition}});
    pistol1911Burst->visible = false;
    canFire = false;
    pistol1911SlideLock->gotoAndStop(2);
    slideLockUp = true;
    slideLocked = true;
  } else {
    sendSlideHome(0.15);
  }
}

void Pistol1911Puppet::fl_pistol1911SlideLock() {
  if (!slideLockUp) return;
  // canFire is left alone here. After locking on empty it stays false until CompleteReload, so
  // releasing the slide without reloading gives a cocked hammer and a dry click.
  pistol1911SlideLock->gotoAndStop(1);
  slideLockUp = false;
  slideLocked = false;
  pistol1911CockingHandle->gotoAndStop(10);
  isCocked = true;
  chamberIfRoundsLeft();
  sendSlideHome(0.01);
  sounds.play("SlideForward1911");
}

void Pistol1911Puppet::fl_Cock() {
  if (safetyOn) return;
  if (!isCocked) {
    pistol1911CockingHandle->gotoAndPlay(1);
    sounds.play("CockHandle1911");
    tweens().to(pistol1911Trigger, 0.1, {{"x", initial1911TriggerX - 20}});
    isCocked = true;
  } else {
    pistol1911CockingHandle->gotoAndPlay(11);
    sounds.play("DecockHandle1911");
    tweens().to(pistol1911Trigger, 0.1, {{"x", initial1911TriggerX}});
    isCocked = false;
  }
}

void Pistol1911Puppet::fl_PullTrigger() {
  bool fired = false;
  if (!safetyOn && isCocked && canFire && !slideLockUp && ammoCount >= 1 && isChambered) {
    fired = true;
    // Cleared before the slide moves, so that throwRound picks the fired frame.
    slideTouchedFirst = false;
    sounds.play("M9Shot");
    pistol1911CockingHandle->gotoAndStop(1);
    TweenOptions back;
    back.onComplete = [this] {
      pistol1911CockingHandle->gotoAndStop(10);
      tweens().to(pistol1911Trigger, 0.01, {{"x", initial1911TriggerX}});
    };
    scope_.tweens().to(pistol1911Trigger, 0.1, {{"x", initial1911TriggerX - 40}}, back);
    // Taken before the recoil, because monitorSlide may lower the count meanwhile: with two rounds
    // it could read 1 by the callback and lock the slide a round early.
    bool last = ammoCount <= 1;
    TweenOptions slide;
    slide.onComplete = [this, last] {
      pistol1911Burst->visible = false;
      if (last) {
        tweens().to(pistol1911Slide, 0.1, {{"x", lockedSlidePosition}});
        pistol1911SlideLock->gotoAndStop(2);
        slideLockUp = true;
        slideLocked = true;
      } else {
        scope_.tweens().to(pistol1911Slide, 0.01, {{"x", initial1911SlideX}},
                           {.onComplete = [this] { canFire = true; }});
      }
    };
    // The recoil is relative; from rest its 300 units pass the 240 mark at which monitorSlide
    // cocks the hammer for the next shot.
    scope_.tweens().to(pistol1911Slide, 0.1, {{"x", platform::by(-300)}}, slide);
    pistol1911Burst->visible = true;
    pistol_Smoke->visible = true;
    // The smoke rises, hangs and fades; each step is the puppet's own.
    TweenOptions smoke, rise{.delay = 0.6}, fade{.ease = Ease::ExpoIn};
    // The steps are built last to first and captured by value, since these locals are gone when
    // the callbacks run. Timed through: 0.1 to clear old smoke, 0.6 delay, 3 to appear and 4 to
    // fade, 7.7 seconds in all.
    fade.onComplete = [this] {
      pistol_Smoke->visible = false;
      pistol_Smoke->stop();
    };
    rise.onComplete = [this, fade] { scope_.tweens().to(pistol_Smoke, 4, {{"alpha", 0}}, fade); };
    smoke.onComplete = [this, rise] {
      pistol_Smoke->play();
      scope_.tweens().to(pistol_Smoke, 3, {{"alpha", 0.08}}, rise);
    };
    scope_.tweens().to(pistol_Smoke, 0.1, {{"alpha", 0}}, smoke);
    canFire = false;
  }
  // The click only when the press fires nothing.
  if (!fired && !safetyOn && isCocked && !canFire) {
    pistol1911CockingHandle->gotoAndStop(1);
    sounds.play("DryFire1911");
    isCocked = false;
  }
}

void Pistol1911Puppet::fl_SafetyOnOFF() {
  if (safetyOn) {
    pistol1911Safety->gotoAndStop(2);
    safetyOn = false;
  } else if (pistol1911Slide->x == initial1911SlideX) {
    pistol1911Safety->gotoAndStop(1);
    safetyOn = true;
  }
}

void Pistol1911Puppet::fl_pistol1911Reload() {
  if (ammoCount > 0) magazineRound->visible = true;
  sounds.play("Reload1911");
  tweens().to(pistol1911LowerSeeThrough, 0.15, {{"alpha", 0.3}});
  TweenOptions o;
  o.onComplete = [this] { CompleteReload(); };
  scope_.tweens().to(magazineAll, 0.4, {{"x", reloadMagazineX}, {"y", reloadMagazineY}}, o);
}

void Pistol1911Puppet::CompleteReload() {
  magazineAll->visible = true;
  magazineRound->visible = true;
  canFire = true;
  // Rounds left in the old magazine are replaced, not added to; a chambered one counts on top of
  // the full clip.
  ammoCount = clipSize + (isChambered ? 1 : 0);
  TweenOptions see;
  // The lower frame turns solid from 0.5 to 1.0 seconds, so the magazine, seated at 0.7, is seen
  // sliding in.
  see.delay = 0.5;
  tweens().to(pistol1911LowerSeeThrough, 0.5, {{"alpha", 1}}, see);
  TweenOptions back;
  back.delay = 0.1;
  tweens().to(magazineAll, 0.6, {{"x", originalMagazineX}, {"y", originalMagazineY}}, back);
}

void Pistol1911Puppet::fl_flashlightButton1911() {
  sounds.play("FlashLightButton1911");
  lightGlow1911->visible = !lightGlow1911->visible;
  flashLightIsOn = !flashLightIsOn;
  flashlightButton1911->gotoAndStop(flashLightIsOn ? 2 : 1);
}

}  // namespace tarvels::weapons
