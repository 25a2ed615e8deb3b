/*
 * Runs a pump shotgun worked by touch: a tapped stock shell goes to the tube or the open port, and
 * the pump chambers it and later throws it out. The pump's x is the central state. Dragging,
 * snapping and accelerometer strokes move the pump, and monitorPumpActivity, on a timer, derives
 * the door, guide, ejection and feeding from that x. The flags shellInPort, shellIsHorizontal and
 * gunHasFired carry a round from step to step. The constructor checks the drawing, setUp must then
 * measure it and attach the listeners, and killAllEventMonitorsShotty ends both. With the stock
 * unfolded, feeding does not lower the tube count.
 */
#include "shottypump_all.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/runtime.hpp"
#include "shottypump_sounds.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::MovieClip;
using platform::TouchEvent;
namespace TE = platform::TouchEvents;
namespace SS = shottypump_sounds;

namespace {
// Stops construction with a runtime_error that carries the class name, so the checks below need no
// return after a failure.
[[noreturn]] void misdrawn(const std::string& what) {
  throw std::runtime_error(std::string(ShottypumpShottyAll::kClassName) + ": the drawing " + what);
}
}  // namespace

// Binds the drawn parts by name, a dotted path reaching a part inside another, and then refuses a
// drawing whose geometry does not fit the constants. A mismatch therefore shows when the clip is
// built and not in the middle of a stroke.
ShottypumpShottyAll::ShottypumpShottyAll(platform::Runtime& rt, const WeaponRow& row)
    : WeaponClip(rt, kClassName), effects(FiringEffects::profileOf(row)) {
  shottypump_Action = part<MovieClip>("shottypump_Action");
  shottypump_EjectorDoor = part<MovieClip>("shottypump_EjectorDoor");
  shottypump_ShellGuide = part<MovieClip>("shottypump_ShellGuide");
  permanentShell = part<MovieClip>("permanentShell");
  shottypump_ActionRelease = part<MovieClip>("shottypump_ActionRelease");
  hitzone_ActionRelease = part("hitzone_ActionRelease");
  shottypump_Trigger = part<MovieClip>("shottypump_Trigger");
  hitzone_Trigger = part("hitzone_Trigger");
  mc_FireSelector = part<MovieClip>("mc_FireSelector");
  mc_hitbox_Fire_Selector = part("mc_hitbox_Fire_Selector");
  shottypump_StockAll = part<MovieClip>("shottypump_StockAll");
  shottypump_StockKnob = part<MovieClip>("shottypump_StockKnob");
  shottypump_StockUnfolded = part<MovieClip>("shottypump_StockAll.shottypump_StockUnfolded");
  shottypump_StockFolded = part<MovieClip>("shottypump_StockAll.shottypump_StockFolded");
  shottypump_PadUnfolded = part<MovieClip>("shottypump_StockAll.shottypump_PadUnfolded");
  shottypump_PadFolded = part<MovieClip>("shottypump_StockAll.shottypump_PadFolded");
  shottypump_PadKnob = part<MovieClip>("shottypump_StockAll.shottypump_PadKnob");
  shottypump_ShellGroup = part<MovieClip>("shottypump_StockAll.shottypump_ShellGroup");
  for (int i = 1; i <= 5; ++i)
    stockShells.push_back(
        part<MovieClip>("shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock0" + std::to_string(i)));
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
  for (const char* name : {"shottypump_Body", "shottypump_ChamberWall", "shottypump_Grip", "shottypump_TriggerGuard",
                           "blackbox"})
    part(name);

  // The monitor writes the door, the guide and the chambered shell from the
  // pump's x with fixed numbers: a drawing that disagrees would make them jump.
  const double closed = shottypump_Action->x;
  if (closed < kClosedXFrom || closed > kClosedXTo)
    misdrawn("puts the closed pump at " + std::to_string(closed) + ", outside 588 to 603");
  if (shottypump_Action->y != 45) misdrawn("puts the pump off y 45");
  // The comparison has no tolerance: with the pump closed at 600, the guide must stand at -150 and
  // the chambered shell at 50, the values the monitor writes for that x.
  if (shottypump_ShellGuide->x != closed - kGuideOffset) misdrawn("puts the shell guide off the pump's x - 750");
  if (permanentShell->x != closed - kShellOffset) misdrawn("puts the chambered shell off the pump's x - 550");
  // The door follows the pump through the middle zone and meets its ends there.
  const double doorFollowOffset = closed - shottypump_EjectorDoor->x - kDoorGap;
  // Where the follow formula leaves the door at the back end of the middle zone. Past that end the
  // monitor sets the fully open x instead, so the two may differ by 10 units at most. In other
  // words, the door's width must be within 10 of closed - kMiddleZoneFrom - kDoorGap.
  const double doorAtOpenEnd = kMiddleZoneFrom - doorFollowOffset;
  const double doorOpen = shottypump_EjectorDoor->x - shottypump_EjectorDoor->width();
  if (std::abs(doorAtOpenEnd - doorOpen) > 10) misdrawn("gives the port door a width the pump's travel does not open");
  if (!(permanentShell->y > kElevatorY && permanentShell->y < kOutOfTubeY))
    misdrawn("puts the chamber line outside the lift from the tube (-93) to the elevator (-167)");
}

// ---------------------------------------------------------------- set-up

void ShottypumpShottyAll::setUp() {
  // Resets the state, then measures the rest places, then attaches the listeners: the handlers
  // compare against the measured places, so these must be filled first.
  sounds.create(SS::all());
  stop();
  shottypump_StockFolded->alpha = 0;
  shottypump_PadUnfolded->alpha = 0;
  permanentShell->alpha = 0;
  untouchable(*permanentShell);
  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  for (auto* o : {mc_FireBurst.get(), mc_BarrelSmoke.get()}) {
    o->visible = false;
    o->alpha = 0;
    untouchable(*o);
  }

  enableCameraFlash = false;
  simulateSmokeEffects = false;
  simulateActionRelease = false;
  enableAccelerometer = false;
  enableSounds = true;
  stockIsFolded = stockIsAnimating = false;
  portOpen = shellInPort = shellIsHorizontal = gunHasFired = false;
  shellsInTube = 0;
  shellArray.clear();
  actionReleaseEngaged = simulateActionRelease;
  canLockSlide = canPlaySlideSound = false;
  safetyOn = true;
  firingMode = "safe";
  canPump = readyToCock = false;
  manualEject = true;
  effects.stageGunRotation = 0;
  effects.smokeScaleY = 1;
  effects.bulletSmokesStage = 0;
  effects.barrelSmokeFPS = 0.05;
  effects.ejectSFXArray = {SS::bounce1, SS::bounce2, SS::bounce3};

  // The drawing has to be in its closed pose when these are read. Later code tests the pump's x
  // for exact equality with actionClosedX and actionOpenX, so the tweens must end on these same
  // values.
  actionClosedX = shottypump_Action->x;
  // The travel is negative, since a smaller x means a more open pump throughout the monitor.
  actionOpenX = actionClosedX + actionTravelX;
  actionHalfWayPoint = actionClosedX + actionTravelX / 2;
  // Zero height keeps the drag on the line y 45; only x can change under the finger.
  mcBoundsShottyAction = platform::Rect::of(actionClosedX, 45, actionTravelX, 0);
  ejectorClosedX = shottypump_EjectorDoor->x;
  ejectorOpenX = ejectorClosedX - shottypump_EjectorDoor->width();
  XoffsetEjector = actionClosedX - ejectorClosedX - kDoorGap;
  permShellChamberX = permanentShell->x;
  permShellChamberY = permanentShell->y;
  permShellChamberRotation = permanentShell->rotation();
  shellGuideX = shottypump_ShellGuide->x;
  shellGuideY = shottypump_ShellGuide->y;
  shellGuideRot = shottypump_ShellGuide->rotation();
  // The guide's lowered place, 10 units further down, used while the pump is back and a shell
  // waits below the chamber.
  shellGuideHiddenY = shellGuideY + 10;
  triggerOriginalRot = shottypump_Trigger->rotation();
  // The thrown shell is the chamber shell's size and flies on from the chamber's x.
  chamberBulletX = permShellChamberX;
  chamberBulletY = permShellChamberY;
  chamberBulletHeight = permanentShell->height();

  listen(shottypump_StockKnob, TE::TOUCH_BEGIN, "fl_Shotty_Fold_Toggle",
         [](ShottypumpShottyAll& s, platform::Event&) { s.fl_Shotty_Fold_Toggle(); });
  listen(shottypump_Action, TE::TOUCH_BEGIN, "fl_PlaySlideGrabSound",
         [](ShottypumpShottyAll& s, platform::Event&) { s.sounds.play(SS::touchSlide); });
  // Moves are handled like a first touch, so a finger that slides onto the pump can take hold of
  // it too.
  for (const char* type : {TE::TOUCH_BEGIN, TE::TOUCH_MOVE})
    listen(shottypump_Action, type, "fl_ClickToDragAction",
           [](ShottypumpShottyAll& s, TouchEvent& e) { s.fl_ClickToDragAction(e); });
  // Sliding off the pump counts as letting go, so the pump snaps to an end even when the lift
  // happens elsewhere.
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_OUT})
    listen(shottypump_Action, type, "fl_ReleaseToReleaseAction",
           [](ShottypumpShottyAll& s, TouchEvent& e) { s.fl_ReleaseToReleaseAction(e); });
  listen(shottypump_ShellGroup, TE::TOUCH_BEGIN, "loadShell",
         [](ShottypumpShottyAll& s, TouchEvent& e) { s.loadShell(e); });
  listen(hitzone_Trigger, TE::TOUCH_BEGIN, "fl_fireShotGun",
         [](ShottypumpShottyAll& s, platform::Event&) { s.fl_fireShotGun(); });
  listen(hitzone_ActionRelease, TE::TOUCH_BEGIN, "fl_releaseActionOnPress",
         [](ShottypumpShottyAll& s, platform::Event&) { s.fl_releaseActionOnPress(); });
  listen(mc_hitbox_Fire_Selector, TE::TOUCH_TAP, "fl_ToggleSafety",
         [](ShottypumpShottyAll& s, platform::Event&) { s.fl_ToggleSafety(); });
  // The drag and stroke handlers start this timer and the code that ends a movement stops it; at
  // rest no polling is needed.
  pumpTimer = scope_.every(updateInterval, 0, "updateControls", [this] { monitorPumpActivity(); });
  if (auto src = accelerometerSource(); src && src->isSupported()) {
    // Created only where a supported source exists. Its readings still do nothing until
    // enableAccelerometer is set.
    shottyPump_Accelerometer = std::make_shared<platform::Accelerometer>(runtime().clock, src);
    shottyPump_Accelerometer->setRequestedUpdateInterval(50);
    using platform::AccelerometerEvent;
    scope_.listen<AccelerometerEvent>(shottyPump_Accelerometer, AccelerometerEvent::UPDATE, "fl_PumpWithAccel",
                                      [this](AccelerometerEvent& e) { fl_PumpWithAccel(e); });
  }
  // Permits the handlers to start the pump timer; cleanup withdraws it.
  live_ = true;
  // A rest pose until the screen gives its own.
  updateTarvelStageX();
}

void ShottypumpShottyAll::killAllEventMonitorsShotty() {
  // Works through the part fields, so it does not matter whether the screen
  // has taken the parts off the clip yet.
  effects.shutDown();
  // The drag is ended before the scope is emptied, and live_ then drops, so a later call into the
  // drag code cannot start the cleared timer again.
  stopPumpDrag();
  letGoFinger_.reset();
  scope_.clear();
  live_ = false;
}

// Lets the pump go as if its finger had been lifted, by passing a made-up TOUCH_END through the
// normal release path, so the pump still snaps and the round's state is kept in step. Does nothing
// when no finger holds the pump.
void ShottypumpShottyAll::releaseHeldControls() {
  if (!pumpFinger_) return;
  TouchEvent lift(TE::TOUCH_END, true);
  lift.touchPointID = *pumpFinger_;
  fl_ReleaseToReleaseAction(lift);
  // Remembered only after the release: set earlier, it would make fl_ReleaseToReleaseAction return
  // at once. The finger is still on the glass, and its further moves must not grab the pump again.
  letGoFinger_ = lift.touchPointID;
}

ShotgunView ShottypumpShottyAll::view() const {
  ShotgunView v;
  v.safetyOn = safetyOn;
  v.stockShellsInGun = static_cast<int>(shellArray.size());
  // The alpha serves as the presence flag: 0 is no shell, 1 a shell fully shown, and values
  // between occur while one fades in.
  v.shellInMechanism = permanentShell->alpha;
  v.gunHasFired = gunHasFired;
  v.shellsInTube = shellsInTube;
  v.portOpen = portOpen;
  v.shellIsHorizontal = shellIsHorizontal;
  v.stockIsFolded = stockIsFolded;
  v.stockIsAnimating = stockIsAnimating;
  v.pumpX = shottypump_Action->x;
  v.actionClosedX = actionClosedX;
  return v;
}

// Builds three icons: safety off, shells present, and ready to fire. The count is of shells gone
// from the stock, including a chambered one. With one shell loaded and chambered it is 1; once
// that shell is fired with an empty tube, the icon falls to state 1 and the text is empty,
// although the array still holds the shell until ejection.
StatusIcons ShottypumpShottyAll::statusIcons(const StatusOptions& o) const {
  const auto v = view();
  IconStates s;
  s[0] = readyIcon(!v.safetyOn);
  const bool shells = (v.shellInMechanism == 1 && !v.gunHasFired) || v.shellsInTube > 0;
  s[1] = {shells ? 2 : 1, shells && !o.unlimitedAmmo ? countText(v.stockShellsInGun) : std::string(), std::nullopt};
  s[2] = readyIcon(!v.gunHasFired && !v.portOpen && v.shellIsHorizontal);
  return {s};
}

// Unlimited ammo and the unfolded stock go together. Turning it on unfolds a folded stock, whose
// swing ends by filling the gun, or fills the gun directly if the stock is already out; turning it
// off folds the stock. A request during a swing is dropped.
void ShottypumpShottyAll::applyUnlimitedAmmo(bool on, const AmmoCapacities&) {
  if (stockIsAnimating) return;
  if (!on && !stockIsFolded) foldStock();
  if (on) {
    if (stockIsFolded)
      unfoldStock();
    else
      prepShellForUA();
  }
}

void ShottypumpShottyAll::setActionRelease(bool on) {
  if (on) {
    // Engages the lever at once only when the option was off and the pump rests exactly closed. A
    // repeated call leaves a lever that the player has released as it is.
    const bool turnedOn = !simulateActionRelease;
    simulateActionRelease = true;
    if (turnedOn && shottypump_Action->x == actionClosedX) lockAction();
    return;
  }
  // The lever turns back while the option still reads as it was.
  releaseAction();
  simulateActionRelease = false;
  actionReleaseEngaged = false;
}

// ---------------------------------------------------------------- the pump monitor

void ShottypumpShottyAll::monitorPumpActivity() {
  // One pass reads x once and works through zones from it, so the steps below agree with each
  // other even if a tween moves the pump later. The order of the blocks matters, because earlier
  // ones set flags that later ones read.
  const double a = shottypump_Action->x;
  const double c = actionClosedX, o = actionOpenX;
  auto& door = *shottypump_EjectorDoor;
  auto& guide = shottypump_ShellGuide;
  auto& shell = permanentShell;
  auto tw = scope_.tweens();

  // The door and the guide follow the pump; the lock and the slide sounds arm here.
  if (a >= kMiddleZoneFrom && a <= kMiddleZoneTo) {
    // The offset makes the door reach its closed x when the pump is still kDoorGap short of
    // closed, so the last bit of pump travel leaves the door shut.
    door.x = a - XoffsetEjector;
    guide->x = a - kGuideOffset;
    // Both are armed in mid-stroke, so a pump resting at an end neither locks again nor repeats
    // its sound on later passes.
    canLockSlide = true;
    canPlaySlideSound = true;
  }
  if (a > kMiddleZoneTo) {
    door.x = ejectorClosedX;
    portOpen = false;
  }
  if (a < kMiddleZoneFrom) {
    // Fully back: the port is open, the pump has cocked the trigger, the
    // spent shell leaves and the next one comes up out of the tube.
    door.x = ejectorOpenX;
    // Not restarted over a trigger the finger is pulling: the pull runs its course.
    if (!tw.isTweening(shottypump_Trigger.get())) tw.to(shottypump_Trigger, 0.1, {{"rotation", triggerCockedRot}});
    tw.to(guide, guideTweenTime, {{"y", shellGuideHiddenY}, {"rotation", shellGuideHiddenRot}});
    portOpen = true;
    // Ejection comes before feeding: it clears shellInPort, which lets the next shell come up in
    // this same pass. gunHasFired is cleared only after the call, since the ejection reads it to
    // tell a spent shell from a live one.
    if (shellIsHorizontal) {
      ejectShellAndUpdateArray();
      gunHasFired = false;
    }
    // The shellInPort test stops a second shell from rising on the following passes while the pump
    // stays back.
    if (shellsInTube >= 1 && !shellInPort) feedFromTube();
  }
  // Coming forward, a shell waiting on the elevator is turned into the chamber line. From here on
  // it counts as chambered, although the tween takes 0.3 seconds, and the flag keeps that tween
  // from being restarted on each pass.
  if (a >= kChamberLineX && !shellIsHorizontal && shell->alpha == 1) {
    tw.to(shell, 0.3, {{"y", permShellChamberY}, {"rotation", permShellChamberRotation}});
    shellIsHorizontal = true;
  }
  if (a >= kChamberLineX) {
    guide->x = a - kGuideOffset;
    tw.to(guide, guideTweenTime, {{"y", shellGuideY}, {"rotation", shellGuideRot}});
  }
  // The shell now rides with the pump. At a closed x of 600 it ends at 50, which is its chamber
  // place.
  if (a >= kCarryX && shellIsHorizontal && shell->alpha == 1) shell->x = a - kShellOffset;
  // Locks on arrival at the closed end only if the stroke passed the middle zone. In front of that
  // end the lever is kept released; both calls do nothing when the option is off.
  if (a >= c && canLockSlide) {
    canLockSlide = false;
    lockAction();
  } else if (a < c) {
    releaseAction();
  }
  // The sound starts within 40 units of the open end, and the close sound within 20 of the closed
  // end, so they are heard as the pump arrives.
  if (a < o + 40 && canPlaySlideSound) {
    sounds.play(SS::actionOpen);
    canPlaySlideSound = false;
  }
  if (a > c - 20 && canPlaySlideSound) {
    sounds.play(SS::actionClose);
    canPlaySlideSound = false;
  }
}

// Brings the next shell from the tube mouth to the elevator. Shell and guide are placed outright
// before the tween, because the shell clip is reused and may still stand where the last round left
// it, showing a spent frame.
void ShottypumpShottyAll::feedFromTube() {
  auto& shell = *permanentShell;
  shell.gotoAndStop(kLiveRound);
  shell.x = permShellChamberX;
  shell.y = permShellOutOfTubeY;
  shell.setRotation(permShellChamberRotation);
  shell.alpha = 1;
  auto& guide = *shottypump_ShellGuide;
  guide.x = shellGuideX;
  guide.y = shellGuideHiddenY;
  guide.setRotation(shellGuideHiddenRot);
  shellIsHorizontal = false;
  scope_.tweens().to(permanentShell, 0.5, {{"y", permShellInElevatorY}, {"rotation", permShellInElevatorRotation}});
  shellInPort = true;
  // Only a folded stock uses up shells; unfolded, the tube keeps its count however often it feeds.
  if (stockIsFolded) --shellsInTube;
}

// ---------------------------------------------------------------- dragging

void ShottypumpShottyAll::fl_ClickToDragAction(const TouchEvent& e) {
  // This finger was let go by releaseHeldControls while still down, so its moves are ignored.
  if (letGoFinger_ == e.touchPointID) {
    if (e.type != TE::TOUCH_BEGIN) return;
    letGoFinger_.reset();  // its lift was missed: this is a new touch
  }
  if (actionReleaseEngaged) {
    // Locked: this finger's drag ends, also one that began before the lock.
    shottypump_Action->stopTouchDrag(e.touchPointID);
    if (pumpFinger_ == e.touchPointID) pumpFinger_.reset();
    return;
  }
  if (pumpFinger_ && *pumpFinger_ != e.touchPointID) return;  // one finger works the pump
  // A new grip cancels a snap or stroke still running, which would otherwise pull the pump against
  // the finger.
  if (!pumpFinger_) tweens().killTweensOf(shottypump_Action.get());
  shottypump_Action->startTouchDrag(e.touchPointID, false, mcBoundsShottyAction);
  pumpFinger_ = e.touchPointID;
  // Run at once so the parts follow this touch without waiting for the timer's next tick.
  monitorPumpActivity();
  if (live_) pumpTimer->start();
}

void ShottypumpShottyAll::fl_ReleaseToReleaseAction(const TouchEvent& e) {
  // The real lift of a finger already let go: the release was handled then, so this only forgets
  // the finger.
  if (letGoFinger_ == e.touchPointID) {
    letGoFinger_.reset();
    return;
  }
  // Another finger lifted over the pump lets nothing go.
  if (pumpFinger_ && *pumpFinger_ != e.touchPointID) return;
  // Catches zone changes since the last tick, so the decisions below start from flags that match
  // the current x.
  monitorPumpActivity();
  shottypump_Action->stopTouchDrag(e.touchPointID);
  pumpFinger_.reset();
  const double a = shottypump_Action->x;
  // Past halfway toward closed the pump snaps shut, otherwise open; exactly halfway goes open. The
  // door is sent along, and the timer keeps running until the snap completes and checkGateStatus
  // stops it.
  if (a > actionHalfWayPoint && a < actionClosedX) {
    portOpen = false;
    canLockSlide = false;
    snapPump(actionClosedX, 0.2, [this] { checkGateStatus(); });
    scope_.tweens().to(shottypump_EjectorDoor, 0.2, {{"x", ejectorClosedX}});
  }
  if (a > actionOpenX && a <= actionHalfWayPoint) {
    portOpen = true;
    snapPump(actionOpenX, 0.2, [this] { checkGateStatus(); });
    scope_.tweens().to(shottypump_EjectorDoor, 0.2, {{"x", ejectorOpenX}});
    // The shell leaves as soon as the snap starts. Clearing shellIsHorizontal inside the call
    // keeps the monitor from ejecting again when the pump reaches the open zone.
    if (shellIsHorizontal) {
      ejectShellAndUpdateArray();
      gunHasFired = false;
    }
  }
  // Already at an end, there is no snap whose completion would stop the timer, so it is stopped
  // here after a last pass.
  if (a >= actionClosedX || a <= actionOpenX) {
    pumpTimer->stop();
    monitorPumpActivity();
  }
  if (a == actionClosedX && canLockSlide) lockAction();
}

void ShottypumpShottyAll::snapPump(double toX, double seconds, std::function<void()> done) {
  scope_.tweens().to(shottypump_Action, seconds, {{"x", toX}}, {.onComplete = std::move(done)});
}

// Completion of a snap: a last pass with the pump exactly at its end, so the final zone is handled
// even if no tick fell on it.
void ShottypumpShottyAll::checkGateStatus() {
  pumpTimer->stop();
  monitorPumpActivity();
}

void ShottypumpShottyAll::stopPumpDrag() {
  if (!pumpFinger_) return;
  shottypump_Action->stopTouchDrag(*pumpFinger_);
  pumpFinger_.reset();
}

void ShottypumpShottyAll::fl_PumpWithAccel(const platform::AccelerometerEvent& e) {
  if (!enableAccelerometer) return;
  const double x = std::abs(e.accelerationX);
  // Direction is ignored, only strength counts. A reading of -1.6 becomes 1.6 and passes both
  // limits; 0.8 passes 0.5 but not 1.4, so no stroke starts. The lock and a finger on the pump
  // also hold it back.
  if (x > 0.5) {
    canPump = true;
    readyToCock = x > 1.4;
  } else {
    canPump = false;
  }
  if (!canPump || !readyToCock || actionReleaseEngaged || pumpFinger_) return;
  // One reading starts at most one stroke: the pump leaves its end only while the stroke runs.
  auto stroke = [this](double toX, double seconds) {
    if (live_) pumpTimer->start();
    snapPump(toX, seconds, [this] {
      monitorPumpActivity();
      pumpTimer->stop();
    });
    monitorPumpActivity();
  };
  // Each strong shake moves the pump to the opposite end, so a full cycle takes two: back in 0.15
  // seconds, forward in 0.35. In between, x equals neither end and further readings do nothing.
  if (shottypump_Action->x == actionClosedX) stroke(actionOpenX, 0.15);
  else if (shottypump_Action->x == actionOpenX) stroke(actionClosedX, 0.35);
}

// ---------------------------------------------------------------- the lock

void ShottypumpShottyAll::lockAction() {
  // Without the option the lever neither turns nor blocks the pump. Engaging also disarms
  // canLockSlide, so the monitor does not lock again until the pump has been moved.
  if (!simulateActionRelease) return;
  scope_.tweens().to(shottypump_ActionRelease, 0.2, {{"rotation", 0}});
  actionReleaseEngaged = true;
  canLockSlide = false;
}

void ShottypumpShottyAll::releaseAction() {
  if (!simulateActionRelease) return;
  scope_.tweens().to(shottypump_ActionRelease, 0.2, {{"rotation", 30}});
  actionReleaseEngaged = false;
}

void ShottypumpShottyAll::fl_releaseActionOnPress() {
  if (!actionReleaseEngaged) return;
  sounds.play(SS::actionSwitch);
  releaseAction();
}

// ---------------------------------------------------------------- shells

void ShottypumpShottyAll::ejectShellAndUpdateArray() {
  // Everything the thrown shell needs is read before the chamber shell is hidden. Callers reset
  // gunHasFired afterwards, so the flag must not be cleared before this call.
  const bool spent = gunHasFired;
  sounds.play(SS::shellEject);
  const std::string label = permanentShell->currentFrameLabel();
  const double x = permanentShell->x, y = permanentShell->y;
  permanentShell->alpha = 0;
  scope_.tweens().to(shottypump_ShellGuide, guideTweenTime,
                     {{"x", shellGuideX}, {"y", shellGuideHiddenY}, {"rotation", shellGuideHiddenRot}});
  shellInPort = false;
  shellIsHorizontal = false;
  shellsReapearOnStock();
  // Every ejection is a hand-racked throw; only a fired shell smokes.
  effects.throwShellFrom(x, y, label, spent);
}

// Puts a live round in the open port and lets it sink onto the elevator. The caller must have set
// shellInPort already, or the monitor pass at the end could feed a second shell from the tube.
// That pass also chambers the shell if the pump has come past the chamber line during the flight.
void ShottypumpShottyAll::shellDropFromPort() {
  shellIsHorizontal = false;
  auto& shell = *permanentShell;
  shell.gotoAndStop(kLiveRound);
  shell.alpha = 1;
  shell.x = permShellChamberX;
  shell.y = permShellChamberY;
  scope_.tweens().to(permanentShell, 0.5, {{"y", permShellInElevatorY}, {"rotation", permShellInElevatorRotation}});
  auto& guide = *shottypump_ShellGuide;
  guide.x = shellGuideX;
  guide.y = shellGuideHiddenY;
  guide.setRotation(shellGuideHiddenRot);
  monitorPumpActivity();
}

void ShottypumpShottyAll::shellsReapearOnStock() {
  // With the stock unfolded, the stock shells stay hidden and nothing is given back. Folded, each
  // ejection returns the one taken most recently, since loadShell inserts at the front.
  if (!stockIsFolded || shellArray.empty()) return;
  shellArray.front()->visible = true;
  shellArray.erase(shellArray.begin());
}

void ShottypumpShottyAll::loadShell(const TouchEvent& e) {
  std::shared_ptr<MovieClip> touched;
  const auto* hit = dynamic_cast<const platform::DisplayObject*>(e.target);
  // The touch lands on some child of the shell group, so the shell that contains it is looked up;
  // a miss or a shell already taken ends the call.
  for (const auto& s : stockShells)
    if (hit && s->contains(hit)) touched = s;
  if (!touched || !touched->visible) return;
  // A tap claims its place at once, so taps quicker than a shell's flight
  // never overfill the tube or send two shells at one empty port.
  const bool toPort = shottypump_EjectorDoor->x == ejectorOpenX && !shellInPort;
  // An empty open port takes priority. Otherwise the port must be closed and the tube have room,
  // counting shells still on the way: with one place left, the first tap raises tubeClaims_ and a
  // second quick tap is refused. An open port that already has its shell refuses both ways.
  const bool toTube = !toPort && !portOpen && shellsInTube + tubeClaims_ < kTubeCapacity;
  if (!toPort && !toTube) return;
  if (toPort) shellInPort = true;
  else ++tubeClaims_;

  sounds.play(SS::shellLoadTube);
  touched->visible = false;
  shellArray.insert(shellArray.begin(), touched);
  auto shell = std::dynamic_pointer_cast<MovieClip>(runtime().classes.create("shottypump_ShellAll"));
  if (!shell) throw std::runtime_error("shottypump_ShellAll is not drawn");
  untouchable(*shell);
  shell->stop();
  // The stock may be turned or folded, so the start point is converted through global coordinates
  // into this clip's own.
  auto at = globalToLocal(touched->localToGlobal({0, 0}));
  addChild(shell);
  shell->x = at.x;
  shell->y = at.y;
  // Drawn lying down, it starts upright as the stock holds it and turns into the tube's line.
  shell->setRotation(-90);
  // The flying shell swells by a tenth as it is lifted off; the routes divide by the same 1.1
  // later to bring it back to size.
  scope_.tweens().to(shell, 0.1, {{"scaleX", shell->scaleX * 1.1}, {"scaleY", shell->scaleY * 1.1}},
                     {.onComplete = [this, shell, toPort] {
                       shell->gotoAndPlay(1);
                       if (toPort) routeShellToPort(shell);
                       else routeShellToTube(shell);
                     }});
}

// Flies to the chamber place, shrinks, and is then replaced by the permanent shell in the same
// spot. The flying clip is removed just before, so the two are not seen together.
void ShottypumpShottyAll::routeShellToPort(const std::shared_ptr<MovieClip>& shell) {
  auto tw = scope_.tweens();
  tw.to(shell, 0.3, {{"x", permShellChamberX}, {"y", permShellChamberY}, {"rotation", permShellChamberRotation}},
        {.onComplete = [this, shell] {
          scope_.tweens().to(shell, 0.1, {{"scaleX", shell->scaleX / 1.1}, {"scaleY", shell->scaleY / 1.1}},
                             {.onComplete = [this, shell] {
                               if (parent()) removeChild(shell.get());
                               shellDropFromPort();
                             }});
        }});
}

void ShottypumpShottyAll::routeShellToTube(const std::shared_ptr<MovieClip>& shell) {
  // The claim becomes a counted shell before the flight starts, so the pump can already feed it
  // while its clip is still moving. Unfolded, only the claim is dropped. The cap keeps the count
  // within the tube's capacity.
  --tubeClaims_;
  if (stockIsFolded) shellsInTube = std::min(kTubeCapacity, shellsInTube + 1);
  auto tw = scope_.tweens();
  tw.to(shell, 0.3, {{"x", tubeLoadStep1X}, {"y", tubeLoadStep1Y}, {"rotation", tubeLoadStep1Rotation}},
        {.onComplete = [this, shell] {
          shell->scaleX /= 1.1;
          shell->scaleY /= 1.1;
          // Behind the receiver for the push into the tube.
          setChildIndex(shell, 0);
          scope_.tweens().to(
              shell, 0.3, {{"x", tubeLoadStep2X}, {"y", tubeLoadStep2Y}, {"rotation", tubeLoadStep2Rotation}},
              {.onComplete = [this, shell] {
                scope_.tweens().to(shell, 0.3, {{"x", tubeLoadStep3X}}, {.onComplete = [this, shell] {
                                     if (parent()) removeChild(shell.get());
                                   }});
              }});
        }});
}

// Fills the gun: full tube, all stock shells shown as taken, and one round in the mechanism.
// gunHasFired is left alone.
void ShottypumpShottyAll::prepShellForUA() {
  shellsInTube = kTubeCapacity;
  shellArray.assign(stockShells.begin(), stockShells.end());
  for (auto& s : shellArray) s->visible = false;
  shellInPort = true;
  // Firing requires an alpha of exactly 1, so a shell that was hidden can be fired only after this
  // half-second fade.
  scope_.tweens().to(permanentShell, 0.5, {{"alpha", 1}});
  if (!portOpen) {
    // Chambered at once; a spent shell stays spent and must be pumped out.
    shellIsHorizontal = true;
    permanentShell->x = permShellChamberX;
    permanentShell->y = permShellChamberY;
    permanentShell->setRotation(permShellChamberRotation);
    shottypump_ShellGuide->x = shellGuideX;
    shottypump_ShellGuide->y = shellGuideY;
    shottypump_ShellGuide->setRotation(shellGuideRot);
  } else {
    shellDropFromPort();
  }
}

// ---------------------------------------------------------------- the stock

void ShottypumpShottyAll::fl_Shotty_Fold_Toggle() {
  if (stockIsAnimating) return;
  if (stockIsFolded) unfoldStock();
  else foldStock();
  sounds.play(SS::foldingStockButton);
}

// Swings the stock in and crossfades the unfolded drawings for the folded ones. Expects no swing
// to be running; the toggle and applyUnlimitedAmmo test stockIsAnimating before calling. Shells in
// the gun stay there and are used up from now on. The turn overshoots to 181 and the bounce brings
// it to 180.
void ShottypumpShottyAll::foldStock() {
  if (enableSounds) sounds.play(SS::stockFoldStart);
  stockIsAnimating = true;
  auto tw = scope_.tweens();
  const double t = shottyStockTurnTime;
  tw.to(shottypump_StockAll, t, {{"rotation", 181}}, {.onComplete = [this] {
          // The bounce settles it one degree back.
          if (enableSounds) sounds.play(SS::stockFoldStop);
          scope_.tweens().to(shottypump_StockAll, 0.5, {{"rotation", platform::by(-1)}});
          finishStockSwing(true);
        }});
  tw.to(shottypump_StockUnfolded, t, {{"alpha", 0}}, {.ease = Ease::CircIn});
  tw.to(shottypump_StockFolded, t, {{"alpha", 1}}, {.ease = Ease::CircOut});
  tw.to(shottypump_PadUnfolded, t, {{"alpha", 0}, {"rotation", 90}}, {.ease = Ease::Linear});
  tw.to(shottypump_PadFolded, t, {{"alpha", 1}, {"rotation", 90}}, {.ease = Ease::Linear});
  // The shells turn 180 against the group while the stock turns 180 itself, which adds up to a
  // full 360, so they point the same way on screen.
  for (auto& s : stockShells) tw.to(s, t, {{"rotation", 180}}, {.ease = Ease::CircOut});
  tw.to(shottypump_PadKnob, t, {{"rotation", 180}}, {.ease = Ease::CircOut});
}

// The reverse swing. It ends by filling the gun, so folding and unfolding again also reloads it.
void ShottypumpShottyAll::unfoldStock() {
  if (enableSounds) sounds.play(SS::stockFoldStart);
  stockIsAnimating = true;
  auto tw = scope_.tweens();
  const double t = shottyStockTurnTime;
  // From the folded angle, read as -180, back by 181 to -361 (that is -1).
  tw.to(shottypump_StockAll, t, {{"rotation", platform::by(-181)}}, {.onComplete = [this] {
          if (enableSounds) sounds.play(SS::stockFoldStop);
          scope_.tweens().to(shottypump_StockAll, 0.5, {{"rotation", platform::by(1)}});
          finishStockSwing(false);
          prepShellForUA();
        }});
  tw.to(shottypump_StockUnfolded, t, {{"alpha", 1}}, {.ease = Ease::CircOut});
  tw.to(shottypump_StockFolded, t, {{"alpha", 0}}, {.ease = Ease::CircIn});
  tw.to(shottypump_PadUnfolded, t, {{"alpha", 1}, {"rotation", 0}}, {.ease = Ease::Linear});
  tw.to(shottypump_PadFolded, t, {{"alpha", 0}, {"rotation", 0}}, {.ease = Ease::Linear});
  for (auto& s : stockShells) tw.to(s, t, {{"rotation", 0}}, {.ease = Ease::CircOut});
  tw.to(shottypump_PadKnob, t, {{"rotation", 0}}, {.ease = Ease::CircOut});
}

// Called as the bounce begins, so the new supply rule applies and another toggle is accepted
// before the stock has fully settled.
void ShottypumpShottyAll::finishStockSwing(bool folded) {
  stockIsFolded = folded;
  stockIsAnimating = false;
}

// ---------------------------------------------------------------- safety, trigger, shot

void ShottypumpShottyAll::fl_ToggleSafety() {
  safetyOn = !safetyOn;
  firingMode = safetyOn ? "safe" : "semi";
  sounds.play(SS::safetySwitch);
  mc_FireSelector->gotoAndStop(safetyOn ? "FireModeSafe" : "FireModeAuto");
}

void ShottypumpShottyAll::fl_fireShotGun() {
  // Needs a live shell fully in the chamber, a closed port and the safety off. gunHasFired stays
  // set until the shell is ejected, so a second pull without pumping only clicks.
  const bool fires =
      !gunHasFired && shellIsHorizontal && permanentShell->alpha == 1 && !portOpen && !safetyOn;
  if (fires) {
    effects.updateLeftFlipState();
    sounds.play(SS::fire);
    // Recoil, smoke burst, flash and torch; the torch goes off with the flash.
    effects.shot();
    scope_.tweens().delayedCall(0.075, [this] {
      mc_FireBurst->visible = false;
      mc_FireBurst->stop();
    }, {this, "hideAndRemoveMuzzleFlash"});
    gunHasFired = true;
    // The frame label set here is what the ejection later reads and passes on to the thrown shell.
    permanentShell->gotoAndStop(kSpentRound);
    // The shot frees the pump, so the player need not press the release lever to rack out the
    // spent shell.
    releaseAction();
  } else {
    sounds.play(SS::dryFire);
  }
  // With the safety on, the click is heard but the trigger stays still. Otherwise it moves on dry
  // pulls too and returns to its rest angle, not the cocked one; the next rearward stroke cocks it
  // again.
  if (safetyOn) return;
  scope_.tweens().to(shottypump_Trigger, 0.1, {{"rotation", triggerPullBackRot}}, {.onComplete = [this] {
                       scope_.tweens().to(shottypump_Trigger, 0.1, {{"rotation", triggerOriginalRot}});
                     }});
}

// Publishes places, stock operations and options by name. The pump, door and chamber places hold
// measured values only once setUp has run.
PuppetOffers ShottypumpShottyAll::puppetOffers() {
  return OffersOf<ShottypumpShottyAll>()
      .stored("actionClosedX", &ShottypumpShottyAll::actionClosedX)
      .stored("actionOpenX", &ShottypumpShottyAll::actionOpenX)
      .stored("ejectorClosedX", &ShottypumpShottyAll::ejectorClosedX)
      .stored("ejectorOpenX", &ShottypumpShottyAll::ejectorOpenX)
      .stored("permShellChamberX", &ShottypumpShottyAll::permShellChamberX)
      .stored("permShellChamberY", &ShottypumpShottyAll::permShellChamberY)
      .stored("permShellChamberRotation", &ShottypumpShottyAll::permShellChamberRotation)
      .stored("permShellInElevatorY", &ShottypumpShottyAll::permShellInElevatorY)
      .stored("permShellInElevatorRotation", &ShottypumpShottyAll::permShellInElevatorRotation)
      .operation("unfoldStock", &ShottypumpShottyAll::unfoldStock)
      .operation("foldStock", &ShottypumpShottyAll::foldStock)
      .field("enableAccelerometer", &ShottypumpShottyAll::enableAccelerometer)
      .field("enableSounds", &ShottypumpShottyAll::enableSounds)
      .field("stockIsFolded", &ShottypumpShottyAll::stockIsFolded);
}

}  // namespace tarvels::weapons
