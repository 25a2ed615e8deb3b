/*
 * Builds the store keys and settings that cannot be constants because they depend on a weapon or
 * on the size of the carousel.
 */
#include "store_keys.hpp"

#include <cstdio>

#include "screen_table.hpp"

namespace tarvels::app::keys {

std::string gunNameKey(int labelNumber) {
  // Pads to two digits: 3 gives "gun03Name", 12 gives "gun12Name".
  char buf[16];
  std::snprintf(buf, sizeof buf, "gun%02dName", labelNumber);
  return buf;
}

platform::IntSetting lastGunSelected() {
  return {"lastGunSelected", 1, 1, static_cast<std::int64_t>(carousel().size())};
}

std::string perWeapon(std::string_view family, std::string_view tag) {
  std::string k;
  // The extra 4 is the length of "Data".
  k.reserve(family.size() + tag.size() + 4);
  k.append(family).append(tag).append("Data");
  return k;
}

std::vector<std::string_view> tagsWithOption(weapons::Option option) {
  std::vector<std::string_view> tags;
  for (const auto* row : weaponScreens())
    if (row->hasOption(option)) tags.push_back(row->weaponTag);
  return tags;
}

}  // namespace tarvels::app::keys
