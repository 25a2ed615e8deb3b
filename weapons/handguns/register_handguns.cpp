#include "register_handguns.hpp"

#include "deagle_all.hpp"
#include "glock23_all.hpp"
#include "kimber_1911.hpp"
#include "m9_all.hpp"
#include "pistol_1911.hpp"
#include "pistol_1911_puppet.hpp"
#include "platform/core/display.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerHandgunClips(platform::ClassRegistry& registry) {
  registerAccessoryWidgets(registry);
  registerWeaponClass(registry, Pistol1911::kClassName, [](platform::Runtime& rt) { return std::make_shared<Pistol1911>(rt); });
  registerWeaponClass(registry, Kimber1911::kClassName, [](platform::Runtime& rt) { return std::make_shared<Kimber1911>(rt); });
  registerGlock23Widgets(registry);
  registerWeaponClass(registry, M9All::kClassName, [](platform::Runtime& rt) { return std::make_shared<M9All>(rt); });
  registerWeaponClass(registry, DeagleAll::kClassName, [](platform::Runtime& rt) { return std::make_shared<DeagleAll>(rt); });
  registerWeaponClass(registry, Glock23All::kClassName, [](platform::Runtime& rt) { return std::make_shared<Glock23All>(rt); });
  registerWeaponClass(registry, Pistol1911Puppet::kClassName,
                      [](platform::Runtime& rt) { return std::make_shared<Pistol1911Puppet>(rt); });
}

}  // namespace tarvels::weapons
