/*
 * Builds the hand-worked rifle, checks that its drawing fits the mechanism's distances, wires
 * touches, shakes and a timer to their handlers, and fires the shot. The constructor finds the
 * parts; setUp then records their drawn positions, against which the follower monitorBoltActivity
 * and the shot test chamberReady measure. A trigger press runs through fl_FireTheGun to
 * cycleTheBolt, which lets the follower settle the bolt before it tests the chamber. No flag says
 * that a round is chambered: that is read from the round's frame, alpha and height and from the
 * handle's place and label.
 */
#include "m700_all.hpp"

#include <stdexcept>
#include <string>

#include "m700_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace S = m700_sounds;

namespace {
constexpr const char* kGameSlot = "steadyShot_All";


[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument("m700_All drawing: " + why); }

// The frame labels of a handle or bolt drawing: down first, up last, the turn between.
void checkHandleFrames(platform::MovieClip& mc, const char* what) {
  auto labels = mc.currentLabels();
  // Frames count from 1, so a label that is missing keeps its 0 and fails the test below.
  int down = 0, turn = 0, up = 0;
  for (const auto& [label, frame] : labels) {
    if (label == "boltHandleDown") down = frame;
    if (label == "boltHandleTransition") turn = frame;
    if (label == "boltHandleUp") up = frame;
  }
  if (down != 1 || up != mc.totalFrames() || !(down < turn && turn < up))
    refuse(std::string(what) + " must run from \"boltHandleDown\" on its first frame through "
           "\"boltHandleTransition\" to \"boltHandleUp\" on its last");
}

}  // namespace

// A refusal throws out of the constructor, so no rifle with an unworkable drawing comes into
// being. The row serves only the firing effects.
M700All::M700All(platform::Runtime& rt, const WeaponRow& row)
    : WeaponClip(rt, kClassName), effects(FiringEffects::profileOf(row)) {
  using platform::MovieClip;
  mc_ChargingHandle = part<MovieClip>("mc_ChargingHandle");
  mc_Bolt = part<MovieClip>("mc_Bolt");
  mc_ChamberRound = part<MovieClip>("mc_ChamberRound");
  mc_Magazine_All = part<MovieClip>("mc_Magazine_All");
  // Found by its path inside the magazine, so it moves with the magazine and needs no tween of its
  // own.
  mc_MagazineRound = part<MovieClip>("mc_Magazine_All.mc_MagazineRound");
  mc_MagRelease = part<MovieClip>("mc_MagRelease");
  mc_FireSelector = part<MovieClip>("mc_FireSelector");
  mc_Trigger = part<MovieClip>("mc_Trigger");
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
  mc_Scope = part<MovieClip>("mc_Scope");
  mc_Receiver = part<MovieClip>("mc_Receiver");
  mc_TriggerGuard = part<MovieClip>("mc_TriggerGuard");
  mc_hitbox_Charging_Handle = part("mc_hitbox_Charging_Handle");
  mc_hitbox_Reload = part("mc_hitbox_Reload");
  mc_hitbox_Safe = part("mc_hitbox_Safe");
  mc_hitbox_Semi = part("mc_hitbox_Semi");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");

  // What the mechanism needs of the drawing, refused here rather than found out in use.
  checkHandleFrames(*mc_ChargingHandle, "the bolt handle");
  checkHandleFrames(*mc_Bolt, "the bolt");
  // stepHandle moves both drawings one frame at a time, while the mechanism reads only the
  // handle's label; with unequal lengths the bolt would show a different turn from its handle.
  if (mc_Bolt->totalFrames() != mc_ChargingHandle->totalFrames())
    refuse("the bolt and its handle must have as many frames");
  // The round rides 300 ahead of the bolt: it stays in the chamber while the
  // bolt is closed, a full stroke draws it out, and a round fed within the
  // feed reach is not drawn out again.
  const double bolt = mc_Bolt->x, round = mc_ChamberRound->x;
  // With the bolt drawn at x 0, the three tests ask for a round below 300, at 50 or more (0 - 250
  // + 300) and below 140 (0 - 160 + 300), so it must lie in [50, 140).
  if (!(round < bolt + kBulletOffsetToBolt))
    refuse("the chamber round at x " + std::to_string(round) + " must lie less than 300 ahead of the bolt at x " +
           std::to_string(bolt));
  // Equality passes because the follower throws the round out as soon as its x is at or behind the
  // chamber's.
  if (!(bolt + kHandleTravel + kBulletOffsetToBolt <= round))
    refuse("the chamber round at x " + std::to_string(round) + " lies beyond what a full stroke draws out");
  // Strict for the same reason: on equality the follower would put the round back below the
  // chamber at the very handle position where it is to rise.
  if (!(bolt - kFeedReach + kBulletOffsetToBolt > round))
    refuse("the chamber round at x " + std::to_string(round) + " would be drawn out within the feed reach");
  if (!(mc_Magazine_All->y < kMagazineStagingY - 30))
    refuse("the seated magazine at y " + std::to_string(mc_Magazine_All->y) + " must lie above " +
           std::to_string(kMagazineStagingY - 30) + ", so that the upward swipe acts only on a dropped one");
  // A touch out ends the handle's drag: its area covers the handle wherever it travels.
  auto area = mc_hitbox_Charging_Handle->getBounds(this);
  auto knob = mc_ChargingHandle->getBounds(this);
  // The handle's outline changes as it turns, so the box is widened over all its frames; the
  // drawing is then put back on its first, lowered frame.
  for (int f = 1; f <= mc_ChargingHandle->totalFrames(); ++f) {
    mc_ChargingHandle->gotoAndStop(f);
    knob.include(mc_ChargingHandle->getBounds(this));
  }
  mc_ChargingHandle->gotoAndStop(1);
  // The travel is negative, so it extends the left edge: a handle spanning x 10 to 60 needs an
  // area from -240 or less to 60 or more.
  if (!(area.x <= knob.x + kHandleTravel && area.x + area.w >= knob.x + knob.w && area.y <= knob.y &&
        area.y + area.h >= knob.y + knob.h))
    refuse("the bolt handle's touch area must cover the handle along its whole travel");
  bool first = false, last = false;
  for (const auto& [label, frame] : mc_FireBurst->currentLabels()) {
    first = first || label == "first";
    last = last || label == "last";
  }
  if (!first || !last) refuse("the muzzle flash's still frames must run from \"first\" to \"last\"");
}

// ---------------------------------------------------------------- set-up and cleanup

void M700All::setUp() {
  stop();
  sounds.create(S::all());

  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  effects.stageGunRotation = 0;
  effects.smokeScaleY = 1;
  effects.barrelSmokeFPS = 0.05;
  effects.receiverIndex = getChildIndex(mc_Bolt.get());  // the chamber smoke goes in at the bolt
  mc_BarrelSmoke->stop();
  // A spent frame fails liveRoundShown, so the rifle cannot fire until the round's drawing is
  // turned to a live one, which the magazine code does only while the round is out of the chamber.
  mc_ChamberRound->gotoAndStop(kSpentRound);
  mc_ChargingHandle->stop();
  mc_Bolt->stop();
  // The drawn parts take no touches, which leaves them to the hitboxes; the magazine is missing
  // from the list because it has listeners of its own.
  for (auto* o : {mc_Scope.get(), mc_FireSelector.get(), mc_Receiver.get(), mc_TriggerGuard.get(), mc_Bolt.get(),
                  mc_ChargingHandle.get(), mc_ChamberRound.get(), mc_MagRelease.get(), mc_Trigger.get(),
                  mc_FireBurst.get(), mc_BarrelSmoke.get()})
    untouchable(*o);
  mc_Magazine_All->mouseChildren = false;

  // lockMagazine adds the capacity to the count, so while the capacity is still 0 a reload seats
  // the magazine but brings no rounds.
  magazineCapacity = 0;
  bulletCount = 0;
  autoReload = false;
  useAccelerometer = true;
  simulateSmokeEffects = true;
  enableCameraFlash = false;
  rifleIsJammed = false;
  magazineInGun = true;
  magazineIsAnimating = false;
  // With roundHasEjected false, the first full pull throws out whatever the chamber holds.
  roundCanTweenUp = roundHasEjected = canDragBolt = false;
  canPlayBoltHandleSounds = canPlayBoltSounds = startedOnChargingHandle = false;
  triggerTouched = manualEject = repeatCycle = false;
  firingMode = "safe";
  // An empty value means that no gesture has begun: the move handlers then neither turn the handle
  // nor drop or insert the magazine.
  initialBoltY.reset();
  initialMagReleaseX.reset();
  initialMagReleaseY.reset();
  initialMagFingerLocation.reset();

  chargingHandleClosed = mc_ChargingHandle->x;
  chargingHandleYBound = mc_ChargingHandle->y;
  chargingHandleTravel = kHandleTravel;
  // Open lies at the smaller x. A handle drawn at 400 opens at 150; a bolt drawn at 380 keeps its
  // distance of 20 and opens at 130.
  chargingHandleOpen = chargingHandleClosed + chargingHandleTravel;
  dragSpeedMultiplier = 1;
  boltClosedX = mc_Bolt->x;
  chargingToBoltDistance = chargingHandleClosed - boltClosedX;
  boltOpenX = chargingHandleOpen - chargingToBoltDistance;
  // The drawn place is the chamber itself. Later code compares the round's y with chamberBulletY
  // for equality, so whatever seats a round must end exactly there.
  chamberBulletX = mc_ChamberRound->x;
  chamberBulletY = mc_ChamberRound->y;
  chamberBulletRotation = mc_ChamberRound->rotation();
  chamberBulletHeight = mc_ChamberRound->height();
  // One and a half heights below the chamber: a round 8 high at y 10 waits at 22.
  stagingBulletY = chamberBulletY + 1.5 * chamberBulletHeight;
  stagingBulletRotation = kStagingBulletRotation;
  bulletOffsetToBolt = kBulletOffsetToBolt;
  magazineInitialX = mc_Magazine_All->x;
  magazineInitialY = mc_Magazine_All->y;
  magazineKnockY = kMagazineKnockY;
  magazineStagingX = magazineInitialX;
  magazineStagingY = kMagazineStagingY;
  initialBoltX = mc_Bolt->x;

  // The listeners, in the order the cleanup removes them.
  listen(mc_hitbox_Charging_Handle, TE::TOUCH_BEGIN, "fl_DragChargingHandleBegin",
         [](M700All& c, TouchEvent& e) { c.fl_DragChargingHandleBegin(e); });
  listen(mc_hitbox_Charging_Handle, TE::TOUCH_MOVE, "fl_DragChargingHandleBegin",
         [](M700All& c, TouchEvent& e) { c.fl_DragChargingHandleBegin(e); });
  // The roll-over claims the handle for one finger, hides the other touch areas and stores the
  // height from which the moves measure their steps.
  listen(mc_hitbox_Charging_Handle, TE::TOUCH_ROLL_OVER, "fl_DragChargingHandleBeginSound",
         [](M700All& c, TouchEvent& e) { c.fl_DragChargingHandleBeginSound(e); });
  listen(mc_hitbox_Charging_Handle, TE::TOUCH_END, "fl_DragChargingHandleEnd",
         [](M700All& c, TouchEvent& e) { c.fl_DragChargingHandleEnd(e); });
  listen(mc_hitbox_Charging_Handle, TE::TOUCH_OUT, "fl_DragChargingHandleEnd",
         [](M700All& c, TouchEvent& e) { c.fl_DragChargingHandleEnd(e); });
  // A drag starts this timer, so that bolt and round keep following the handle between touch
  // events.
  boltTimer = scope_.every(10, 0, "updateControls", [this] { monitorBoltActivity(); });
  listen(mc_hitbox_Reload, TE::TOUCH_BEGIN, "fl_ReloadMagazine",
         [](M700All& c, platform::Event&) { c.fl_ReloadMagazine(); });
  listen(mc_hitbox_Reload, TE::TOUCH_MOVE, "fl_UnloadMagazine",
         [](M700All& c, TouchEvent& e) { c.fl_UnloadMagazine(e); });
  // The release swipe is measured from here; without this start point fl_UnloadMagazine returns at
  // once.
  listen(mc_hitbox_Reload, TE::TOUCH_ROLL_OVER, "fl_RollOverMagRelease",
         [](M700All& c, TouchEvent& e) { c.fl_RollOverMagRelease(e); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(mc_Magazine_All, type, "fl_RegisterInitialMagTouch",
           [](M700All& c, TouchEvent& e) { c.fl_RegisterInitialMagTouch(e); });
  listen(mc_Magazine_All, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
         [](M700All& c, TouchEvent& e) { c.fl_FingerMovesUpOnMagazine(e); });
  // unloadMagazine arms the readers and lockMagazine idles them. A falling magazine still has
  // magazineInGun set, and one going in is marked as animating, so a shake in either phase starts
  // no second insert.
  accelerometer.create(runtime().clock, accelerometerSource(), scope_.guard<>([this] {
    // A shake seats a magazine that lies out, while the setting allows it.
    if (accelerometer.shaken() && !magazineInGun && !magazineIsAnimating && useAccelerometer) reloadMagazine();
  }));
  platform::DisplayObject* top = root();
  selector.bind(&selector, {{"safe", mc_hitbox_Safe}, {"semi", mc_hitbox_Semi}}, top ? top->self() : nullptr,
                scope_.guard<const std::string&>([this](const std::string& mode) {
                  tweens().to(mc_FireSelector, 0.1, {{"rotation", mode == "semi" ? kSelectorSemiRotation : 0.0}});
                  // The sound is tested before the mode is stored; stored first, the two would
                  // always be equal and the selector silent.
                  if (firingMode != mode) playOnMain(S::kFireSelect);
                  firingMode = mode;
                }));
  // Listening at the root catches lifts that end away from the rifle's own areas. Without a root,
  // endTouchAnywhere is not wired.
  if (top)
    listen(top->self(), TE::TOUCH_END, "fl_endSelectorTouch",
           [](M700All& c, platform::Event&) { c.endTouchAnywhere(); });
  // The trigger belongs to the finger that pressed it until that finger lifts.
  trigger.bind(mc_hitbox_Trigger, whileAlive(&M700All::fl_FireTheGun), whileAlive(&M700All::fl_StopFire));
  // A rest pose until the screen's controller records its own.
  updateTarvelStageX();
}

// The accelerometer, selector and trigger are unbound one by one besides clearing the scope. The
// finger ids must go too, since setUp does not reset them and a stale one would make the handle
// turn away other fingers.
void M700All::killAllEventMonitorsM700() {
  effects.shutDown();
  scope_.clear();
  accelerometer.removeListeners();
  selector.unbind();
  trigger.unbind();
  handleFinger_.reset();
  handleDragFinger_.reset();
}

void M700All::releaseHeldControls() {
  selector.release();
  trigger.release();
  // Ending the drag also shows the areas again that the grab had hidden, so the selector, magazine
  // well and trigger can be touched afterwards.
  if (handleFinger_ || handleDragFinger_) endHandleDrag();
  initialMagReleaseX.reset();
  initialMagReleaseY.reset();
  initialMagFingerLocation.reset();
}

// ---------------------------------------------------------------- status

bool M700All::liveRoundShown() const {
  return mc_ChamberRound->currentFrameLabel() == kLiveRound && mc_ChamberRound->alpha == 1;
}

// The height only has to be above the waiting place, so a round still rising already counts. With
// the handle closed at 400, its x must be 380 or more.
bool M700All::chamberReady() const {
  return liveRoundShown() && mc_ChamberRound->y < stagingBulletY &&
         mc_ChargingHandle->x >= chargingHandleClosed - kFrontZone &&
         mc_ChargingHandle->currentLabel() == "boltHandleDown";
}

// Here the count needs the round exactly at chamber height, unlike chamberReady, which accepts one
// on its way up.
StatusFacts M700All::statusFacts() const {
  StatusFacts f;
  f.boltAction = BoltActionView{.handleLabel = mc_ChargingHandle->currentLabel(),
                                .boltX = mc_Bolt->x,
                                .chambered = chamberReady()};
  // A round or a fired case at the chamber, wholly shown, is counted until the bolt throws it out.
  f.chamberCounted = mc_ChamberRound->y == chamberBulletY && mc_ChamberRound->alpha == 1;
  return f;
}

StatusIcons M700All::statusIcons(const StatusOptions& o) const {
  IconStates s;
  s[0] = readyIcon(firingMode != "safe");
  s[1] = roundsIcon(bulletCount, o.unlimitedAmmo);
  s[2] = readyIcon(chamberReady());
  return {s};
}

void M700All::unloadedForScreenStart() {
  // The handle and bolt drawings play on and come to rest on "boltHandleUp", their last frame.
  for (auto* mc : {mc_ChargingHandle.get(), mc_Bolt.get()}) {
    // A playing clip loops, so without this stop the drawing would run on from its last frame to
    // the lowered one.
    mc->addFrameScript(mc->totalFrames(), [mc] { mc->stop(); });
    if (mc->currentFrame() < mc->totalFrames()) mc->play();
  }
  auto tw = scope_.tweens();
  // The slide runs from 0.3 to 0.7, after the turn has begun, and the sound at 0.5 falls in its
  // middle. Equal times and distances keep a closed bolt beside its handle.
  tw.to(mc_ChargingHandle, 0.4, {{"x", chargingHandleOpen}}, {.delay = 0.3});
  tw.to(mc_Bolt, 0.4, {{"x", boltOpenX}}, {.delay = 0.3});
  callLater(0.5, [this] { playOnMain(m700_sounds::kBoltBack); });
}

void M700All::screenStartSettled(bool chambered) {
  // At exactly this height chamberReady fails, so there is no shot until the follower has raised a
  // round.
  if (!chambered) mc_ChamberRound->y = stagingBulletY;
}

// Null without a document, with an empty slot or another kind of object in it, or with the game in
// a different state. The plain pointer carries no ownership, so callers look it up afresh at each
// use.
SteadyShotGame* M700All::activeGame() const {
  auto* doc = document();
  if (!doc) return nullptr;
  auto* game = dynamic_cast<SteadyShotGame*>(doc->slotObject(kGameSlot).get());
  return game && game->steadyShotGameActive == 2 ? game : nullptr;
}

// ---------------------------------------------------------------- selector, trigger and shot

void M700All::endTouchAnywhere() {
  // Any lift ends a selector gesture and a release swipe; the bolt's follower
  // rests unless a finger still drags the raised handle.
  if (!handleDragFinger_) boltTimer->stop();
  // Another finger's lift must not let go of a trigger that is still held.
  if (!trigger.held()) tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
  initialMagReleaseX.reset();
  initialMagReleaseY.reset();
}

void M700All::fl_FireTheGun() {
  updateLeftFlipState();
  // Set before cycleTheBolt, whose shot test requires it.
  repeatCycle = true;
  manualEject = false;
  if (firingMode == "semi") cycleTheBolt();
  if (firingMode != "safe" && bulletCount >= 1) tweens().to(mc_Trigger, 0.1, {{"rotation", kTriggerPulled}});
  // A fired case stays counted, so firing the last round leaves the count at 1 and no dry click
  // follows the shot.
  if (firingMode == "safe" || bulletCount < 1) playOnMain(S::kDryFire);
}

void M700All::fl_StopFire() {
  repeatCycle = false;
  // Lifting the trigger finger must not stop the follower under a finger that is still dragging
  // the handle.
  if (!handleDragFinger_) boltTimer->stop();
  tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
}

void M700All::cycleTheBolt() {
  // The follower runs before the test: a lowered handle at 385 with closed at 400 is first brought
  // home to 400, with bolt and round behind it.
  shutOffTimer();
  monitorBoltActivity();
  // Set after the follower has run; from here on it skips the bolt's sounds until a touch on the
  // handle clears the flag.
  triggerTouched = true;
  // A fired case fails chamberReady by its frame, so a second pull without working the bolt fires
  // nothing.
  if (!(bulletCount > 0 && chamberReady() && repeatCycle)) return;

  // The fired case stays in the chamber, counted, until the bolt throws it out.
  mc_ChamberRound->gotoAndStop(kSpentRound);
  effects.shot();
  tweens().killTweensOf(mc_BarrelSmoke.get());
  if (auto* game = activeGame()) game->markBulletHole();
  playOnMain(S::kFire);
}

}  // namespace tarvels::weapons
