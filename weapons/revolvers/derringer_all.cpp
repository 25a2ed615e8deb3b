/*
 * Runs a two-barrel pistol clip whose lever, barrels, rounds, ejector rod and hammer are worked by
 * swipes. Each swipe handler notes a mark at touch-down, and the move handler starts a tween once
 * the finger passes it. State flags decide which movement is allowed next, and tween completions
 * carry the sequence on. The lever must open before a finger can swing the barrels. With
 * autoReload on, one swipe on the lever runs the whole cycle of opening, refreshing, reloading and
 * shutting. Call setUp() before the gestures, since it records the positions that the tweens aim
 * for.
 */
#include "derringer_all.hpp"

#include <cmath>

#include "derringer_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace DS = derringer_sounds;

namespace {


// The frame a round stands on is the record of whether it is live or spent. Whether it sits in its
// barrel is tracked apart from that, in topRoundStaging and bottomRoundStaging, so a round can be
// live and still out.
bool live(const platform::MovieClip& round) { return round.currentFrameLabel() == kLiveRound; }
bool spent(const platform::MovieClip& round) { return round.currentFrameLabel() == kSpentRound; }
}  // namespace

DerringerAll::DerringerAll(platform::Runtime& rt, const WeaponRow& row)
    : EffectsClip(rt, kClassName, row) {
  using platform::MovieClip;
  mc_Frame = part<MovieClip>("mc_Frame");
  mc_Barrels = part<MovieClip>("mc_Barrels");
  mc_Ejector_Rod = part<MovieClip>("mc_Barrels.mc_Ejector_Rod");
  mc_Lever_All = part<MovieClip>("mc_Lever_All");
  mc_Lever_Closed = part<MovieClip>("mc_Lever_All.mc_Lever_Closed");
  mc_Lever_Open = part<MovieClip>("mc_Lever_All.mc_Lever_Open");
  mc_hitbox_Lever = part("mc_hitbox_Lever");
  mc_ChamberRound_Top = part<MovieClip>("mc_ChamberRound_Top");
  mc_ChamberRound_Bottom = part<MovieClip>("mc_ChamberRound_Bottom");
  topRound = part<MovieClip>("mc_ChamberRound_Top.mc_ChamberRound_Swipable");
  bottomRound = part<MovieClip>("mc_ChamberRound_Bottom.mc_ChamberRound_Swipable");
  mc_Hammer = part<MovieClip>("mc_Hammer");
  mc_hitbox_Hammer = part("mc_hitbox_Hammer");
  mc_Behind_Hammer = part<MovieClip>("mc_Behind_Hammer");
  mc_Safety = part<MovieClip>("mc_Safety");
  mc_hitbox_Safety = part("mc_hitbox_Safety");
  mc_Trigger = part<MovieClip>("mc_Trigger");
  mc_hitbox_Trigger = part("mc_hitbox_Trigger");
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
}

// The object that is lowered while the barrels are open is the same one that the effects use for
// recoil. It can be null, so callers test it before use.
std::shared_ptr<platform::DisplayObject> DerringerAll::slot() const { return effects.recoilTarget(); }

// ---------------------------------------------------------------- set-up

void DerringerAll::setUp() {
  stop();
  sounds.create(DS::all());

  leverOpen = leverIsAnimating = barrelOpen = barrelIsAnimating = false;
  barrelLockedIn = true;
  // Both rounds start outside the barrels, and "ejected" smoke means none is waiting to be shown.
  topRoundStaging = bottomRoundStaging = true;
  smokeEjectedTop = smokeEjectedBottom = true;
  stagingBulletRotation = 0;
  // 1 stands for the top barrel and 2 for the bottom one, as statusIcons() reads it.
  activeRound = 2;
  isCocked = false;
  firingMode = "safe";
  autoReload = false;
  useAccelerometer = true;
  unlimitedAmmo = false;
  simulateSmokeEffects = true;
  enableCameraFlash = false;
  holdingGrip = false;
  accelUpdateInterval = accelUpdateInterval2 = kIdleMs;

  // The drawn pose is the chambered one, so it has to be read before the loop below moves the
  // rounds to staging. With a drawn x of 300 the peek is 250, staging 30 and unloaded -200.
  // Running these lines after that loop would shift all four positions.
  chamberRoundChamberedX = topRound->x;
  chamberRoundPeekX = chamberRoundChamberedX - 50;
  chamberRoundStagingX = chamberRoundChamberedX - 270;
  chamberRoundUnloadedX = chamberRoundChamberedX - 500;
  ejectorRodStagingX = mc_Ejector_Rod->x;
  auto topSmoke = mc_ChamberRound_Top->part("mc_Chamber_Smoke");
  // The smoke's drawn place and size are kept because each puff moves and enlarges the clip, and
  // showChamberSmoke() has to put it back first.
  chamberSmokeChamberedX = topSmoke->x;
  chamberSmokeWidth = topSmoke->width();
  chamberSmokeHeight = topSmoke->height();
  topBarrelFireY = mc_FireBurst->y;
  topBarrelSmokeY = mc_BarrelSmoke->y;

  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  effects.stageGunRotation = 0;
  effects.smokeScaleY = 1;
  effects.barrelSmokeFPS = 0.05;
  mc_BarrelSmoke->stop();
  for (auto* o : {mc_FireBurst.get(), mc_BarrelSmoke.get(), mc_Frame.get(), mc_Behind_Hammer.get()})
    untouchable(*o);
  // The holder ignores touches itself but leaves its children alone, so the swipable round inside
  // can still be touched. Holders stay hidden until the barrels have finished opening.
  for (auto& holder : {mc_ChamberRound_Top, mc_ChamberRound_Bottom}) {
    holder->mouseEnabled = false;
    auto smoke = holder->part("mc_Chamber_Smoke");
    untouchable(*smoke);
    smoke->visible = false;
    holder->visible = false;
  }
  for (auto& round : {topRound, bottomRound}) {
    round->x = chamberRoundStagingX;
    round->gotoAndStop(kLiveRound);
    // Makes the round itself the target of a touch, not the artwork inside it.
    round->mouseChildren = false;
  }
  mc_Safety->gotoAndStop("safetyOn");
  mc_Lever_Open->alpha = 0;
  mc_Lever_Closed->alpha = 1;
  mc_hitbox_Lever->x = kLeverHitClosedX;
  // The rod takes its own touches; the block sees them bubble up and ignores them.
  mc_Barrels->mouseChildren = true;

  // Wires one swipe: touch-down sets the mark, moves are compared with it, and a lift or a finger
  // sliding off the target both drop it. Without the roll-out case a mark would outlive a finger
  // that left the part before lifting.
  auto gesture = [this](const std::shared_ptr<platform::DisplayObject>& target, const std::string& begin,
                        const std::string& reset, const std::string& move, auto onBegin, auto onReset,
                        auto onMove) {
    listen(target, TE::TOUCH_BEGIN, begin, [onBegin](DerringerAll& d, TouchEvent& e) { onBegin(d, e); });
    for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
      listen(target, type, reset, [onReset](DerringerAll& d, platform::Event&) { onReset(d); });
    listen(target, TE::TOUCH_MOVE, move, [onMove](DerringerAll& d, TouchEvent& e) { onMove(d, e); });
  };
  gesture(mc_hitbox_Lever, "fl_RegisterInitialLeverTouch", "fl_ResetInitialLeverTouch", "fl_FingerMovesDownOnLever",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialLeverTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialLeverTouch(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesDownOnLever(e); });
  gesture(mc_Barrels, "fl_RegisterInitialBarrelTouch", "fl_ResetInitialBarrelTouch",
          "fl_FingerMovesUpOrDownBarrels",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialBarrelTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialBarrelTouch(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesUpOrDownBarrels(e); });
  gesture(topRound, "fl_RegisterInitialTopBulletTouch", "fl_ResetInitialTopBullet",
          "fl_FingerMovesUpOrDownTopBullet",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialTopBulletTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialTopBullet(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesUpOrDownTopBullet(e); });
  gesture(bottomRound, "fl_RegisterInitialBottomBulletTouch", "fl_ResetInitialBottomBullet",
          "fl_FingerMovesUpOrDownBottomBullet",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialBottomBulletTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialBottomBullet(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesUpOrDownBottomBullet(e); });
  gesture(mc_Ejector_Rod, "fl_RegisterInitialEjectorRodTouch", "fl_ResetInitialEjectorRod",
          "fl_FingerMovesUpOrDownEjectorRod",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialEjectorRodTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialEjectorRod(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesUpOrDownEjectorRod(e); });
  gesture(mc_hitbox_Hammer, "fl_RegisterInitialHammerTouch", "fl_ResetInitialHammer",
          "fl_FingerMovesUpOrDownHammer",
          [](DerringerAll& d, const TouchEvent& e) { d.fl_RegisterInitialHammerTouch(e); },
          [](DerringerAll& d) { d.fl_ResetInitialHammer(); },
          [](DerringerAll& d, const TouchEvent& e) { d.fl_FingerMovesUpOrDownHammer(e); });
  listen(mc_hitbox_Safety, TE::TOUCH_BEGIN, "toggleSafety",
                 [](DerringerAll& d, platform::Event&) { d.toggleSafety(); });
  listen(mc_hitbox_Trigger, TE::TOUCH_BEGIN, "pullTrigger", [](DerringerAll& d, TouchEvent& e) {
    // Remembers which finger pulled the trigger, so that another finger lifting or sliding off the
    // same hitbox does not release it. When no finger is recorded, a lift still goes through to
    // releaseTrigger().
    d.triggerFinger_ = e.touchPointID;
    d.pullTrigger();
  });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(mc_hitbox_Trigger, type, "releaseTrigger", [](DerringerAll& d, TouchEvent& e) {
      if (d.triggerFinger_ && *d.triggerFinger_ != e.touchPointID) return;
      d.triggerFinger_.reset();
      d.releaseTrigger();
    });

  // Without a supported sensor neither accelerometer is created, so code that uses them has to
  // check first, as setAccelIntervals() does. Two are needed because one stores a reference
  // reading and the other compares against it, each at its own interval.
  if (auto src = accelerometerSource(); src && src->isSupported()) {
    auto& clock = runtime().clock;
    main_Accelerometer = std::make_shared<platform::Accelerometer>(clock, src);
    constants_Accelerometer = std::make_shared<platform::Accelerometer>(clock, src);
    main_Accelerometer->setRequestedUpdateInterval(accelUpdateInterval);
    constants_Accelerometer->setRequestedUpdateInterval(accelUpdateInterval2);
    using platform::AccelerometerEvent;
    scope_.listen<AccelerometerEvent>(main_Accelerometer, AccelerometerEvent::UPDATE, "fl_LoadWithAccelerometer",
                                      [this](AccelerometerEvent& e) { fl_LoadWithAccelerometer(e); });
    scope_.listen<AccelerometerEvent>(constants_Accelerometer, AccelerometerEvent::UPDATE,
                                      "fl_GetConstantsFromAccelerometer",
                                      [this](AccelerometerEvent& e) { fl_GetConstantsFromAccelerometer(e); });
  }
  // A rest pose until the screen's controller gives its own.
  updateTarvelStageX();
}

PuppetOffers DerringerAll::puppetOffers() {
  return OffersOf<DerringerAll>()
      .stored("chamberRoundChamberedX", &DerringerAll::chamberRoundChamberedX)
      .stored("chamberRoundPeekX", &DerringerAll::chamberRoundPeekX)
      .stored("chamberRoundStagingX", &DerringerAll::chamberRoundStagingX)
      .stored("ejectorRodStagingX", &DerringerAll::ejectorRodStagingX);
}

// Takes the slot's present height as the rest height that tweenStageWeaponDown() and
// tweenStageWeaponUp() measure from. Without a parent or a slot the earlier value stays.
void DerringerAll::updateTarvelStageY() {
  if (!parent()) return;
  if (auto s = slot()) stageGunY = s->y;
}

void DerringerAll::killAllEventMonitors() {
  effects.shutDown();
  scope_.clear();
  // These names must match the keys passed to callLater() in this class, or a delayed step would
  // still be pending after the clean-up.
  for (const char* n : {"tweenBarrelOpen", "chamberRoundsForAutoLoad"}) tweens().killDelayedCallsTo({this, n});
  // Read by tweenBarrelOpen() and setBarrelAnimatingFalse(), so a late call can neither open the
  // barrels nor carry the automatic cycle on.
  cleanedUp_ = true;
}

// ---------------------------------------------------------------- gestures

void DerringerAll::fl_RegisterInitialLeverTouch(const TouchEvent& e) {
  // The mark lies 15 below the finger. A touch at y 40 gives 55, and the lever moves only once the
  // finger is past 55.
  initialLeverFingerLocation = e.localIn(*mc_hitbox_Lever).y + 15;
  userTouchedHandle = true;
}

void DerringerAll::fl_ResetInitialLeverTouch() {
  initialLeverFingerLocation.reset();
  userTouchedHandle = false;
}

void DerringerAll::fl_FingerMovesDownOnLever(const TouchEvent& e) {
  if (!initialLeverFingerLocation || !userTouchedHandle || leverIsAnimating) return;
  if (e.localIn(*mc_hitbox_Lever).y <= *initialLeverFingerLocation) return;
  // By hand a swipe toggles the lever. With autoReload it can only open it, because
  // setBarrelAnimatingFalse() shuts it at the end of the cycle.
  if (!autoReload) {
    openLever();
  } else if (!leverOpen) {
    openLever();
    // The lever's turn lasts 0.5, so a delay of 0.55 starts the barrels just after it has come to
    // rest. The key lets killAllEventMonitors() cancel the call.
    callLater(0.55, [this] { tweenBarrelOpen(); },
                         {this, "tweenBarrelOpen"});
  }
}

// The rod lies inside the barrels, so its own handler runs first and has set
// userTouchingEjectorRod by the time the touch arrives here. Locked barrels and autoReload leave
// no mark, which makes later moves do nothing.
void DerringerAll::fl_RegisterInitialBarrelTouch(const TouchEvent& e) {
  if (userTouchingEjectorRod) return;  // the rod's touch, bubbled up
  userTouchedBarrels = true;
  initialBarrelFingerLocation.reset();
  if (barrelLockedIn || autoReload) return;
  double y = e.localIn(*mc_Barrels).y;
  bool open = barrelOpen && !barrelAjar_;
  // Fully open barrels close on a downward swipe of 30, while others need 80 upward. A touch at y
  // 200 gives a mark of 230 when open and 120 when shut or ajar.
  initialBarrelFingerLocation = open ? y + 30 : y - 80;
}

void DerringerAll::fl_ResetInitialBarrelTouch() {
  initialBarrelFingerLocation.reset();
  userTouchedBarrels = false;
}

void DerringerAll::fl_FingerMovesUpOrDownBarrels(const TouchEvent& e) {
  if (userTouchingEjectorRod || autoReload || barrelIsAnimating) return;
  if (!initialBarrelFingerLocation || !userTouchedBarrels || barrelLockedIn) return;
  double y = e.localIn(*mc_Barrels).y;
  double ref = *initialBarrelFingerLocation;
  bool shut = !barrelOpen;
  bool open = barrelOpen && !barrelAjar_;
  if (shut && y < ref) {
    openBarrel();  // R1
  } else if (y > ref && (open || (barrelAjar_ && leverOpen))) {
    openBarrel();  // R2: closes
  } else if (y < ref && barrelAjar_ && !leverOpen) {
    // Calls tweenBarrelOpen() directly because barrelOpen is still set while ajar, and
    // openBarrel() would therefore take its closing branch.
    userTouchedBarrels = false;  // R3: open again from ajar
    tweenBarrelOpen();
  }
}

// Rounds borrow the barrels' mark and flag, but measure x along the round. A touch at x 60 gives
// 80 for a round that is out, which must be pushed right past it, and 40 for a chambered one,
// which must be pulled left past it.
void DerringerAll::roundRegister(const TouchEvent& e, bool staging) {
  userTouchedBarrels = true;
  initialBarrelFingerLocation.reset();
  if (autoReload) return;
  auto* target = dynamic_cast<platform::DisplayObject*>(e.currentTarget);
  double x = target ? e.localIn(*target).x : e.localX;
  initialBarrelFingerLocation = staging ? x + 20 : x - 20;
}

void DerringerAll::fl_RegisterInitialTopBulletTouch(const TouchEvent& e) { roundRegister(e, topRoundStaging); }
void DerringerAll::fl_RegisterInitialBottomBulletTouch(const TouchEvent& e) {
  roundRegister(e, bottomRoundStaging);
}

void DerringerAll::fl_FingerMovesUpOrDownTopBullet(const TouchEvent& e) {
  if (autoReload || !initialBarrelFingerLocation || !userTouchedBarrels) return;
  double x = e.localIn(*topRound).x;
  if (!topRoundStaging && x < *initialBarrelFingerLocation) tweenTopRoundStaging();
  else if (topRoundStaging && x > *initialBarrelFingerLocation) tweenTopRoundChambered();
}

void DerringerAll::fl_FingerMovesUpOrDownBottomBullet(const TouchEvent& e) {
  if (autoReload || !initialBarrelFingerLocation || !userTouchedBarrels) return;
  double x = e.localIn(*bottomRound).x;
  if (!bottomRoundStaging && x < *initialBarrelFingerLocation) tweenBottomRoundStaging();
  else if (bottomRoundStaging && x > *initialBarrelFingerLocation) tweenBottomRoundChambered();
}

// The rod answers only while barrelOpen is set and the reload is by hand. Otherwise
// userTouchingEjectorRod stays unset, and the bubbled touch counts as one on the barrels.
void DerringerAll::fl_RegisterInitialEjectorRodTouch(const TouchEvent& e) {
  initialEjectorRodFingerLocation.reset();
  if (autoReload || !barrelOpen) return;
  initialEjectorRodFingerLocation = e.localIn(*mc_Ejector_Rod).x - 20;
  userTouchingEjectorRod = true;
}

void DerringerAll::fl_ResetInitialEjectorRod() {
  initialEjectorRodFingerLocation.reset();
  userTouchingEjectorRod = false;
}

void DerringerAll::fl_FingerMovesUpOrDownEjectorRod(const TouchEvent& e) {
  if (autoReload || !barrelOpen || !userTouchingEjectorRod || !initialEjectorRodFingerLocation) return;
  if (e.localIn(*mc_Ejector_Rod).x >= *initialEjectorRodFingerLocation) return;
  tweenEjectorRodForward();
  // Dropping the mark at once allows one stroke for each touch, however far the finger travels.
  // The stroke then pushes out whichever rounds are chambered, and a round already out is left
  // alone.
  initialEjectorRodFingerLocation.reset();
  userTouchingEjectorRod = false;
  if (!topRoundStaging) tweenTopRoundStaging();
  if (!bottomRoundStaging) tweenBottomRoundStaging();
}

void DerringerAll::fl_RegisterInitialHammerTouch(const TouchEvent& e) {
  double x = e.localIn(*mc_hitbox_Hammer).x;
  // Also uses the barrels' mark. A touch at x 50 cocks an uncocked hammer once the finger is left
  // of 40, and lowers a cocked one once it is right of 80.
  initialBarrelFingerLocation = isCocked ? x + 30 : x - 10;
  userTouchedBarrels = true;
}

void DerringerAll::fl_FingerMovesUpOrDownHammer(const TouchEvent& e) {
  if (!initialBarrelFingerLocation || !userTouchedBarrels) return;
  double x = e.localIn(*mc_hitbox_Hammer).x;
  if (!isCocked && x < *initialBarrelFingerLocation) cockHammer();
  else if (isCocked && x > *initialBarrelFingerLocation) decockHammer();
}

// ---------------------------------------------------------------- lever

void DerringerAll::openLever() {
  userTouchedHandle = false;
  if (leverOpen) tweenLeverClosed();
  else tweenLeverOpen();
}

void DerringerAll::tweenLeverOpen() {
  playOnMain(DS::leverSwingOpenSound);
  TweenOptions o;
  o.onComplete = [this] { setLeverAnimatingFalse(); };
  // The turn is relative to the present angle, so opening and closing cancel out only if each runs
  // to its end. leverIsAnimating keeps the finger from starting one during the other.
  scope_.tweens().to(mc_Lever_All, 0.5, {{"rotation", platform::by(kLeverTurn)}}, o);
  tweens().to(mc_Lever_Closed, 0.3, {{"alpha", 0}}, {.ease = Ease::CircIn});
  tweens().to(mc_Lever_Open, 0.3, {{"alpha", 1}}, {.ease = Ease::CircOut});
  leverOpen = true;
  leverIsAnimating = true;
  mc_hitbox_Lever->x = kLeverHitOpenX;
  // The barrels are free as soon as the lever starts to move, not when it comes to rest.
  barrelLockedIn = false;
  setAccelIntervals(kMainArmedMs, kSecondArmedMs);
}

void DerringerAll::tweenLeverClosed() {
  playOnMain(DS::leverSwingClosedSound);
  TweenOptions o;
  o.onComplete = [this] { setLeverAnimatingFalse(); };
  scope_.tweens().to(mc_Lever_All, 0.5, {{"rotation", platform::by(-kLeverTurn)}}, o);
  tweens().to(mc_Lever_Open, 0.3, {{"alpha", 0}}, {.ease = Ease::CircIn});
  tweens().to(mc_Lever_Closed, 0.3, {{"alpha", 1}}, {.ease = Ease::CircOut});
  leverOpen = false;
  leverIsAnimating = true;
  mc_hitbox_Lever->x = kLeverHitClosedX;
  // Shutting the lever locks only barrels that are already shut. Open or ajar ones stay free, so
  // they can still be swung, and the sensor intervals keep their armed values.
  if (!barrelOpen) {
    barrelLockedIn = true;
    setAccelIntervals(kLockedMs, kLockedMs);
  } else {
    barrelLockedIn = false;
  }
}

// The wanted intervals are stored even when there is no sensor or it is switched off; only the
// calls to the accelerometers are skipped.
void DerringerAll::setAccelIntervals(std::int64_t mainMs, std::int64_t secondMs) {
  accelUpdateInterval = mainMs;
  accelUpdateInterval2 = secondMs;
  if (!hasAccelerometers() || !useAccelerometer) return;
  main_Accelerometer->setRequestedUpdateInterval(mainMs);
  constants_Accelerometer->setRequestedUpdateInterval(secondMs);
}

// ---------------------------------------------------------------- barrels

void DerringerAll::openBarrel() {
  userTouchedBarrels = false;
  if (!barrelOpen && !barrelIsAnimating) tweenBarrelOpen();
  else tweenBarrelClosed();
}

void DerringerAll::tweenBarrelOpen() {
  if (cleanedUp_) return;
  playOnMain(DS::barrelSwingOpenSound);
  TweenOptions o;
  o.onComplete = [this] { setBarrelAnimatingUpVariables(); };
  scope_.tweens().to(mc_Barrels, 0.4, {{"rotation", kBarrelsOpen}}, o);
  // barrelIsAnimating is set now, but barrelOpen only when the swing ends, so for the length of
  // the swing the barrels still count as not open. barrelOpening_ records the direction for the
  // steps that run at the end.
  barrelIsAnimating = true;
  barrelOpening_ = true;
  stopBarrelSmokeAnimation();
  tweenStageWeaponDown();
}

void DerringerAll::setBarrelAnimatingUpVariables() {
  barrelOpen = true;
  barrelAjar_ = false;
  mc_ChamberRound_Top->visible = true;
  mc_ChamberRound_Bottom->visible = true;
  TweenOptions top;
  top.onComplete = [this] { setBarrelAnimatingFalse(); };
  // Chambered rounds slide out to the peek position and the others return to staging. The movement
  // counts as finished only when the top round arrives, 0.1 after the swing, and that completion
  // is what continues the automatic cycle.
  scope_.tweens().to(topRound, 0.1, {{"x", topRoundStaging ? chamberRoundStagingX : chamberRoundPeekX}}, top);
  tweens().to(bottomRound, 0.1, {{"x", bottomRoundStaging ? chamberRoundStagingX : chamberRoundPeekX}});
  if (simulateSmokeEffects) {
    // A spent round gives one puff; the flag set in showChamberSmoke() holds back another until
    // the round has been refreshed.
    if (spent(*topRound) && !smokeEjectedTop) showChamberSmoke(true);
    if (spent(*bottomRound) && !smokeEjectedBottom) showChamberSmoke(false);
  }
}

void DerringerAll::showChamberSmoke(bool isTop) {
  auto holder = isTop ? mc_ChamberRound_Top : mc_ChamberRound_Bottom;
  auto smoke = holder->part("mc_Chamber_Smoke");
  // A puff still running would go on moving the clip after it is put back below, so it is stopped
  // first.
  tweens().killTweensOf(smoke.get());
  smoke->x = chamberSmokeChamberedX;
  smoke->setWidth(chamberSmokeWidth);
  smoke->setHeight(chamberSmokeHeight);
  smoke->alpha = 0.6;
  smoke->visible = true;
  TweenOptions o;
  o.ease = Ease::CircOut;
  o.delay = isTop ? 0.1 : 0;
  o.onComplete = [this, isTop] {
    if (isTop) setTopRoundSmokeInvisible();
    else setBottomRoundSmokeInvisible();
  };
  // The target scale is three times the scale that results from restoring width and height.
  // Reading it before that reset would make each puff larger than the last.
  double sx = std::abs(smoke->scaleX) * 3, sy = std::abs(smoke->scaleY) * 3;
  scope_.tweens().to(smoke, isTop ? 1 : 1.2,
                     {{"x", chamberSmokeChamberedX - (isTop ? 400 : 500)},
                      {"scaleX", sx},
                      {"scaleY", sy},
                      {"alpha", 0}},
                     o);
  (isTop ? smokeEjectedTop : smokeEjectedBottom) = true;
}

void DerringerAll::makeChamberedRoundsLive() {
  for (auto& round : {topRound, bottomRound}) round->gotoAndStop(kLiveRound);
}

void DerringerAll::setTopRoundSmokeInvisible() { mc_ChamberRound_Top->part("mc_Chamber_Smoke")->visible = false; }
void DerringerAll::setBottomRoundSmokeInvisible() {
  mc_ChamberRound_Bottom->part("mc_Chamber_Smoke")->visible = false;
}

// Chambered rounds go home and the others slide out to the unloaded position. Their staging flags
// are untouched, so the next opening puts each back where it belongs.
void DerringerAll::tweenBarrelClosed() {
  TweenOptions top;
  top.onComplete = [this] { setChamberRoundInvisible(); };
  scope_.tweens().to(topRound, 0.1,
                     {{"x", topRoundStaging ? chamberRoundUnloadedX : chamberRoundChamberedX}, {"rotation", 0}},
                     top);
  tweens().to(bottomRound, 0.1,
              {{"x", bottomRoundStaging ? chamberRoundUnloadedX : chamberRoundChamberedX}, {"rotation", 0}});
  playOnMain(DS::barrelSwingClosedSound);
  TweenOptions o;
  // The rounds need 0.1 to move, so a delay of 0.11 has them in place and hidden before the block
  // starts to swing.
  o.delay = 0.11;
  o.onComplete = [this] { setBarrelAnimatingFalse(); };
  // With the lever open the block shuts fully and barrelOpen clears at once, before the swing.
  // With the lever shut it can only come to rest ajar, and still counts as open for the menu, the
  // status icons and tweenLeverClosed().
  if (leverOpen) {
    scope_.tweens().to(mc_Barrels, 0.4, {{"rotation", 0}}, o);
    barrelOpen = false;
    barrelAjar_ = false;
  } else {
    scope_.tweens().to(mc_Barrels, 0.3, {{"rotation", kBarrelsAjar}}, o);
    barrelAjar_ = true;  // barrelOpen stays set
  }
  barrelIsAnimating = true;
  barrelOpening_ = false;
  tweenStageWeaponUp();
}

// Links the automatic cycle. Counting from the swipe, the lever is open at 0.5, the barrels at
// 0.95, the rounds peek at 1.05, are out at 1.25, go in from 1.35 to 1.55, the barrels are shut at
// 2.06 and the lever at 2.56.
void DerringerAll::setBarrelAnimatingFalse() {
  barrelIsAnimating = false;
  if (!autoReload || cleanedUp_) return;
  // The step that ends the movement asks which way the block went: after an
  // opening the rounds come out; a closing that shut the barrels locks them.
  if (barrelOpening_) {
    tweenTopRoundStaging();
    tweenBottomRoundStaging();
  } else if (!barrelOpen && leverOpen) {
    tweenLeverClosed();
  }
}

void DerringerAll::setChamberRoundInvisible() {
  mc_ChamberRound_Top->visible = false;
  mc_ChamberRound_Bottom->visible = false;
}

void DerringerAll::tweenStageWeaponDown() {
  auto s = slot();
  if (!s) return;
  if (!stageGunY) stageGunY = s->y;
  // The target is worked out from the stored rest height, so opening twice does not sink the
  // weapon further. With a rest y of 300 and a height of 200 it goes to 320.
  tweens().to(s, 0.5, {{"y", *stageGunY + s->height() / 10}});
}

void DerringerAll::tweenStageWeaponUp() {
  auto s = slot();
  if (!s) return;
  if (!stageGunY) stageGunY = s->y;
  tweens().to(s, 0.5, {{"y", *stageGunY}});
}

// ---------------------------------------------------------------- rounds

void DerringerAll::tweenTopRoundStaging() {
  playOnMain(DS::bulletSlideOutSound);
  // Ends the current swipe, so the same finger cannot push the round straight back in; it has to
  // touch again.
  userTouchedBarrels = false;
  topRoundStaging = true;
  TweenOptions o;
  o.onComplete = [this] { resetTopRound(); };
  scope_.tweens().to(topRound, 0.2, {{"x", chamberRoundStagingX}, {"rotation", stagingBulletRotation}}, o);
}

void DerringerAll::tweenBottomRoundStaging() {
  playOnMain(DS::bulletSlideOutSound);
  userTouchedBarrels = false;
  bottomRoundStaging = true;
  TweenOptions o;
  o.onComplete = [this] { resetBottomRound(); };
  scope_.tweens().to(bottomRound, 0.2, {{"x", chamberRoundStagingX}, {"rotation", stagingBulletRotation}}, o);
}

void DerringerAll::tweenTopRoundChambered() {
  playOnMain(DS::bulletInsertSound);
  userTouchedBarrels = false;
  topRoundStaging = false;
  TweenOptions o;
  if (autoReload) o.onComplete = [this] {
    // Both rounds arrive together and each asks for the barrels to close. The first request starts
    // the closing, and the second finds the block already on its way and does nothing. autoReload
    // is tested again because it may have been switched off during the slide.
    if (autoReload && !(barrelIsAnimating && !barrelOpening_)) tweenBarrelClosed();
  };
  scope_.tweens().to(topRound, 0.2, {{"x", chamberRoundChamberedX}, {"rotation", 0}}, o);
}

void DerringerAll::tweenBottomRoundChambered() {
  playOnMain(DS::bulletInsertSound);
  userTouchedBarrels = false;
  bottomRoundStaging = false;
  TweenOptions o;
  if (autoReload) o.onComplete = [this] {
    if (autoReload && !(barrelIsAnimating && !barrelOpening_)) tweenBarrelClosed();
  };
  scope_.tweens().to(bottomRound, 0.2, {{"x", chamberRoundChamberedX}, {"rotation", 0}}, o);
}

// Runs once the top round is out. A spent round becomes live, its ball fades in from nothing and
// its smoke is armed again. Every path ends in chamberRoundsForAutoLoad(), so the automatic cycle
// continues even when nothing was spent.
void DerringerAll::resetTopRound() {
  if (live(*topRound) && live(*bottomRound)) {
    chamberRoundsForAutoLoad();
    return;
  }
  bool refreshed = spent(*topRound);
  if (refreshed) {
    topRound->gotoAndStop(kLiveRound);
    smokeEjectedTop = false;
  }
  auto ball = topRound->part("mc_Bullet_Ball");
  if (refreshed) ball->alpha = 0;
  tweens().to(ball, 0.2, {{"alpha", 1}});
  chamberRoundsForAutoLoad();
}

void DerringerAll::resetBottomRound() {
  // With nothing left to refresh it stops here without asking for the reload, which
  // resetTopRound() requests in any case.
  if (!spent(*topRound) && !spent(*bottomRound)) return;
  bool refreshed = spent(*bottomRound);
  if (refreshed) {
    bottomRound->gotoAndStop(kLiveRound);
    smokeEjectedBottom = false;
  }
  auto ball = bottomRound->part("mc_Bullet_Ball");
  if (refreshed) ball->alpha = 0;
  tweens().to(ball, 0.2, {{"alpha", 1}});
  chamberRoundsForAutoLoad();
}

void DerringerAll::chamberRoundsForAutoLoad() {
  if (!autoReload) return;
  // One request at a time: both refreshes may ask in the same moment.
  tweens().killDelayedCallsTo({this, "chamberRoundsForAutoLoad"});
  // The wait of 0.1 gives both rounds time to finish their refresh before they go in together.
  callLater(0.1, [this] {
                         tweenTopRoundChambered();
                         tweenBottomRoundChambered();
                       },
                       {this, "chamberRoundsForAutoLoad"});
}

// ---------------------------------------------------------------- ejector rod

void DerringerAll::tweenEjectorRodForward() {
  playOnMain(DS::ejectorRodSound);
  TweenOptions o;
  o.onComplete = [this] { tweenEjectorRodBack(); };
  scope_.tweens().to(mc_Ejector_Rod, 0.2, {{"x", ejectorRodStagingX - 50}}, o);
}

void DerringerAll::tweenEjectorRodBack() { tweens().to(mc_Ejector_Rod, 0.1, {{"x", ejectorRodStagingX}}); }

// ---------------------------------------------------------------- accelerometers

void DerringerAll::fl_GetConstantsFromAccelerometer(const platform::AccelerometerEvent& e) {
  lastXAcceleration = e.accelerationX;
  lastYAcceleration = e.accelerationY;
  lastZAcceleration = e.accelerationZ;
}

// A shake counts only when all three axes differ from the stored reading by more than 0.3. From
// (0, 0.1, 0.9) to (0.5, 0.6, 0.4) each differs by 0.5 and the barrels toggle; if x had changed by
// just 0.2, nothing would happen. Before the first stored reading the reference is 0.
void DerringerAll::fl_LoadWithAccelerometer(const platform::AccelerometerEvent& e) {
  auto far = [](double now, const std::optional<double>& last) { return std::abs(now - last.value_or(0)) > 0.3; };
  if (far(e.accelerationX, lastXAcceleration) && far(e.accelerationY, lastYAcceleration) &&
      far(e.accelerationZ, lastZAcceleration) && leverOpen && !barrelIsAnimating && useAccelerometer)
    openBarrel();
}

// ---------------------------------------------------------------- screen

DerringerView DerringerAll::view() const {
  DerringerView v;
  if (topRound) v.topLabel = topRound->currentFrameLabel();
  if (bottomRound) v.bottomLabel = bottomRound->currentFrameLabel();
  v.topRoundStaging = topRoundStaging;
  v.bottomRoundStaging = bottomRoundStaging;
  v.activeRound = activeRound;
  v.firingMode = firingMode;
  v.isCocked = isCocked;
  v.barrelOpen = barrelOpen;
  v.leverOpen = leverOpen;
  return v;
}

// The order of the slots is fixed: safety off, rounds loaded, the active barrel loaded, hammer
// cocked, action shut. Unlimited ammo is taken from the options passed in, not from the member.
StatusIcons DerringerAll::statusIcons(const StatusOptions& o) const {
  const auto v = view();
  IconStates s;
  s[0] = readyIcon(v.firingMode != "safe");
  int loaded = int(v.topLoaded()) + int(v.bottomLoaded());
  s[1] = roundsIcon(loaded, o.unlimitedAmmo);
  // An activeRound other than 1 or 2 shows as not ready.
  s[2] = readyIcon(v.activeRound == 1 ? v.topLoaded() : v.activeRound == 2 && v.bottomLoaded());
  s[3] = readyIcon(v.isCocked);
  // Ajar barrels show as not ready too, since barrelOpen stays set for them.
  s[4] = readyIcon(!v.leverOpen && !v.barrelOpen);
  return {s};
}

// Switching it on refreshes both rounds at once, wherever they are. Switching it off leaves their
// frames alone, so a live round stays live.
void DerringerAll::applyUnlimitedAmmo(bool on, const AmmoCapacities&) {
  unlimitedAmmo = on;
  if (on) makeChamberedRoundsLive();
}

void DerringerAll::menuOpened() {
  if (barrelOpen) tweenBarrelClosed();
}

void DerringerAll::menuShut() {
  if (barrelOpen) tweenBarrelClosed();
  // tweenBarrelClosed() clears barrelOpen immediately when the lever is open, so this test can
  // succeed in the same call. The lever then shuts along with the barrels and locks them, and the
  // later end of the swing finds leverOpen already false and does not shut it twice.
  if (!barrelOpen && leverOpen && autoReload) tweenLeverClosed();
}

}  // namespace tarvels::weapons
