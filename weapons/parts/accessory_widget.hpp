#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/display.hpp"
#include "platform/core/runtime.hpp"
#include "platform/sound/sound_channel.hpp"
#include "platform/tween/owner_scope.hpp"
#include "weapons/core/clip_sounds.hpp"

namespace tarvels::weapons {

// A small accessory drawn inside a weapon clip that answers touches on its own
// touch area (bipod, lights, laser, sights, grip). It is set up by its clip's
// set-up; whatever it starts is its own and ends with it, and its cleanup, which
// the clip's cleanup calls, only takes its listeners away (a tween under way
// runs to its end unless the screen kills it).
class AccessoryWidget : public platform::MovieClip {
 public:
  void setUp();
  // Removes the widget's touch listeners; its state stays as it is. Idempotent.
  void killAllEventMonitorsAccessory() { scope_.listeners().removeAll(); }

  // The channel of the last sound the widget started.
  std::shared_ptr<platform::SoundChannel> SoundChannel1;

 protected:
  // sound: the widget's one sound (empty: it has none).
  AccessoryWidget(platform::Runtime& rt, const std::string& className, std::string sound);
  // The kind's own state and listeners.
  virtual void setUpOwn() = 0;
  void playSound();
  // Only the touch area answers: the drawn parts let touches through to it.
  void passTouchesOnBut(const std::string& area);

  platform::OwnerScope scope_{this, &runtimeOrNull()->tweens};

 private:
  std::string sound_;
  ClipSounds sounds_{*this};
};

// A light or a laser: a tap on its switch area plays the switch sound and
// turns it on or off. The panels turn it off silently when they take it away.
class LightWidget : public AccessoryWidget {
 public:
  std::shared_ptr<platform::DisplayObject> hitbox_Light_Switch;
  bool lightOn = false;

  // Shows lightOn: switch and glow. No sound.
  virtual void switchLightOnOrOff() = 0;
  void toggleLightOnOff();

 protected:
  LightWidget(platform::Runtime& rt, const std::string& className, std::string sound);
  void setUpOwn() override;
  // The glow off at once, as a fresh widget shows it.
  virtual void showOffAtOnce() = 0;
};

// A light (or laser) whose switch slides: 0.2 s to its on x and back.
class SlidingSwitchLight : public LightWidget {
 public:
  static constexpr const char* kLightClass = "acc_Flashlight01_All_594";
  static constexpr const char* kLaserClass = "acc_Laser01_All_597";
  static constexpr const char* kSound = "Glock23_Slide_Release";
  static constexpr double kLightSwitchTravel = 68;
  static constexpr double kLaserSwitchOnX = -87.3;
  // fixedOnX: the on position as a fixed x (the laser); else the switch's x + 68.
  SlidingSwitchLight(platform::Runtime& rt, const std::string& className, std::optional<double> fixedOnX);

  std::shared_ptr<platform::DisplayObject> acc_Flashlight01_Body, acc_Flashlight01_Switch, acc_Flashlight01_Glow;
  double switchInitialX = 0, switchOnX = 0;

  void switchLightOnOrOff() override;

 protected:
  void setUpOwn() override;
  void showOffAtOnce() override;

 private:
  std::optional<double> fixedOnX_;
};

// A light whose switch shows frame "off" or "on"; one kind also carries a laser glow.
class FrameSwitchLight : public LightWidget {
 public:
  static constexpr const char* kLaserGlowClass = "acc_Flashlight02_All_310";
  static constexpr const char* kCoilClass = "acc_Flashlight03_All_829";
  static constexpr const char* kSound = "kim1911_FlashLight_Switch";
  FrameSwitchLight(platform::Runtime& rt, const std::string& className, bool laserGlow);

  std::shared_ptr<platform::DisplayObject> acc_Flashlight_Body, acc_Flashlight_Glow;
  std::shared_ptr<platform::MovieClip> acc_Flashlight_Switch;
  std::shared_ptr<platform::DisplayObject> acc_Flashlight_LaserGlow;  // null on the coil kind

  void switchLightOnOrOff() override;

 protected:
  void showOffAtOnce() override;
};

// A flip rear sight: a tap on its area raises the sight (0 to -90 degrees) or
// folds it (-90 to 0) in 0.3 s; while it stands in between a tap is ignored.
class FlipRearSightWidget : public AccessoryWidget {
 public:
  static constexpr const char* kClassName = "m4_Rear_Sight_All_702";
  static constexpr const char* kSound = "m4_SightFold";
  explicit FlipRearSightWidget(platform::Runtime& rt);

  std::shared_ptr<platform::DisplayObject> mc_Rear_Sight, mc_Rear_Sight_Base, mc_hitbox_RearSight;

  void fl_FlipSight();

 protected:
  void setUpOwn() override;
};

// The light, laser and rear sight classes placed inside the clips.
void registerAccessoryWidgets(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
