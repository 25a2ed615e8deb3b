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
               [](platform::Runtime& rt) { return std::make_shared<AccessoryWidget>(rt, MP5All::kLightClass, "FlashLightButton1911"); });
  registry.add(GripWidget::kClassName, [](platform::Runtime& rt) { return std::make_shared<GripWidget>(rt); });
  registerFoldWidgets(registry);
  registry.add(MP5StockCol::kClassName, [](platform::Runtime& rt) { return std::make_shared<MP5StockCol>(rt); });
  registry.add(M203All::kClassName, [](platform::Runtime& rt) { return std::make_shared<M203All>(rt); });
  registerWeaponClass(registry, MP5All::kClassName, [](platform::Runtime& rt) { return std::make_shared<MP5All>(rt); });
  registerWeaponClass(registry, AUGAll::kClassName, [](platform::Runtime& rt) { return std::make_shared<AUGAll>(rt); });
  registerWeaponClass(registry, P90All::kClassName, [](platform::Runtime& rt) { return std::make_shared<P90All>(rt); });
  registerWeaponClass(registry, SMGAll1p4::kClassName, [](platform::Runtime& rt) { return std::make_shared<SMGAll1p4>(rt); });
  registerWeaponClass(registry, SMGPuppet::kClassName, [](platform::Runtime& rt) { return std::make_shared<SMGPuppet>(rt); });
  registerWeaponClass(registry, MP9All::kClassName, [](platform::Runtime& rt) { return std::make_shared<MP9All>(rt); });
}

}  // namespace tarvels::weapons
