/*
 * Builds the revolver's parts, sets up its state and listeners, and runs the crane animation,
 * hammer, trigger, shot, cleanup and status icons. Cocking, or an uncocked trigger pull, advances
 * currentRoundActive; when the trigger tween ends, fireRevolver looks up that chamber in
 * bulletArray and fires if its round is live and seated. A round's state lives in its clip, the
 * frame telling live from spent and x telling seated from parked. setUp must therefore record the
 * rest positions before it unloads the rounds, and before the hammer and trigger code uses them.
 */
#include "revolver_all.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"
#include "revolver_sounds.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace RS = revolver_sounds;


// Only looks up the parts and builds the effects profile from the row; positions are read later,
// in setUp. A dotted path reaches a part nested inside another.
RevolverAll::RevolverAll(platform::Runtime& rt, const WeaponRow& row)
    : WeaponClip(rt, kClassName), effects(FiringEffects::profileOf(row)) {
  using platform::MovieClip;
  revolver_Body = part<MovieClip>("revolver_Body");
  revolver_Handle = part<MovieClip>("revolver_Handle");
  revolver_ArmAndCylinder = part<MovieClip>("revolver_ArmAndCylinder");
  revolver_FlipArm = part<MovieClip>("revolver_ArmAndCylinder.revolver_FlipArm");
  revolver_Cylinder_All = part<MovieClip>("revolver_ArmAndCylinder.revolver_Cylinder_All");
  revolver_EjectorRod = part<MovieClip>("revolver_ArmAndCylinder.revolver_EjectorRod");
  revolver_Cylinder_Hit = part("revolver_Cylinder_Hit");
  revolver_ReloadButton = part("revolver_ReloadButton");
  revolver_Hammer = part<MovieClip>("revolver_Hammer");
  revolver_Hammer_Hit = part("revolver_Hammer_Hit");
  revolver_Trigger = part<MovieClip>("revolver_Trigger");
  revolver_Trigger_Hit = part("revolver_Trigger_Hit");
  revolver_Speed_All = part<MovieClip>("revolver_Speed_All");
  revolver_Speed_Body = part<MovieClip>("revolver_Speed_All.revolver_Speed_Body");
  revolver_Speed_Push = part<MovieClip>("revolver_Speed_All.revolver_Speed_Push");
  revolver_Speed_Btn_All = part<MovieClip>("revolver_Speed_All.revolver_Speed_Btn_All");
  // The clip names count from 1 while the array counts from 0: index 0 holds the clip ending in
  // "_01".
  for (int i = 0; i < 6; ++i)
    revolver_SL_Bullets[static_cast<std::size_t>(i)] =
        part<MovieClip>("revolver_Speed_All.revolver_SL_Bullet_0" + std::to_string(i + 1));
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
}

// Overwrites the caller's channel handle with the new sound's; the sound played there before is
// not stopped here.
void RevolverAll::playOn(std::shared_ptr<platform::SoundChannel>& channel, const std::string& sound) {
  channel = sounds.play(sound);
}

// ---------------------------------------------------------------- set-up

void RevolverAll::setUp() {
  sounds.create(RS::all());
  stop();

  // The position in bulletArray is the chamber number used by currentRoundActive, so the rounds
  // must be added in the order 01 to 06.
  for (int i = 0; i < 6; ++i) {
    auto round = revolver_ArmAndCylinder->part<platform::MovieClip>("revolver_Bullet_0" + std::to_string(i + 1));
    round->stop();
    round->visible = false;
    bulletArray.push_back(round);
  }

  initialReloadX = revolver_ReloadButton->x;
  initialHammerRotation = revolver_Hammer->rotation();
  initialHammerX = revolver_Hammer->x;
  initialTriggerRotation = revolver_Trigger->rotation();
  initialEjectorX = kEjectorRestX;
  // Must be read before unloadRevolver below moves the rounds to -1000: roundsSeated compares
  // against this value, and a parked x recorded here would make an unloaded cylinder count as
  // seated.
  initialBulletX = bulletArray[0]->x;
  initialSpeedLoaderX = revolver_Speed_All->x;
  originalSLPushX = revolver_Speed_Push->x;
  // The rod's span from pushed to rest: x from -570 to -440, so 130 wide, with no height and hence
  // no vertical play.
  mcBounds1911Slide = platform::Rect::of(kEjectorPushedX, kRodDragY, kEjectorRestX - kEjectorPushedX, 0);

  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_FireBurst->visible = false;
  revolver_Cylinder_Hit->visible = false;
  revolver_Speed_All->visible = false;
  revolver_Speed_All->alpha = 0;
  setSpeedLoaderTouchable(false);
  mc_BarrelSmoke->stop();
  revolver_Speed_Btn_All->gotoAndStop(1);
  for (auto& r : revolver_SL_Bullets) r->gotoAndStop(1);

  isCocked = false;
  cylinderIsOpen = false;
  roundsNotEjected = true;
  unlimitedAmmo = false;
  autoReload = false;
  enableCameraFlash = false;
  useAccelerometer = true;
  simulateSmokeEffects = true;
  useAllRounds = true;
  currentRoundActive = 0;
  effects.stageGunRotation = 0;
  effects.smokeScaleY = 1;
  effects.barrelSmokeFPS = 0.05;
  unloadRevolver();

  // The crane's frame actions, and the pose of the swinging cylinder on each frame.
  revolver_ArmAndCylinder->stop();
  // The closed heights are taken before any pose is applied, because poseCrane adds its offset to
  // them on every frame and would otherwise start from a shifted base.
  craneRestY_.cylinder = revolver_Cylinder_All->y;
  craneRestY_.arm = revolver_FlipArm->y;
  auto pose = whileAlive(&RevolverAll::poseCrane);
  for (int f = 1; f <= revolver_ArmAndCylinder->totalFrames(); ++f)
    revolver_ArmAndCylinder->addFrameScript(f, [pose, f] { pose(f); });
  // The free-spin runs come to rest on a chamber step.
  int frames = revolver_Cylinder_All->totalFrames();
  // Each run ends on the frame before the next label, or on the clip's last frame. If speed3 began
  // at frame 20, the script for speed2 would sit on 19, keeping that run from playing on into
  // speed3. A label that is not found is skipped.
  for (auto [label, next] : {std::pair{"speed2", "speed3"}, std::pair{"speed3", ""}}) {
    int start = revolver_Cylinder_All->frameOfLabel(label);
    if (start == 0) continue;
    int end = next[0] ? revolver_Cylinder_All->frameOfLabel(next) - 1 : frames;
    if (end < start) continue;
    // The script is held by the cylinder clip itself; a shared pointer in it would form a cycle
    // and keep the clip alive.
    std::weak_ptr<platform::MovieClip> wc = revolver_Cylinder_All;
    revolver_Cylinder_All->addFrameScript(end, [wc] {
      if (auto cyl = wc.lock()) cyl->gotoAndStop(1);
    });
  }
  revolver_Cylinder_All->gotoAndStop(1);

  listen(self(), platform::DisplayEvents::ENTER_FRAME, "monitorLiveCylinderEvents",
                 [](RevolverAll& r, platform::Event&) { r.monitorLiveCylinderEvents(); });
  listen(revolver_ReloadButton, TE::TOUCH_BEGIN, "fl_Rev_OpenClose",
                 [](RevolverAll& r, platform::Event&) { r.fl_Rev_OpenClose(); });
  listen(revolver_Hammer_Hit, TE::TOUCH_BEGIN, "fl_Rev_CockHammer",
                 [](RevolverAll& r, platform::Event&) { r.fl_Rev_CockHammer(); });
  listen(revolver_Trigger_Hit, TE::TOUCH_BEGIN, "fl_Rev_Fire",
                 [](RevolverAll& r, platform::Event&) { r.fl_Rev_Fire(); });
  listen(revolver_Speed_Body, TE::TOUCH_BEGIN, "fl_ClickToLoadSL",
                 [](RevolverAll& r, platform::Event&) { r.fl_ClickToLoadSL(); });
  listen(revolver_Speed_Push, TE::TOUCH_BEGIN, "fl_ClickToLoadSL",
                 [](RevolverAll& r, platform::Event&) { r.fl_ClickToLoadSL(); });
  listen(revolver_EjectorRod, TE::TOUCH_BEGIN, "fl_ClickToDragEjectorRod",
                 [](RevolverAll& r, TouchEvent& e) { r.fl_ClickToDragEjectorRod(e); });
  // A finger that slides off the rod counts as a release too, since its lift may then happen
  // outside the rod.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(revolver_EjectorRod, type, "fl_ReleaseDragEjectorRod",
                   [](RevolverAll& r, platform::Event&) { r.fl_ReleaseDragEjectorRod(); });
  listen(revolver_Speed_Btn_All, TE::TOUCH_BEGIN, "fl_switchTo1Round",
                 [](RevolverAll& r, platform::Event&) { r.fl_switchTo1Round(); });
  listen(revolver_Cylinder_Hit, TE::TOUCH_BEGIN, "fl_CylinderTouchBegin",
                 [](RevolverAll& r, TouchEvent& e) { r.fl_CylinderTouchBegin(e); });
}

// The strings are not tied to the members by the compiler: renaming a member breaks the pointer
// visibly, but leaves its string unchanged.
PuppetOffers RevolverAll::puppetOffers() {
  return OffersOf<RevolverAll>()
      .stored("initialEjectorX", &RevolverAll::initialEjectorX)
      .stored("initialSpeedLoaderX", &RevolverAll::initialSpeedLoaderX)
      .stored("initialHammerRotation", &RevolverAll::initialHammerRotation)
      .stored("initialHammerX", &RevolverAll::initialHammerX)
      .stored("initialTriggerRotation", &RevolverAll::initialTriggerRotation)
      .operation("TweenSLOffStage", &RevolverAll::TweenSLOffStage)
      .operation("showBullets", &RevolverAll::showBullets)
      .operation("resetAllInitialRounds", &RevolverAll::resetAllInitialRounds)
      .operation("showAllSLRounds", &RevolverAll::showAllSLRounds)
      .field("useAllRounds", &RevolverAll::useAllRounds);
}

// Marks all six rounds spent and parks them at x -1000, so both tests in fireRevolver fail until
// rounds are made live and put back at initialBulletX.
void RevolverAll::unloadRevolver() {
  for (auto& r : bulletArray) {
    r->gotoAndStop(2);
    r->x = -1000;
    r->visible = false;
  }
}

// Poses the swinging cylinder on crane frame f and runs the frame's action.
void RevolverAll::poseCrane(int f) {
  // The travel is -46.5 - (-237.5) = 191. Frames 2 to 7 swing out in sixths, 8 to 13 swing back,
  // and all others count as closed. On frame 4, out is 3/6, so cylinder and arm stand 95.5 beyond
  // their rest height and the cylinder's scaleY peaks at 1.06; at both ends of the swing it is 1.
  const double travel = kRodOpenY - kRodClosedY;
  double out = 0;  // 0 closed .. 1 fully swung out
  if (f >= 2 && f <= 7) out = (f - 1) / 6.0;
  else if (f >= 8 && f <= 13) out = (14 - f) / 6.0;
  revolver_Cylinder_All->y = craneRestY_.cylinder + travel * out;
  revolver_FlipArm->y = craneRestY_.arm + travel * out;
  // The crane swings towards the viewer: the cylinder looks a little larger on the way.
  double grow = 1 + 0.06 * std::sin(out * M_PI);
  revolver_Cylinder_All->scaleY = grow;

  // Frames 1 and 7 are the resting poses, closed and fully open. Frames 14 and 20 each finish a
  // run by jumping back to the closed frame 1.
  switch (f) {
    case 1:
      revolver_ArmAndCylinder->stop();
      break;
    case 7:
      revolver_ArmAndCylinder->stop();
      revolver_Cylinder_All->gotoAndStop(1);
      break;
    case 14:
    case 20:
      revolver_ArmAndCylinder->gotoAndStop(1);
      break;
    case 17:
      // The closed cylinder turns by one chamber.
      advanceDrawnCylinder();
      break;
    default:
      break;
  }
}

// Steps the picture only, through frames 1 to 6; from 6, or a later frame of a spin run, it
// returns to 1. The chamber that fires is currentRoundActive, which advances separately.
void RevolverAll::advanceDrawnCylinder() {
  int f = revolver_Cylinder_All->currentFrame();
  revolver_Cylinder_All->gotoAndStop(f >= 6 ? 1 : f + 1);
}

// ---------------------------------------------------------------- chambers

void RevolverAll::advanceCylinderToNextOpening() { currentRoundActive = (currentRoundActive + 1) % 6; }

// Scales the random number to a chamber from 0 to 5: 0.5 gives 3. The clamp covers a result of 6,
// which would index past the last round.
void RevolverAll::pickRandomActiveRound() {
  currentRoundActive = static_cast<int>(runtime().random.next() * 6);
  if (currentRoundActive > 5) currentRoundActive = 5;
}

// Counts by frame alone, so live rounds that are not seated are included.
int RevolverAll::liveRounds() const {
  int n = 0;
  for (auto& r : bulletArray) n += r->currentFrame() == 1 ? 1 : 0;
  return n;
}

// Checks the first round on behalf of all six and compares exactly, so code that seats the rounds
// must restore the recorded x itself, not a value near it. It is false before setUp has filled the
// array.
bool RevolverAll::roundsSeated() const { return !bulletArray.empty() && bulletArray[0]->x == initialBulletX; }

// ---------------------------------------------------------------- hammer and trigger

void RevolverAll::fl_Rev_CockHammer() {
  if (cylinderIsOpen) return;
  if (!isCocked) {
    playOn(revSoundChannel2, RS::revCockHandle);
    tweens().to(revolver_Hammer, 0.2, {{"rotation", initialHammerRotation - 30}, {"x", initialHammerX + 30}});
    tweens().to(revolver_Trigger, 0.2, {{"rotation", initialTriggerRotation + 20}});
    revolver_ArmAndCylinder->gotoAndPlay("spinCylinderAnimation");
    isCocked = true;
    // The chamber advances at cocking, wrapping from 5 to 0, and the trigger pull then leaves it
    // alone. Decocking does not step back: cock, decock, cock from chamber 2 ends on 4.
    advanceCylinderToNextOpening();
  } else {
    playOn(revSoundChannel2, RS::revDeCock);
    tweens().to(revolver_Hammer, 0.4, {{"rotation", initialHammerRotation}, {"x", initialHammerX}});
    tweens().to(revolver_Trigger, 0.4, {{"rotation", initialTriggerRotation}});
    isCocked = false;
  }
}

void RevolverAll::fl_Rev_Fire() {
  updateLeftFlipState();
  if (cylinderIsOpen) return;
  TweenOptions pulled;
  // The shot waits for the trigger tween to finish: 0.1 s for an uncocked pull, 0.01 s for a
  // cocked one. That tween runs through scope_, which cleanup clears.
  pulled.onComplete = [this] { fireRevolver(); };
  if (!isCocked) {
    playOn(revSoundChannel2, RS::revDryFireUnCocked);
    tweens().to(revolver_Hammer, 0.1, {{"rotation", initialHammerRotation - 30}, {"x", initialHammerX + 30}});
    scope_.tweens().to(revolver_Trigger, 0.1, {{"rotation", initialTriggerRotation + 30}}, pulled);
    revolver_ArmAndCylinder->gotoAndPlay("spinCylinderAnimation");
    // Double action has had no cocking to advance the chamber, so it happens here, before
    // fireRevolver reads it. From chamber 2, both ways of firing use 3.
    advanceCylinderToNextOpening();
  } else {
    playOn(revSoundChannel2, RS::revDryFireCocked);
    scope_.tweens().to(revolver_Trigger, 0.01, {{"rotation", initialTriggerRotation + 30}}, pulled);
  }
}

void RevolverAll::fireRevolver() {
  // Stops a trigger tween that completes after cleanup from starting sound and effects again.
  if (cleanedUp_) return;
  auto& round = bulletArray[static_cast<std::size_t>(currentRoundActive)];
  // A spent, empty or unseated chamber skips the shot, but the hammer and trigger below still
  // return to rest and the gun ends uncocked.
  if (round->currentFrame() == 1 && roundsSeated()) {
    effects.stopBarrelSmokeAnimation();
    playOn(revSoundChannel1, RS::revFire);
    SoundChannel1 = revSoundChannel1;
    // With unlimited ammo the round keeps frame 1 and stays live for the next turn of the
    // cylinder.
    if (!unlimitedAmmo) round->gotoAndStop(2);
    effects.shot(0);
    // The owner and name form the key by which cleanup cancels this call, so the string must match
    // the one in killAllEventMonitorsRevolver.
    callLater(0.075, [this] { hideAndRemoveMuzzleFlash(); }, {this, "hideAndRemoveMuzzleFlash"});
  }
  tweens().to(revolver_Hammer, 0.05, {{"rotation", initialHammerRotation}, {"x", initialHammerX}});
  tweens().to(revolver_Trigger, 0.05, {{"rotation", initialTriggerRotation}});
  isCocked = false;
}

void RevolverAll::hideAndRemoveMuzzleFlash() {
  mc_FireBurst->alpha = 0;
  mc_FireBurst->visible = false;
  mc_FireBurst->stop();
}

// ---------------------------------------------------------------- cleanup

void RevolverAll::killAllEventMonitorsRevolver() {
  effects.shutDown();
  scope_.clear();
  // No end position is passed, as no finger lift ended the gesture.
  endSpinGesture(std::nullopt);
  while (!watches_.empty()) endFlickWatch(watches_.back());
  // The clip may already be off the stage, in which case there is no drag to stop here.
  if (auto* st = stage()) st->stopDragsOf(revolver_EjectorRod.get());
  // Delayed calls are found by owner and name; a newly added named call needs an entry here, or
  // this loop will not cancel it.
  for (const char* n : {"hideAndRemoveMuzzleFlash", "tweenEjectorRod", "TweenSLOffStage",
                        "closeCylinderUnTween"})
    tweens().killDelayedCallsTo({this, n});
  cleanedUp_ = true;
}

// Copies the state into a plain snapshot. Before setUp the round array is empty, and the frames
// keep their default values.
RevolverView RevolverAll::view() const {
  RevolverView v;
  for (std::size_t i = 0; i < v.roundFrames.size() && i < bulletArray.size(); ++i)
    if (bulletArray[i]) v.roundFrames[i] = bulletArray[i]->currentFrame();
  v.currentRoundActive = currentRoundActive;
  v.cylinderIsOpen = cylinderIsOpen;
  v.useAllRounds = useAllRounds;
  return v;
}

StatusIcons RevolverAll::statusIcons(const StatusOptions& o) const {
  const auto v = view();
  IconStates s;
  if (v.useAllRounds) {
    // An index outside 0 to 5 falls back to chamber 0, so the array access stays in range.
    int idx = v.currentRoundActive >= 0 && v.currentRoundActive < 6 ? v.currentRoundActive : 0;
    s[2] = {v.roundFrames[static_cast<std::size_t>(idx)] == 1 ? 2 : 1, std::nullopt, true};
  } else {
    s[2].visible = false;
  }
  s[0] = readyIcon(!v.cylinderIsOpen);
  // Counts live rounds from the same snapshot as the other icons, so the three agree with each
  // other.
  int live = 0;
  for (int f : v.roundFrames) live += f == 1;
  s[1] = roundsIcon(live, o.unlimitedAmmo);
  return {s};
}

}  // namespace tarvels::weapons
