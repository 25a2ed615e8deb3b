#include "weapon_screens.hpp"

namespace tarvels::screens {

std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row) {
  auto c = WeaponScreenController::create(host, row);
  // Held before the build: a screen that cannot run leaves from inside it.
  host.holdScreen(c);
  c->build();
  return c;
}

}  // namespace tarvels::screens
