#include "register_special.hpp"

#include "crossbow_all.hpp"
#include "platform/core/display.hpp"
#include "special_rows.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerSpecialParts(platform::ClassRegistry& registry) {
  registry.add(CrossbowTopView::kClassName,
               [](platform::Runtime& rt) { return std::make_shared<CrossbowTopView>(rt); });
}

void registerSpecialClips(platform::ClassRegistry& registry) {
  registerWeaponRows(registry, specialRows());
  registerSpecialParts(registry);
}

}  // namespace tarvels::weapons
