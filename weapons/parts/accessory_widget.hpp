#pragma once
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"
#include "weapons/core/clip_sounds.hpp"

namespace tarvels::weapons {

// A weapon light (or laser) mounted inside a weapon clip: a switch area, a
// switch lever ("off", "on") and a glow. Set up by its clip's set-up.
class AccessoryWidget : public platform::MovieClip {
 public:
  AccessoryWidget(platform::Runtime& rt, const std::string& symbolName, std::string switchSound);

  std::shared_ptr<platform::DisplayObject> hitbox_Light_Switch;
  std::shared_ptr<platform::MovieClip> mc_Light_Switch;
  std::shared_ptr<platform::DisplayObject> mc_Light_Glow;
  bool lightOn = false;

  void setUp();
  void switchLightOnOrOff();
  // Ends the switch's touch handling; the light stays as it is. Idempotent.
  void killAllEventMonitorsAccessory();

 private:
  std::string switchSound_;
  ClipSounds sounds_{*this};
  platform::OwnerScope scope_{this};
};

// The widget classes placed inside the clips built so far.
void registerAccessoryWidgets(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
