#include "rpg7_all.hpp"

#include "platform/core/runtime.hpp"
#include "platform/tween/timeline.hpp"
#include "rpg7_sounds.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::TouchEvent;
using platform::TweenOptions;
namespace TE = platform::TouchEvents;
namespace RS = rpg7_sounds;

namespace {
void touchable(platform::DisplayObject& o, bool on) {
  o.mouseEnabled = on;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}
}  // namespace

Rpg7All::Rpg7All(platform::Runtime& rt, const WeaponRow& row)
    : EffectsClip(rt, kClassName, row) {
  using platform::MovieClip;
  mc_Rocket = part<MovieClip>("mc_Rocket");
  mc_Rocket_Warhead = part<MovieClip>("mc_Rocket.mc_Warhead");
  mc_Charge = part<MovieClip>("mc_Charge");
  mc_Rocket_Merged = part<MovieClip>("mc_Rocket_Merged");
  mc_Merged_Warhead = part<MovieClip>("mc_Rocket_Merged.mc_Warhead");
  mc_Merged_Charge = part<MovieClip>("mc_Rocket_Merged.mc_Charge");
  mc_Receiver = part<MovieClip>("mc_Receiver");
  mc_Hammer = part<MovieClip>("mc_Hammer");
  mc_Trigger = part<MovieClip>("mc_Trigger");
  mc_Safety = part<MovieClip>("mc_Safety");
  mc_Front_Sight = part<MovieClip>("mc_Front_Sight");
  mc_Rear_Sight = part<MovieClip>("mc_Rear_Sight");
  mc_Scope = part<MovieClip>("mc_Scope");
  mc_FireBurst = part<MovieClip>("mc_FireBurst");
  mc_BarrelSmoke = part<MovieClip>("mc_BarrelSmoke");
  hitbox_Hammer = part("hitbox_Hammer");
  hitbox_Trigger = part("hitbox_Trigger");
  hitbox_Safety = part("hitbox_Safety");
  hitbox_Front_Sight = part("hitbox_Front_Sight");
  hitbox_Rear_Sight = part("hitbox_Rear_Sight");
}

// ---------------------------------------------------------------- set-up

void Rpg7All::setUp() {
  stop();
  sounds.create(RS::all());

  mc_Rocket_Merged->visible = false;
  mc_Rocket_Merged->alpha = 0;
  mc_FireBurst->visible = false;
  mc_FireBurst->alpha = 0;

  rocketBackPackReady = chargeBackPackReady = rocketArmedReady = chargeArmedReady = false;
  rocketAndChargeMerged = rocketInChamber = isCocked = rocketSlidingIn = false;
  shortDifferenceFront = -220;
  shortDifferenceRear = 1053;
  fireBurstX = mc_FireBurst->x;
  frontSightX = mc_Front_Sight->x;
  frontSightHitboxX = hitbox_Front_Sight->x;
  barrelSmokeX = mc_BarrelSmoke->x;
  rocketLoadedX = mc_Rocket->x;
  rocketLoadedY = mc_Rocket->y;
  autoReload = false;
  simulateSmokeEffects = true;
  enableCameraFlash = true;
  firingMode = "safe";

  effects.attach(*this, mc_FireBurst, mc_BarrelSmoke);
  effects.smokeScaleY = 1;
  effects.stageGunRotation = 0;
  effects.barrelSmokeFPS = 0.05;
  for (auto* o : {mc_Receiver.get(), mc_Hammer.get(), mc_Trigger.get(), mc_Safety.get(), mc_Front_Sight.get(),
                  mc_Rear_Sight.get(), mc_Scope.get(), mc_FireBurst.get(), mc_BarrelSmoke.get()})
    touchable(*o, false);
  for (auto* o : {mc_Rocket.get(), mc_Charge.get(), mc_Rocket_Merged.get()}) touchable(*o, true);

  toggleShortLong();

  // A swipe is measured in the part's own units, so a part standing upright in
  // the backpack is swiped up and one lying on the assembly line sideways.
  auto swipeOf = [this](const std::shared_ptr<platform::MovieClip>& target, std::optional<double> Rpg7All::*start,
                        const std::string& begin, const std::string& end, const std::string& move,
                        void (Rpg7All::*onMove)(const TouchEvent&)) {
    listen(target, TE::TOUCH_BEGIN, begin,
           [start, target](Rpg7All& r, TouchEvent& e) { r.*start = e.localIn(*target).x; });
    for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
      listen(target, type, end, [start](Rpg7All& r, platform::Event&) { (r.*start).reset(); });
    listen(target, TE::TOUCH_MOVE, move, [onMove](Rpg7All& r, TouchEvent& e) { (r.*onMove)(e); });
  };
  swipeOf(mc_Rocket, &Rpg7All::initialRocketX, "fl_RocketTouchBegin", "fl_RocketTouchEnd", "fl_RocketTouchMove",
          &Rpg7All::onRocketMove);
  swipeOf(mc_Charge, &Rpg7All::initialChargeX, "fl_ChargeTouchBegin", "fl_ChargeTouchEnd", "fl_ChargeTouchMove",
          &Rpg7All::onChargeMove);
  swipeOf(mc_Rocket_Merged, &Rpg7All::initialMergedX_, "fl_MergedTouchBegin", "fl_MergedTouchEnd",
          "fl_MergedTouchMove", &Rpg7All::onMergedMove);
  listen(hitbox_Safety, TE::TOUCH_TAP, "fl_SafetyTap", [](Rpg7All& r, platform::Event&) { r.toggleSafety(); });
  listen(hitbox_Hammer, TE::TOUCH_BEGIN, "fl_HammerTouchBegin",
         [](Rpg7All& r, TouchEvent& e) { r.initialHammerY = e.localIn(*r.hitbox_Hammer).y; });
  for (const char* type : {TE::TOUCH_END, TE::TOUCH_ROLL_OUT})
    listen(hitbox_Hammer, type, "fl_HammerTouchEnd", [](Rpg7All& r, platform::Event&) { r.initialHammerY.reset(); });
  listen(hitbox_Hammer, TE::TOUCH_MOVE, "fl_HammerTouchMove", [](Rpg7All& r, TouchEvent& e) { r.onHammerMove(e); });
  // The trigger belongs to the finger that pulled it until that finger lifts,
  // wherever the kick has carried the tube from under it.
  trigger.bind(hitbox_Trigger, whileAlive(&Rpg7All::pullTrigger), whileAlive(&Rpg7All::releaseTrigger));
  listen(hitbox_Rear_Sight, TE::TOUCH_TAP, "fl_RearSightTap", [](Rpg7All& r, platform::Event&) { r.flipRearSight(); });
  listen(hitbox_Front_Sight, TE::TOUCH_TAP, "fl_FrontSightTap",
         [](Rpg7All& r, platform::Event&) { r.flipFrontSight(); });

  effects.barrelSmokeFPS = 0.05;
  effects.smokeAnimationActive = false;
  // A rest pose until the screen's controller gives its own.
  updateTarvelStageX();
}

void Rpg7All::killAllEventMonitors() {
  effects.shutDown();
  scope_.clear();
  trigger.unbind();
}

void Rpg7All::releaseHeldControls() {
  initialRocketX.reset();
  initialChargeX.reset();
  initialMergedX_.reset();
  initialHammerY.reset();
  trigger.release();
}

StatusFacts Rpg7All::statusFacts() const {
  return {.rpg7 = Rpg7View{firingMode, rocketAndChargeMerged, rocketInChamber, isCocked}};
}

StatusIcons Rpg7All::statusIcons(const StatusOptions&) const {
  IconStates s;
  s[0] = readyIcon(firingMode != "safe");
  s[1] = {rocketAndChargeMerged ? 2 : 1, std::string(), std::nullopt};
  s[2] = readyIcon(rocketInChamber);
  s[3] = readyIcon(isCocked);
  return {s};
}

// ---------------------------------------------------------------- swipes

void Rpg7All::onRocketMove(const TouchEvent& e) {
  if (!initialRocketX) return;
  double x = e.localIn(*mc_Rocket).x;
  if (rocketBackPackReady && x > *initialRocketX + kSwipe) {
    initialRocketX.reset();
    tweenRocketToLoading();
    if (autoReload && chargeBackPackReady) tweenChargeToLoading();
    return;
  }
  if (chargeArmedReady && rocketArmedReady && x < *initialRocketX - kSwipe) {
    initialRocketX.reset();
    tweenRocketIntoCharge();
  }
}

void Rpg7All::onChargeMove(const TouchEvent& e) {
  if (!initialChargeX) return;
  double x = e.localIn(*mc_Charge).x;
  if (x <= *initialChargeX + kSwipe) return;
  if (chargeBackPackReady) {
    initialChargeX.reset();
    tweenChargeToLoading();
    if (autoReload && rocketBackPackReady) tweenRocketToLoading();
  } else if (chargeArmedReady && rocketArmedReady) {
    initialChargeX.reset();
    tweenChargeIntoRocket();
  }
}

void Rpg7All::onMergedMove(const TouchEvent& e) {
  if (!initialMergedX_ || !rocketAndChargeMerged || rocketInChamber) return;
  if (e.localIn(*mc_Rocket_Merged).x <= *initialMergedX_ + kSwipe) return;
  initialMergedX_.reset();
  tweenRocketIntoChamber01();
}

void Rpg7All::onHammerMove(const TouchEvent& e) {
  if (!initialHammerY || isCocked) return;
  if (e.localIn(*hitbox_Hammer).y <= *initialHammerY + kSwipe) return;
  initialHammerY.reset();
  cockHammer();
}

// ---------------------------------------------------------------- backpack and assembly line

void Rpg7All::restRocketAndCharge() {
  mc_Merged_Charge->visible = true;
  mc_Rocket_Merged->visible = false;
  mc_Rocket_Merged->x = rocketLoadedX;
  mc_Rocket_Merged->y = rocketLoadedY;
  mc_Rocket_Merged->mouseEnabled = true;
  setChildIndex(mc_Rocket_Merged, numChildren() - 1);
  rocketAndChargeMerged = false;

  auto stand = [](platform::MovieClip& p, double x, double y) {
    p.x = x;
    p.y = y + kRise;
    p.setRotation(-90);
    p.alpha = 0;
    p.visible = true;
    p.mouseEnabled = true;
  };
  stand(*mc_Rocket, rocketBackPackX, rocketBackPackY);
  stand(*mc_Charge, chargeBackPackX, chargeBackPackY);
  mc_Rocket_Warhead->gotoAndStop("first");
  setChildIndex(mc_Rocket, numChildren() - 1);
  setChildIndex(mc_Charge, numChildren() - 1);

  playOnMain(RS::pullOutSound);
  TweenOptions charge;
  charge.onComplete = [this] {
    playOnMain(RS::pullOutSound);
    chargeBackPackReady = true;
    rocketBackPackReady = true;
  };
  scope_.tweens().to(mc_Charge, 0.5, {{"y", chargeBackPackY}, {"alpha", 1}}, charge);
  scope_.tweens().to(mc_Rocket, 0.5, {{"y", rocketBackPackY}, {"alpha", 1}}, {.delay = 0.5});
}

void Rpg7All::tweenRocketToLoading() {
  playOnMain(RS::moveUp01Sound);
  rocketBackPackReady = false;
  TweenOptions o;
  o.onComplete = [this] {
    rocketArmedReady = true;
    if (autoReload) tweenRocketIntoCharge();
  };
  scope_.tweens().to(mc_Rocket, 0.5, {{"x", rocketArmedX + 100}, {"y", rocketArmedY}, {"rotation", 0}, {"alpha", 1}},
                     o);
}

void Rpg7All::tweenChargeToLoading() {
  playOnMain(RS::moveUp02Sound);
  chargeBackPackReady = false;
  TweenOptions o;
  o.onComplete = [this] { chargeArmedReady = true; };
  scope_.tweens().to(mc_Charge, 0.5, {{"x", chargeArmedX}, {"y", chargeArmedY}, {"rotation", 0}, {"alpha", 1}}, o);
}

void Rpg7All::tweenRocketIntoCharge() { screwTogether(true); }
void Rpg7All::tweenChargeIntoRocket() { screwTogether(autoReload); }

void Rpg7All::screwTogether(bool rocketMoves) {
  mc_Rocket->mouseEnabled = false;
  mc_Charge->mouseEnabled = false;
  playOnMain(RS::screwTogetherSound);
  mc_Rocket_Warhead->play();
  TweenOptions o;
  o.onComplete = [this] { mergeRocketAndCharge(); };
  if (rocketMoves)
    scope_.tweens().to(mc_Rocket, 0.5, {{"x", rocketArmedX}, {"y", rocketArmedY}, {"rotation", 0}, {"alpha", 1}}, o);
  else
    scope_.tweens().to(mc_Charge, 0.5,
                       {{"x", chargeArmedX + 100}, {"y", chargeArmedY}, {"rotation", 0}, {"alpha", 1}}, o);
}

void Rpg7All::mergeRocketAndCharge() {
  mc_Rocket_Warhead->stop();
  rocketArmedReady = chargeArmedReady = false;
  rocketAndChargeMerged = true;
  rocketInChamber = false;
  mc_Rocket_Merged->visible = true;
  mc_Rocket_Merged->alpha = 1;
  mc_Merged_Warhead->gotoAndStop(mc_Rocket_Warhead->currentFrame());
  mc_Rocket_Merged->x = mc_Rocket->x;
  mc_Rocket_Merged->y = mc_Rocket->y;
  mc_Rocket->visible = false;
  mc_Charge->visible = false;
  if (autoReload) tweenRocketIntoChamber01();
}

// ---------------------------------------------------------------- loading from the muzzle

void Rpg7All::tweenRocketIntoChamber01() {
  playOnMain(RS::moveForwardSound);
  mc_Rocket_Merged->mouseEnabled = false;
  double outX = shortVersion ? rocketLoadedX + 900 + shortDifferenceFront : rocketLoadedX + 1250;
  platform::Timeline tl;
  tl.to(mc_Rocket_Merged, 0.6, {{"x", outX}}, 0, Ease::CubicOut);
  tl.to(mc_Rocket_Merged, 0.6, {{"y", rocketLoadedY}}, 0.1, Ease::CubicInOut);
  platform::TimelineOptions o;
  o.onComplete = [this] { tweenRocketIntoChamber02(); };
  scope_.tweens().play(std::move(tl), o);
}

void Rpg7All::tweenRocketIntoChamber02() {
  playOnMain(RS::loadInSound);
  // Behind the tube: it slides in from the muzzle.
  setChildIndex(mc_Rocket_Merged, 0);
  scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
  slideRocketIn(0.5);
}

// Into the tube as it now stands: a tube changed on the way seats the rocket at its own loaded x.
void Rpg7All::slideRocketIn(double time) {
  rocketSlidingIn = true;
  double x = shortVersion ? rocketLoadedX + shortDifferenceFront : rocketLoadedX;
  TweenOptions o;
  o.onComplete = [this] { tweenRocketIntoChamber03(); };
  scope_.tweens().to(mc_Rocket_Merged, time, {{"x", x}, {"y", rocketLoadedY}, {"rotation", 0}, {"alpha", 1}}, o);
}

void Rpg7All::setShortVersion(bool shortTube) {
  shortVersion = shortTube;
  toggleShortLong();
  if (!rocketSlidingIn) return;
  scope_.tweens().killTweensOf(mc_Rocket_Merged.get());
  slideRocketIn(0.2);
}

void Rpg7All::tweenRocketIntoChamber03() {
  rocketSlidingIn = false;
  effects.stopBarrelSmokeAnimation();
  mc_Merged_Warhead->play();
  rocketInChamber = true;
  callLater(0.05, [this] { mc_Merged_Warhead->stop(); });
}

// ---------------------------------------------------------------- hammer, safety, trigger

void Rpg7All::cockHammer() {
  playOnMain(RS::cockingSound);
  scope_.tweens().to(mc_Hammer, 0.1, {{"rotation", kHammerCocked}});
  isCocked = true;
}

void Rpg7All::dropHammer() {
  playOnMain(RS::decockingSound);
  scope_.tweens().to(mc_Hammer, 0.05, {{"rotation", 0}});
  isCocked = false;
}

void Rpg7All::toggleSafety() {
  scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}});
  playOnMain(RS::safetySound);
  if (firingMode == "safe") {
    firingMode = "fire";
    mc_Safety->visible = false;
  } else {
    firingMode = "safe";
    mc_Safety->visible = true;
  }
}

void Rpg7All::pullTrigger() {
  updateLeftFlipState();
  if (firingMode == "safe") {
    playOnMain(RS::dryFireSound);
    return;
  }
  scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", kTriggerPulled}});
  playOnMain(RS::dryFireSound);
  if (!isCocked) return;
  dropHammer();
  if (rocketInChamber) cycleTheBolt();
}

void Rpg7All::releaseTrigger() { scope_.tweens().to(mc_Trigger, 0.1, {{"rotation", 0}}); }

// ---------------------------------------------------------------- the shot

void Rpg7All::cycleTheBolt() {
  if (!rocketInChamber) return;
  mc_Merged_Charge->visible = false;
  double front = shortVersion ? shortDifferenceFront : 0;
  double rear = shortVersion ? shortDifferenceRear : 0;
  TweenOptions flight;
  flight.onComplete = [this] { restRocketAndCharge(); };
  scope_.tweens().to(mc_Rocket_Merged, 0.2, {{"x", rocketLoadedX + 2500 + front}, {"alpha", 0}}, flight);
  rocketInChamber = false;

  // Recoil, the front puff, the rear flash, the barrel smoke stopped, the torch on.
  mc_FireBurst->x = fireBurstX + rear;
  effects.shot(0, front);
  if (simulateSmokeEffects) callLater(0.1, [this] { addRearPuff(); }, scope_.key("addRearPuff"));
  playOnMain(RS::fireSound);
}

void Rpg7All::addRearPuff() { effects.addMuzzlePuff(1, shortVersion ? shortDifferenceRear : 0); }

// ---------------------------------------------------------------- sights and tube

void Rpg7All::flipRearSight() {
  double r = mc_Rear_Sight->rotation();
  double to = r < 5 ? 90 : r > 85 ? 0 : r;
  if (to == r) return;
  playOnMain(RS::sightsFlipSound);
  scope_.tweens().to(mc_Rear_Sight, 0.3, {{"rotation", to}});
}

void Rpg7All::flipFrontSight() {
  double r = mc_Front_Sight->rotation();
  double to = r > -5 ? -90 : r < -85 ? 0 : r;
  if (to == r) return;
  playOnMain(RS::sightsFlipSound);
  scope_.tweens().to(mc_Front_Sight, 0.3, {{"rotation", to}});
}

void Rpg7All::toggleShortLong() {
  int frame = shortVersion ? 2 : 1;
  double shift = shortVersion ? shortDifferenceFront : 0;
  for (auto* p : {mc_Receiver.get(), mc_Charge.get(), mc_Merged_Charge.get()}) p->gotoAndStop(frame);
  mc_Front_Sight->x = frontSightX + shift;
  hitbox_Front_Sight->x = frontSightHitboxX + shift;
  mc_BarrelSmoke->x = barrelSmokeX + shift;
  if (rocketInChamber) mc_Rocket_Merged->x = rocketLoadedX + shift;
}

PuppetOffers Rpg7All::puppetOffers() {
  return OffersOf<Rpg7All>()
      .stored("rocketBackPackX", &Rpg7All::rocketBackPackX)
      .stored("rocketBackPackY", &Rpg7All::rocketBackPackY)
      .stored("chargeBackPackX", &Rpg7All::chargeBackPackX)
      .stored("chargeBackPackY", &Rpg7All::chargeBackPackY)
      .stored("rocketArmedX", &Rpg7All::rocketArmedX)
      .stored("rocketArmedY", &Rpg7All::rocketArmedY)
      .stored("chargeArmedX", &Rpg7All::chargeArmedX)
      .stored("chargeArmedY", &Rpg7All::chargeArmedY)
      .stored("rocketLoadedX", &Rpg7All::rocketLoadedX)
      .stored("rocketLoadedY", &Rpg7All::rocketLoadedY);
}

}  // namespace tarvels::weapons
