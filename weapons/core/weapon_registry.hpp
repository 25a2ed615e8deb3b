#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::platform {
class ClassRegistry;
class DisplayObject;
}  // namespace tarvels::platform

namespace tarvels::weapons {

// One weapon clip class: its document slot, its screen and its cleanup name.
// Puppets have no slot and no screen.
struct WeaponClassInfo {
  std::string_view className;
  std::string_view weapon;
  std::string_view slot;
  std::string_view screenLabel;
  std::string_view cleanup;
};

// All 27 clip classes, in screen order, the two tutorial-only puppets last.
const std::vector<WeaponClassInfo>& weaponClasses();
// Null for a name that is not a weapon clip class.
const WeaponClassInfo* weaponClassInfo(std::string_view className);

// Registers a built clip class under its name. Throws std::invalid_argument for
// a name outside the table, so a misspelt class cannot be registered quietly.
void registerWeaponClass(platform::ClassRegistry& registry, std::string_view className,
                         std::function<std::shared_ptr<platform::DisplayObject>()> factory);

}  // namespace tarvels::weapons
