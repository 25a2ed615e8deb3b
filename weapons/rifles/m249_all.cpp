/*
 * Works the charging handle, bolt, feed cover and dust cover of a belt-fed gun that fires from an
 * open bolt. The constructor finds the drawn parts and checks their places; setUp then resets the
 * state, records the rest places and binds touches and timers. From there monitorBoltActivity is
 * the hub: the stroke's tick, the handle's release and the cover's opening and shutting run it,
 * and it works out bolt, round, lever and sounds from the handle's x, which falls towards the
 * rear. Flags such as roundHasEjected and roundCanTweenUp carry the feed cycle from one pass to
 * the next. killAllEventMonitorsM249 ends it all.
 */
#include "m249_all.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "m249_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;
namespace MS = m249_sounds;

namespace {
// A row without an M249Build of its own gets the defaults, which are those of the full gun: bipod
// and carry handle, no light or grip.
M249Build buildOf(const WeaponRow& row) {
  const auto* b = row.family.as<M249Build>();
  return b ? *b : M249Build{};
}
}  // namespace

M249All::M249All(platform::Runtime& rt, const WeaponRow& row)
    : WeaponClip(rt, row.clipClass), build(buildOf(row)), effects(FiringEffects::profileOf(row)) {
  using platform::MovieClip;
  mc_ChargingHandle = part<MovieClip>("mc_ChargingHandle");
  mc_hitbox_ChargingHandle = part("mc_hitbox_ChargingHandle");
  mc_Bolt = part<MovieClip>("mc_Bolt");
  mc_ChamberRound = part<MovieClip>("mc_ChamberRound");
  mc_DustCoverAll = part<MovieClip>("mc_DustCoverAll");
  mc_Receiver_Cover_All = part<MovieClip>("mc_Receiver_Cover_All");
  // The lever is looked up inside the cover, so it swings with the cover, and its y is a place in
  // the cover's space, not the gun's.
  mc_Activator = part<MovieClip>("mc_Receiver_Cover_All.mc_Activator");
  hitbox_CoverButton = part("hitbox_CoverButton");
  mc_MagazineRound = part<MovieClip>("mc_MagazineRound");
  mc_BeltMask = part<MovieClip>("mc_BeltMask");
  mc_Magazine_All = part<MovieClip>("mc_Magazine_All");
  mc_FireSelector = part<MovieClip>("mc_FireSelector");
  mc_hitbox_Fire_Selector = part("mc_hitbox_Fire_Selector");
  mc_Trigger = part<MovieClip>("mc_Trigger");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
  mc_Receiver = part<MovieClip>("mc_Receiver");
  mc_Receiver_Back_Cap = part<MovieClip>("mc_Receiver_Back_Cap");
  // Parts the build lacks are not looked up and stay null. Code that touches them must test the
  // build flag or the pointer first, as setUp does.
  if (build.bipodAndCarryHandle) {
    mc_Bipod = part<MovieClip>("mc_Bipod");
    mc_Bipod2 = part<MovieClip>("mc_Bipod2");
    mc_hitbox_Bipod = part("mc_hitbox_Bipod");
    mc_Carry_Handle = part<MovieClip>("mc_Carry_Handle");
  }
  if (build.lightAndVerticalGrip) {
    hitbox_Laser = part("hitbox_Laser");
    lightGlow1911 = part<MovieClip>("lightGlow1911");
    mc_hitbox_VerticalGrip = part("mc_hitbox_VerticalGrip");
  }
  checkDrawing();
}

// ---------------------------------------------------------------- set-up and cleanup

void M249All::setUp() {
  // The rest places below are read from the parts as they stand now, so this has to run before a
  // drag, a shot or a reload has moved them.
  stop();
  sounds.create(MS::all());
  mc_DustCoverAll->gotoAndStop(1);
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  mc_ChamberRound->gotoAndStop(kSpentRound);
  mc_ChamberRound->visible = true;  // drawn out of view, for the gun pictured at rest
  untouchable(*mc_ChamberRound);
  untouchable(*mc_Receiver_Back_Cap);
  // The mask stands over the belt's whole path: it must not take the belt's finger.
  for (auto* o : {mc_FireBurst.get(), mc_BarrelSmoke.get(), mc_BeltMask.get()}) untouchable(*o);
  if (lightGlow1911) untouchable(*lightGlow1911);

  // The gun starts on safe with a box in place but no round counted, so the first monitor pass
  // hides the chamber round unless bulletCount has been raised by then.
  firingMode = "safe";
  repeatCycle = triggerTouched = rifleIsJammed = false;
  jamPerecentage = 0;
  holdingGrip = false;
  carryHandleDown = true;
  flashLightIsOn = false;
  roundHasEjected = roundCanTweenUp = dustCoverOpen = coverOpen = startedOnCover = false;
  canPlayBoltLockSound = false;
  bulletCount = 0;
  magazineCapacity = 0;
  magazineInGun = true;
  magazineIsAnimating = false;
  beltSentToBack = true;
  autoReload = false;
  simulateJams = simulateSmokeEffects = useAccelerometer = simulateOverHeating = true;
  enableCameraFlash = enableFlashPulsate = false;
  heatCounter = 0;
  heatShieldSmokeTime = 0.4;
  heatShieldSmokeAlpha = 0.2;
  ejectSpeed = 0.3;
  ejectSpeedLinks = 0.4;

  // The handle's stroke carries the bolt 1.2 units a unit; the sear's catch and
  // the jammed bolt stand at fixed places of the receiver.
  stroke.parts = {mc_ChargingHandle, mc_Bolt, mc_ChamberRound, nullptr};
  // The travel is negative because the rear lies at lower x. A handle drawn at 500 is fully back
  // at 150, and those 350 units are worth 420 of bolt movement.
  stroke.measure(kHandleTravel, mc_ChargingHandle->x + kHandleTravel, kDragSpeed, kBulletOffsetToBolt);
  stroke.boltFollowChargingHandle = true;
  stroke.canPlayBoltSounds = stroke.startedOnChargingHandle = false;
  chargingHandleYBound = mc_ChargingHandle->y;
  boltOpenX = kBoltOpenX;
  boltLockX = kBoltLockX;
  // Min is the forward end of the window and Max the rear one, so Min is the larger number: with
  // the bolt closed at 400 the window runs from 390 down to 30.
  dustCoverOpenPointMin = boltClosedX - 10;
  dustCoverOpenPointMax = boltOpenX + 10;
  activatorInitialY = mc_Activator->y;
  activatorMovedUpY = activatorInitialY - 15;
  // The waiting round stands one and a half round heights above the chamber line, as y grows
  // downwards: a chamber at y 100 and a height of 20 give 70.
  stagingBulletY = chamberBulletY - 1.5 * chamberBulletHeight;
  stagingBulletRotation = 0;

  magazineInitialY = mc_Magazine_All->y;
  // The dropped box lies 120 lower. The belt's staging place is taken from the box's y, not from
  // the belt's own: a box at 400 stages both at 520, and the belt's peep place is 65 higher, at
  // 455. The mask shifts by the same 120, so it keeps its place relative to the box.
  magazineStagingY = magazineInitialY + magazineTravel;
  beltInitialX = mc_MagazineRound->x;
  beltInitialY = mc_MagazineRound->y;
  beltStagingY = magazineInitialY + magazineTravel;
  beltInitialPeepY = beltInitialY - kBeltPeepHeight;
  beltStagingPeepY = beltStagingY - kBeltPeepHeight;
  beltMaskInitialY = mc_BeltMask->y;
  beltMaskStagingY = beltMaskInitialY + magazineTravel;
  mc_MagazineRound->setMask(mc_BeltMask);
  effects.receiverIndex = getChildIndex(mc_Receiver.get());
  triggerHitboxInitialWidth = mc_hitbox_Trigger->width();
  lastBeltY.reset();
  initialMagFingerLocation.reset();
  beltFinger_.reset();
  boxFinger_.reset();
  touchID.reset();
  if (lightGlow1911) lightGlow1911->visible = false;

  // The bolt is not moved by the drag itself. The stroke's tick calls updateControls, which runs
  // monitorBoltActivity, and that reads wherever the handle stands by then.
  stroke.bind({.grip = mc_hitbox_ChargingHandle,
               .grabSound = MS::chargingHandleGrabSound,
               .letGoSound = MS::chargingHandleReleaseSound,
               .onTake = whileAlive(&M249All::fl_DragChargingHandleBegin),
               .onLetGo = whileAlive(&M249All::fl_DragChargingHandleEnd),
               .onTick = whileAlive(&M249All::updateControls)});
  listen(mc_DustCoverAll, TE::TOUCH_BEGIN, "fl_ToggleCloseOpenDustCover", [](M249All& c, platform::Event&) {
    if (c.dustCoverOpen)
      c.closeDustCover();
    else
      c.openDustCover();
  });
  listen(hitbox_CoverButton, TE::TOUCH_BEGIN, "fl_PopOpenReceiverCover",
         [](M249All& c, platform::Event&) { c.fl_PopOpenReceiverCover(); });
  listen(mc_Receiver_Cover_All, TE::TOUCH_BEGIN, "fl_StartTouchOnCover",
         [](M249All& c, TouchEvent& e) { c.fl_StartTouchOnCover(e); });
  // The cover follows its finger wherever it goes, off the gun's outline too.
  platform::DisplayObject* top = root();
  listen(top ? top->self() : self(), TE::TOUCH_MOVE, "fl_StageMoveMonitor",
         [](M249All& c, TouchEvent& e) { c.fl_StageMoveMonitor(e); });
  // Ending the hold clears the flag that fl_StageMoveMonitor tests first. coverOpen is left alone,
  // so a cover let go halfway stays open at its angle.
  coverHold.bind(this, "fl_StageMoveMonitor", top ? top->self() : nullptr,
                 scope_.guard<int>([this](int) { startedOnCover = false; }));

  beltSoundTimer = scope_.every(45, 0, "playBeltLinkDragSound", [this] { playBeltLinkDragSound(); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_MOVE})
    listen(mc_MagazineRound, type, "fl_DragBeltBegin", [](M249All& c, TouchEvent& e) { c.fl_DragBeltBegin(e); });
  // TOUCH_OUT reaches the same handler as TOUCH_END, so a finger sliding off the belt is reported
  // like one that lifts.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(mc_MagazineRound, type, "fl_DragBeltEnd", [](M249All& c, TouchEvent& e) { c.fl_DragBeltEnd(e); });
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_ROLL_OVER})
    listen(mc_Magazine_All, type, "fl_RegisterInitialMagTouch",
           [](M249All& c, TouchEvent& e) { c.fl_RegisterInitialMagTouch(e); });
  listen(mc_Magazine_All, TE::TOUCH_MOVE, "fl_FingerMovesUpOnMagazine",
         [](M249All& c, TouchEvent& e) { c.fl_FingerMovesUpOnMagazine(e); });
  // The sensors are made here, but flipOpenReceiverCover arms them and lockReceiverCover idles
  // them again, so loading by movement belongs to the time the cover is up.
  accelerometers.create(runtime().clock, accelerometerSource(), whileAlive(&M249All::fl_LoadWithAccelerometer));

  listen(mc_hitbox_Fire_Selector, TE::TOUCH_TAP, "fl_ToggleSafety",
         [](M249All& c, platform::Event&) { c.fl_ToggleSafety(); });
  listen(self(), TE::TOUCH_END, "fl_endSelectorTouch", [](M249All& c, TouchEvent& e) { c.fl_endSelectorTouch(e); });
  trigger.bind(mc_hitbox_Trigger,
               {.onPull = [this](const TouchEvent& e) { fl_FireTheGun(e); }, .onStop = [this] { fl_StopFire(); }});
  overHeatResetTimer = scope_.every(50, 0, "reduceOverHeatVariables", [this] { reduceOverHeatVariables(); });
  if (build.bipodAndCarryHandle) {
    listen(mc_hitbox_Bipod, TE::TOUCH_TAP, "fl_FlipSight", [](M249All& c, platform::Event&) { c.fl_FlipSight(); });
    listen(mc_Carry_Handle, TE::TOUCH_BEGIN, "fl_CarryHandleToggle",
           [](M249All& c, platform::Event&) { c.fl_CarryHandleToggle(); });
  }
  if (build.lightAndVerticalGrip) {
    listen(hitbox_Laser, TE::TOUCH_BEGIN, "fl_flashlightButton1911",
           [](M249All& c, platform::Event&) { c.fl_flashlightButton1911(); });
    listen(mc_hitbox_VerticalGrip, TE::TOUCH_BEGIN, "fl_VerticalGripTouchBegin",
           [](M249All& c, platform::Event&) { c.fl_VerticalGripTouch(true); });
    for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
      listen(mc_hitbox_VerticalGrip, type, "fl_VerticalGripTouchEnd",
             [](M249All& c, platform::Event&) { c.fl_VerticalGripTouch(false); });
  }
  updateTarvelStageX();
}

// The places are compared in the clip's own coordinates and the drawn pose is taken as the closed
// one, so the check is valid just while nothing has moved.
void M249All::checkDrawing() const {
  auto fault = [this](const std::string& what) { throw std::runtime_error(symbol()->name + ": " + what); };
  const double handle = mc_ChargingHandle->x, open = handle + kHandleTravel, bolt = mc_Bolt->x;
  // A finger leaving the handle's area along the stroke would lose the handle.
  auto area = mc_hitbox_ChargingHandle->getBounds(this);
  // The area has to span both ends of the stroke. For a handle drawn at 500 it must begin at 150
  // or less and end at 500 or more.
  if (area.x > open || area.x + area.w < handle)
    fault("mc_hitbox_ChargingHandle must reach along the handle's travel, " + std::to_string(open) + " to " +
          std::to_string(handle));
  // A forward stroke must pass the feed point, and a full pull the throw-out
  // point before the sear catches the bolt.
  const double pulled = bolt + (kHandleTravel + 10) * kDragSpeed;
  // The sear catches the handle 10 short of full travel, so the bolt is reckoned 340 * 1.2 = 408
  // back. Closed at 400 it reaches -8, well behind the throw-out point at 70; closed at 480 it
  // would stop at 72 and throw nothing out. The other limit, 20 + 70 = 90, is the feed point a
  // closed bolt must lie ahead of.
  if (bolt <= kBoltOpenX + 70 || pulled >= kBoltOpenX + 50)
    fault("mc_Bolt closed at " + std::to_string(bolt) + ", must be in (90, 478)");
  // The belt must reach its seat in the tray from the dropped box's line.
  const double beltStaging = mc_Magazine_All->y + kMagazineTravel;
  // The tray is at y 55 and the box's staging place at its y plus 120, which gives the limits in
  // the message: 55 - 120 = -65 and 55 + 600 - 120 = 535.
  if (kBeltSnapMinY < beltStaging - 600 || kBeltSnapMinY > beltStaging)
    fault("mc_Magazine_All at y " + std::to_string(mc_Magazine_All->y) + ", must be in [-65, 535]");
}

void M249All::killAllEventMonitorsM249() {
  effects.shutDown();
  // Everything the clip started ends here, the pending shut-off of an empty
  // release among it, so nothing reaches the parts once the screen is left.
  scope_.clear();
  // These holders are released by their own calls, besides the clearing of the scope. A new holder
  // that binds touches needs its line here as well.
  stroke.stopDrag();
  stroke.unbind();
  trigger.unbind();
  coverHold.unbind();
  accelerometers.removeListeners();
  repeatCycle = false;
  live_ = false;
}

// Counts the clip's display tree recursively, then adds what hangs outside it: the timers, the
// sensor pair as a flat two, and the root's listeners that carry this clip as key, so that those
// of other objects are left out. A new timer or root listener has to be added here by hand to be
// counted.
std::size_t M249All::listenerCount() const {
  std::size_t n = 0;
  std::function<void(const platform::DisplayObject&)> walk = [&](const platform::DisplayObject& o) {
    n += o.listenerCount();
    if (const auto* c = o.asContainer())
      for (const auto& k : c->children()) walk(*k);
  };
  walk(*this);
  for (const auto& t : {beltSoundTimer, overHeatResetTimer, stroke.boltTimer})
    if (t) n += t->listenerCount();
  if (const auto* top = root(); top && top != this) {
    const auto* key = static_cast<const void*>(this);
    for (const char* name : {"fl_DragChargingHandleEnd", "fl_StopFireOnLift", "fl_StageMoveMonitor"})
      if (top->hasListener(TE::TOUCH_END, key, name)) ++n;
    if (top->hasListener(TE::TOUCH_MOVE, key, "fl_StageMoveMonitor")) ++n;
  }
  if (accelerometers.exists()) n += 2;
  return n;
}

WeaponClip::RecoilPose M249All::recoilPose() {
  return {effects.recoilTarget(), effects.stageGunX, effects.recoilDistance, effects.recoilRotation};
}

void M249All::releaseHeldControls() {
  trigger.release();
  coverHold.release();
  if (auto id = stroke.dragTouch()) {
    // The usual end handler is run, so a linked bolt still goes home as after a real lift. The id
    // is remembered afterwards, for fl_DragChargingHandleBegin to refuse.
    fl_DragChargingHandleEnd(*id);
    // That finger lifts unseen: sliding on over the handle it takes nothing again.
    letGoTouch_ = *id;
  }
}

bool M249All::liveRoundInChamber() const {
  // The exact match on y is meant: a round still rising in its 0.05 second tween, or waiting in
  // the tray, is not yet chambered. The frame rules out a spent case lying in the same place.
  return mc_ChamberRound->y == chamberBulletY && mc_ChamberRound->currentFrameLabel() == kLiveRound;
}

StatusFacts M249All::statusFacts() const {
  StatusFacts f;
  // The screen's capacity cut and start keep the round the clip counts; its own
  // test, as the chamber round waits above the chamber, not below it.
  f.chamberCounted = liveRoundInChamber();
  f.beltFed = BeltFedView{.boltX = mc_Bolt->x, .boltOpenX = boltOpenX, .heatCounter = heatCounter};
  return f;
}

StatusIcons M249All::statusIcons(const StatusOptions& o) const {
  IconStates s;
  s[0] = readyIcon(firingMode != "safe");
  s[1] = roundsIcon(bulletCount, o.unlimitedAmmo);
  // The open-bolt gun is ready while its bolt is held back by the sear.
  s[2] = readyIcon(mc_Bolt->x <= boltOpenX + 50);
  // A caught bolt stands at 20 and the icon allows it up to 70, the same limit the monitor uses
  // for throwing a round out.
  s[3] = readyIcon(!rifleIsJammed);
  // With the option off the gauge keeps its last pose.
  if (!o.simulateOverheat) return {s};
  return {s, heatGauge(heatCounter)};
}

void M249All::screenStartSettled(bool chambered) {
  // Moving the round off the chamber's y is enough for liveRoundInChamber to stop counting it,
  // whatever frame it shows.
  if (!chambered) mc_ChamberRound->y = stagingBulletY;
}

// ---------------------------------------------------------------- handle and bolt

void M249All::fl_DragChargingHandleBegin(const TouchEvent& e) {
  // A new touch under that id is a new finger.
  if (e.type == TE::TOUCH_BEGIN) letGoTouch_.reset();
  if (letGoTouch_ == e.touchPointID) return;
  if (!stroke.take(e.touchPointID)) return;
  // Brought back to where it meets a caught bolt (or behind it), the handle takes the bolt again.
  if (mc_Bolt->x >= boltClosedX + (mc_ChargingHandle->x - chargingHandleClosed) * kDragSpeed)
    stroke.boltFollowChargingHandle = true;
  // Clearing this marks the stroke as worked by hand. The monitor lets the sear catch the bolt and
  // plays the rack sounds just in that case. The longer times below are handed to the effects at
  // the next ejection.
  triggerTouched = false;
  stroke.startedOnChargingHandle = true;
  ejectSpeed = 0.5;
  ejectSpeedLinks = 0.8;
  // On safe a forward handle stays put; one already back may be moved.
  if (firingMode != "safe" || mc_ChargingHandle->x < chargingHandleClosed - 10) stroke.drawWith(e.touchPointID);
}

void M249All::fl_DragChargingHandleEnd(int touchPointID) {
  stroke.hold.forget();
  stroke.letGo(touchPointID);
  // The tick stops first and one pass is then made by hand, so that the handle's last place is not
  // missed. That pass may catch the bolt and cut the link, which decides the next line: with the
  // handle closed at 500, letting go at 155 leaves it there, while letting go at 300 sends handle
  // and bolt home.
  stroke.boltTimer->stop();
  monitorBoltActivity();
  if (!boltLinked()) return;  // a caught bolt leaves the handle where it was let go
  scope_.tweens().to(mc_ChargingHandle, 0.2, {{"x", chargingHandleClosed}}, {.onComplete = [this] { shutOffTimer(); }});
  // The bolt needs a tween of its own because the stopped timer no longer makes it follow. Equal
  // times bring both home together, and the pass in shutOffTimer then feeds the round and plays
  // the lock sound.
  scope_.tweens().to(mc_Bolt, 0.2, {{"x", boltClosedX}});
}

void M249All::shutOffTimer() {
  if (stroke.boltTimer) stroke.boltTimer->stop();
  monitorBoltActivity();
}

// One clip stands for the round in the chamber and for the next one on the belt. Once its round is
// thrown out it is put back here to play the next; frame and alpha are left as they are.
void M249All::putRoundInFeedPosition() {
  mc_ChamberRound->y = stagingBulletY;
  mc_ChamberRound->x = chamberBulletX;
  mc_ChamberRound->setRotation(stagingBulletRotation);
}

// The gaps between the limits give one round for each full stroke. With boltOpenX at 20, a bolt
// coming back throws its round out below 70 and readies the feed at 50; going forward it raises
// one round past 90. Rocking it between 51 and 89 after an ejection does nothing more. The order
// matters too: the bolt is placed first, since the later steps read its x.
void M249All::monitorBoltActivity() {
  auto& round = *mc_ChamberRound;
  const double hx = mc_ChargingHandle->x;
  if (!coverOpen) mc_Receiver_Cover_All->setRotation(0);
  if (bulletCount <= 0) {
    round.alpha = 0;
    // With the gun empty the latch lies over the handle's area where they overlap.
    int latch = getChildIndex(hitbox_CoverButton.get()), handle = getChildIndex(mc_hitbox_ChargingHandle.get());
    // Taking the handle area's index puts the latch just above it: with the latch at 3 and the
    // handle at 7, the latch moves to 7 and the handle slips to 6. The test then fails on later
    // passes, so the order is not changed again.
    if (!coverOpen && latch < handle) setChildIndex(hitbox_CoverButton, handle);
  }
  // With the handle closed at 500 and the bolt at 400, a handle at 300 puts the bolt at 400 - 200
  // * 1.2 = 160. Once the sear has cut the link, the handle moves without it.
  if (boltLinked()) mc_Bolt->x = boltClosedX + (hx - chargingHandleClosed) * kDragSpeed;
  const double bx = mc_Bolt->x;
  if (bx > boltOpenX + 50 && !roundHasEjected && firingMode != "safe") round.x = bx + kBulletOffsetToBolt;
  if (bx <= boltOpenX + 30) roundCanTweenUp = true;
  if (bx > boltOpenX + 70 && roundCanTweenUp) {
    if (bulletCount > 0) {
      round.alpha = 1;
      scope_.tweens().to(mc_ChamberRound, 0.05, {{"y", chamberBulletY}, {"rotation", chamberBulletRotation}});
      roundHasEjected = false;
    }
    // This is cleared with an empty belt too, so rounds added later are not fed until the bolt has
    // been back to 50 again.
    roundCanTweenUp = false;
  }
  if (mc_Bolt->x < boltOpenX + 50 && !roundHasEjected) {
    // A shot's case that took the count below 0 ends the burst.
    if (bulletCount - 1 < 0) repeatCycle = false;
    effects.dropTime = ejectSpeed;
    effects.linkTime = ejectSpeedLinks;
    effects.ejectShell(!triggerTouched && mc_Bolt->x < boltClosedX);
    // A feed tween still running would pull the round down into the chamber again after it has
    // been put back in the tray.
    scope_.tweens().killTweensOf(mc_ChamberRound.get());
    putRoundInFeedPosition();
    roundHasEjected = true;
  }
  if (hx <= chargingHandleOpen + 10 && !triggerTouched) {
    // The link overshoots the catch, to -8 for a bolt closed at 400, so the bolt is set to the
    // sear's place. While triggerTouched is set this is skipped, which leaves the bolt free to run
    // during fire.
    mc_Bolt->x = boltOpenX;
    stroke.boltFollowChargingHandle = false;
    // A jam with nothing in the chamber line has no case to throw out: the
    // bolt caught at the rear ends it.
    if (rifleIsJammed && roundHasEjected) {
      rifleIsJammed = false;
      jamPerecentage = 0;
      putRoundInFeedPosition();
    }
  }
  // A bolt caught at 20 lies behind this window and a closed one ahead of it, so in both places a
  // dust cover shut by finger stays shut. It opens again when a pass finds the bolt in between.
  if (mc_Bolt->x >= dustCoverOpenPointMax && mc_Bolt->x <= dustCoverOpenPointMin && !dustCoverOpen) openDustCover();
  // The feed lever rises as the handle leaves home and tips once it is far back.
  if (!coverOpen && hx >= chargingHandleClosed - 160 && hx <= chargingHandleClosed - 10)
    scope_.tweens().to(mc_Activator, 0.2, {{"y", activatorMovedUpY}, {"rotation", -3}});
  // The lever sinks back 8 of its 15 units and tips the other way. For a handle closed at 500 this
  // holds below 340; from 340 to 490 it stands fully raised, and beyond 490 it lies at rest.
  if (!coverOpen && hx < chargingHandleClosed - 160)
    scope_.tweens().to(mc_Activator, 0.2, {{"y", activatorMovedUpY + 8}, {"rotation", 4}});
  if (hx > chargingHandleClosed - 10 || coverOpen)
    scope_.tweens().to(mc_Activator, 0.2, {{"y", activatorInitialY}, {"rotation", 0}});
  // The flag is set in the middle of the travel and used up at either end, so a handle held at one
  // end sounds once and not on each tick.
  if (!triggerTouched) {
    if (hx < chargingHandleOpen + 10 && stroke.canPlayBoltSounds) {
      playOnMain(MS::boltRackBackSound);
      stroke.canPlayBoltSounds = false;
    }
    if (hx > chargingHandleClosed - 10 && stroke.canPlayBoltSounds) {
      playOnMain(MS::boltLockForwardSound);
      stroke.canPlayBoltSounds = false;
    }
    if (hx > chargingHandleOpen + 10 && hx < chargingHandleClosed - 10) stroke.canPlayBoltSounds = true;
  }
}

// ---------------------------------------------------------------- dust cover and feed cover

void M249All::openDustCover() {
  mc_DustCoverAll->gotoAndPlay("startOpenAnimation");
  // The flag changes as the animation starts, not when it ends, so the next monitor pass does not
  // start the opening again.
  dustCoverOpen = true;
  playOnMain(MS::dustCoverOpenSound);
}

void M249All::closeDustCover() {
  mc_DustCoverAll->gotoAndPlay("startCloseAnimation");
  dustCoverOpen = false;
  playOnMain(MS::dustCoverCloseSound);
}

void M249All::fl_PopOpenReceiverCover() {
  flipOpenReceiverCover();
  if (autoReload) unloadMagazine();
  // A turn in progress is dropped when the latch is pressed; a finger has to touch the open cover
  // anew to turn it.
  startedOnCover = false;
  coverHold.forget();
}

void M249All::flipOpenReceiverCover() {
  if (coverOpen) return;
  double angle = kCoverOpenAngleAutoReload;
  if (!autoReload) {
    if (magazineInGun) armSensors();
    angle = kCoverOpenAngle;
  }
  scope_.tweens().to(mc_Receiver_Cover_All, 2, {{"rotation", angle}}, {.ease = Ease::BounceOut});
  mc_Receiver_Cover_All->mouseChildren = false;
  playOnMain(MS::receiverCoverOpenSound);
  // Until this fires the cover does not count as open: touches cannot take it and
  // fl_StageMoveMonitor ignores it, so a swing just begun is not shut by that method's 4 degree
  // test.
  scope_.later(
      0.5, [this] { setCoverOpenTrue(); }, scope_.key("setCoverOpenTrue"));
  monitorBoltActivity();
}

void M249All::lockReceiverCover() {
  mc_Receiver_Cover_All->setRotation(0);
  playOnMain(MS::receiverCoverCloseSound);
  // This must come before the monitor pass, which otherwise would treat the cover as open and keep
  // the feed lever down whatever the handle's place.
  coverOpen = false;
  mc_Receiver_Cover_All->mouseChildren = true;
  monitorBoltActivity();
  disarmSensors();
  scope_.later(
      0.01, [this] { setCoverRotationToZero(); }, scope_.key("setCoverRotationToZero"));
}

void M249All::setCoverRotationToZero() {
  mc_Receiver_Cover_All->setRotation(0);
  // Taking and turning the cover hid the latch and the handle's area. Without this neither could
  // be touched again.
  hitbox_CoverButton->visible = true;
  mc_hitbox_ChargingHandle->visible = true;
  // The trigger hidden while the cover was open comes back with the cover shut,
  // also when the finger that shut it lifted off the gun.
  if (magazineInGun) mc_hitbox_Trigger->visible = true;
}

void M249All::tweenCoverShut() {
  // The cover still counts as open while it falls. A finger that turns it meanwhile kills this
  // tween, and shutting is then up to fl_StageMoveMonitor.
  scope_.tweens().to(mc_Receiver_Cover_All, 0.65, {{"rotation", 0}}, {.onComplete = [this] { lockReceiverCover(); }});
}

void M249All::fl_StartTouchOnCover(const TouchEvent& e) {
  if (!coverOpen) return;
  if (coverHold.held() && !coverHold.heldBy(e.touchPointID)) return;
  coverHold.take(e.touchPointID);
  startedOnCover = true;
  // The hinge is stored in stage coordinates, to be compared with the finger's stageX and stageY.
  // It is taken once per touch, so a gun that moves during the turn is not followed.
  globalpt = localToGlobal({mc_Receiver_Cover_All->x, mc_Receiver_Cover_All->y});
  hitbox_CoverButton->visible = false;
}

void M249All::fl_StageMoveMonitor(const TouchEvent& e) {
  // Only the finger that took the cover turns it.
  if (!startedOnCover || !coverOpen || !coverHold.heldBy(e.touchPointID)) return;
  auto& cover = *mc_Receiver_Cover_All;
  if (cover.rotation() > 0 && cover.rotation() <= kMaxCoverOpenAngle) {
    // An opening or closing tween still running would write its own angle over the finger's.
    scope_.tweens().killTweensOf(mc_Receiver_Cover_All.get());
    mc_hitbox_ChargingHandle->visible = false;
    hitbox_CoverButton->visible = false;
    // The angle is that of the line between hinge and finger. A hinge at (600, 300) and a finger
    // at (400, 200) give atan2(100, 200), about 27 degrees. On a mirrored gun the finger is at
    // (800, 200), which gives about 153, and 180 less that is 27 again. With no recoil target the
    // mirrored form is used.
    double angle = std::atan2(globalpt.y - e.stageY, globalpt.x - e.stageX) * 180 / std::numbers::pi;
    auto slot = effects.recoilTarget();
    cover.setRotation(slot && slot->scaleX > 0 ? angle : 180 - angle);
  }
  // Negative angles, from a finger dragged below the hinge line, end here too and shut the cover.
  if (cover.rotation() <= 4) {
    cover.setRotation(0);
    lockReceiverCover();
    return;
  }
  // Stopping half a degree short, at 114.5, keeps the angle inside the range tested above, so the
  // next move can still turn the cover.
  if (cover.rotation() >= kMaxCoverOpenAngle) cover.setRotation(kMaxCoverOpenAngle - 0.5);
}

PuppetOffers M249All::puppetOffers() {
  return OffersOf<M249All>()
      .stored("beltInitialY", &M249All::beltInitialY)
      .stored("beltStagingY", &M249All::beltStagingY)
      .stored("beltMaskInitialY", &M249All::beltMaskInitialY)
      .stored("beltMaskStagingY", &M249All::beltMaskStagingY)
      .storedBy("beltTrayY", [](const M249All&) { return kBeltSnapMinY; });
}

}  // namespace tarvels::weapons
