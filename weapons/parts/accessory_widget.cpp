/*
 * Builds small touch-driven accessories from a clip's named parts: lights and lasers that toggle
 * on a tap, and a rear sight that flips. Constructors fetch the parts; setUp then readies the
 * sound and hands over to the kind's setUpOwn, which attaches the tap listener through scope_. A
 * tap on a light flips lightOn, and switchLightOnOrOff redraws switch and glow from that flag. The
 * sight keeps no flag and reads its own rotation instead.
 */
#include "accessory_widget.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

namespace TE = platform::TouchEvents;

AccessoryWidget::AccessoryWidget(platform::Runtime& rt, const std::string& className, std::string sound)
    : platform::MovieClip(rt, className), sound_(std::move(sound)) {}

// Has to be called after construction: setUpOwn is virtual, and a call from the base constructor
// would not reach the derived kind.
void AccessoryWidget::setUp() {
  if (!sound_.empty()) sounds_.create({sound_});
  setUpOwn();
}

void AccessoryWidget::playSound() {
  if (!sound_.empty()) SoundChannel1 = sounds_.play(sound_);
}

// A container needs both flags: mouseEnabled covers the container itself, mouseChildren what is
// drawn inside it. The area must be a direct child; a name that matches none turns all the
// children off.
void AccessoryWidget::passTouchesOnBut(const std::string& area) {
  for (int i = 0; i < numChildren(); ++i) {
    auto c = getChildAt(i);
    if (c->name != area) c->mouseEnabled = false;
    if (auto* cont = c->asContainer(); cont && c->name != area) cont->mouseChildren = false;
  }
}

// ---------------------------------------------------------------- lights

LightWidget::LightWidget(platform::Runtime& rt, const std::string& className, std::string sound)
    : AccessoryWidget(rt, className, std::move(sound)) {
  hitbox_Light_Switch = part("hitbox_Light_Switch");
}

void LightWidget::setUpOwn() {
  stop();
  // Cleared before showOffAtOnce, because the frame-switch kind draws its off look from this flag.
  lightOn = false;
  passTouchesOnBut("hitbox_Light_Switch");
  showOffAtOnce();
  scope_.listen(hitbox_Light_Switch, TE::TOUCH_TAP, "toggleLightOnOff", [this] { toggleLightOnOff(); });
}

// No busy guard: every tap sounds and flips; a sliding switch simply turns back.
void LightWidget::toggleLightOnOff() {
  playSound();
  lightOn = !lightOn;
  switchLightOnOrOff();
}

SlidingSwitchLight::SlidingSwitchLight(platform::Runtime& rt, const std::string& className,
                                       std::optional<double> fixedOnX)
    : LightWidget(rt, className, kSound), fixedOnX_(fixedOnX) {
  acc_Flashlight01_Body = part("acc_Flashlight01_Body");
  acc_Flashlight01_Switch = part("acc_Flashlight01_Switch");
  acc_Flashlight01_Glow = part("acc_Flashlight01_Glow");
}

void SlidingSwitchLight::setUpOwn() {
  // The switch must stand at off when set-up runs, since its present x becomes the off position. A
  // light switch at x 10 gets its on position at 10 + 68 = 78; a laser takes its fixed x wherever
  // the switch started.
  switchInitialX = acc_Flashlight01_Switch->x;
  switchOnX = fixedOnX_ ? *fixedOnX_ : switchInitialX + kLightSwitchTravel;
  LightWidget::setUpOwn();
}

// The switch needs no move here: setUpOwn has just taken its present x as the off position.
void SlidingSwitchLight::showOffAtOnce() { acc_Flashlight01_Glow->visible = false; }

void SlidingSwitchLight::switchLightOnOrOff() {
  scope_.tweens().to(acc_Flashlight01_Switch, 0.2, {{"x", lightOn ? switchOnX : switchInitialX}});
  acc_Flashlight01_Glow->visible = lightOn;
}

FrameSwitchLight::FrameSwitchLight(platform::Runtime& rt, const std::string& className, bool laserGlow)
    : LightWidget(rt, className, kSound) {
  acc_Flashlight_Body = part("acc_Flashlight_Body");
  acc_Flashlight_Glow = part("acc_Flashlight_Glow");
  acc_Flashlight_Switch = part<platform::MovieClip>("acc_Flashlight_Switch");
  if (laserGlow) acc_Flashlight_LaserGlow = part("acc_Flashlight_LaserGlow");
}

void FrameSwitchLight::showOffAtOnce() { switchLightOnOrOff(); }

void FrameSwitchLight::switchLightOnOrOff() {
  acc_Flashlight_Switch->gotoAndStop(lightOn ? "on" : "off");
  acc_Flashlight_Glow->visible = lightOn;
  if (acc_Flashlight_LaserGlow) acc_Flashlight_LaserGlow->visible = lightOn;
}

// ---------------------------------------------------------------- flip rear sight

FlipRearSightWidget::FlipRearSightWidget(platform::Runtime& rt) : AccessoryWidget(rt, kClassName, kSound) {
  mc_Rear_Sight = part("mc_Rear_Sight");
  mc_Rear_Sight_Base = part("mc_Rear_Sight_Base");
  mc_hitbox_RearSight = part("mc_hitbox_RearSight");
}

void FlipRearSightWidget::setUpOwn() {
  stop();
  passTouchesOnBut("mc_hitbox_RearSight");
  scope_.listen(mc_hitbox_RearSight, TE::TOUCH_TAP, "fl_FlipSight", [this] { fl_FlipSight(); });
}

// Only a sight standing exactly folded or raised flips: one tap, one flip.
void FlipRearSightWidget::fl_FlipSight() {
  const double r = mc_Rear_Sight->rotation();
  // The comparison is exact, so it relies on the tween ending precisely on 0 or -90. At -45 the
  // tap returns before both the tween and the sound.
  if (r != 0 && r != -90) return;
  scope_.tweens().to(mc_Rear_Sight, 0.3, {{"rotation", r == 0 ? -90.0 : 0.0}});
  playSound();
}

void registerAccessoryWidgets(platform::ClassRegistry& registry) {
  // One type serves both names: the empty optional makes the on position relative to the drawn
  // switch, while the laser passes a fixed x.
  registry.add(SlidingSwitchLight::kLightClass,
               platform::factoryOf<SlidingSwitchLight>(SlidingSwitchLight::kLightClass, std::optional<double>{}));
  registry.add(SlidingSwitchLight::kLaserClass,
               platform::factoryOf<SlidingSwitchLight>(SlidingSwitchLight::kLaserClass,
                                                       std::optional<double>{SlidingSwitchLight::kLaserSwitchOnX}));
  registry.add(FrameSwitchLight::kLaserGlowClass,
               platform::factoryOf<FrameSwitchLight>(FrameSwitchLight::kLaserGlowClass, true));
  registry.add(FrameSwitchLight::kCoilClass, platform::factoryOf<FrameSwitchLight>(FrameSwitchLight::kCoilClass, false));
  registry.add(FlipRearSightWidget::kClassName, platform::factoryOf<FlipRearSightWidget>());
}

}  // namespace tarvels::weapons
