/*
 * Moves the magazine between its seat and its staging pose and decides when a press, swipe or
 * shake may start such a move. Those inputs call the clip's unloadMagazine() or reloadMagazine();
 * dropOut(), lyingOut(), seatIn() and seated() are the stages of the trip and keep
 * magazineIsAnimating and magazineInGun up to date. measure() must come before any run, which
 * reads the poses from the clip, and bind() before dropOut(), which arms the readers.
 */
#include "magazine_cycle.hpp"

#include "platform/core/runtime.hpp"
#include "round_frames.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

// The magazine's tweens are the clip's own work (its scope names the clip as
// their owner), so they end with the clip's cleanup, not with unbind().
MagazineCycle::MagazineCycle(WeaponClip& clip) : clip_(clip), scope_(&clip) {}

// Call this while the magazine sits in its seat, because its present pose is taken as the seated
// one.
void MagazineCycle::measure(double stagingX, double stagingY, std::optional<double> stagingRotation) {
  auto& c = clip_;
  c.magazineInitialX = parts.magazine->x;
  c.magazineInitialY = parts.magazine->y;
  c.magazineInitialRotation = parts.magazine->rotation();
  c.magazineStagingX = stagingX;
  c.magazineStagingY = stagingY;
  c.magazineStagingRotation = stagingRotation.value_or(c.magazineInitialRotation);
}

void MagazineCycle::bind(std::string releaseSound, AccelerometerPair& accelerometer, Hooks hooks) {
  releaseSound_ = std::move(releaseSound);
  accelerometer_ = &accelerometer;
  hooks_ = std::move(hooks);
  using platform::TouchEvent;
  scope_.listen(parts.releaseArea, TE::TOUCH_BEGIN, "fl_ReloadMagazine", [this] { fl_ReloadMagazine(); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    scope_.listen<TouchEvent>(parts.wipeArea, type, "fl_RegisterInitialMagTouch",
                              [this](TouchEvent& e) { fl_RegisterInitialMagTouch(e); });
  if (swipe.liftForgets)
    for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
      scope_.listen(parts.wipeArea, type, "fl_ResetInitialMagTouch", [this] { fl_ResetInitialMagTouch(); });
  scope_.listen<TouchEvent>(parts.wipeArea, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
                            [this](TouchEvent& e) { fl_FingerMovesUpOnMagazine(e); });
  // A hook given here replaces the shake test altogether, so it has to seat the magazine itself.
  auto onReading = hooks_.onReading ? hooks_.onReading : [this] { seatOnShake(); };
  accelerometer.create(clip_.runtime().clock, clip_.accelerometerSource(), scope_.guard(std::move(onReading)));
}

void MagazineCycle::unbind() {
  scope_.clear();
  if (accelerometer_) accelerometer_->removeListeners();
}

// Both flags are needed: by default a dropping magazine still counts as in the gun, but with
// outFromDrop only the animation flag keeps it from being seated in mid-fall.
bool MagazineCycle::canSeat() const { return !clip_.magazineInGun && !clip_.magazineIsAnimating; }

void MagazineCycle::seatOnShake() {
  if (accelerometer_->shaken() && canSeat() && clip_.useAccelerometer) clip_.reloadMagazine();
}

void MagazineCycle::fl_ReloadMagazine() {
  // The sound answers every press, even one during a run, when neither branch below applies.
  clip_.playOnMain(releaseSound_);
  if (clip_.magazineInGun && !clip_.magazineIsAnimating) {
    clip_.unloadMagazine();
    if (hooks_.releaseDropped) hooks_.releaseDropped();
  } else if (canSeat()) {
    clip_.reloadMagazine();
  }
}

// With legs, their own times rule and time is ignored. For example, a leg to A at 0 for 0.2 s and
// a poseless leg at 0.2 for 0.3 s pass A and reach end after 0.5 s.
void MagazineCycle::run(const std::vector<Leg>& legs, double time, Pose end, std::function<void()> done) {
  auto pose = [](const Pose& p) -> platform::TweenProps {
    return {{"x", p.x}, {"y", p.y}, {"rotation", p.rotation}};
  };
  if (legs.empty()) {
    clip_.scope().tweens().to(parts.magazine, time, pose(end), {.onComplete = std::move(done)});
    return;
  }
  platform::Timeline tl;
  for (const Leg& leg : legs)
    tl.to(parts.magazine, leg.time, pose(leg.to.value_or(end)), leg.at, leg.ease);
  clip_.scope().tweens().play(std::move(tl), {.onComplete = std::move(done)});
}

void MagazineCycle::toStaging(double time, std::function<void()> done) {
  const auto& c = clip_;
  run(path.out, time, {c.magazineStagingX, c.magazineStagingY, c.magazineStagingRotation}, std::move(done));
}

void MagazineCycle::toSeat(double time, std::function<void()> done) {
  const auto& c = clip_;
  run(path.in, time, {c.magazineInitialX, c.magazineInitialY, c.magazineInitialRotation}, std::move(done));
}

void MagazineCycle::dropOut(std::function<void()> onOut) {
  if (outFromDrop) clip_.magazineInGun = false;
  accelerometer_->arm();
  toStaging(dropTime, std::move(onOut));
  if (parts.seeThrough) {
    // By default the last seat's fade waits 0.5 s but the seat takes 0.35 s, so a drop at 0.4 s
    // would otherwise meet a fade to full alpha 0.1 s later.
    if (dropEndsSeeThroughFade) clip_.tweens().killTweensOf(parts.seeThrough.get());
    clip_.scope().tweens().to(parts.seeThrough, 0.15, {{"alpha", seeThroughOutAlpha}});
  }
  clip_.magazineIsAnimating = true;
}

void MagazineCycle::lyingOut(bool showsTopRound) {
  if (parts.wipeArea != parts.magazine) parts.wipeArea->visible = true;
  // Cleared before the automatic reload, since a seatIn() begun there raises it again and must
  // keep it raised.
  clip_.magazineIsAnimating = false;
  if (showsTopRound) parts.topRound->visible = true;
  if (clip_.chamberShowsNextRound()) clip_.mc_ChamberRound->gotoAndStop(kLiveRound);
  if (clip_.autoReload) clip_.reloadMagazine();
  clip_.magazineInGun = false;
}

void MagazineCycle::seatIn(std::function<void()> onIn) {
  auto& c = clip_;
  if (parts.wipeArea != parts.magazine) parts.wipeArea->visible = false;
  toSeat(seatTime, std::move(onIn));
  if (parts.seeThrough) c.scope().tweens().to(parts.seeThrough, 0.4, {{"alpha", 1}}, {.delay = seeThroughInDelay});
  clip_.magazineIsAnimating = true;
  if (c.chamberShowsNextRound()) c.mc_ChamberRound->gotoAndStop(kLiveRound);
}

void MagazineCycle::seated(bool idleReaders) {
  if (idleReaders) accelerometer_->idle();
  clip_.magazineIsAnimating = false;
  // Added rather than set, so a round still counted is kept: 1 left plus a capacity of 7 makes 8.
  clip_.bulletCount += clip_.magazineCapacity;
  clip_.magazineInGun = true;
}

double MagazineCycle::alongSwipe(const platform::TouchEvent& e) const {
  // Stage y grows downwards, so it is negated to make an upward swipe increase the value.
  return swipe.axis == Swipe::Axis::MagazineX ? e.localIn(*parts.magazine).x : -e.stageY;
}

bool MagazineCycle::nearStaging() const {
  const double y = parts.magazine->y, staging = clip_.magazineStagingY;
  // The window bounds one side only: with staging at 400 and a window of 30, y 380 passes and 360
  // does not, while anything below 400 passes too. seatBelow mirrors this.
  return swipe.seatBelow ? y < staging + swipe.window : y > staging - swipe.window;
}

// Stores the value to be passed, not the start itself: a finger down at stage y 500 gives -500 +
// 100 = -400, so the swipe counts once y is less than 400. The reset comes first so that a start
// which is not recorded leaves no old threshold behind.
void MagazineCycle::fl_RegisterInitialMagTouch(const platform::TouchEvent& e) {
  initialMagFingerLocation.reset();
  if (!swipe.recordsOnlyOut || !clip_.magazineInGun) initialMagFingerLocation = alongSwipe(e) + swipe.distance;
}

void MagazineCycle::fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e) {
  const bool free = swipe.onlyOut ? canSeat() : !clip_.magazineIsAnimating;
  if (initialMagFingerLocation && alongSwipe(e) > *initialMagFingerLocation && free && nearStaging()) {
    clip_.reloadMagazine();
    // Without this the same finger, still moving, could seat the magazine again after the next
    // drop.
    if (swipe.seatForgets) initialMagFingerLocation.reset();
  }
}

}  // namespace tarvels::weapons
