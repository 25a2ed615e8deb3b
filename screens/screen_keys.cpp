/*
 * Joins family, tag and "Data" into one store key, reserving the full length first.
 */
#include "screen_keys.hpp"

namespace tarvels::screens::keys {

std::string perWeapon(std::string_view family, std::string_view tag) {
  std::string k;
  k.reserve(family.size() + tag.size() + 4);
  k.append(family).append(tag).append("Data");
  return k;
}

}  // namespace tarvels::screens::keys
