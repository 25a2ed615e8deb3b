/*
 * Links clip classes and effect profiles in both directions through the registered rows.
 */
#include "effect_profile.hpp"

#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

const EffectProfile* effectProfile(std::string_view clipClass) {
  const auto* row = weaponRow(clipClass);
  return row ? row->effects : nullptr;
}

// Matches by address, so a copied profile finds nothing; of rows sharing one, the first registered
// is returned.
const WeaponRow* rowOfEffects(const EffectProfile& profile) {
  for (const auto* row : weaponRows())
    if (row->effects == &profile) return row;
  return nullptr;
}

}  // namespace tarvels::weapons
