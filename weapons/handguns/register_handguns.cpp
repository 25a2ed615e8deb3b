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
  registerWeaponClass(registry, Pistol1911::kClassName, platform::factoryOf<Pistol1911>());
  registerWeaponClass(registry, Kimber1911::kClassName, platform::factoryOf<Kimber1911>());
  registerGlock23Widgets(registry);
  registerWeaponClass(registry, M9All::kClassName, platform::factoryOf<M9All>());
  registerWeaponClass(registry, DeagleAll::kClassName, platform::factoryOf<DeagleAll>());
  registerWeaponClass(registry, Glock23All::kClassName, platform::factoryOf<Glock23All>());
  registerWeaponClass(registry, Pistol1911Puppet::kClassName,
                      platform::factoryOf<Pistol1911Puppet>());
}

}  // namespace tarvels::weapons
