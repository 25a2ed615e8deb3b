#pragma once
#include <memory>

#include "screen_host.hpp"
#include "status_rules.hpp"
#include "weapon_screen_controller.hpp"

namespace tarvels::screens {

// Builds a screen's controller for the clip standing in its slot and hands it
// to the host, which keeps it until the screen is left.
std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row);

}  // namespace tarvels::screens
