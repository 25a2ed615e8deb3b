#pragma once
#include <memory>

#include "screen_host.hpp"
#include "status_rules.hpp"
#include "weapon_screen_controller.hpp"

namespace tarvels::screens {

// Builds a screen's controller for the clip standing in its slot and hands it
// to the host, which keeps it until the screen is left.
std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row,
                                                          ClipAccess access = {});

// The builders of the seven handgun screens. The revolver and derringer
// screens read their clips' own members through the access given; without it
// their status icons stay as drawn.
void pistolMenuBuild(ScreenHost& host);
void glock23MenuBuild(ScreenHost& host);
void M9MenuBuild(ScreenHost& host, ClipAccess access = {});
void deagleMenuBuild(ScreenHost& host);
void revolverMenuBuild(ScreenHost& host, ClipAccess access = {});
void DerringerMenuBuild(ScreenHost& host, ClipAccess access = {});
void Kim1911MenuBuild(ScreenHost& host);

}  // namespace tarvels::screens
