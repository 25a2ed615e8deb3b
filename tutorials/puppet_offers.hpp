#pragma once
#include <functional>
#include <map>
#include <string>

namespace tarvels::weapons {
class WeaponClip;
}

namespace tarvels::tutorials {

// What a step may read and call of its puppet, by name: the positions the
// puppet's set-up stores, and the few operations and fields of particular
// puppets that demonstrations drive. Anything else a set file names is
// refused when it loads.
struct PuppetOffers {
  std::map<std::string, std::function<double(const weapons::WeaponClip&)>> stored;
  std::map<std::string, std::function<void(weapons::WeaponClip&)>> operations;
  std::map<std::string, std::function<void(weapons::WeaponClip&, bool)>> fields;
};

// The offers of a puppet class: the positions every weapon clip stores, and
// that class's own.
const PuppetOffers& puppetOffers(const std::string& clipClass);

}  // namespace tarvels::tutorials
