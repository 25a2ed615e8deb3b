/*
 * Works a hand grenade from touches through to the blast and back to rest. Touches on the spoon
 * and the pin set spoonDown and pinPulled, and a spoon let go with the pin out sets timerIsActive
 * and starts the one-second timer. Each tick lowers and shows the count until explode takes over,
 * and resetSpoonAndPin brings the parts, flags and timer back to the start. setUp has to record
 * the rest places and create the timer before its first reset, which uses both.
 */
#include "grenade_all.hpp"

#include <algorithm>
#include <string>

#include "grenade_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

using platform::MovieClip;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;
namespace GS = grenade_sounds;

GrenadeAll::GrenadeAll(platform::Runtime& rt, const WeaponRow&) : WeaponClip(rt, kClassName) {
  grenade_Body = part<MovieClip>("grenade_Body");
  grenade_Arm = part<MovieClip>("grenade_Arm");
  grenade_Spoon = part<MovieClip>("grenade_Spoon");
  grenade_Pin = part<MovieClip>("grenade_Pin");
  my_mask = part("my_mask");
  greanade_CountContainer = part<MovieClip>("greanade_CountContainer");
  grenade_Countdown = part<platform::TextField>("greanade_CountContainer.grenade_Countdown");
  grenade_Explosion = part<MovieClip>("grenade_Explosion");
  grenade_Restart = part<MovieClip>("grenade_Restart");
}

// ---------------------------------------------------------------- set-up

void GrenadeAll::setUp() {
  sounds.create(GS::all());
  grenadeSoundChannel1.reset();
  grenadeSoundChannel2.reset();
  grenadeSoundChannel3.reset();
  stop();
  spoonDown = pinPulled = timerIsActive = false;
  // The spoon and the pin must stand at rest here: these places are where a reset brings them back
  // to, and the flight and the pin's travel are measured from them.
  spoonStartingX = grenade_Spoon->x;
  spoonStartingY = grenade_Spoon->y;
  pinStartingX = grenade_Pin->x;
  pinStartingY = grenade_Pin->y;
  enableCameraFlash = false;
  grenade_Restart->visible = false;
  grenade_Restart->alpha = 0;
  grenade_Explosion->stop();
  grenade_Explosion->visible = false;
  // Masking or not, the mask takes no touches of the pin's.
  my_mask->mouseEnabled = false;
  for (auto* o : {grenade_Explosion.get(), greanade_CountContainer.get()}) {
    o->mouseEnabled = false;
    o->mouseChildren = false;
  }
  drawBlastAhead();
  // The timer must exist before resetSpoonAndPin below, which resets it without a null check. The
  // repeat count given here is replaced by the fuse length when the grenade is armed.
  countdownTimer = scope_.every(1000, 0, "fl_CountDownTimerHandler", [this] { countdownTick(); });
  resetSpoonAndPin();

  listen(grenade_Spoon, TE::TOUCH_BEGIN, "fl_squeezeSpoonDown",
         [](GrenadeAll& g, TouchEvent& e) { g.fl_squeezeSpoonDown(e.touchPointID); });
  listen(grenade_Spoon, TE::TOUCH_END, "fl_releaseSpoon",
         [](GrenadeAll& g, TouchEvent& e) { g.fl_releaseSpoon(e.touchPointID); });
  listen(grenade_Pin, TE::TOUCH_BEGIN, "fl_pullPushGrenade", [](GrenadeAll& g, TouchEvent& e) {
    // The roll-over has already worked the pin if both the finger and the clock reading match.
    // Without this test one touch would start the run and play its sound twice. A later touch by
    // the same finger has another clock reading and passes.
    if (g.rollOverFinger_ == e.touchPointID && g.rollOverAt_ == g.runtime().clock.now()) return;
    g.animatedGrenadePin();
  });
  listen(grenade_Pin, TE::TOUCH_ROLL_OVER, "fl_slideOverGrenade", [](GrenadeAll& g, TouchEvent& e) {
    g.rollOverFinger_ = e.touchPointID;
    g.rollOverAt_ = g.runtime().clock.now();
    g.animatedGrenadePin();
  });
  listen(grenade_Restart, TE::TOUCH_BEGIN, "resetSpoonAndPin",
         [](GrenadeAll& g, platform::Event&) { g.resetSpoonAndPin(); });
}

void GrenadeAll::drawBlastAhead() {
  // Each frame of the blast is a large picture of its own: hidden copies on
  // every frame let the renderer draw them while the grenade waits, so the
  // blast itself drops no frame.
  if (!blastAhead_.empty()) return;
  const auto* symbol = grenade_Explosion->symbol();
  if (!symbol) return;
  for (int f = 1; f <= grenade_Explosion->totalFrames(); ++f) {
    auto copy = std::dynamic_pointer_cast<MovieClip>(runtime().classes.create(symbol->name));
    if (!copy) return;
    copy->visible = false;
    copy->drawAhead = true;
    copy->mouseEnabled = false;
    copy->mouseChildren = false;
    copy->x = grenade_Explosion->x;
    copy->y = grenade_Explosion->y;
    copy->scaleX = grenade_Explosion->scaleX;
    copy->scaleY = grenade_Explosion->scaleY;
    copy->gotoAndStop(f);
    // Inserting at the explosion's own index puts the copy just beneath it and moves the explosion
    // up by one, so the index is looked up again for each frame.
    addChildAt(copy, getChildIndex(grenade_Explosion.get()));
    blastAhead_.push_back(std::move(copy));
  }
}

void GrenadeAll::killAllEventMonitorsGrenade() {
  // A countdown never outlives the screen: no tick, blast or torch call follows.
  if (countdownTimer) countdownTimer->stop();
  scope_.clear();
  // Clearing the scope also drops the delayed call that would put the torch out, so a lit torch
  // has to be put out here directly.
  torchOff();
  spoonFinger_.reset();
  letGoFinger_.reset();
}

void GrenadeAll::releaseHeldControls() {
  // The spoon stays squeezed, as for a finger slid off it: the lift that may
  // still come no longer reaches it, so nothing springs back or arms.
  if (spoonFinger_) letGoFinger_ = spoonFinger_;
  spoonFinger_.reset();
}

StatusFacts GrenadeAll::statusFacts() const {
  return {.grenade = GrenadeView{.spoonDown = spoonDown, .pinPulled = pinPulled, .timerIsActive = timerIsActive,
                                 .secondsLeft = fl_SecondsToCountDown}};
}

StatusIcons GrenadeAll::statusIcons(const StatusOptions&) const {
  IconStates s;
  s[4] = readyIcon(spoonDown);
  s[5] = readyIcon(pinPulled);
  return {s};
}

int GrenadeAll::fuseSeconds() const {
  const auto* doc = document();
  // Without a document the fuse is 5 seconds.
  return doc ? doc->delayTimeGrenade() : 5;
}

void GrenadeAll::showCount() { grenade_Countdown->setText(std::to_string(std::max(0, fl_SecondsToCountDown))); }

// ---------------------------------------------------------------- reset

void GrenadeAll::resetSpoonAndPin() {
  grenade_Explosion->visible = false;
  grenade_Explosion->stop();
  timerIsActive = false;
  countdownTimer->reset();
  torchOff();
  // The reverse sound belongs to a pin going back in, so pinPulled is tested before it is cleared
  // further down. The reset made during setUp is silent for that reason.
  if (pinPulled) grenadeSoundChannel2 = sounds.play(GS::reverse);
  fl_SecondsToCountDown = fuseSeconds();

  auto tw = scope_.tweens();
  // The end of the flight hid both parts, so they are shown again before their alpha is tweened
  // back to 1.
  grenade_Spoon->visible = true;
  grenade_Pin->visible = true;
  tw.to(grenade_Body, 0.5, {{"alpha", 1}});
  tw.to(grenade_Arm, 0.5, {{"alpha", 1}});
  tw.to(grenade_Spoon, 0.5, {{"x", spoonStartingX}, {"y", spoonStartingY}, {"rotation", kSpoonRest}, {"alpha", 1}});
  tw.to(grenade_Pin, 0.5, {{"x", pinStartingX}, {"y", pinStartingY}, {"rotation", 0}, {"alpha", 1}});
  spoonDown = false;
  pinPulled = false;
  spoonFinger_.reset();

  // The fade begun by explode is ended first, or it could go on writing alpha after the 0.5 set
  // here.
  tw.killTweensOf(greanade_CountContainer.get());
  greanade_CountContainer->visible = false;
  greanade_CountContainer->alpha = 0.5;
  showCount();
  grenade_Pin->setMask(my_mask);
  my_mask->visible = true;
  tw.killTweensOf(grenade_Restart.get());
  grenade_Restart->visible = false;
  grenade_Restart->alpha = 0;
}

// ---------------------------------------------------------------- spoon and pin

void GrenadeAll::fl_squeezeSpoonDown(int touchPointID) {
  if (timerIsActive) return;
  if (letGoFinger_ == touchPointID) letGoFinger_.reset();  // its lift was missed: a new touch
  // The latest finger to touch the spoon becomes its holder, replacing an earlier one.
  spoonFinger_ = touchPointID;
  scope_.tweens().to(grenade_Spoon, 0.5, {{"rotation", kSpoonSqueezed}});
  spoonDown = true;
  grenadeSoundChannel2 = sounds.play(GS::handleRotate);
}

void GrenadeAll::fl_releaseSpoon(int touchPointID) {
  if (timerIsActive) return;
  if (letGoFinger_ == touchPointID) {
    letGoFinger_.reset();
    return;
  }
  // The lift of any other finger releases the spoon as well, whether or not it is the recorded
  // holder; a match only clears the record.
  if (spoonFinger_ == touchPointID) spoonFinger_.reset();
  auto tw = scope_.tweens();
  if (!pinPulled) {
    tw.to(grenade_Spoon, 0.5, {{"rotation", kSpoonRest}});
    spoonDown = false;
    grenadeSoundChannel2 = sounds.play(GS::handleRotate);
    return;
  }
  // Armed: the spoon and the pin fly off and the count starts.
  timerIsActive = true;
  // The fuse is read again at this moment, so a setting changed since the last reset counts for
  // this throw.
  fl_SecondsToCountDown = fuseSeconds();
  showCount();
  // Both flights last one second and share this step, so whichever ends first hides the two parts
  // together.
  auto hideBoth = [this] {
    grenade_Spoon->visible = false;
    grenade_Pin->visible = false;
  };
  tw.to(grenade_Spoon, 1,
        {{"rotation", 200}, {"x", spoonStartingX + 600}, {"y", spoonStartingY - 600}, {"alpha", 0}},
        {.onComplete = hideBoth});
  tw.to(grenade_Pin, 1, {{"rotation", 200}, {"x", pinStartingX + 600}, {"y", pinStartingY + 600}, {"alpha", 0}},
        {.onComplete = hideBoth});
  // Unmasked, the mask would be drawn as it stands.
  grenade_Pin->setMask(nullptr);
  my_mask->visible = false;
  greanade_CountContainer->visible = true;
  greanade_CountContainer->alpha = 0.5;
  grenadeSoundChannel1 = sounds.play(GS::counter);
  grenadeSoundChannel2 = sounds.play(GS::metalPop);
  grenadeSoundChannel3 = sounds.play(GS::spoonPop);
  countdownTimer->reset();
  // One tick for each second of the fuse: with 5 the display starts at 5, and the fifth tick
  // brings it to 0 and sets off the blast.
  countdownTimer->setRepeatCount(std::max(0, fl_SecondsToCountDown));
  countdownTimer->start();
}

void GrenadeAll::animatedGrenadePin() {
  if (timerIsActive || !spoonDown) return;
  // A touch during the pin's run sees the old state and starts the same run again.
  const bool out = !pinPulled;
  // pinPulled changes only when the run of 0.25 seconds ends. A spoon let go before that still
  // counts as having its pin in, so it springs back and arms nothing.
  scope_.tweens().to(grenade_Pin, 0.25, {{"y", out ? pinStartingY + kPinTravel : pinStartingY}},
                     {.onComplete = [this, out] { pinPulled = out; }});
  grenadeSoundChannel1 = sounds.play(GS::pinPull);
}

// ---------------------------------------------------------------- countdown and blast

void GrenadeAll::countdownTick() {
  if (!timerIsActive) return;
  // The count shows 0 at the blast, never less, whatever fuse it began with.
  fl_SecondsToCountDown = std::max(0, fl_SecondsToCountDown - 1);
  showCount();
  grenadeSoundChannel1 = sounds.play(GS::counter);
  if (fl_SecondsToCountDown <= 0) explode();
}

void GrenadeAll::explode() {
  auto tw = scope_.tweens();
  tw.to(grenade_Body, 0.5, {{"alpha", 0}});
  tw.to(grenade_Arm, 0.5, {{"alpha", 0}});
  grenade_Explosion->visible = true;
  grenade_Explosion->gotoAndPlay(1);
  if (enableCameraFlash) {
    if (auto* doc = document()) doc->turnOnFlash();
    torchLit_ = true;
    // The call carries a key so that torchOff can find it and cancel it when the torch goes out
    // early.
    tw.delayedCall(kTorchTime, [this] { torchOff(); }, {this, "turnOffFlash"});
  }
  grenade_Restart->visible = true;
  // The button starts at alpha 0, begins to fade in 0.8 seconds after the blast and is full after
  // 1.8 seconds.
  tw.to(grenade_Restart, 1, {{"alpha", 1}}, {.delay = 0.8});
  tw.to(greanade_CountContainer, 0.5, {{"alpha", 0}});
  // Only the timer ends here. timerIsActive stays true after the blast, which keeps the spoon and
  // the pin from answering touches until resetSpoonAndPin clears it.
  countdownTimer->reset();
  // The last tick has just started its counter sound on this channel, so it is cut off before the
  // blast takes the channel over.
  if (grenadeSoundChannel1) grenadeSoundChannel1->stop();
  grenadeSoundChannel1 = sounds.play(GS::explosionSound);
}

void GrenadeAll::torchOff() {
  // A lit torch goes off at its time, or at once when a reset or the cleanup comes first.
  if (!torchLit_) return;
  torchLit_ = false;
  // When the torch goes out early its delayed call is still waiting; left alone, it could cut
  // short the torch of a later blast.
  scope_.tweens().killDelayedCallsTo({this, "turnOffFlash"});
  if (auto* doc = document()) doc->turnOffFlash();
}

}  // namespace tarvels::weapons
