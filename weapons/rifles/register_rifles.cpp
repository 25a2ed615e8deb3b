/*
 * Fills the class registry for the rifles: first the grip, accessory, fold and launcher parts,
 * then the weapon rows from rifleRows(). The registry belongs to the caller and is only borrowed
 * here.
 */
#include "register_rifles.hpp"

#include "rifle_rows.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/parts/fold_widgets.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/parts/m203_all.hpp"

namespace tarvels::weapons {

void registerRifleClips(platform::ClassRegistry& registry) {
  // The parts the M4 carries.
  registry.add(GripWidget::kClassName, platform::factoryOf<GripWidget>());
  registerAccessoryWidgets(registry);
  registerFoldWidgets(registry);
  registry.add(M203All::kClassName, platform::factoryOf<M203All>());
  registerWeaponRows(registry, rifleRows());
}

}  // namespace tarvels::weapons
