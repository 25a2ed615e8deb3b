#pragma once
#include <memory>

#include "screen_host.hpp"
#include "weapon_screen_controller.hpp"

namespace tarvels::screens {

// Builds a weapon's screen from its row: the controller for the clip standing
// in its slot, handed to the host, which keeps it until the screen is left.
// The one build of every weapon screen; the row's `builder` names it in logs.
std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row);

}  // namespace tarvels::screens
