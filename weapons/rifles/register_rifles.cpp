#include "register_rifles.hpp"

#include "rifle_rows.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerRifleClips(platform::ClassRegistry& registry) { registerWeaponRows(registry, rifleRows()); }

}  // namespace tarvels::weapons
