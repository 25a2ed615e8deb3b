/*
 * Passes the rows from revolverRows() to registerWeaponRows, together with the caller's class
 * registry.
 */
#include "register_revolvers.hpp"

#include "platform/core/display.hpp"
#include "revolver_rows.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerRevolverClips(platform::ClassRegistry& registry) { registerWeaponRows(registry, revolverRows()); }

}  // namespace tarvels::weapons
