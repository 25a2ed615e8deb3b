#include "register_weapon_families.hpp"

#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::weapons {

void registerWeaponFamilies(platform::ClassRegistry& registry) {
  registerHandgunClips(registry);
  registerRevolverClips(registry);
  registerSmgClips(registry);
}

}  // namespace tarvels::weapons
