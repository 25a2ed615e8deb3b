/*
 * Carries the rules that the slide pistols of this generation share, with a hammer layer on top.
 * Touches and the trigger change the state held in stroke, magazine, bulletCount and firingMode,
 * and the mechanism monitor is run after such changes to bring the parts into line. A shot goes
 * from cycleTheBolt through the slide's kick to shutBolt and, if the slide closes, to endOfCycle;
 * a jam leaves that path early. The slide's x falls as it moves back, so "behind" means a smaller
 * x. setUp must run before the other steps, because it measures the positions they compare with.
 */
#include "pistol_gen2.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/jam_roll.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;

namespace {
// Positions here are the results of arithmetic and tweens, so they are compared with a tiny
// tolerance instead of ==.
bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

// mouseEnabled covers just the object itself; a container's children would still take touches, so
// they are switched off too.
void noTouches(platform::DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}
}  // namespace

// Empty names are dropped here so that sounds.create is not asked for them; the four fixed shell
// sounds are added whatever the pistol's own names are.
std::vector<std::string> Gen2Sounds::all() const {
  std::vector<std::string> v;
  for (const auto* s : {&fireSound, &fireSilencedSound, &boltLockForwardSound, &boltRackBackSound,
                        &boltReleaseDownSound, &fireSelectSound, &magEjectSound, &magInsertSound,
                        &dryFireSound, &dryFireLoadedSound, &cockingGunSound, &decockingGunSound,
                        &magReleaseSound, &grabSound, &letGoSound, &gunJamSound})
    if (!s->empty()) v.push_back(*s);
  for (const char* s : {"m4_RoundEject", "NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
                        "NineMM_Shell_Bounce_03"})
    v.push_back(s);
  return v;
}

PistolGen2::PistolGen2(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile)
    : SlidePistol(rt, symbolName, profile) {
  mc_Slide = part<platform::MovieClip>("mc_ChargingHandle.mc_Slide");
  mc_Slide_Hitbox = part("mc_ChargingHandle.mc_Slide_Hitbox");
  mc_FireSelector = part<platform::MovieClip>("mc_ChargingHandle.mc_FireSelector");
  mc_hitbox_Semi = part("mc_ChargingHandle.mc_hitbox_Semi");
  mc_hitbox_Auto = part("mc_hitbox_Auto");
  mc_LowerFrame01 = part("mc_LowerFrame01");
}

// ---------------------------------------------------------------- set-up and cleanup

void PistolGen2::setUp() {
  stop();
  // Must come first: the lines below read soundNames and geometry, so a default changed later
  // would not reach the sounds or the measurements.
  applyDefaults();
  sounds.create(soundNames.all());
  setUpEffects();
  // The slide takes no touches itself: its touch area and the selector's do.
  mc_ChargingHandle->mouseEnabled = false;
  noTouches(*mc_Slide);
  noTouches(*mc_LowerFrame01);
  noTouches(*pistol1911LowerSeeThrough);

  const Gen2Geometry& g = geometry;
  stroke.measure(g.chargingHandleTravel, g.chargingHandleLock, g.dragSpeedMultiplier, g.bulletOffsetToBolt);
  // y grows downward. With the default 50 the waiting round lies 50 below the chamber; with no
  // value set, a round 20 high waits 30 below it.
  stagingBulletY = g.stagingBulletDY ? chamberBulletY + *g.stagingBulletDY : chamberBulletY + 1.5 * chamberBulletHeight;
  stagingBulletRotation = g.stagingBulletRotation;
  jammedBulletRotation = g.jammedBulletRotation;
  magazine.measure(g.magazineStagingX, g.magazineStagingY);
  setUpOwnParts();

  setUpControls(mc_Slide_Hitbox, soundNames, selectorPositions());
}

void PistolGen2::later(double seconds, const char* name, std::function<void()> f) {
  // cycleLive_ is tested twice: nothing is scheduled after clean-up, and a call scheduled before
  // it does nothing when it comes due. The name forms the key by which a pending call can be
  // cancelled.
  if (!cycleLive_) return;
  callLater(seconds, [this, f = std::move(f)] {
    if (cycleLive_) f();
  }, callKey(name));
}

// ---------------------------------------------------------------- shared monitor rules

bool PistolGen2::roundInEjectionWindow() const {
  // With the default 20 and a chamberBulletX of -700, the window covers x of -680 and everything
  // behind it.
  return mc_ChamberRound->x <= chamberBulletX + geometry.ejectionWindowDX;
}

bool PistolGen2::roundAtStaging() const { return same(mc_ChamberRound->y, stagingBulletY); }

void PistolGen2::ejectInWindowKeepingTheNextRound() {
  // This can run again while the round stays in the window: the position is simply set anew, and
  // roundHasEjected lets the case out once.
  if (!roundInEjectionWindow()) return;
  auto& round = *mc_ChamberRound;
  if (magazineInGun) {
    stroke.roundCanTweenUp = true;
    if (bulletCount > 0) round.alpha = 1;
  }
  stroke.stopRound();
  round.y = stagingBulletY;
  round.setRotation(stagingBulletRotation);
  if (!roundHasEjected) {
    // The first argument is true when the slide is worked without the trigger: no trigger touch,
    // and the bolt behind its closed position.
    effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX, stroke.startedOnChargingHandle);
    if (bulletCount <= 0) round.alpha = 0;
    else if (magazineInGun) round.alpha = 1;
    roundHasEjected = true;
  }
}

void PistolGen2::holdOnSlideStop(bool hideMagazineRound) {
  stroke.holdOpen();
  if (hideMagazineRound) mc_MagazineRound->visible = false;
  // As at a drop: the readers wake with no stored samples.
  accelerometer.arm();
}

void PistolGen2::dropSlideStop() {
  double open = chargingHandleOpen;
  // Two ways to drop the stop. With rounds left and the stop engaged, the slide must be within 10
  // of fully open: for an open position of -900, at -890 or behind. With no magazine the position
  // alone decides. An empty magazine in the gun meets neither test, so the slide stays held.
  if ((slideX() <= open + 10 && bulletCount > 0 && boltReleaseEngaged) || (slideX() < open + 10 && !magazineInGun))
    stroke.dropStop();
}

void PistolGen2::pinSlideAtLock() {
  // Stops the slide from creeping forward of the lock on an empty magazine: at -450 it is put back
  // to -498, while at -600 it is left to the hand.
  if (slideX() > stroke.chargingHandleLock && bulletCount <= 0 && magazineInGun && boltReleaseEngaged)
    mc_ChargingHandle->x = stroke.chargingHandleLock;
}

// The jam may leave the slide behind the straightening point: the case stays
// caught until the hand draws the slide there.
void PistolGen2::straightenJammedRound() {
  if (stroke.clearsJam(geometry.jamClearX)) {
    stroke.boltFollowChargingHandle = true;
    stroke.chamberRound();
  }
}

void PistolGen2::rackSounds() {
  if (!triggerTouched && stroke.rackedBack()) play(soundNames.boltRackBackSound);
}

// ---------------------------------------------------------------- slide

void PistolGen2::fl_DragChargingHandleBegin(const TouchEvent& e) {
  // take comes first in the test, so it runs even while the user is locking the slide by hand;
  // just the drawing is skipped then.
  if (!stroke.take(e.touchPointID) || stroke.userManuallyLockingBolt) return;
  stroke.drawWith(e.touchPointID);
}

void PistolGen2::tweenChargingHandleClosed() {
  onSlideLetGo();
  triggerTouched = false;
  if (mc_ChamberRound->x < chamberBulletX + geometry.holdOpenDX && bulletCount <= 0 && magazineInGun) {
    // Held open on the empty magazine; the timer keeps following.
    stroke.engageStop();
    stroke.tweenToLock(0.1);
  }
  // An engaged stop ends the let-go here, without forward run, sound or jolt. That is why
  // releaseBolt drops the stop before it calls this method.
  if (boltReleaseEngaged) return;
  // Read before runTo starts to move the slide, since it asks where the slide was let go. With an
  // open position of -900, a let-go at -800 jolts and one at -700 does not.
  bool jolt = geometry.forwardJolt && slideX() < chargingHandleOpen + 150;
  stroke.runTo(chargingHandleClosed, 0.2, [this] { shutOffTimer(); });
  if (jolt) startForwardJolt();
  // A slide let go with the bolt already closed makes no sound.
  if (mc_Bolt->x < boltClosedX) {
    play(soundNames.boltLockForwardSound);
    onSlideRunsForward();
  }
  // The timer keeps the monitor running while the slide travels; runTo's callback stops it once
  // the slide is closed.
  stroke.boltTimer->start();
  monitorBoltActivity();
}

// The whole pistol springs forward as the slide slams home; forward is the
// muzzle's side, so a left-handed (mirrored) pistol springs the other way.
void PistolGen2::startForwardJolt() {
  auto slot = effects.recoilTarget();
  if (!slot) return;
  double sign = slot->scaleX < 0 ? -1 : 1;
  TweenOptions o;
  o.delay = 0.1;
  o.onComplete = [this] { gunSpringBackAfterForwardRecoil(); };
  // The targets are measured from the recorded stage position, not from the current one, so
  // repeated jolts do not add up. A mirrored pistol goes to stageGunX - 12 and half a degree the
  // other way.
  scope_.tweens().to(slot, geometry.joltTime,
                     {{"x", effects.stageGunX + 12 * sign}, {"rotation", effects.stageGunRotation + 0.5 * sign}}, o);
}

void PistolGen2::gunSpringBackAfterForwardRecoil() {
  auto slot = effects.recoilTarget();
  if (!slot) return;
  TweenOptions o;
  o.ease = Ease::ElasticOut;
  tweens().to(slot, 0.5, {{"x", effects.stageGunX}, {"rotation", effects.stageGunRotation}}, o);
}

// ---------------------------------------------------------------- slide stop

void PistolGen2::fl_BoltReleaseFunction() {
  triggerTouched = false;
  // Locking by hand needs the slide behind the lock position: with a lock of -498 a press at -600
  // locks it, and a press at -300 does nothing.
  if (!boltReleaseEngaged && slideX() < stroke.chargingHandleLock) {
    play(soundNames.boltReleaseDownSound);
    stroke.lockByHand();
  } else if (boltReleaseEngaged) {
    play(soundNames.boltReleaseDownSound);
    // Set before releaseBolt, so that the flag already stands when the slide starts forward and
    // can bring the next round up.
    if (slideStopFeeds() && magazineInGun && bulletCount > 0) stroke.roundCanTweenUp = true;
    releaseBolt();
  }
}

// ---------------------------------------------------------------- magazine

bool PistolGen2::keepsRoundOnDrop() const {
  // Only a live round at chamber height stays in the gun; a spent case or a round still below the
  // chamber does not count.
  return same(mc_ChamberRound->y, chamberBulletY) && mc_ChamberRound->currentFrameLabel() == kLiveRound;
}

void PistolGen2::unloadMagazine() {
  play(soundNames.magEjectSound);
  magazine.dropOut([this] { refillMagazine(); });
  // A visible round at staging height came from the magazine, so it leaves with it. This is read
  // before the count and the round's display change below.
  bool waiting = dropTakesWaitingRound() && roundAtStaging() && same(mc_ChamberRound->alpha, 1);
  if (bulletCount < 1 || waiting) {
    mc_MagazineRound->visible = false;
    stroke.hideRoundBelowChamber();
  }
  // With 8 rounds and a live one in the chamber, 1 remains; with the chamber empty, 0.
  bulletCount = (bulletCount >= 1 && keepsRoundOnDrop()) ? 1 : 0;
}

void PistolGen2::refillMagazine() { magazine.lyingOut(true); }

void PistolGen2::reloadMagazine() {
  play(soundNames.magInsertSound);
  magazine.seatIn([this] { lockMagazine(); });
}

void PistolGen2::lockMagazine() {
  // A magazine seated under a held-open slide shows its top round waiting under the chamber.
  if (seatShowsWaitingRound() && slideX() <= stroke.chargingHandleLock) {
    mc_ChamberRound->alpha = 1;
    mc_ChamberRound->setRotation(stagingBulletRotation);
  }
  // The waiting round stays below the chamber after seating, until the slide stop or the ejection
  // step allows it up again.
  stroke.roundCanTweenUp = false;
  magazine.seated();
}

// ---------------------------------------------------------------- selector

void PistolGen2::fl_EngageMode(const std::string& mode) {
  // A mode without a rotation in the geometry is ignored: the lever, firingMode and sound stay as
  // they are. Choosing the current mode again turns the lever but is silent.
  auto it = geometry.selectorRotation.find(mode);
  if (it == geometry.selectorRotation.end()) return;
  tweens().to(mc_FireSelector, 0.1, {{"rotation", it->second}});
  if (mode != firingMode) play(soundNames.fireSelectSound);
  firingMode = mode;
}

void PistolGen2::turnTrigger(double degrees, double seconds) {
  tweens().to(mc_Trigger, seconds, {{"rotation", degrees}});
}

// ---------------------------------------------------------------- firing cycle

bool PistolGen2::cycleTheBolt() {
  // The shot needs a live, visible round that has risen above the staging height and a slide
  // within 10 of closed. If a condition fails, the method returns before it has changed anything.
  const auto& round = *mc_ChamberRound;
  if (!(bulletCount > 0 && !boltReleaseEngaged && round.currentFrameLabel() == kLiveRound &&
        round.y < stagingBulletY && slideForwardEnoughToFire() && same(round.alpha, 1) &&
        (isCocked || !shotNeedsCockedHammer()) && repeatCycle))
    return false;
  reportShot();
  shutOffTimer();
  monitorBoltActivity();
  // The round becomes a spent case only after the monitor has run, so the monitor still sees it
  // live.
  mc_ChamberRound->gotoAndStop(kSpentRound);
  effects.shot();
  play(shotSound());
  // By the rule stated for jamRollN, N of 100 jams about one shot in 100, and N of 4 none, as 5 is
  // out of reach. A jam returns before kickBack, so shutBolt and endOfCycle do not run, yet the
  // result is true because the shot was fired.
  if (shotJams(*this, jamRollN())) {
    jamTheGun();
    return true;
  }
  stroke.kickBack([this] { shutBolt(); });
  return true;
}

// The fired case sticks in the port with the slide stopped part-way.
void PistolGen2::jamTheGun() {
  rifleIsJammed = true;
  TweenOptions o;
  o.onComplete = [this] { monitorBoltActivity(); };
  scope_.tweens().to(mc_ChargingHandle, geometry.jamSlideTime, {{"x", chargingHandleOpen + geometry.jamSlideDX}}, o);
  // With the default jamSlideTime of 0.04 the slide has stopped before the case tilts at 0.1 s.
  later(0.1, "rotateJammedBullet", [this] { rotateJammedBullet(); });
  stroke.boltTimer->stop();
  play(soundNames.gunJamSound);
  stroke.boltFollowChargingHandle = true;
}

void PistolGen2::rotateJammedBullet() {
  tweens().to(mc_ChamberRound, 0.1, {{"y", chamberBulletY}, {"rotation", jammedBulletRotation}});
}

void PistolGen2::shutBolt() {
  // The kick's callback may arrive after clean-up, and must not start the slide again then.
  if (!cycleLive_) return;
  beforeSlideCloses();
  monitorBoltActivity();
  // With rounds left the slide closes. On an empty magazine it is not sent home, and
  // onEmptyAfterShot takes over. With no magazine and no rounds both blocks run.
  if (bulletCount > 0 || !magazineInGun) {
    onSlideClosingAfterShot();
    stroke.slamHome([this] { endOfCycle(); });
    mc_ChamberRound->gotoAndStop(kLiveRound);
    if (!triggerTouched) play(soundNames.boltLockForwardSound);
  }
  if (bulletCount <= 0) {
    play(soundNames.boltLockForwardSound);
    monitorBoltActivity();
    onEmptyAfterShot();
  }
}

void PistolGen2::endOfCycle() {
  if (!cycleLive_) return;
  monitorBoltActivity();
  stroke.boltFollowChargingHandle = true;
  if (bulletCount > 0) {
    // Second call of this hook for the same shot, after the one in shutBolt, so an override must
    // bear being run twice.
    onSlideClosingAfterShot();
    mc_ChamberRound->gotoAndStop(kLiveRound);
  }
  if (bulletCount < 1) mc_ChamberRound->alpha = 0;
  // Comes last, so that the monitor's closing pass sees the final frame and alpha.
  shutOffTimer();
}

// ---------------------------------------------------------------- hammer

HammerPistolGen2::HammerPistolGen2(platform::Runtime& rt, const std::string& symbolName,
                                   const EffectProfile& profile)
    : PistolGen2(rt, symbolName, profile) {
  mc_CockingHandle = part<platform::MovieClip>("mc_CockingHandle");
  mc_hitbox_CockingHandle = part("mc_hitbox_CockingHandle");
  mc_hitbox_Safe = part("mc_ChargingHandle.mc_hitbox_Safe");
}

void HammerPistolGen2::setUpOwnParts() {
  // Taken from the pose at set-up, which must be the lowered hammer: decocking returns to this
  // angle and the cocked angle is measured from it.
  cockingHandleInitialRotation = mc_CockingHandle->rotation();
  listen(mc_hitbox_CockingHandle, TE::TOUCH_TAP, "fl_CockandDecock",
         [](PistolGen2& p, platform::Event&) { static_cast<HammerPistolGen2&>(p).fl_CockandDecock(); });
}

std::vector<SelectorSwipe::Position> HammerPistolGen2::selectorPositions() {
  return {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}};
}

double HammerPistolGen2::cockedRotation() const {
  // With an initial rotation of 10 and the default angle of 58, the cocked hammer stands at -48.
  return platform::normaliseDegrees(cockingHandleInitialRotation - geometry.hammerCockAngle);
}

void HammerPistolGen2::fl_CockandDecock() {
  // Cleared first, because cockHandle and decockHandle turn the trigger only when it is not being
  // touched.
  triggerTouched = false;
  tapHammer(soundNames);
}

void HammerPistolGen2::cockHandle() {
  tweens().to(mc_CockingHandle, 0.3, {{"rotation", cockedRotation()}});
  if (!triggerTouched) turnTrigger(geometry.triggerCockedRest, 0.3);
  // Set at once, not when the tween ends, so a pull within those 0.3 s already finds the hammer
  // cocked.
  isCocked = true;
}

void HammerPistolGen2::decockHandle() {
  // The safety blocks the hammer: on "safe" it stays cocked.
  if (firingMode == "safe") return;
  tweens().to(mc_CockingHandle, 0.3, {{"rotation", cockingHandleInitialRotation}});
  if (!triggerTouched) turnTrigger(0, 0.3);
  isCocked = false;
}

bool HammerPistolGen2::hammerCanFall() const {
  // With rounds left, the next one must still wait at staging height; a round in the chamber is
  // for cycleTheBolt to fire.
  return isCocked && slideForwardEnoughToFire() && (bulletCount <= 0 || roundAtStaging());
}

void HammerPistolGen2::scheduleHammerFall() {
  // The name must match the one in cancelHammerFalls, or a pending fall could not be stopped.
  later(0.1, "slamCockingHandle", [this] { slamCockingHandle(); });
}

void HammerPistolGen2::cancelHammerFalls() {
  runtime().tweens.killDelayedCallsTo(callKey("slamCockingHandle"));
}

void HammerPistolGen2::slamCockingHandle() {
  monitorBoltActivity();
  if (fallPlaysLoweringSound) play(soundNames.decockingGunSound);
  // Tested when the delayed call comes due, since the slide or the round may have moved in the 0.1
  // s since the pull.
  if (hammerCanFall()) {
    TweenOptions o;
    o.onComplete = [this] { isCocked = false; };
    scope_.tweens().to(mc_CockingHandle, 0.1, {{"rotation", cockingHandleInitialRotation}}, o);
  }
  if (!same(slideX(), chargingHandleClosed)) isCocked = true;
}

void HammerPistolGen2::onSlideClosingAfterShot() {
  // Cancel first: a fall still pending from this pull would lower the hammer that the slide has
  // just cocked.
  cancelHammerFalls();
  isCocked = true;
}

}  // namespace tarvels::weapons
