#include "register_weapon_families.hpp"

#include <string_view>
#include <vector>

#include "weapons/core/weapon_registry.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/rifles/rifle_rows.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/special/register_special.hpp"
#include "weapons/special/special_rows.hpp"

namespace tarvels::weapons {

namespace {

// The rows of the rifle and special families whose screens are built. A row
// without its screen stays out of the app (its frame would have no drawing to
// run on); the family registers whole, and this list goes, once every row of
// it has its screen.
constexpr std::string_view kScreened[] = {"m700_All", "shottypump_ShottyAll", "grenadeAll",
                                          "m249_All", "m249_All_short", "m4_All",   "m4_All_short",
                                          "aks_All",  "aks_All_short",  "crossbow_All", "rpg7_All",
                                          "c4_All",   "m134_All"};

void registerScreenedRows(platform::ClassRegistry& registry, std::span<const WeaponRow* const> rows) {
  std::vector<const WeaponRow*> screened;
  for (const auto* r : rows)
    for (auto cls : kScreened)
      if (r->clipClass == cls) screened.push_back(r);
  registerWeaponRows(registry, screened);
}

}  // namespace

void registerWeaponFamilies(platform::ClassRegistry& registry) {
  registerHandgunClips(registry);
  registerRevolverClips(registry);
  registerSmgClips(registry);
  registerScreenedRows(registry, rifleRows());
  registerScreenedRows(registry, specialRows());
  registerSpecialParts(registry);
}

}  // namespace tarvels::weapons
