#include "register_smg.hpp"

#include "aug_all.hpp"
#include "weapons/parts/fold_widgets.hpp"
#include "mp5_all.hpp"
#include "mp9_all.hpp"
#include "p90_all.hpp"
#include "smg_all_1p4.hpp"
#include "smg_puppet.hpp"
#include "mp5_stock.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerSmgClips(platform::ClassRegistry& registry) {
  registry.add(MP5All::kLightClass,
               platform::factoryOf<AccessoryWidget>(MP5All::kLightClass, "FlashLightButton1911"));
  registry.add(GripWidget::kClassName, platform::factoryOf<GripWidget>());
  registerFoldWidgets(registry);
  registry.add(MP5StockCol::kClassName, platform::factoryOf<MP5StockCol>());
  registry.add(M203All::kClassName, platform::factoryOf<M203All>());
  registerWeaponClass(registry, MP5All::kClassName, platform::factoryOf<MP5All>());
  registerWeaponClass(registry, AUGAll::kClassName, platform::factoryOf<AUGAll>());
  registerWeaponClass(registry, P90All::kClassName, platform::factoryOf<P90All>());
  registerWeaponClass(registry, SMGAll1p4::kClassName, platform::factoryOf<SMGAll1p4>());
  registerWeaponClass(registry, SMGPuppet::kClassName, platform::factoryOf<SMGPuppet>());
  registerWeaponClass(registry, MP9All::kClassName, platform::factoryOf<MP9All>());
}

}  // namespace tarvels::weapons
