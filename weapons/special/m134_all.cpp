/*
 * Drives a belt-fed gun with spinning barrels through chains of delayed calls and tweens that
 * renew themselves. A press, from a finger or a linked peer, sets triggerEngaged and starts the
 * chains for speed, barrel drawing, recoil and round count; each checks the shared state at every
 * step and ends itself when its condition fails. rpmNumber links them: rounds are spent, and the
 * burst is shown, only above rpmLimit2. The belt's y tells whether it is loaded, waiting below or
 * running in, and the track is disabled while a load or unload moves it. Firing builds up heat,
 * and a timer takes it away again.
 */
#include "m134_all.hpp"

#include <algorithm>
#include <stdexcept>

#include "m134_sounds.hpp"
#include "platform/base/log.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/link_command.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;
namespace MS = m134_sounds;

namespace {
// Matches the numbering of the belt's parts: 7 gives "07" and 12 gives "12".
std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

void takesNoTouches(platform::DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}

// One frame on in a looping drawing: from its frame "last" back to "first".
void stepLoop(platform::MovieClip& loop) {
  if (loop.currentFrameLabel() == "last") loop.gotoAndStop("first");
  else loop.nextFrame();
}
}  // namespace

M134All::M134All(platform::Runtime& rt, const WeaponRow& row)
    : WeaponClip(rt, kClassName), effects(FiringEffects::profileOf(row)) {
  using platform::MovieClip;
  mc_Trigger = part<MovieClip>("mc_Trigger");
  mc_Safety = part<MovieClip>("mc_Safety");
  mc_Track = part<MovieClip>("mc_Track");
  mc_Belt = part<MovieClip>("mc_Track.mc_Belt");
  mc_Barrels_Slow = part<MovieClip>("mc_Barrels_Slow");
  mc_Barrels_Med = part<MovieClip>("mc_Barrels_Med");
  mc_Barrels_Fast = part<MovieClip>("mc_Barrels_Fast");
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
  mc_GlowRed = part<MovieClip>("mc_GlowRed");
  mc_Receiver = part<MovieClip>("mc_Receiver");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_hitbox_Safety = part("mc_hitbox_Safety");
  mc_hitbox_Track = part("mc_hitbox_Track");
  // The part names count from 01 and the arrays from 0, so B01 and L01 are stored at index 0.
  for (int i = 1; i <= kBeltRounds; ++i) {
    beltRounds[i - 1] = part("mc_Track.mc_Belt.B" + twoDigits(i));
    beltLinks[i - 1] = part("mc_Track.mc_Belt.L" + twoDigits(i));
  }
  // stepLoop turns back by these two labels. Without "last" a loop would never return to its
  // start, so a drawing lacking either label is refused at construction.
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get(), mc_FireBurst.get()})
    if (loop->frameOfLabel("first") == 0 || loop->frameOfLabel("last") == 0)
      throw std::runtime_error("m134_All: " + loop->name + " needs frames labelled \"first\" and \"last\"");
}

// ---------------------------------------------------------------- set-up

void M134All::setUp() {
  stop();
  sounds.create(MS::all());
  SoundChannel1.reset();
  SoundChannel2.reset();

  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  effects.stageGunRotation = 0;
  effects.barrelSmokeFPS = 0.05;
  mc_FireBurst->visible = false;
  mc_BarrelSmoke->stop();
  mc_BarrelSmoke->alpha = 0;
  mc_BarrelSmoke->visible = false;

  // Settings until the screen writes its own; the M134 never jams.
  magazineCapacity = 0;
  autoReload = enableCameraFlash = enableFlashPulsate = false;
  enableLinksAndShells = simulateSmokeEffects = simulateOverHeating = mollrakeEnabled = false;
  simulateJams = rifleIsJammed = false;
  safetyOn = true;
  firingMode = "safe";
  triggerEngaged = dryTapTrigger = beltLoaded = playPopSound = false;
  playBarrelSpinBlankSound = playBarrelSpinFireSound = false;
  touchID.reset();
  peerHolding_.reset();
  rpmNumber = 0;
  bulletCount = 0;
  heatCounter = 0;
  initialMagFingerLocation.reset();

  safetyOnX = mc_Safety->x;
  safetyOnY = mc_Safety->y;
  // The belt's place as drawn is its loaded place, so it is read before prepareForLoading moves
  // the belt away. Drawn at y 100 with a height of 300, it would wait for loading at 400, one full
  // belt length lower.
  bulletsStagingY = mc_Belt->y;
  bulletsAnimatingY = bulletsStagingY - bulletsOneUp;
  bulletsLoadReadyY = bulletsStagingY + mc_Belt->height();
  // The drawing shows the long barrel. The barrels, smoke, flash and glow all take the same
  // shiftDifference to the left for the short one, which keeps them in line with each other.
  barrelLong = mc_Barrels_Slow->x;
  barrelShort = barrelLong - shiftDifference;
  barrelDelaySmokeXLong = mc_BarrelSmoke->x;
  barrelDelaySmokeXShort = barrelDelaySmokeXLong - shiftDifference;
  muzzleFlashLong = mc_FireBurst->x;
  muzzleFlashShort = muzzleFlashLong - shiftDifference;
  overHeatLongX = mc_GlowRed->x;
  overHeatShortX = overHeatLongX - shiftDifference;
  barrelSmokeX = barrelSmokeXLong;
  effects.smokeScaleY = 1;

  mc_GlowRed->alpha = 0;
  mc_GlowRed->visible = false;
  setBarrelLightness(0);
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get()}) loop->stop();
  mc_Barrels_Med->visible = mc_Barrels_Fast->visible = false;
  // The drawn parts are taken out of touch handling so that touches go to the separate hit boxes,
  // which carry the listeners.
  for (auto* o : {mc_Trigger.get(), mc_Safety.get(), mc_Track.get(), mc_Barrels_Slow.get(), mc_Barrels_Med.get(),
                  mc_Barrels_Fast.get(), mc_FireBurst.get(), mc_BarrelSmoke.get(), mc_GlowRed.get(),
                  mc_Receiver.get()})
    takesNoTouches(*o);
  setTrackEnabled(true);
  // autoReload is still false at this point, so this call puts the belt out without queuing a
  // reload.
  prepareForLoading();

  // The trigger belongs to the finger of its last press until that finger
  // lifts, wherever on the stage; sliding off the trigger keeps it pulled.
  platform::DisplayObject* top = root();
  triggerFinger_.bind(this, "fl_endSelectorTouch", top ? top->self() : nullptr,
                      whileAlive(&M134All::fl_endSelectorTouch));
  listen(mc_hitbox_Trigger, TE::TOUCH_BEGIN, "fl_TriggerBegin", [](M134All& c, TouchEvent& e) { c.fl_TriggerBegin(e); });
  listen(mc_hitbox_Safety, TE::TOUCH_TAP, "fl_ToggleSafety", [](M134All& c, platform::Event&) { c.fl_ToggleSafety(); });
  // A swipe is measured from where the finger came onto the track, also when it slid in from
  // outside. Lifting or leaving forgets that place, so a later touch can't complete an old swipe.
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(mc_hitbox_Track, type, "fl_RegisterInitialMagTouch", [](M134All& c, TouchEvent& e) {
      c.initialMagFingerLocation = e.localIn(*c.mc_hitbox_Track).y;
    });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_Track, type, "fl_ForgetMagTouch",
           [](M134All& c, platform::Event&) { c.initialMagFingerLocation.reset(); });
  listen(mc_hitbox_Track, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
         [](M134All& c, TouchEvent& e) { c.fl_FingerMovesUpOnMagazine(e); });
  overHeatResetTimer = scope_.every(updateOverHeatInterval, 0, "reduceOverHeatVariables",
                                    [this] { reduceOverHeatVariables(); });

  // A rest pose until the screen's controller gives its own.
  updateTarvelStageX();
}

void M134All::killAllEventMonitors() {
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get()}) loop->stop();
  effects.shutDown();
  triggerFinger_.unbind();
  scope_.clear();
  touchID.reset();
  peerHolding_.reset();
}

void M134All::releaseHeldControls() {
  initialMagFingerLocation.reset();
  triggerFinger_.release();
}

StatusIcons M134All::statusIcons(const StatusOptions& o) const {
  IconStates s;
  s[0] = readyIcon(!safetyOn);
  s[1] = roundsIcon(bulletCount, o.unlimitedAmmo);
  // The glow's alpha moves in steps of 0.02 up and 0.015 down and can overshoot either end, hence
  // the clamp. An alpha of 0.4 puts the gauge at 100.
  const double heat = o.simulateOverheat ? std::clamp(mc_GlowRed->alpha, 0.0, 1.0) : 0.0;
  return {s, HeatGaugePose{heat * 250, heat}};
}

void M134All::applyUnlimitedAmmo(bool on, const AmmoCapacities& c) {
  if (!on) {
    // A belt still on its way in takes the new capacity when it arrives. One already in the gun is
    // only ever trimmed: with a normal capacity of 200, a count of 750 becomes 200 and a count of
    // 150 stays.
    magazineCapacity = c.normal;
    // Smaller y is higher: at or above the loaded place the belt is in the gun.
    if (mc_Belt->y <= bulletsStagingY && bulletCount > c.normal) bulletCount = c.normal;
  } else {
    magazineCapacity = c.unlimited;
    // Only a belt exactly at its loaded place is filled up. One whose last rounds are running in
    // stands higher and keeps its count.
    if (mc_Belt->y == bulletsStagingY) bulletCount = c.unlimited;
  }
}

// ---------------------------------------------------------------- link

void M134All::post(LinkCommand c) {
  // Only the touch handlers post. A received command calls the steps beneath them, so it is not
  // echoed back to the peers.
  if (!mollrakeEnabled) return;
  if (auto* doc = document()) doc->postLinkCommand(c);
}

void M134All::receiveLinkCommand(LinkCommand c) { receiveLinkCommandFrom(c, {}); }

void M134All::receiveLinkCommandFrom(LinkCommand c, const LinkOrigin& from) {
  switch (c) {
    case LinkCommand::M134Fire:
      // A peer's press while a finger (or another peer) holds the trigger takes nothing over.
      // The holder is the member it came from, so its leaving lets go whatever it wrote as sender.
      if (!triggerEngaged && !touchID) peerHolding_ = from.holder();
      beginFiring();
      break;
    case LinkCommand::M134StopFire:
      // A peer lets go only of a trigger that no finger of this device holds.
      if (touchID) break;
      peerHolding_.reset();
      stopFiring();
      break;
    case LinkCommand::M134Unload: unloadMagazine(); break;
    case LinkCommand::M134Reload: tweenInBeltRounds(); break;
    // A peer's safety command takes effect at any barrel speed, unlike a tap in fl_ToggleSafety,
    // so it can arrive in the middle of a hold. stopFiring provides for that case.
    case LinkCommand::M134SafetyOff: toggleSafetyOff(); break;
    case LinkCommand::M134SafetyOn: toggleSafetyOn(); break;
    default: break;
  }
}

void M134All::linkPeerLeft(const std::string& peer) {
  // An empty name stands for any peer: with "A" holding the trigger, the leaving of "B" changes
  // nothing, while "A" or an empty name lets go.
  if (!peerHolding_ || (!peer.empty() && *peerHolding_ != peer)) return;
  peerHolding_.reset();
  stopFiring();
}

// ---------------------------------------------------------------- touches

void M134All::fl_TriggerBegin(const TouchEvent& e) {
  // The newest press owns the trigger. An earlier finger's lift then no longer matches touchID and
  // stops nothing, and with peerHolding_ cleared a leaving peer can't end this hold either.
  triggerFinger_.forget();
  triggerFinger_.take(e.touchPointID);
  touchID = e.touchPointID;
  peerHolding_.reset();
  if (!safetyOn) post(LinkCommand::M134Fire);
  beginFiring();
}

void M134All::fl_endSelectorTouch(int touchPointID) {
  if (touchID != touchPointID) return;
  // The finger is done: a later touch that reuses its id stops nothing.
  touchID.reset();
  stopFiring();
  post(LinkCommand::M134StopFire);
}

void M134All::fl_ToggleSafety() {
  // A tap counts only with the barrels at rest or at speed 1. While they run down from a burst,
  // taps are ignored until then.
  if (rpmNumber > 1) return;
  if (safetyOn) toggleSafetyOff();
  else toggleSafetyOn();
  if (!mollrakeEnabled) return;
  // safetyOn has already been switched above, so this names the new state.
  const char* sent = safetyOn ? "M134SAFETYON" : "M134SAFETYOFF";
  platform::trace(std::string("sending '") + sent + "'");
  post(safetyOn ? LinkCommand::M134SafetyOn : LinkCommand::M134SafetyOff);
}

void M134All::fl_FingerMovesUpOnMagazine(const TouchEvent& e) {
  if (!initialMagFingerLocation) return;
  double y = e.localIn(*mc_hitbox_Track).y;
  // The finger must move more than kSwipe, up to load an empty gun or down to unload one with
  // rounds. The starting place is forgotten once a step is taken, so one swipe can't load and then
  // unload; the finger has to come onto the track again.
  if (y < *initialMagFingerLocation - kSwipe && bulletCount <= 0 && trackEnabled()) {
    initialMagFingerLocation.reset();
    tweenInBeltRounds();
    post(LinkCommand::M134Reload);
  } else if (y > *initialMagFingerLocation + kSwipe && bulletCount > 0 && trackEnabled()) {
    initialMagFingerLocation.reset();
    unloadMagazine();
    post(LinkCommand::M134Unload);
  }
}

// ---------------------------------------------------------------- safety

void M134All::toggleSafetyOff() {
  scope_.tweens().to(mc_Safety, 0.2, {{"x", safetyOffX}, {"y", safetyOffY}});
  // This starts no firing by itself: a trigger pressed while the safety was on engaged nothing and
  // has to be pressed again.
  safetyOn = false;
  firingMode = "auto";
  playOnChannel2(MS::safetySwitchSound);
  platform::trace("enacting toggleSafetyOff");
}

void M134All::toggleSafetyOn() {
  scope_.tweens().to(mc_Safety, 0.2, {{"x", safetyOnX}, {"y", safetyOnY}});
  // The recoil and round chains test safetyOn and end at their next step. The barrels test only
  // triggerEngaged and keep turning until the trigger is let go.
  safetyOn = true;
  firingMode = "safe";
  playOnChannel2(MS::safetySwitchSound);
  platform::trace("enacting toggleSafetyOn");
}

// ---------------------------------------------------------------- press and release

void M134All::beginFiring() {
  // A press while the trigger is already engaged (a second finger, a peer's
  // press during a hold) only clicks: one set of chains, one round a frame.
  if (triggerEngaged) {
    dryTapTrigger = true;
    playOnChannel2(MS::triggerPushSound);
    return;
  }
  updateLeftFlipState();
  dryTapTrigger = true;
  if (!safetyOn) {
    if (simulateOverHeating) overHeatResetTimer->stop();
    // A belt partly run in by an earlier burst is no longer at this exact place, but its
    // beltLoaded is still true, since after setUp only prepareForLoading clears it.
    if (mc_Belt->y == bulletsStagingY) beltLoaded = true;
    playBarrelSpinBlankSound = playBarrelSpinFireSound = false;
    triggerEngaged = true;
    // A spin-down may still be under way. Its pending step is removed so that a quick release
    // can't leave two of these chains lowering the speed together.
    scope_.tweens().killDelayedCallsTo(key("rpmReducer"));
    // The drawing chain lives on while rpmNumber is above 0, so it is started only from rest; a
    // second one would step the barrels twice as fast. This test must come before spinTheBarrels,
    // which raises the number at once.
    if (rpmNumber <= 0) rpmCounter();
    spinTheBarrels();
    // Without rounds this call and the next one only put the belt out to load, while the barrels
    // still spin up empty.
    cycleTheBolt();
    bulletCounter();
    scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 15}});
    playOnChannel1(MS::spinStartSound);
  }
  playOnChannel2(MS::triggerPushSound);
}

void M134All::stopFiring() {
  if (dryTapTrigger) {
    playOnChannel2(MS::triggerReleaseSound);
    dryTapTrigger = false;
  }
  if (simulateOverHeating) overHeatResetTimer->start();
  effects.turnOffFlash();
  stopChannel1();
  playBarrelSpinBlankSound = playBarrelSpinFireSound = true;
  // An engaged trigger always disengages, also when the safety went on
  // during the hold (a peer's command, a tap in the first step of the spin).
  if (!safetyOn || triggerEngaged) {
    // The speed at release picks the sound: above rpmLimit2 the fast stop, from 2 up to rpmLimit2
    // the slow one, below 2 none. With rounds flowing at rpmLimit2 + 2 or more, the let-off sound
    // plays as well.
    if (rpmNumber > rpmLimit2) {
      playOnChannel1(MS::spinStopFastSound);
      if (bulletCount > 0 && rpmNumber > rpmLimit2 + 1 && beltLoaded) playOnChannel1(MS::spinLetOffSound);
    } else if (rpmNumber >= 2) {
      playOnChannel1(MS::spinStopSlowSound);
    }
    // This must be cleared before rpmReducer is called, because that returns at once while the
    // trigger is engaged.
    triggerEngaged = false;
    if (rpmNumber > 0) rpmReducer();
  }
  if (mc_GlowRed->alpha >= 0.97 && simulateOverHeating && simulateSmokeEffects)
    for (double t : {0.1, 0.2, 0.4, 0.8, 1.2, 1.8}) callLater(t, [this] { overHeatSmoke(); });
  scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
}

// ---------------------------------------------------------------- the chains

void M134All::spinTheBarrels() {
  if (!triggerEngaged) return;
  // The speed rises by one a step, the first at once, up to rpmBuffer above rpmLimit2. The chain
  // goes on at that ceiling until the trigger is let go.
  if (rpmNumber < rpmLimit2 + rpmBuffer) ++rpmNumber;
  callLater(kSpinUpStep, [this] { spinTheBarrels(); }, key("spinTheBarrels"));
}

void M134All::rpmReducer() {
  if (triggerEngaged || rpmNumber <= 0) return;
  // From 3 the speed goes to 2 at once, then to 1 and 0 after one wait each; at 0 no further step
  // is queued.
  --rpmNumber;
  if (rpmNumber > 0) callLater(kSpinDownStep, [this] { rpmReducer(); }, key("rpmReducer"));
}

void M134All::rpmCounter() {
  // At rest the last shown loop stays on its frame.
  if (!triggerEngaged && rpmNumber <= 0) return;
  // The limits belong to the lower band: exactly rpmLimit2 still shows the medium barrels and
  // fires nothing. The sound, the round count and the burst draw the line at the same place.
  auto& shown = rpmNumber <= rpmLimit1 ? mc_Barrels_Slow : rpmNumber <= rpmLimit2 ? mc_Barrels_Med : mc_Barrels_Fast;
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get()})
    loop->visible = loop == shown.get();
  stepLoop(*shown);
  chooseSpinSound();
  callLater(kBarrelStep, [this] { rpmCounter(); }, key("rpmCounter"));
}

void M134All::chooseSpinSound() {
  if (!triggerEngaged) return;
  const bool roundsLeft = bulletCount > 0;
  const bool medium = rpmNumber > rpmLimit1 && rpmNumber <= rpmLimit2;
  const bool fast = rpmNumber > rpmLimit2;
  // The two flags make each loop start once, when the state changes, and not on every barrel step.
  // Running out of rounds at full speed leads here from the firing loop, with the let-off sound
  // played once in between.
  if ((medium || (fast && !roundsLeft)) && !playBarrelSpinBlankSound) {
    stopChannel1();
    if (playPopSound) {
      playOnChannel1(MS::spinLetOffSound);
      playPopSound = false;
    }
    playBarrelSpinBlankSound = true;
    playBarrelSpinFireSound = false;
    playOnChannel1(MS::spinFastSound, true);
  } else if (fast && roundsLeft && beltLoaded && !playBarrelSpinFireSound) {
    stopChannel1();
    playBarrelSpinFireSound = true;
    playBarrelSpinBlankSound = false;
    playOnChannel1(MS::fireSound, true);
  }
}

void M134All::bulletCounter() {
  if (bulletCount > 0 && !safetyOn && triggerEngaged) {
    // The chain starts with the press but spends nothing until the barrels pass rpmLimit2. With 2
    // rounds left, one step leaves 1 and queues another, and the next leaves 0 and ends the chain.
    if (rpmNumber > rpmLimit2) {
      bulletCount -= 1;
      if (bulletCount < 1) playPopSound = true;
      if (enableLinksAndShells) ejectShell();
    }
    if (bulletCount > 0) callLater(kCounterStep, [this] { bulletCounter(); }, key("bulletCounter"));
  }
  if (bulletCount <= 0) cycleTheBolt();
}

void M134All::cycleTheBolt() {
  if (bulletCount > 0 && !safetyOn && triggerEngaged) {
    auto slot = effects.recoilTarget();
    // The gun kicks back here and returns in forwardRecoil, which then calls this method again.
    // That pair of tweens is the clock for the belt, the burst and the heat.
    scope_.tweens().to(slot, kKick,
                       {{"x", effects.stageGunX - effects.recoilDistance}, {"rotation", effects.recoilRotation}},
                       {.onComplete = [this] { forwardRecoil(); }});
    // The fade begun by forwardRecoil may still be running and would dim the burst shown below.
    scope_.tweens().killTweensOf(mc_FireBurst.get());
    if (rpmNumber >= 9) {
      if (bulletCount > kBeltRounds && mc_Belt->y == bulletsStagingY) {
        // One pitch up and straight back: the belt seems to run into the gun a round at a time.
        scope_.tweens().to(mc_Belt, 0.1, {{"y", bulletsAnimatingY}},
                           {.ease = Ease::Linear, .onComplete = [this] { mc_Belt->y = bulletsStagingY; }});
      } else if (bulletCount <= kBeltRounds) {
        bulletsSolid();
        // The last rounds run in for good, one pitch for each round spent: with kBeltRounds left
        // the belt stands one pitch up, with 1 left it stands kBeltRounds pitches up.
        scope_.tweens().to(mc_Belt, 0.06, {{"y", bulletsStagingY - bulletsOneUp * (kBeltRounds + 1 - bulletCount)}},
                           {.ease = Ease::Linear});
      }
    }
    if (rpmNumber > rpmLimit2) {
      if (simulateSmokeEffects) addMuzzlePuff();
      stepLoop(*mc_FireBurst);
      // Each burst gets a brightness of its own from 0.35 upward; a draw of 0.5 gives 0.675.
      mc_FireBurst->alpha = 0.35 + runtime().random.next() * (1 - 0.35);
      mc_FireBurst->visible = true;
      effects.stopBarrelSmokeAnimation();
      effects.turnOnFlash();
      if (simulateOverHeating) heatUp();
    }
  }
  // An empty gun puts its belt out to load, once the track is free.
  if (bulletCount <= 0 && trackEnabled()) {
    // A disabled track means that a load or unload is still moving the belt. prepareForLoading
    // would kill that tween along with its completion step, which is what enables the track again.
    effects.turnOffFlash();
    prepareForLoading();
    if (simulateOverHeating) overHeatResetTimer->start();
  }
}

void M134All::forwardRecoil() {
  auto slot = effects.recoilTarget();
  scope_.tweens().to(slot, kKick, {{"x", effects.stageGunX}, {"rotation", effects.stageGunRotation}},
                     {.onComplete = [this] { cycleTheBolt(); }});
  scope_.tweens().to(mc_FireBurst, 0.03, {{"alpha", 0}});
  mc_FireBurst->stop();
  if (enableCameraFlash && (enableFlashPulsate || bulletCount < 1 || !triggerEngaged))
    effects.turnOffFlashWithDelay();
  if (rpmNumber > rpmLimit2) {
    effects.stopBarrelSmokeAnimation();
    // Every cycle at firing speed drops the waiting call and queues a new one, so the barrel smoke
    // starts a full second after the last cycle and not between shots.
    scope_.tweens().killDelayedCallsTo(key("startBarrelSmokeAnimation"));
    if (simulateSmokeEffects)
      callLater(1, [this] { effects.startBarrelSmokeAnimation(); }, key("startBarrelSmokeAnimation"));
  }
}

// ---------------------------------------------------------------- sound channels

void M134All::playOnChannel1(const std::string& sound, bool looped) {
  // The new sound replaces the stored channel without stopping the old one, so callers that need
  // silence first call stopChannel1.
  SoundChannel1 = sounds.get(sound).play(0, looped ? 9999 : 0);
}

void M134All::playOnChannel2(const std::string& sound) { SoundChannel2 = sounds.play(sound); }

void M134All::stopSoundChannels() {
  stopChannel1();
  if (SoundChannel2) SoundChannel2->stop();
}

void M134All::stopChannel1() {
  if (SoundChannel1) SoundChannel1->stop();
}

// ---------------------------------------------------------------- belt

void M134All::prepareForLoading() {
  // A belt still climbing into the feed stops where it is put.
  scope_.tweens().killTweensOf(mc_Belt.get());
  // This stays false until a new press finds the belt in its loaded place, so a belt that comes in
  // during a hold doesn't switch on the firing loop.
  beltLoaded = false;
  mc_Belt->visible = false;
  mc_Belt->y = bulletsLoadReadyY;
  bulletsAlpha();
  // tweenInBeltRounds makes its own checks when the second is over, so a belt swiped in meanwhile
  // turns the queued reload into nothing.
  if (autoReload) callLater(1, [this] { tweenInBeltRounds(); }, key("autoReload"));
}

void M134All::tweenInBeltRounds() {
  if (bulletCount > 0 || !trackEnabled()) return;
  mc_Belt->visible = true;
  mc_Belt->y = bulletsLoadReadyY;
  scope_.tweens().to(mc_Belt, 0.8, {{"y", bulletsStagingY}}, {.ease = Ease::QuadIn, .onComplete = [this] {
                                                               // The rounds count only once the belt is home, so a
                                                               // press during the climb finds an empty gun. The
                                                               // capacity is read at this moment too and follows a
                                                               // setting changed on the way.
                                                               bulletCount = magazineCapacity;
                                                               setTrackEnabled(true);
                                                             }});
  playOnChannel2(MS::bulletsDragSound);
  setTrackEnabled(false);
}

void M134All::unloadMagazine() {
  playOnChannel2(MS::bulletsDragDownSound);
  scope_.tweens().to(mc_Belt, 0.5, {{"y", bulletsLoadReadyY}}, {.onComplete = [this] {
                                                                  prepareForLoading();
                                                                  setTrackEnabled(true);
                                                                }});
  setTrackEnabled(false);
  // The count goes to 0 at once, not when the belt has slid out, so firing ends at the chains'
  // next step. The track disabled above keeps those steps from resetting the belt in mid-slide.
  bulletCount = 0;
  bulletsAlpha();
}

void M134All::bulletsAlpha() {
  for (int i = 0; i < kBeltRounds; ++i) {
    // The belt's tail fades out: round kTailFrom has alpha 0.9 and each one after it 0.1 less, so
    // the third after it has 0.6.
    double a = i + 1 < kTailFrom ? 1 : 0.9 - 0.1 * (i + 1 - kTailFrom);
    beltRounds[i]->alpha = a;
    beltLinks[i]->alpha = a;
  }
}

void M134All::bulletsSolid() {
  for (int i = 0; i < kBeltRounds; ++i) beltRounds[i]->alpha = beltLinks[i]->alpha = 1;
}

// ---------------------------------------------------------------- heat

void M134All::heatUp() {
  if (heatCounter < kHeatLimit) ++heatCounter;
  if (heatCounter > kGlowFrom && mc_GlowRed->alpha < 1) {
    mc_GlowRed->visible = true;
    mc_GlowRed->alpha += 0.02;
    // The barrels brighten with a fifth of the glow: an alpha of 0.5 gives 0.1, and a full glow
    // about 0.2.
    if (barrelLightness <= 0.2) setBarrelLightness(mc_GlowRed->alpha / 5);
  }
}

void M134All::reduceOverHeatVariables() {
  // A cooled gun rests one below 0.
  if (heatCounter >= 0) --heatCounter;
  // The counter has to fall below kGlowFrom before the glow starts to fade, so a gun fired for
  // longer stays red for longer. From there a glow of 0.6 takes about 40 ticks to go.
  if (heatCounter < kGlowFrom) {
    mc_GlowRed->alpha -= 0.015;
    if (barrelLightness > 0) setBarrelLightness(mc_GlowRed->alpha / 5);
  }
  if (heatCounter <= 0 && mc_GlowRed->alpha <= 0) {
    mc_GlowRed->visible = false;
    overHeatResetTimer->stop();
  }
}

void M134All::setBarrelLightness(double b) {
  // The fading glow can dip below 0, which is cut off here. All three loops get the same
  // brightness, so a change of speed band shows no jump in colour.
  barrelLightness = std::max(0.0, b);
  for (auto* loop : {mc_Barrels_Slow.get(), mc_Barrels_Med.get(), mc_Barrels_Fast.get()})
    loop->colorTransform.brightness = barrelLightness;
}

PuppetOffers M134All::puppetOffers() {
  // The names are tied to members and not to fixed numbers, because setUp works out all of these
  // places except the two safetyOff ones from the drawing.
  return OffersOf<M134All>()
      .stored("safetyOnX", &M134All::safetyOnX)
      .stored("safetyOnY", &M134All::safetyOnY)
      .stored("safetyOffX", &M134All::safetyOffX)
      .stored("safetyOffY", &M134All::safetyOffY)
      .stored("bulletsStagingY", &M134All::bulletsStagingY)
      .stored("bulletsLoadReadyY", &M134All::bulletsLoadReadyY)
      .stored("barrelShort", &M134All::barrelShort)
      .stored("muzzleFlashShort", &M134All::muzzleFlashShort);
}

}  // namespace tarvels::weapons
