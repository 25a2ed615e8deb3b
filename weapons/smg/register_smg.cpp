/*
 * Puts the part classes submachine guns carry into the caller's registry, then the weapon rows
 * from smgRows().
 */
#include "register_smg.hpp"

#include "mp5_all.hpp"
#include "mp5_stock.hpp"
#include "smg_rows.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/parts/fold_widgets.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/parts/m203_all.hpp"

namespace tarvels::weapons {

void registerSmgClips(platform::ClassRegistry& registry) {
  registerAccessoryWidgets(registry);
  // The key comes from the same class the factory builds, so name and type cannot drift apart.
  registry.add(GripWidget::kClassName, platform::factoryOf<GripWidget>());
  registerFoldWidgets(registry);
  registry.add(MP5StockCol::kClassName, platform::factoryOf<MP5StockCol>());
  registry.add(M203All::kClassName, platform::factoryOf<M203All>());
  registerWeaponRows(registry, smgRows());
}

}  // namespace tarvels::weapons
