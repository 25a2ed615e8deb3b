#include "register_revolvers.hpp"

#include "derringer_all.hpp"
#include "platform/core/display.hpp"
#include "revolver_all.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerRevolverClips(platform::ClassRegistry& registry) {
  registerWeaponClass(registry, RevolverAll::kClassName, platform::factoryOf<RevolverAll>());
  registerWeaponClass(registry, DerringerAll::kClassName, platform::factoryOf<DerringerAll>());
}

}  // namespace tarvels::weapons
