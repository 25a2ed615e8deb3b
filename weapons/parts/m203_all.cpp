/*
 * Works a grenade launcher mounted in a host weapon: a release unlatches the sliding grip, the
 * tube follows it, and the opened breech throws out its round and takes a new one. Touches, or
 * tweens under the host's automatic reload, move mc_Grip; monitorBoltActivity, run by boltTimer
 * and around drags, derives the rest from the grip's x. Flags carry the latch and round state
 * between passes, and the grenade's own y and visibility count as state too. setUp must come
 * first, since it records the geometry.
 */
#include "m203_all.hpp"

#include "platform/core/stage.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

M203All::M203All(platform::Runtime& rt) : WeaponClip(rt, kClassName) {
  using MC = platform::MovieClip;
  mc_Base = part<MC>("mc_Base");
  mc_Grip = part<MC>("mc_Grip");
  mc_Tube = part<MC>("mc_Tube");
  mc_Release = part<MC>("mc_Release");
  mc_Safety = part<MC>("mc_Safety");
  mc_Trigger = part<MC>("mc_Trigger");
  mc_ChamberRound = part<MC>("mc_ChamberRound");
  mc_Round_In_Flight = part<MC>("mc_Round_In_Flight");
  mc_BarrellSmokePuff = part<MC>("mc_BarrellSmokePuff");
  mc_Tube_Hitbox = part("mc_Tube_Hitbox");
  mc_Release_Hitbox = part("mc_Release_Hitbox");
  mc_Safety_Hitbox = part("mc_Safety_Hitbox");
  mc_Trigger_Hitbox = part("mc_Trigger_Hitbox");
}

// Looks at the direct parent alone and gives null when that is no WeaponClip, so callers test the
// result.
WeaponClip* M203All::host() const { return dynamic_cast<WeaponClip*>(parent()); }

bool M203All::hostAutoReload() const {
  auto* h = host();
  return h && h->autoReload;
}

void M203All::playOn(std::shared_ptr<platform::SoundChannel>& channel, const char* sound) {
  // A new sound takes the handle; the one playing runs on.
  channel = sounds.play(sound);
}

// ---------------------------------------------------------------- set-up and cleanup

void M203All::setUp() {
  stop();
  sounds.create({kTouchSlide, kReleaseButton, kCrackOpen, kFullOpen, kFullClose, kGrenadeInsert, kSafety, kFire,
                 kExplosion, kDryFire});
  shottySoundChannel.reset();
  shottySoundChannel2.reset();

  firingMode = "safe";
  actionReleaseEngaged = true;
  canPlaySlideSound = launcherHasFired = tubeAndGrenadeMated = false;

  // Geometry is read from the parts as they stand, so the launcher must be closed here. With the
  // grip at 100 and the tube at 150, tubeOffset is 50, and a grip at 300 later puts the tube at
  // 350.
  actionClosedX = mc_Grip->x;
  actionTravelX = kTravel;
  actionOpenX = actionClosedX + actionTravelX;
  tubeClosedX = mc_Tube->x;
  tubeOpenX = tubeClosedX + actionTravelX;
  tubeOffset = tubeClosedX - actionClosedX;
  shellLoadedX = mc_ChamberRound->x;
  shellLoadedY = mc_ChamberRound->y;
  shellLoadedRotation = 0;
  shellOffset = shellLoadedX - actionClosedX;
  safetyHitBoxX = mc_Safety_Hitbox->x;
  safetyHitBoxSafetyOffX = safetyHitBoxX + 60;
  smokeStagingX = mc_BarrellSmokePuff->x;
  // Zero height keeps the drag on a horizontal line; the width ends it at the closed and open
  // positions.
  mcBoundsShottyAction = platform::Rect::of(actionClosedX, 85.65, actionTravelX, 0);
  grenadeEjectPoint = actionClosedX + 460;
  mc_BarrellSmokePuff->stop();
  mc_BarrellSmokePuff->visible = false;
  mc_Round_In_Flight->visible = false;
  mc_Release->gotoAndStop("closed");

  // Kept apart from the drag handler, which also runs on moves, so one touch gives one grab sound.
  listen(mc_Tube_Hitbox, TE::TOUCH_BEGIN, "fl_PlaySlideGrabSound",
         [](M203All& m, platform::Event&) { m.playOn(m.shottySoundChannel2, kTouchSlide); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_MOVE})
    listen(mc_Tube_Hitbox, type, "fl_ClickToDragAction",
           [](M203All& m, TouchEvent& e) { m.fl_ClickToDragAction(e); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_Tube_Hitbox, type, "fl_ReleaseToReleaseAction",
           [](M203All& m, TouchEvent& e) { m.fl_ReleaseToReleaseAction(e); });
  listen(mc_Release_Hitbox, TE::TOUCH_BEGIN, "fl_TapToOpenTube",
         [](M203All& m, platform::Event&) { m.fl_TapToOpenTube(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_Release_Hitbox, type, "fl_ReleaseToFreeTubeRelease",
           [](M203All& m, platform::Event&) { m.mc_Release->gotoAndStop("closed"); });
  listen(mc_Safety_Hitbox, TE::TOUCH_BEGIN, "fl_TapToSwitchSafety",
         [](M203All& m, platform::Event&) { m.fl_TapToSwitchSafety(); });
  listen(mc_Trigger_Hitbox, TE::TOUCH_BEGIN, "fl_TapToFireGL", [](M203All& m, platform::Event&) { m.fl_TapToFireGL(); });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT, TE::TOUCH_ROLL_OUT})
    listen(mc_Trigger_Hitbox, type, "fl_TapToReleaseTrigger",
           [](M203All& m, platform::Event&) { m.fl_TapToReleaseTrigger(); });
  boltTimer = scope_.every(updateInterval, 0, "updateControls", [this] { monitorBoltActivity(); });
  listen(mc_ChamberRound, TE::TOUCH_BEGIN, "fl_LoadGrenadeIntoChamber",
         [](M203All& m, platform::Event&) { m.fl_LoadGrenadeIntoChamber(); });
  live_ = true;
}

void M203All::killAllEventMonitorsAccessory() {
  scope_.clear();
  // The timer is null if cleanup comes before set-up. Clearing live_ below keeps later calls such
  // as closeTubeAutoReload from starting it again.
  if (boltTimer) boltTimer->stop();
  stopGripDrag();
  live_ = false;
}

void M203All::releaseHeldControls() {
  if (!gripTouch_) return;
  // A last pass lines the tube up with the grip before the drag and the timer end.
  monitorBoltActivity();
  stopGripDrag();
  boltTimer->stop();
}

void M203All::stopGripDrag() {
  if (!gripTouch_) return;
  mc_Grip->stopTouchDrag(*gripTouch_);
  gripTouch_.reset();
}

// ---------------------------------------------------------------- host's calls

void M203All::closeTubeAutoReload() {
  // The timer must run during the tween: the follow pass carries the mated grenade along, plays
  // the closing sound and latches the release.
  if (live_) boltTimer->start();
  scope_.tweens().to(mc_Grip, 0.4, {{"x", actionClosedX}}, {.onComplete = [this] { boltTimer->stop(); }});
  scope_.tweens().to(mc_Tube, 0.4, {{"x", tubeClosedX}});
  mc_Release_Hitbox->visible = true;
}

void M203All::unloadGrenadeLauncher() {
  launcherHasFired = true;
  auto& g = *mc_ChamberRound;
  g.x = shellOffScreenX;
  g.y = shellOffScreenY;
  g.alpha = 0;
  g.visible = false;
}

// ---------------------------------------------------------------- the follow pass

void M203All::monitorBoltActivity() {
  auto& grip = *mc_Grip;
  auto& grenade = *mc_ChamberRound;
  mc_Tube->x = grip.x + tubeOffset;
  // A mated round rides with the tube; an unmated one stays at the breech as the tube opens, which
  // lets the next test throw it out. With the grip closed at 100, a live round goes from 560 on, a
  // spent one from 350.
  if (!launcherHasFired && tubeAndGrenadeMated) grenade.x = grip.x + shellOffset;
  if (grip.x >= grenadeEjectPoint && grenade.y <= shellLoadedY + 5 && !tubeAndGrenadeMated) throwOutGrenade();
  // Set between the ends and cleared on reaching either, so a grip resting at an end acts once.
  // Closed at 100, the grip arms the flag past 120 and is caught again at 120 or less.
  if (grip.x > actionClosedX + 20 && grip.x < actionOpenX - 20) canPlaySlideSound = true;
  if (grip.x >= actionOpenX - 20 && canPlaySlideSound) {
    playOn(shottySoundChannel, kFullOpen);
    canPlaySlideSound = false;
    if (grenade.y > shellLoadedY + 10 && !grenade.visible) resetUnloadedShell();
  }
  if (grip.x <= actionClosedX + 20 && canPlaySlideSound) {
    playOn(shottySoundChannel, kFullClose);
    canPlaySlideSound = false;
    boltTimer->stop();
    // With the timer stopped, the completion runs a final pass to bring the tube to rest. That
    // pass can't enter this branch again, because canPlaySlideSound is already false.
    scope_.tweens().to(mc_Grip, 0.1, {{"x", actionClosedX}}, {.onComplete = [this] { monitorBoltActivity(); }});
    mc_Release_Hitbox->visible = true;
    // Has to come before tubeAndGrenadeMated is cleared. The final pass no longer moves an unmated
    // round, which could otherwise rest up to 20 out of place.
    if (tubeAndGrenadeMated) scope_.tweens().to(mc_ChamberRound, 0.1, {{"x", shellLoadedX}});
    actionReleaseEngaged = true;
    // With shellLoadedY at 50, a y up to 55 is a round in the breech, left behind at the next
    // opening; above 60 it is outside and is put away. Between the two, nothing is changed.
    if (grenade.y <= shellLoadedY + 5) tubeAndGrenadeMated = false;
    if (grenade.y > shellLoadedY + 10) holsterShell();
  }
}

// Once the round is more than 5 past shellLoadedY the pass stops matching, so the last tween
// started can run out and call resetUnloadedShell.
void M203All::throwOutGrenade() {
  // Started again by every pass that still finds the grenade at the breech.
  scope_.tweens().to(mc_ChamberRound, 0.5,
                     {{"x", shellLoadedX + 80}, {"y", shellOffScreenY}, {"rotation", 120}, {"alpha", 0}},
                     {.ease = Ease::QuadIn, .onComplete = [this] { resetUnloadedShell(); }});
}

// Replaces an ejected or absent round with a live one at the staging place. If the grip has left
// the open end the round stays hidden, which is the state monitorBoltActivity looks for at the
// next opening.
void M203All::resetUnloadedShell() {
  auto& grenade = *mc_ChamberRound;
  grenade.visible = false;
  if (mc_Grip->x < actionOpenX - 20) return;  // comes up the next time the grip reaches the open end
  grenade.visible = true;
  grenade.x = shellOffScreenX;
  grenade.y = shellOffScreenY;
  grenade.setRotation(shellOffScreenRotation);
  grenade.alpha = 0;
  grenade.gotoAndStop(kLiveRound);
  launcherHasFired = false;
  scope_.tweens().to(mc_ChamberRound, 0.5,
                     {{"x", shellStagingX}, {"y", shellStagingY}, {"rotation", shellStagingRotation}, {"alpha", 1}});
  grenadeEjectPoint = actionClosedX + 460;
  // The 0.6 s delay lets the 0.5 s staging tween finish before loading starts.
  if (hostAutoReload()) callLater(0.6, [this] { tweenGrenadeIntoChamberPart1(); }, {this, "tweenGrenadeIntoChamberPart1"});
}

// The round must end up invisible, or the next opening would not stage it again.
void M203All::holsterShell() {
  scope_.tweens().to(mc_ChamberRound, 0.3,
                     {{"x", shellOffScreenX},
                      {"y", shellOffScreenY},
                      {"rotation", shellOffScreenRotation},
                      {"alpha", 0}},
                     {.onComplete = [this] { mc_ChamberRound->visible = false; }});
}

// ---------------------------------------------------------------- loading

void M203All::tweenGrenadeIntoChamberPart1() {
  // An unmated round at breech height with the grip open is just what the follow pass throws out,
  // so the passes rest until Part2 mates it. Hiding the tube's hitbox below keeps a drag from
  // starting them again.
  boltTimer->stop();
  scope_.tweens().to(mc_ChamberRound, 0.2,
                     {{"x", shellLoadedX}, {"y", shellLoadedY}, {"rotation", shellLoadedRotation}, {"alpha", 1}},
                     {.onComplete = [this] { tweenGrenadeIntoChamberPart2(); }});
  mc_Tube_Hitbox->visible = false;
  playOn(shottySoundChannel2, kGrenadeInsert);
}

void M203All::tweenGrenadeIntoChamberPart2() {
  scope_.tweens().to(mc_ChamberRound, 0.2, {{"x", mc_Grip->x + shellOffset}},
                     {.onComplete = [this] { tubeAndGrenadeMated = true; }});
  // The delays follow the 0.2 s slide: the hitbox returns at 0.21 and automatic closing starts at
  // 0.3, both timed for after the round is mated.
  callLater(0.21, [this] { mc_Tube_Hitbox->visible = true; }, {this, "setTubeHitBoxVisible"});
  if (hostAutoReload()) callLater(0.3, [this] { closeTubeAutoReload(); }, {this, "closeTubeAutoReload"});
}

// ---------------------------------------------------------------- touches

void M203All::fl_ClickToDragAction(const TouchEvent& e) {
  if (hostAutoReload()) return;
  if (actionReleaseEngaged) {
    // The tube latched at the closed end: this finger's drag is over.
    if (gripTouch_ == e.touchPointID) stopGripDrag();
    return;
  }
  // A tween still running, such as the crack-open one, would pull the parts against the finger.
  tweens().killTweensOf(mc_Grip.get());
  tweens().killTweensOf(mc_Tube.get());
  mc_Grip->startTouchDrag(e.touchPointID, false, mcBoundsShottyAction);
  gripTouch_ = e.touchPointID;
  monitorBoltActivity();
  if (live_) boltTimer->start();
}

void M203All::fl_ReleaseToReleaseAction(const TouchEvent& e) {
  if (hostAutoReload()) return;
  // Runs before the drag and timer end, so an armed grip let go 15 from the closed end still snaps
  // shut and latches.
  monitorBoltActivity();
  mc_Grip->stopTouchDrag(e.touchPointID);
  if (gripTouch_ == e.touchPointID) gripTouch_.reset();
  boltTimer->stop();
}

void M203All::fl_TapToOpenTube() {
  playOn(shottySoundChannel2, kReleaseButton);
  mc_Release->gotoAndStop("open");
  bool automatic = hostAutoReload();
  if (!automatic && mc_Grip->x <= actionClosedX + 5 && actionReleaseEngaged) {
    if (live_) boltTimer->start();
    // Moving 80 takes the grip beyond the 20 that counts as closed, so the follow pass can arm the
    // closing step for the slide home.
    scope_.tweens().to(mc_Grip, 0.2, {{"x", actionClosedX + 80}});
    scope_.tweens().to(mc_Tube, 0.2, {{"x", tubeClosedX + 80}});
    actionReleaseEngaged = false;
    playOn(shottySoundChannel2, kCrackOpen);
    mc_Release_Hitbox->visible = false;
  } else if (automatic) {
    if (live_) boltTimer->start();
    scope_.tweens().to(mc_Grip, 0.4, {{"x", actionOpenX}});
    scope_.tweens().to(mc_Tube, 0.4, {{"x", tubeOpenX}});
    // The automatic opening unlatches too: with automatic reload switched off
    // before the tube shuts, the grip can still be slid home by hand.
    actionReleaseEngaged = false;
    mc_Release_Hitbox->visible = false;
  }
}

void M203All::fl_TapToSwitchSafety() {
  playOn(shottySoundChannel2, kSafety);
  bool toFire = firingMode == "safe";
  firingMode = toFire ? "semi" : "safe";
  mc_Safety_Hitbox->x = toFire ? safetyHitBoxSafetyOffX : safetyHitBoxX;
  scope_.tweens().to(mc_Safety, 0.4, {{"rotation", toFire ? -75.0 : 0.0}});
}

void M203All::fl_LoadGrenadeIntoChamber() {
  if (!tubeAndGrenadeMated && mc_Grip->x >= actionOpenX - 40) tweenGrenadeIntoChamberPart1();
}

void M203All::fl_TapToFireGL() {
  bool safe = firingMode == "safe";
  if (!safe) scope_.tweens().to(mc_Trigger, 0.2, {{"rotation", 15}});
  const auto& grenade = *mc_ChamberRound;
  // Needs a live round seated in a closed breech; a spent round, an open tube or the safety gives
  // the dry-fire sound instead.
  bool canFire = !safe && grenade.currentFrameLabel() == kLiveRound && mc_Grip->x <= actionClosedX + 10 &&
                 grenade.x <= shellLoadedX + 10 && grenade.y <= shellLoadedY + 5;
  if (!canFire) {
    playOn(shottySoundChannel2, kDryFire);
    return;
  }
  auto* h = host();
  // Without a host the launcher still fires, but with no recoil or smoke. With stageGunX 300 and
  // recoilDistance 20, the slot is driven to 300 - 24 = 276.
  if (h) {
    auto pose = h->recoilPose();
    if (pose.slot) {
      // The return is the host's: its scope runs it only while the host lives.
      scope_.tweens().to(pose.slot, 0.1,
                         {{"x", pose.stageGunX - 1.2 * pose.recoilDistance}, {"rotation", pose.recoilRotation}},
                         {.onComplete = h->scope().guard([h] { h->forwardRecoil(); })});
    }
  }
  launcherHasFired = true;
  playOn(shottySoundChannel2, kFire);
  callLater(0.6, [this] { playOn(shottySoundChannel2, kExplosion); }, {this, "playExplosionSound"});
  if (h) {
    h->stopBarrelSmokeAnimation();
    callLater(1.1, h->scope().guard([h] { h->stopBarrelSmokeAnimation(); }), {this, "stopBarrelSmokeAnimation"});
    if (h->simulateSmokeEffects) puffSmoke();
  }
  mc_ChamberRound->gotoAndStop(kSpentRound);
  grenadeEjectPoint = actionClosedX + 250;
  mc_Round_In_Flight->visible = true;
  callLater(0.05, [this] { mc_Round_In_Flight->visible = false; }, {this, "hideGrenadeInFlight"});
}

void M203All::puffSmoke() {
  auto& puff = *mc_BarrellSmokePuff;
  puff.gotoAndPlay("start");
  puff.visible = true;
  puff.alpha = 0.5;
  // The outer completion keeps a copy of this lambda, since it runs after puffSmoke has returned.
  auto resetAndHideSmoke = [this] {
    mc_BarrellSmokePuff->visible = false;
    mc_BarrellSmokePuff->x = smokeStagingX;
  };
  scope_.tweens().to(mc_BarrellSmokePuff, 0.3, {{"x", smokeStagingX + 30}, {"alpha", 1}},
                     {.ease = Ease::Linear, .onComplete = [this, resetAndHideSmoke] {
                       scope_.tweens().to(mc_BarrellSmokePuff, 0.3, {{"x", smokeStagingX + 60}, {"alpha", 0}},
                                          {.ease = Ease::Linear, .onComplete = resetAndHideSmoke});
                     }});
}

// Also runs after a press on safe, where the trigger never turned and simply stays at 0.
void M203All::fl_TapToReleaseTrigger() { scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}}); }

}  // namespace tarvels::weapons
