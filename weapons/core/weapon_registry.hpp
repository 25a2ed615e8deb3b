#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::platform {
class ClassRegistry;
class DisplayObject;
class Runtime;
}  // namespace tarvels::platform

namespace tarvels::weapons {

// A touch area of a clip and the drawing a finger aims at for it (empty: the
// area is its own drawing), as instance paths in the clip.
struct TouchAreaPart {
  std::string_view area;
  std::string_view drawing{};
};

// One position of a selector worked by a swipe between its areas.
struct SelectorStop {
  std::string_view mode;  // "safe", "semi", "auto"
  std::string_view area;
};

// The parts a finger works on a clip's screen, as instance paths in the clip,
// so whatever works every weapon alike (the contract tests, scripted tours)
// reads them from the weapon's row. Empty fields: the clip has no such part.
struct WeaponControls {
  std::vector<TouchAreaPart> touchAreas{};  // those shown on a freshly entered screen
  std::string_view handle{};                // dragged through its stroke, it feeds a round
  std::string_view handleDrawing{};         // the handle's visible surface
  std::string_view trigger{};
  std::string_view grip{};                  // held by a finger while the weapon is worked
  std::string_view reload{};                // a touch seats a loaded magazine
  std::vector<SelectorStop> selector{};     // in the order the selector moves
};

// One weapon clip class: its document slot, its screen, its cleanup name and
// the controls of its screen. Puppets have no slot, no screen and no controls.
struct WeaponClassInfo {
  std::string_view className;
  std::string_view weapon;
  std::string_view slot;
  std::string_view screenLabel;
  std::string_view cleanup;
  WeaponControls controls{};
};

// All 27 clip classes, in screen order, the two tutorial-only puppets last.
const std::vector<WeaponClassInfo>& weaponClasses();
// Null for a name that is not a weapon clip class.
const WeaponClassInfo* weaponClassInfo(std::string_view className);

// Registers a built clip class under its name. Throws std::invalid_argument for
// a name outside the table, so a misspelt class cannot be registered quietly.
void registerWeaponClass(platform::ClassRegistry& registry, std::string_view className,
                         std::function<std::shared_ptr<platform::DisplayObject>(platform::Runtime&)> factory);

}  // namespace tarvels::weapons
