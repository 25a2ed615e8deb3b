#include "store_keys.hpp"

#include <cstdio>

namespace tarvels::app::keys {

std::string gunNameKey(int labelNumber) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "gun%02dName", labelNumber);
  return buf;
}

std::string perWeapon(std::string_view family, std::string_view tag) {
  std::string k;
  k.reserve(family.size() + tag.size() + 4);
  k.append(family).append(tag).append("Data");
  return k;
}

}  // namespace tarvels::app::keys
