/*
 * Passes one registry to the handgun, revolver, SMG, rifle and special families in turn, so a
 * single call from the caller has all five register their clips.
 */
#include "register_weapon_families.hpp"

#include "weapons/handguns/register_handguns.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/rifles/register_rifles.hpp"
#include "weapons/smg/register_smg.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::weapons {

void registerWeaponFamilies(platform::ClassRegistry& registry) {
  registerHandgunClips(registry);
  registerRevolverClips(registry);
  registerSmgClips(registry);
  registerRifleClips(registry);
  registerSpecialClips(registry);
}

}  // namespace tarvels::weapons
