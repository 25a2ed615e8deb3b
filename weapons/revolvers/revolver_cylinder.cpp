// The revolver's reloading side: opening and closing, the finger spin, the
// ejector rod, the speed loader, its one-round mode and the automatic reload.
#include <cmath>

#include "platform/core/runtime.hpp"
#include "revolver_all.hpp"
#include "revolver_sounds.hpp"
#include "weapons/core/accelerometer_pair.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace RS = revolver_sounds;

namespace {

}  // namespace

// ---------------------------------------------------------------- open and close

void RevolverAll::fl_Rev_OpenClose() {
  playOn(revSoundChannel2, RS::revCylinderOpenButton);
  // While an automatic reload is on and the cylinder is open, a press gives just the click:
  // autoLoadSpeedLoader closes the cylinder at its end.
  if (!cylinderIsOpen) {
    openCylinder(true);
    if (autoReload) startOfAutoReloadFunction();
  } else if (!autoReload) {
    nudgeReloadButton(0.2);
    closeCylinderUnTween();
  }
}

// startOfAutoReloadFunction passes false, which leaves out the opening sound and the flick watch.
void RevolverAll::openCylinder(bool withSoundAndWatch) {
  if (withSoundAndWatch) {
    if (useAccelerometer) startFlickWatch();
    playOn(revSoundChannel2, RS::revOpenCylinder);
  }
  revolver_ArmAndCylinder->gotoAndPlay("openCylinderAnimation");
  nudgeReloadButton(0.1);
  TweenOptions o;
  o.onComplete = [this] { showBullets(); };
  scope_.tweens().to(revolver_EjectorRod, 0.2, {{"y", kRodOpenY}}, o);
  // Set at once, not when the rod tween ends, so that startOfAutoReloadFunction, called right
  // after this, does not open the cylinder a second time.
  cylinderIsOpen = true;
}

// The target is counted from the resting x, not from where the button is, so quick repeated
// presses cannot make it creep sideways.
void RevolverAll::nudgeReloadButton(double seconds) {
  TweenOptions o;
  o.onComplete = [this] { tweenReloadButtonBack(); };
  scope_.tweens().to(revolver_ReloadButton, seconds, {{"x", initialReloadX + 20}}, o);
}

void RevolverAll::tweenReloadButtonBack() {
  tweens().to(revolver_ReloadButton, 0.3, {{"x", initialReloadX}});
}

// Shared by the button, the upward finger stroke, the flick and the automatic reload.
void RevolverAll::closeCylinderUnTween() {
  if (revSoundChannel3) revSoundChannel3->stop();
  playOn(revSoundChannel2, RS::revCloseCylinder);
  // A finger may still hold the rod; the drag has to end before the tween below takes the rod
  // home.
  if (auto* st = stage()) st->stopDragsOf(revolver_EjectorRod.get());
  revolver_ArmAndCylinder->gotoAndPlay("closeCylinderAnimation");
  hideBullets();
  TweenSLOffStage();
  tweens().to(revolver_EjectorRod, 0.2, {{"y", kRodClosedY}, {"x", kEjectorRestX}});
  // From here monitorLiveCylinderEvents throws no more rounds, and a running flick watch ends
  // itself at its next reading.
  cylinderIsOpen = false;
  revolver_Cylinder_Hit->visible = false;
}

void RevolverAll::showBullets() {
  revolver_Cylinder_Hit->visible = true;
  if (useAllRounds) {
    if (cylinderIsOpen)
      for (auto& r : bulletArray) r->visible = true;
    return;
  }
  // One-round mode: the first chamber, and any other that still holds a live
  // round (loaded in all-rounds mode before the switch); empty chambers stay unseen.
  for (std::size_t i = 0; i < bulletArray.size(); ++i)
    bulletArray[i]->visible = i == 0 || bulletArray[i]->currentFrame() == 1;
}

void RevolverAll::hideBullets() {
  for (auto& r : bulletArray) r->visible = false;
}

// ---------------------------------------------------------------- rounds and rod, every frame

void RevolverAll::monitorLiveCylinderEvents() {
  // Rounds still in their chambers ride with the rod one for one: with the rod 30 short of its
  // rest x, each round is drawn 30 short of initialBulletX.
  double rodX = revolver_EjectorRod->x;
  if (roundsNotEjected)
    for (auto& r : bulletArray) r->x = initialBulletX + (rodX - kEjectorRestX);
  // Only an open cylinder throws its rounds out: the rod still on its way home
  // after a closing must not offer the loader beside the closed cylinder.
  if (rodX < kEjectPointX && cylinderIsOpen) {
    // Cleared first, so that the next frame no longer ties the rounds to the rod and the tweens of
    // ejectRounds own their x. Loading sets it again.
    roundsNotEjected = false;
    ejectRounds();
  }
}

// Runs on each frame that finds the rod past the eject point, so each round's flight is replaced
// by a new one from where the round is now. With random values of 0.5, a round takes 0.4 + 0.2 =
// 0.6 seconds and ends at rotation 0.
void RevolverAll::ejectRounds() {
  auto& random = runtime().random;
  for (auto& r : bulletArray) {
    tweens().killTweensOf(r.get());
    double t = 0.4 + 0.4 * random.next();
    double rot = -10 + 20 * random.next();
    tweens().to(r, t, {{"x", initialBulletX - 1000}, {"rotation", rot}, {"alpha", 0}},
                {.ease = Ease::Linear});
  }
  revolver_Speed_All->visible = true;
  showAllSLRounds();
  setSpeedLoaderTouchable(true);
  // In automatic mode autoLoadSpeedLoader brings the loader in itself, so no offer is made here.
  if (!autoReload) {
    // Issued anew every frame while the rod is held in: the loader waits for it.
    tweens().killTweensOf(revolver_Speed_All.get());
    tweens().to(revolver_Speed_All, 1, {{"x", initialSpeedLoaderX + 500}, {"alpha", 1}},
                {.delay = 0.5, .ease = Ease::CubicOut});
  }
  // The sound plays once per press of the rod, and only while the first round is less than 200
  // from its place: pressing the rod again after the rounds have flown stays silent.
  if (bulletArray[0]->x > initialBulletX - 200 && !ejectSoundHasPlayed) {
    playOn(revSoundChannel2, RS::revShellsSlideOutAndFall);
    ejectSoundHasPlayed = true;
  }
}

void RevolverAll::fl_ClickToDragEjectorRod(const TouchEvent& e) {
  ejectSoundHasPlayed = false;
  if (!autoReload) {
    if (cylinderIsOpen) {
      playOn(revSoundChannel2, RS::revEjectorRodBeingPress);
      revolver_EjectorRod->startTouchDrag(e.touchPointID, false, mcBounds1911Slide);
      ejectorRodReleased = false;
    }
    // Tested with the cylinder closed as well: frames past 6 are cut short and the drawing goes
    // back to its first frame, as fl_CylinderTouchBegin does.
    if (revolver_Cylinder_All->currentFrame() > 6) revolver_Cylinder_All->gotoAndStop(1);
  }
}

void RevolverAll::fl_ReleaseDragEjectorRod() {
  // During an automatic reload the rod is moved by tweens, which a lifted finger must not disturb.
  if (!cylinderIsOpen || autoReload) return;
  if (auto* st = stage()) st->stopDragsOf(revolver_EjectorRod.get());
  tweens().to(revolver_EjectorRod, 0.2, {{"x", kEjectorRestX}});
  // The flag is lowered when a drag starts and raised here, so a second release event for the same
  // press makes no sound.
  if (!ejectorRodReleased) {
    playOn(revSoundChannel2, RS::revEjectorRodBeingRelease);
    ejectorRodReleased = true;
  }
}

// ---------------------------------------------------------------- speed loader

void RevolverAll::setSpeedLoaderTouchable(bool on) {
  // The flag also gates fl_ClickToLoadSL and fl_switchTo1Round, so it must change together with
  // the two mouse switches.
  speedLoaderOnStage = on;
  revolver_Speed_All->mouseEnabled = on;
  revolver_Speed_All->mouseChildren = on;
}

void RevolverAll::fl_ClickToLoadSL() {
  if (!speedLoaderOnStage) return;
  playOn(revSoundChannel2, RS::revSpeedLoaderButtonPush);
  if (cylinderIsOpen && !autoReload) {
    playOn(revSoundChannel2, RS::revShellsSlideIn);
    TweenOptions o;
    o.ease = Ease::Linear;
    o.onComplete = [this] { hideAllSLRounds(); };
    scope_.tweens().to(revolver_Speed_All, 0.25, {{"x", kSpeedLoaderLoadX}}, o);
    // The rounds go back into the chambers at once, while the loader is still sliding in.
    // resetAllInitialRounds restores their place, resetAllCylinderRounds their frame, and the flag
    // then ties them to the rod again.
    resetAllInitialRounds();
    resetAllCylinderRounds();
    roundsNotEjected = true;
    revolver_Cylinder_All->gotoAndStop(1);
    tweens().to(revolver_Speed_Push, 0.25, {{"x", originalSLPushX + 60}});
  } else if (!cylinderIsOpen) {
    TweenSLOffStage();
  }
}

void RevolverAll::hideAllSLRounds() {
  for (auto& r : revolver_SL_Bullets) r->visible = false;
  // In automatic mode autoLoadSpeedLoader has its own timer for sending the loader away, so this
  // just hides the rounds.
  if (!autoReload) {
    playOn(revSoundChannel2, RS::revSpeedLoaderPushOut);
    TweenSLOffStage();
  }
}

void RevolverAll::TweenSLOffStage() {
  setSpeedLoaderTouchable(false);
  // An offer still waiting out its delay would start later and bring the loader back.
  tweens().killTweensOf(revolver_Speed_All.get());
  TweenOptions o;
  o.ease = Ease::CubicOut;
  // By hand, the loader waits 0.25 seconds, just as long as its push part takes to return, and
  // hideAllSLRounds has already played the sound when a load ends. In automatic mode it leaves at
  // once and the sound is played here.
  if (!autoReload) {
    o.delay = 0.25;
  } else {
    playOn(revSoundChannel2, RS::revSpeedLoaderPushOut);
  }
  tweens().to(revolver_Speed_All, 0.5, {{"x", initialSpeedLoaderX}, {"alpha", 0}}, o);
  tweens().to(revolver_Speed_Push, 0.25, {{"x", originalSLPushX}});
}

void RevolverAll::showAllSLRounds() {
  for (std::size_t i = 0; i < revolver_SL_Bullets.size(); ++i)
    revolver_SL_Bullets[i]->visible = useAllRounds || i == 0;
}

// The flights must be killed first: a round still on its way out would otherwise be carried off
// and faded again after being put back. Visibility is left alone, as showBullets and hideBullets
// decide it.
void RevolverAll::resetAllInitialRounds() {
  for (auto& r : bulletArray) {
    tweens().killTweensOf(r.get());
    r->x = initialBulletX;
    r->setRotation(0);
    r->alpha = 1;
  }
}

// Frame 1 is a live round, the frame showBullets looks for; in one-round mode the other chambers
// get frame 2.
void RevolverAll::resetAllCylinderRounds() {
  for (std::size_t i = 0; i < bulletArray.size(); ++i)
    bulletArray[i]->gotoAndStop(useAllRounds || i == 0 ? 1 : 2);
}

void RevolverAll::fl_switchTo1Round() {
  if (!speedLoaderOnStage) return;
  playOn(revSoundChannel2, RS::revCylinderOpenButton);
  // In automatic mode the button clicks but the mode stays as it is.
  if (autoReload) return;
  useAllRounds = !useAllRounds;
  revolver_Speed_Btn_All->gotoAndStop(useAllRounds ? 1 : 2);
  // Only the loader changes: what the cylinder holds was fired or loaded already.
  showAllSLRounds();
}

// ---------------------------------------------------------------- finger spin

double RevolverAll::cylinderLocalY(const TouchEvent& e) const { return e.localIn(*revolver_Cylinder_Hit).y; }

void RevolverAll::fl_CylinderTouchBegin(const TouchEvent& e) {
  if (!cylinderIsOpen || autoReload) return;
  // One gesture at a time: a second finger replaces the first one's gesture.
  endSpinGesture(std::nullopt);

  hasPlayedSpinSound = false;
  // A finger laid on a spinning cylinder stops it, together with its sound.
  if (revolver_Cylinder_All->currentFrame() > 6) {
    revolver_Cylinder_All->gotoAndStop(1);
    if (revSoundChannel3) revSoundChannel3->stop();
  }
  double y = cylinderLocalY(e);
  // Two marks with different uses: the first is where the last step was counted from, the second
  // is the sample that the release is measured against.
  initialFingerLocation = y;
  previousFingerLocation = y;

  auto g = std::make_unique<SpinGesture>();
  g->touchPointID = e.touchPointID;
  g->latestY = y;
  // The gesture's own scope: its listeners and timer end with it.
  g->scope = std::make_unique<platform::OwnerScope>(this, &tweens());
  auto& S = *g->scope;
  int id = e.touchPointID;
  // Moves the release mark up to the finger's latest place, so that endSpinGesture judges the last
  // stretch of the stroke and not its whole length.
  g->sampleTimer = S.every(500, 0, "sampleFingerLocation", [this] {
    if (spin_) previousFingerLocation = spin_->latestY;
  });
  S.listen<TouchEvent>(revolver_Cylinder_Hit, TE::TOUCH_MOVE, "fl_CylinderTouchMove", [this, id](TouchEvent& te) {
    if (!spin_ || te.touchPointID != id || !spin_->following) return;
    spin_->latestY = cylinderLocalY(te);
    spin_->sampleTimer->start();
    // Measured from the last step, not from the first touch. A finger that starts at 40 and moves
    // to 46 has made a step there; going back to 36 gives -10 and closes the cylinder. The gesture
    // then follows no more moves.
    if (spin_->latestY - initialFingerLocation <= -10) {
      spin_->following = false;
      spin_->sampleTimer->stop();
      closeCylinderUnTween();
    }
  });
  // Steps are counted per frame, not per move event, so a burst of moves within one frame turns
  // the cylinder by one step at most.
  S.listen(self(), platform::DisplayEvents::ENTER_FRAME, "spinStep", [this] { spinStep(); });
  auto ended = [this, id](TouchEvent& te) {
    if (!spin_ || te.touchPointID != id) return;
    endSpinGesture(cylinderLocalY(te));
  };
  // Leaving the hit area and lifting the finger both end the gesture; whichever comes first clears
  // the scope and with it the other listener.
  S.listen<TouchEvent>(revolver_Cylinder_Hit, TE::TOUCH_ROLL_OUT, "fl_CylinderTouchEnd", ended);
  if (auto* st = stage()) S.listen<TouchEvent>(st->self(), TE::TOUCH_END, "fl_CylinderTouchEnd", ended);
  spin_ = std::move(g);
}

void RevolverAll::spinStep() {
  if (!spin_ || !spin_->following || !cylinderIsOpen) return;
  if (spin_->latestY - initialFingerLocation >= 5) {
    // The mark jumps to the finger and the rest is dropped: from 40 to 52 is one step, not two.
    initialFingerLocation = spin_->latestY;
    advanceDrawnCylinder();
    playOn(revSoundChannel3, RS::revCylinderMoveForward1);
  }
}

// Without an end position the gesture is just dropped and the cylinder gets no spin.
void RevolverAll::endSpinGesture(std::optional<double> endY) {
  if (!spin_) return;
  // Taken out of the member before the scope is cleared, so that a handler running meanwhile finds
  // no gesture.
  auto g = std::move(spin_);
  g->scope->clear();
  if (!endY || !cylinderIsOpen) return;
  // The distance since the last sample decides the spin. From 40, a release at 56 gives 16 and the
  // long spin, 52 gives 12 and the medium one, 46 gives 6 and plain play, 42 gives 2 and a stop. A
  // negative distance changes nothing.
  double v = *endY - previousFingerLocation;
  if (v >= 10 && !hasPlayedSpinSound) {
    bool fast = v >= 15;
    revolver_Cylinder_All->gotoAndPlay(fast ? "speed3" : "speed2");
    pickRandomActiveRound();
    playOn(revSoundChannel3, fast ? RS::revCylinderSpinLong : RS::revCylinderSpinMed);
    hasPlayedSpinSound = true;
  } else if (v >= 5 && v < 10) {
    revolver_Cylinder_All->play();
    pickRandomActiveRound();
  } else if (v >= 0 && v < 5) {
    revolver_Cylinder_All->stop();
  }
}

// ---------------------------------------------------------------- flick watch

void RevolverAll::startFlickWatch() {
  auto src = accelerometerSource();
  // Without a working sensor there is no watch; the button and the finger stroke still close the
  // cylinder.
  if (!src || !src->isSupported()) return;
  auto watch = std::make_shared<FlickWatch>();
  watch->reader = std::make_shared<platform::Accelerometer>(runtime().clock, src);
  watch->reader->setRequestedUpdateInterval(50);
  // The watch's own scope: its reader's listener ends with the watch.
  watch->scope = std::make_unique<platform::OwnerScope>(this);
  // The listener gets a raw pointer because the watch owns the scope that holds the listener: a
  // shared pointer in there would keep the watch alive through itself. Each reading takes a shared
  // one for as long as it is handled.
  FlickWatch* w = watch.get();
  watch->scope->listen<platform::AccelerometerEvent>(
      watch->reader, platform::AccelerometerEvent::UPDATE, "cylinderFlickWatch",
      [this, w](platform::AccelerometerEvent& e) { onFlickReading(w->shared_from_this(), e.accelerationY); });
  watches_.push_back(watch);
}

void RevolverAll::onFlickReading(const std::shared_ptr<FlickWatch>& w, double y) {
  // The first reading after opening becomes the reference, so the flick is judged from however the
  // device was held at that moment.
  if (!w->reference) {
    w->reference = y;
    cylinderAccelPositionOnOpen = y;
  }
  // With a reference of 0.1, a reading of -0.75 differs by 0.85 and closes the cylinder, while
  // 0.85 differs by 0.75 and does not.
  if (std::abs(y - *w->reference) > 0.8 && cylinderIsOpen && !autoReload) closeCylinderUnTween();
  // Checked after the flick, so a watch that has just closed the cylinder ends in the same call;
  // after another way of closing it ends at its next reading.
  if (!cylinderIsOpen) endFlickWatch(w);
}

void RevolverAll::endFlickWatch(const std::shared_ptr<FlickWatch>& w) {
  w->scope->clear();
  // onFlickReading holds a shared pointer of its own, so the watch outlives its removal from the
  // list until that call returns.
  std::erase(watches_, w);
}

// ---------------------------------------------------------------- automatic reload

void RevolverAll::startOfAutoReloadFunction() {
  playOn(revSoundChannel2, RS::revCylinderOpenButton);
  if (!cylinderIsOpen) openCylinder(false);
  ejectSoundHasPlayed = false;
  // Just longer than the 0.2 seconds in which openCylinder moves the rod in y, so the push in x
  // starts from the open position.
  callLater(0.21, [this] { tweenEjectorRod(); },
                       {this, "tweenEjectorRod"});
}

void RevolverAll::tweenEjectorRod() {
  if (cleanedUp_) return;
  showBullets();
  resetAllInitialRounds();
  showAllSLRounds();
  TweenOptions o;
  o.onComplete = [this] { returnEjectorRodToOriginalX(); };
  // The rod is merely moved here; the rounds are thrown by monitorLiveCylinderEvents when it sees
  // the rod past the eject point.
  scope_.tweens().to(revolver_EjectorRod, 0.2, {{"x", kEjectorPushedX}}, o);
  playOn(revSoundChannel2, RS::revEjectorRodBeingPress);
}

void RevolverAll::returnEjectorRodToOriginalX() {
  if (cleanedUp_) return;
  TweenOptions o;
  o.onComplete = [this] { autoLoadSpeedLoader(); };
  scope_.tweens().to(revolver_EjectorRod, 0.5, {{"x", kEjectorRestX}}, o);
  playOn(revSoundChannel2, RS::revEjectorRodBeingRelease);
}

void RevolverAll::autoLoadSpeedLoader() {
  if (cleanedUp_) return;
  TweenOptions o;
  o.ease = Ease::CubicOut;
  o.onComplete = [this] { hideAllSLRounds(); };
  scope_.tweens().to(revolver_Speed_All, 1, {{"x", kSpeedLoaderLoadX}, {"alpha", 1}}, o);
  // Also ends flights that are still running, before the rounds are shown as loaded.
  resetAllInitialRounds();
  resetAllCylinderRounds();
  roundsNotEjected = true;
  revolver_Cylinder_All->gotoAndStop(1);
  tweens().to(revolver_Speed_Push, 0.25, {{"x", originalSLPushX + 60}});
  playOn(revSoundChannel2, RS::revShellsSlideIn);
  // Timed to the loader's arrival after 1 second. It takes 0.5 to leave, so the closing at 1.5
  // meets its end; from the start of the automatic reload that is 0.21 + 0.2 + 0.5 + 1.5 = 2.41
  // seconds.
  callLater(1, [this] { TweenSLOffStage(); },
                       {this, "TweenSLOffStage"});
  callLater(1.5, [this] { closeCylinderUnTween(); },
                       {this, "closeCylinderUnTween"});
}

}  // namespace tarvels::weapons
