// The companion beside the weapon: what it reaches of the screen hosting it.
#include "weapon_screen_controller.hpp"

namespace tarvels::screens {

std::vector<std::shared_ptr<platform::DisplayObject>> WeaponScreenController::hudButtons() const {
  std::vector<std::shared_ptr<platform::DisplayObject>> buttons;
  for (const auto* o : {&gearSettings_, &zoomIn_Btn_, &zoomOut_Btn_, &qdGame_})
    if (*o) buttons.push_back(*o);
  return buttons;
}

}  // namespace tarvels::screens
