#include "accessory_widget.hpp"

#include "platform/core/stage.hpp"

namespace tarvels::weapons {

AccessoryWidget::AccessoryWidget(platform::Runtime& rt, const std::string& symbolName, std::string switchSound)
    : platform::MovieClip(rt, symbolName), switchSound_(std::move(switchSound)) {
  hitbox_Light_Switch = part("hitbox_Light_Switch");
  mc_Light_Switch = part<platform::MovieClip>("mc_Light_Switch");
  mc_Light_Glow = part("mc_Light_Glow");
}

void AccessoryWidget::setUp() {
  stop();
  sounds_.create({switchSound_});
  switchLightOnOrOff();
  scope_.listen(hitbox_Light_Switch, platform::TouchEvents::TOUCH_TAP, "fl_LightSwitch", [this] {
    sounds_.play(switchSound_);
    lightOn = !lightOn;
    switchLightOnOrOff();
  });
}

void AccessoryWidget::switchLightOnOrOff() {
  mc_Light_Glow->visible = lightOn;
  mc_Light_Switch->gotoAndStop(lightOn ? "on" : "off");
}

void AccessoryWidget::killAllEventMonitorsAccessory() {
  scope_.clear();
}

void registerAccessoryWidgets(platform::ClassRegistry& registry) {
  registry.add("acc_Flashlight01", platform::factoryOf<AccessoryWidget>("acc_Flashlight01", "FlashLightButton1911"));
}

}  // namespace tarvels::weapons
