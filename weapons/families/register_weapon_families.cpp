#include "register_weapon_families.hpp"

#include <vector>

#include "weapons/core/weapon_registry.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/rifles/rifle_rows.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/special/special_rows.hpp"

namespace tarvels::weapons {

namespace {

// The rows of a family whose screens are built: a weapon whose screen is still
// to come stays out of the app (its screen would have no row to run on).
void registerScreenedRows(platform::ClassRegistry& registry, std::span<const WeaponRow* const> rows) {
  std::vector<const WeaponRow*> screened;
  for (const auto* r : rows)
    if (r->hasScreen()) screened.push_back(r);
  registerWeaponRows(registry, screened);
}

}  // namespace

void registerWeaponFamilies(platform::ClassRegistry& registry) {
  registerHandgunClips(registry);
  registerRevolverClips(registry);
  registerSmgClips(registry);
  registerScreenedRows(registry, rifleRows());
  registerScreenedRows(registry, specialRows());
}

}  // namespace tarvels::weapons
