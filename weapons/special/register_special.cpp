#include "register_special.hpp"

#include "crossbow_all.hpp"
#include "platform/core/display.hpp"
#include "special_rows.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

void registerSpecialClips(platform::ClassRegistry& registry) {
  registerWeaponRows(registry, specialRows());
  registry.add(CrossbowTopView::kClassName,
               [](platform::Runtime& rt) { return std::make_shared<CrossbowTopView>(rt); });
}

}  // namespace tarvels::weapons
