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
  std::weak_ptr<AccessoryWidget> w =
      std::static_pointer_cast<AccessoryWidget>(shared_from_this());
  hitbox_Light_Switch->addEventListener(platform::TouchEvents::TOUCH_TAP, this, "fl_LightSwitch",
                                        [w](platform::Event&) {
                                          auto self = w.lock();
                                          if (!self) return;
                                          self->sounds_.play(self->switchSound_);
                                          self->lightOn = !self->lightOn;
                                          self->switchLightOnOrOff();
                                        });
}

void AccessoryWidget::switchLightOnOrOff() {
  mc_Light_Glow->visible = lightOn;
  mc_Light_Switch->gotoAndStop(lightOn ? "on" : "off");
}

void AccessoryWidget::killAllEventMonitorsAccessory() {
  hitbox_Light_Switch->removeEventListener(platform::TouchEvents::TOUCH_TAP, this, "fl_LightSwitch");
}

void registerAccessoryWidgets(platform::ClassRegistry& registry) {
  registry.add("acc_Flashlight01", platform::factoryOf<AccessoryWidget>("acc_Flashlight01", "FlashLightButton1911"));
}

}  // namespace tarvels::weapons
