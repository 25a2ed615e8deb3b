#pragma once
#include <memory>
#include <vector>

#include "screen_host.hpp"
#include "weapon_menu_config.hpp"
#include "weapon_screen_controller.hpp"

namespace tarvels::screens {

// The five submachine-gun screens.
const WeaponMenuConfig& smgRow();
const WeaponMenuConfig& augRow();
const WeaponMenuConfig& p90Row();
const WeaponMenuConfig& mp5Row();
const WeaponMenuConfig& mp9Row();
const std::vector<const WeaponMenuConfig*>& smgRows();

// Their builders, each for the clip (and panel) standing in the screen's slots.
std::shared_ptr<WeaponScreenController> smgMenuBuild(ScreenHost& host);
std::shared_ptr<WeaponScreenController> AUGMenuBuild(ScreenHost& host);
std::shared_ptr<WeaponScreenController> P90MenuBuild(ScreenHost& host);
std::shared_ptr<WeaponScreenController> MP5MenuBuild(ScreenHost& host);
std::shared_ptr<WeaponScreenController> mp9MenuBuild(ScreenHost& host);

struct ScreenBuilder {
  const WeaponMenuConfig* row;
  std::shared_ptr<WeaponScreenController> (*build)(ScreenHost&);
};
// Each row with its builder, in the order of smgRows().
const std::vector<ScreenBuilder>& smgBuilders();

}  // namespace tarvels::screens
