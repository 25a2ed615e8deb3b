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
               [] { return std::make_shared<AccessoryWidget>(MP5All::kLightClass, "FlashLightButton1911"); });
  registry.add(GripWidget::kClassName, [] { return std::make_shared<GripWidget>(); });
  registerFoldWidgets(registry);
  registry.add(MP5StockCol::kClassName, [] { return std::make_shared<MP5StockCol>(); });
  registry.add(M203All::kClassName, [] { return std::make_shared<M203All>(); });
  registerWeaponClass(registry, MP5All::kClassName, [] { return std::make_shared<MP5All>(); });
  registerWeaponClass(registry, AUGAll::kClassName, [] { return std::make_shared<AUGAll>(); });
  registerWeaponClass(registry, P90All::kClassName, [] { return std::make_shared<P90All>(); });
  registerWeaponClass(registry, SMGAll1p4::kClassName, [] { return std::make_shared<SMGAll1p4>(); });
  registerWeaponClass(registry, SMGPuppet::kClassName, [] { return std::make_shared<SMGPuppet>(); });
  registerWeaponClass(registry, MP9All::kClassName, [] { return std::make_shared<MP9All>(); });
}

}  // namespace tarvels::weapons
