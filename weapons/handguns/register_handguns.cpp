/*
 * Registers the accessory widgets that handguns carry, then the weapon rows that handgunRows()
 * returns, all in the registry passed in.
 */
#include "register_handguns.hpp"

#include "glock23_all.hpp"
#include "handgun_rows.hpp"
#include "platform/core/display.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

void registerHandgunClips(platform::ClassRegistry& registry) {
  registerAccessoryWidgets(registry);
  registerWeaponRows(registry, handgunRows());
}

}  // namespace tarvels::weapons
