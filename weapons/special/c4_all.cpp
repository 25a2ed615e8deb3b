/*
 * Runs a charge and its detonator as one cycle: a swipe drops the charge and slides the detonator
 * in, a second swipe switches it on, sliding the cover uncovers the fire area, and letting go of
 * the button sets off the blast and then a reset with a fresh charge. With a link enabled, the
 * device that swiped becomes the primary controller and posts each step, while the peer shows the
 * charge and plays the blast. Touch handlers and received commands change the same state, above
 * all toggleOn, chargeDropped, primaryController and hasReset. setUp has to run first, since it
 * records the rest positions that every later move starts from.
 */
#include "c4_all.hpp"

#include <stdexcept>

#include "c4_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::MovieClip;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;
namespace CS = c4_sounds;

namespace {
// Edges that touch count as covered. An outer rectangle at 0, 0 of 100 by 50 covers an inner one
// at 10, 10 of 90 by 40, whose right and bottom edges fall exactly on 100 and 50; at a width of 91
// it no longer does.
bool covers(const platform::Rect& outer, const platform::Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}
}  // namespace

// Looks up each part by its path and then checks what the handlers later take for granted, so that
// a drawing that does not fit fails here with a message and not in the middle of a touch.
C4All::C4All(platform::Runtime& rt, const WeaponRow&) : WeaponClip(rt, kClassName) {
  mc_Charge = part<MovieClip>("mc_Charge");
  mc_Green_Light_Group = part<MovieClip>("mc_Charge.mc_Green_Light_Group");
  mc_Detonator = part<MovieClip>("mc_Detonator");
  mc_Toggle_On = part<MovieClip>("mc_Detonator.mc_Toggle_On");
  mc_Fire_Btn = part<MovieClip>("mc_Detonator.mc_Fire_Btn");
  mc_Green_Square_Bar = part<MovieClip>("mc_Detonator.mc_Green_Square_Bar");
  mc_Cover = part<MovieClip>("mc_Detonator.mc_Cover");
  hitbox_Toggle = part("mc_Detonator.hitbox_Toggle");
  mc_hitbox_Safe = part("mc_Detonator.mc_hitbox_Safe");
  mc_hitbox_Semi = part("mc_Detonator.mc_hitbox_Semi");
  hitbox_Fire = part("mc_Detonator.hitbox_Fire");
  mc_Explosion = part<MovieClip>("mc_Explosion");

  // The fire handlers test only the toggle: a closed cover keeps the finger off
  // the button only while the safe area lies wholly over the fire area.
  auto* det = mc_Detonator->asContainer();
  // Both bounds are taken in the detonator's coordinates, as rectangles from different spaces
  // could not be compared. The child index decides which area lies on top and so gets the touch
  // first.
  if (!covers(mc_hitbox_Safe->getBounds(mc_Detonator.get()), hitbox_Fire->getBounds(mc_Detonator.get())) ||
      det->getChildIndex(mc_hitbox_Safe.get()) < det->getChildIndex(hitbox_Fire.get()))
    throw std::runtime_error(std::string(kClassName) + ": mc_hitbox_Safe must lie over hitbox_Fire");
  // slideCover plays from "open" or "close" and compares the frame it finds with "opened" or
  // "closed", so all four labels are needed.
  for (const char* label : {"closed", "close", "open", "opened"})
    if (!mc_Cover->frameOfLabel(label))
      throw std::runtime_error(std::string(kClassName) + ": mc_Cover has no label " + label);
  // setUp takes the second label as the end of the blast, whatever its name, so there must be at
  // least two.
  auto labels = mc_Explosion->currentLabels();
  if (labels.size() < 2 || labels[0].first != "first")
    throw std::runtime_error(std::string(kClassName) + ": mc_Explosion needs \"first\" and an end label");
}

// ---------------------------------------------------------------- set-up

void C4All::setUp() {
  // Puts each part in its starting look, records the geometry, then attaches the handlers, and
  // resets last.
  stop();
  sounds.create(CS::all());
  SoundChannel1.reset();
  SoundChannel2.reset();
  SoundChannel3.reset();

  mc_Green_Light_Group->gotoAndStop("first");
  mc_Green_Light_Group->visible = false;
  mc_Green_Square_Bar->gotoAndStop("first");
  mc_Green_Square_Bar->visible = false;
  mc_Fire_Btn->visible = false;
  mc_Toggle_On->visible = false;
  mc_Detonator->visible = false;
  mc_Detonator->alpha = 0;
  mc_Explosion->visible = false;
  mc_Cover->gotoAndStop("closed");
  // Only the touch areas take touches: the charge as one piece, the art of the
  // detonator and the blast not at all.
  mc_Charge->mouseChildren = false;
  // Some of this art lies in the same place as the touch areas and would otherwise take their
  // touches.
  for (auto* o : {mc_Cover.get(), mc_Toggle_On.get(), mc_Fire_Btn.get(), mc_Green_Square_Bar.get(),
                  mc_Explosion.get()})
    untouchable(*o);
  if (auto body = mc_Detonator->getChildByName("body")) untouchable(*body);

  toggleOn = chargeDropped = false;
  // The rest positions must be read before the reset at the end of this method, which moves the
  // detonator kSlideDistance to the left; read afterwards, that parked place would count as its
  // home.
  detonatorInitialX = mc_Detonator->x;
  chargeInitialX = mc_Charge->x;
  chargeInitialWidth = mc_Charge->width();
  chargeInitialHeight = mc_Charge->height();
  fireBtnInitialY = mc_Fire_Btn->y;
  firingMode = "safe";
  begainOnFireButton = hasReset = mollrakeEnabled = primaryController = enableCameraFlash = false;
  lockedBy_.reset();

  frameLabel = mc_Explosion->currentLabels()[1].first;
  // Makes the first arrival at the end label merely stop the clip, even when no blast has been
  // started.
  setUpEndListener_ = true;
  blastEndListeners_ = 0;
  mc_Explosion->addFrameScript(mc_Explosion->frameOfLabel(frameLabel), whileAlive(&C4All::explosionReachedEnd));

  // Despite its name, initialFingerY holds an x for the charge and a y for the toggle. An empty
  // value means no swipe is in progress, so lifting or leaving the area ends it.
  listen(mc_Charge, TE::TOUCH_BEGIN, "fl_ChargeTouchBegin",
         [](C4All& c, TouchEvent& e) { c.initialFingerY = e.localIn(*c.mc_Charge).x; });
  listen(mc_Charge, TE::TOUCH_MOVE, "fl_ChargeTouchMove", [](C4All& c, TouchEvent& e) { c.onChargeMove(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_Charge, type, "fl_ChargeTouchEnd", [](C4All& c, platform::Event&) { c.initialFingerY.reset(); });

  listen(hitbox_Toggle, TE::TOUCH_BEGIN, "fl_ToggleTouchBegin",
         [](C4All& c, TouchEvent& e) { c.initialFingerY = e.localIn(*c.hitbox_Toggle).y; });
  listen(hitbox_Toggle, TE::TOUCH_MOVE, "fl_ToggleTouchMove", [](C4All& c, TouchEvent& e) { c.onToggleMove(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(hitbox_Toggle, type, "fl_ToggleTouchEnd", [](C4All& c, platform::Event&) { c.initialFingerY.reset(); });

  // A cover slide starts on one area and completes when the finger comes over the other. The area
  // where it began is remembered, so merely passing over an area without having begun on its
  // counterpart does nothing.
  listen(mc_hitbox_Safe, TE::TOUCH_BEGIN, "fl_SafeTouchBegin",
         [](C4All& c, platform::Event&) { c.touchBegainOnSelector = "safe"; });
  listen(mc_hitbox_Safe, TE::TOUCH_OVER, "fl_SafeTouchOver", [](C4All& c, platform::Event&) {
    if (c.touchBegainOnSelector == "semi") c.slideCover(false);
  });
  listen(mc_hitbox_Semi, TE::TOUCH_BEGIN, "fl_SemiTouchBegin", [](C4All& c, platform::Event&) {
    c.touchBegainOnSelector = "semi";
    c.mc_hitbox_Safe->visible = true;  // so that the finger can reach it
  });
  listen(mc_hitbox_Semi, TE::TOUCH_OVER, "fl_SemiTouchOver", [](C4All& c, platform::Event&) {
    if (c.touchBegainOnSelector == "safe") c.slideCover(true);
  });
  // If the cover is still open when the finger leaves, the safe area is hidden again, because
  // while visible it lies over the fire area and would block it.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_Semi, type, "fl_SemiTouchEnd", [](C4All& c, platform::Event&) {
      if (c.firingMode == "semi") c.mc_hitbox_Safe->visible = false;
    });

  listen(hitbox_Fire, TE::TOUCH_BEGIN, "fl_FireTouchBegin", [](C4All& c, platform::Event&) { c.pressFire(); });
  // Rolling off the button counts as letting go, so it fires just as a tap does.
  for (const char* type : {TE::TOUCH_TAP, TE::TOUCH_ROLL_OUT})
    listen(hitbox_Fire, type, "fl_FireTouchEnd", [](C4All& c, platform::Event&) { c.releaseFire(); });

  // The charge stays where the drawing puts it; the detonator is parked out of sight.
  resetChargeAndDetonator();
}

// Drops the touch listeners and forgets any touch in progress, but leaves the charge, toggle and
// cover state as they are.
void C4All::killAllEventMonitors() {
  // The frame-label listener stays with the blast; the screen's exit has
  // killed every tween and delayed call already.
  listeners_.removeAll();
  initialFingerY.reset();
  touchBegainOnSelector.reset();
}

void C4All::releaseHeldControls() {
  // A press on the fire button that the menu cut off never fires.
  begainOnFireButton = false;
  initialFingerY.reset();
}

// The three icons follow the order of use: charge dropped, cover open, toggle on. After the first
// swipe alone, just the first one is ready.
StatusIcons C4All::statusIcons(const StatusOptions&) const {
  IconStates s;
  s[0] = readyIcon(chargeDropped);
  s[1] = readyIcon(firingMode != "safe");
  s[2] = readyIcon(toggleOn);
  return {s};
}

void C4All::play(const std::string& sound) { SoundChannel1 = sounds.play(sound); }

// Does nothing unless the link is enabled and a document is present, so callers can post without
// checking either.
void C4All::post(LinkCommand c) {
  if (!mollrakeEnabled) return;
  if (auto* doc = document()) doc->postLinkCommand(c);
}

// ---------------------------------------------------------------- charge

void C4All::onChargeMove(const TouchEvent& e) {
  // The finger must move right by more than kChargeSwipe, in the charge's own coordinates; exactly
  // that distance is not enough. A charge already dropped, or locked by a peer, ignores the swipe
  // because chargeDropped is set.
  if (!initialFingerY || chargeDropped || e.localIn(*mc_Charge).x <= *initialFingerY + kChargeSwipe) return;
  chargeDropped = true;
  initialFingerY.reset();
  auto tw = scope_.tweens();
  tw.to(mc_Charge, 1,
        {{"x", chargeInitialX + kDropDistance},
         {"width", chargeInitialWidth / 5},
         {"height", chargeInitialHeight / 5},
         {"alpha", 0}},
        {.ease = Ease::CubicOut});
  mc_Detonator->visible = true;
  mc_Detonator->x = detonatorInitialX - kSlideDistance;
  mc_Detonator->alpha = 0;
  tw.to(mc_Detonator, 1, {{"x", detonatorInitialX}, {"alpha", 1}}, {.delay = 0.3, .ease = Ease::CubicOut});
  play(CS::dropSound);
  if (mollrakeEnabled) {
    // Set before the command goes out, because lockC4 reads it to settle the case where the peer
    // swiped at the same moment.
    primaryController = true;
    post(LinkCommand::LockC4);
  }
}

// Brings the charge in from the left but does not restore its size; that is done by the reset that
// runs before it. Control of the link ends only when the slide has finished.
void C4All::tweenInCharge() {
  auto tw = scope_.tweens();
  tw.killTweensOf(mc_Charge.get());  // a drop still running would shrink the fresh charge
  mc_Charge->alpha = 0;
  mc_Charge->visible = true;
  mc_Charge->x = chargeInitialX - kSlideDistance;
  tw.to(mc_Charge, 1, {{"x", chargeInitialX}, {"alpha", 1}},
        {.delay = 0.3, .ease = Ease::CubicOut, .onComplete = [this] { primaryController = false; }});
}

// ---------------------------------------------------------------- detonator

void C4All::onToggleMove(const TouchEvent& e) {
  // One touch can switch the toggle on and off again. Each switch makes the current y the new
  // starting point, so the finger must travel more than kToggleSwipe back the other way, and the
  // second test cannot succeed in the same call.
  const double y = e.localIn(*hitbox_Toggle).y;
  if (initialFingerY && y < *initialFingerY - kToggleSwipe && !toggleOn) {
    toggleOn = true;
    mc_Toggle_On->visible = true;
    mc_Fire_Btn->visible = true;
    mc_Green_Square_Bar->gotoAndPlay("first");
    mc_Green_Square_Bar->visible = true;
    initialFingerY = y;
    play(CS::toggleSound);
    post(LinkCommand::ActivateC4);
  }
  if (initialFingerY && y > *initialFingerY + kToggleSwipe && toggleOn) {
    toggleOn = false;
    mc_Toggle_On->visible = false;
    mc_Fire_Btn->visible = false;
    mc_Green_Square_Bar->gotoAndStop("first");
    mc_Green_Square_Bar->visible = false;
    initialFingerY = y;
    play(CS::toggleSound);
    post(LinkCommand::LockC4);
  }
}

void C4All::slideCover(bool open) {
  const char* rest = open ? "opened" : "closed";
  // A slide onto the place the cover already rests at plays nothing, but still sets the mode and posts.
  if (mc_Cover->currentFrameLabel() != rest) {
    mc_Cover->gotoAndPlay(open ? "open" : "close");
    play(open ? CS::safetyOpenSound : CS::safetyCloseSound);
  }
  // While the cover is open the safe area has to be hidden, or it would keep the finger off the
  // fire button.
  mc_hitbox_Safe->visible = !open;
  firingMode = open ? "semi" : "safe";
  // Forgetting the starting area means one touch slides the cover once; another slide needs a new
  // touch.
  touchBegainOnSelector.reset();
  post(open ? LinkCommand::SemiC4 : LinkCommand::SafeC4);
}

// With the toggle off, a press only makes a sound. It does not set begainOnFireButton, so letting
// go afterwards cannot fire.
void C4All::pressFire() {
  if (!toggleOn) {
    play(CS::pushSafeButtonSound);
    return;
  }
  play(CS::pushButtonSound);
  mc_Fire_Btn->y = fireBtnInitialY - 2;
  mc_Fire_Btn->alpha = 0.75;
  begainOnFireButton = true;
}

void C4All::releaseFire() {
  if (!toggleOn || !begainOnFireButton) return;
  // Without a link the button and detonator disappear at once. As primary controller they stay
  // until the reset that blowUpC4 schedules.
  if (!primaryController) {
    begainOnFireButton = false;
    mc_Fire_Btn->visible = false;
    mc_Green_Square_Bar->gotoAndStop("first");
    scope_.tweens().to(mc_Detonator, 0.25, {{"alpha", 0}});
  }
  blowUpC4();
  post(LinkCommand::ExplodeC4);
}

// ---------------------------------------------------------------- detonation

void C4All::blowUpC4() {
  // Marks a blast as under way until resetChargeAndDetonator sets the flag again; the forced reset
  // and freeLinkedCharge both rely on it.
  hasReset = false;
  // Keeps a second press from reaching the button until the reset enables it again.
  hitbox_Fire->mouseEnabled = false;
  // The blast plays on the device that holds the charge. The primary controller shows none and
  // only times its own reset and the return of its charge.
  if (!primaryController) {
    if (enableCameraFlash)
      if (auto* doc = document()) doc->turnOnFlash();
    mc_Charge->visible = false;
    mc_Explosion->gotoAndPlay("first");
    mc_Explosion->visible = true;
    play(CS::explosionSound);
    ++blastEndListeners_;
  } else {
    callLater(kRemoteReset, [this] { resetChargeAndDetonator(); });
    callLater(kRemoteChargeIn, [this] { tweenInCharge(); });
  }
  // Should the end label never come, the device is usable again all the same.
  callLater(kForcedReset, [this] {
    if (hasReset) return;
    resetChargeAndDetonator();
    callLater(kChargeInAfterEnd, [this] { tweenInCharge(); });
  });
}

void C4All::explosionReachedEnd() {
  if (setUpEndListener_) {
    setUpEndListener_ = false;
    mc_Explosion->gotoAndStop("first");
  }
  // Every blast since adds a listener; the first to run resets, the others only stop and hide.
  for (; blastEndListeners_ > 0; --blastEndListeners_) {
    mc_Explosion->gotoAndStop("first");
    mc_Explosion->visible = false;
    // If the forced reset has already run, hasReset is true and the blast is only hidden, so a
    // second charge is not scheduled.
    if (!hasReset) {
      resetChargeAndDetonator();
      callLater(kChargeInAfterEnd, [this] { tweenInCharge(); });
    }
  }
}

// Returns everything to the undropped, switched-off, covered state. It leaves primaryController
// alone, and also the charge's position and alpha, which tweenInCharge restores.
void C4All::resetChargeAndDetonator() {
  hasReset = true;
  if (enableCameraFlash)
    if (auto* doc = document()) doc->turnOffFlash();
  begainOnFireButton = false;
  mc_Cover->gotoAndStop("closed");
  mc_hitbox_Safe->visible = true;
  firingMode = "safe";
  chargeDropped = false;
  initialFingerY.reset();
  toggleOn = false;
  lockedBy_.reset();

  hitbox_Fire->mouseEnabled = true;
  mc_Explosion->visible = false;
  mc_Toggle_On->visible = false;
  mc_Fire_Btn->visible = false;
  mc_Fire_Btn->y = fireBtnInitialY;
  mc_Fire_Btn->alpha = 1;
  mc_Green_Square_Bar->gotoAndStop("first");
  mc_Green_Square_Bar->visible = false;

  // A slide-in or fade still running would bring the parked detonator back.
  scope_.tweens().killTweensOf(mc_Detonator.get());
  mc_Detonator->visible = false;
  mc_Detonator->alpha = 0;
  mc_Detonator->x = detonatorInitialX - kSlideDistance;

  mc_Green_Light_Group->gotoAndStop("first");
  mc_Green_Light_Group->visible = false;
  // The drop shrinks the charge to a fifth of its size. Restoring the height gives the right
  // vertical scale, and copying that to scaleX brings the width back in proportion.
  mc_Charge->setHeight(chargeInitialHeight);
  mc_Charge->scaleX = mc_Charge->scaleY;
}

// ---------------------------------------------------------------- linked commands

void C4All::receiveLinkCommandFrom(LinkCommand c, const LinkOrigin& from) {
  // None of these handlers posts a command, so a received one is not echoed to the peer. Commands
  // meant for other weapons are ignored.
  switch (c) {
    case LinkCommand::LockC4: lockC4(from); break;
    case LinkCommand::ActivateC4: activateC4(); break;
    case LinkCommand::ExplodeC4: blowUpC4(); break;
    case LinkCommand::SafeC4: safeC4(); break;
    case LinkCommand::SemiC4: semiC4(); break;
    default: break;
  }
}

void C4All::lockC4(const LinkOrigin& from) {
  // Two devices that swiped at once each lock the other: the lower group
  // address stays the detonator, so one charge is left to blow.
  if (primaryController && !from.own.empty() && !from.holder().empty() && from.own < from.holder()) return;
  // A charge swiped away comes back, locked, so the user sees what the peer drives.
  const bool away = !mc_Charge->visible || mc_Charge->alpha < 1 || mc_Charge->x != chargeInitialX;
  // The reset clears chargeDropped and lockedBy_, so it must come before they are set below. The
  // peer also sends this command when its toggle is switched off; the charge is then already in
  // place, so only the light returns to its steady frame and nothing slides in.
  resetChargeAndDetonator();
  primaryController = false;
  chargeDropped = true;
  mc_Green_Light_Group->gotoAndStop("first");
  mc_Green_Light_Group->visible = true;
  lockedBy_ = from.holder();
  if (away) tweenInCharge();
}

void C4All::activateC4() {
  if (primaryController) return;
  play(CS::toggleSound);
  mc_Green_Light_Group->gotoAndPlay("first");
  mc_Green_Light_Group->visible = true;
  toggleOn = true;
}

// Jumps straight to the resting frame without a sound, unlike slideCover, and posts nothing.
void C4All::safeC4() {
  mc_Cover->gotoAndStop("closed");
  mc_hitbox_Safe->visible = true;
  firingMode = "safe";
}

void C4All::semiC4() {
  mc_Cover->gotoAndStop("opened");
  mc_hitbox_Safe->visible = false;
  firingMode = "semi";
}

void C4All::freeLinkedCharge() {
  if (!lockedBy_ || !hasReset) return;  // a blast under way resets by itself
  resetChargeAndDetonator();
}

void C4All::linkWentOff() {
  freeLinkedCharge();
  // With no link the detonator would blow nothing: the device is a charge of its own again.
  primaryController = false;
}

// Only the departure of the peer that holds the lock frees the charge; other addresses are
// ignored.
void C4All::linkPeerLeft(const std::string& address) {
  if (lockedBy_ && *lockedBy_ == address) freeLinkedCharge();
}

// Offers under fixed names the four rest values that setUp records, so they are meaningful only
// after it has run.
PuppetOffers C4All::puppetOffers() {
  return OffersOf<C4All>()
      .stored("chargeInitialX", &C4All::chargeInitialX)
      .stored("chargeInitialWidth", &C4All::chargeInitialWidth)
      .stored("chargeInitialHeight", &C4All::chargeInitialHeight)
      .stored("detonatorInitialX", &C4All::detonatorInitialX);
}

}  // namespace tarvels::weapons
