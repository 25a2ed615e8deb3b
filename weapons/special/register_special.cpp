#include "register_special.hpp"

#include "special_rows.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerSpecialClips(platform::ClassRegistry& registry) { registerWeaponRows(registry, specialRows()); }

}  // namespace tarvels::weapons
