/*
 * Gathers an automatic weapon's sound names for loading and fetches the family constants out of a
 * weapon row.
 */
#include "automatic_constants.hpp"

#include <algorithm>
#include <stdexcept>

#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons {

std::vector<std::string> AutomaticSounds::all() const {
  std::vector<std::string> v;
  auto add = [&v](const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
  };
  // A sound role added to the struct must be listed here too, or setUp does not pass it to
  // sounds.create. A name shared by two roles keeps its first place.
  for (const auto* s : {&fireSound, &fireSilencedSound, &boltLockForwardSound, &boltRackBackSound,
                        &boltReleaseDownSound, &boltReleaseUpSound, &fireSelectSound, &magEjectSound,
                        &magInsertSound, &magReleaseButtonSound, &gunJamSound, &roundEjectSound,
                        &dryFireSound, &chargingHandleGrabSound, &chargingHandleReleaseSound})
    add(*s);
  for (const auto& s : bounceSounds) add(s);
  return v;
}

const AutomaticConstants& automaticConstants(const WeaponRow& row) {
  // A row of another family yields null here and ends in the throw.
  if (const auto* c = row.family.as<AutomaticConstants>()) return *c;
  throw std::invalid_argument("no automatic weapon constants in the row of " + row.clipClass);
}

}  // namespace tarvels::weapons
