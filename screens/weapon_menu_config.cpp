#include "weapon_menu_config.hpp"

#include <stdexcept>

namespace tarvels::screens {

const OptionInfo& optionInfo(Option o) {
  static const std::array<OptionInfo, 7> table = {{
      {Option::UnlimitedAmmo, "unlimitedAmmo", "settings_btn_UnlimitedAmmo"},
      {Option::SimulateJams, "simulateJams", "settings_btn_Jams"},
      {Option::EnableCameraFlash, "enableCameraFlash", "settings_btn_Flash"},
      {Option::EnableFlickerFlash, "enableFlickerFlash", "settings_btn_Flicker_Flash"},
      {Option::AutoReload, "autoReload", "settings_btn_AutoReload"},
      {Option::SmokeEffects, "smokeEffects", "settings_btn_Smoke"},
      {Option::UseAccelerometer, "useAccelerometer", "settings_btn_Accel"},
  }};
  return table.at(static_cast<std::size_t>(o));
}

bool WeaponMenuConfig::hasOption(Option o) const { return defaultOf(o) != 0; }

int WeaponMenuConfig::defaultOf(Option o) const {
  for (const auto& r : options)
    if (r.option == o) return r.def;
  return 0;
}

namespace {

using O = Option;
const std::vector<OptionRow> kStandardOptions = {
    {O::UnlimitedAmmo, 2}, {O::SimulateJams, 1}, {O::EnableCameraFlash, 2},
    {O::AutoReload, 2},    {O::SmokeEffects, 2}, {O::UseAccelerometer, 1}};
const std::vector<OptionRow> kNoJamOptions = {{O::UnlimitedAmmo, 2},
                                              {O::EnableCameraFlash, 2},
                                              {O::AutoReload, 2},
                                              {O::SmokeEffects, 2},
                                              {O::UseAccelerometer, 1}};

}  // namespace

const std::vector<OptionRow>& flickerOptions() {
  // Built on first use: rows made during static initialisation may ask for it.
  static const std::vector<OptionRow> rows = {
      {O::UnlimitedAmmo, 2}, {O::SimulateJams, 1},  {O::EnableCameraFlash, 2},
      {O::EnableFlickerFlash, 2}, {O::AutoReload, 2}, {O::SmokeEffects, 2},
      {O::UseAccelerometer, 1}};
  return rows;
}

const WeaponMenuConfig& pistolRow() {
  static const WeaponMenuConfig c{
      .label = "weapon01",
      .frame = 6,
      .builder = "pistolMenuBuild",
      .weaponTag = "Pistol",
      .weaponSlot = "stage_Pistol",
      .clipClass = "pistol1911All_1p4",
      .settingsMenu = "settings_Menu_All_Pistol",
      .statusOverlay = "warningSymbolsPistol",
      .cleanup = "killAllEventMonitorsPistol",
      .options = kStandardOptions,
      .normalCapacity = 7,
      .ammo = AmmoPolicy::Magazine,
      .tight = {595, 375, 2133.42, 2681.04},
      .wide = {600.35, 295.95, 1407, 1768.2},
      .statusX = 698.1,
      .status = StatusRule::Pistol,
      .start = StartAction::UnloadMagazine,
  };
  return c;
}

const WeaponMenuConfig& revolverRow() {
  static const WeaponMenuConfig c{
      .label = "weapon04",
      .frame = 9,
      .builder = "revolverMenuBuild",
      .weaponTag = "Revolver",
      .weaponSlot = "stage_revolver",
      .clipClass = "revolverAll",
      .settingsMenu = "settings_Menu_All_Revolver",
      .statusOverlay = "warningSymbolsRevolver",
      .cleanup = "killAllEventMonitorsRevolver",
      .options = kNoJamOptions,
      .normalCapacity = 0,
      .ammo = AmmoPolicy::ClipFlag,
      .tight = {440, 400, 3140.93, 1609.4},
      .wide = {483, 292, 1966.965, 1007.89},
      .statusX = 700,
      .status = StatusRule::Revolver,
      .start = StartAction::None,
  };
  return c;
}

const WeaponMenuConfig& m9Row() {
  static const WeaponMenuConfig c{
      .label = "weapon10",
      .frame = 18,
      .builder = "M9MenuBuild",
      .weaponTag = "M9",
      .weaponSlot = "stage_M9",
      .clipClass = "M9_All",
      .settingsMenu = "settings_Menu_All_M9",
      .statusOverlay = "warningSymbolsM9",
      .cleanup = "killAllEventMonitorsPistol",
      .options = kStandardOptions,
      .normalCapacity = 15,
      .ammo = AmmoPolicy::Magazine,
      .tight = {636, 370, 2202.3, 2767.56},
      .wide = {606, 271, 1406.7, 1767.72},
      .statusX = 496,
      .status = StatusRule::Pistol,
      .start = StartAction::UnloadMagazine,
      .companion = {CompanionKind::QuickDrawGame, "QD_Game_All", "qdGameActiveData", 819.5, 204.5},
  };
  return c;
}

const WeaponMenuConfig& deagleRow() {
  static const WeaponMenuConfig c{
      .label = "weapon11",
      .frame = 19,
      .builder = "deagleMenuBuild",
      .weaponTag = "DeagleV2",
      .weaponSlot = "stage_Deagle",
      .clipClass = "Deagle_All",
      .settingsMenu = "settings_Menu_All_M9",
      .statusOverlay = "warningSymbolsDeagle",
      .cleanup = "killAllEventMonitorsPistol",
      .options = kStandardOptions,
      .normalCapacity = 7,
      .ammo = AmmoPolicy::Magazine,
      .tight = {565, 360, 1938.5, 1833.75},
      .wide = {540, 274, 1394.85, 1319.45},
      .statusX = 748,
      .status = StatusRule::PistolSlideTolerance,
      .start = StartAction::UnloadMagazine,
      .companion = {CompanionKind::ShootDontShootGame, "FoF_Game_All", "fofGameActiveData", 780, 244},
  };
  return c;
}

const WeaponMenuConfig& glock23Row() {
  static const WeaponMenuConfig c{
      .label = "weapon12",
      .frame = 20,
      .builder = "glock23MenuBuild",
      .weaponTag = "Glock23",
      .weaponSlot = "stage_Glock23",
      .clipClass = "Glock23_All",
      .settingsMenu = "settings_Menu_All_Glock23",
      .statusOverlay = "warningSymbolsGlock23",
      .cleanup = "killAllEventMonitorsPistol",
      .options = flickerOptions(),
      .normalCapacity = 15,
      .ammo = AmmoPolicy::PanelMagazine,
      .tight = {587, 350, 3265.1, 2421.85},
      .wide = {479, 270, 2078.2, 1541.45},
      .statusX = 515,
      .status = StatusRule::Glock23,
      .start = StartAction::UnloadMagazine,
      .companion = {CompanionKind::AccessoryPanel, "acc_Menu_All", "accMenuActiveGlock23Data", 767, 257},
  };
  return c;
}

const WeaponMenuConfig& derringerRow() {
  static const WeaponMenuConfig c{
      .label = "weapon13",
      .frame = 21,
      .builder = "DerringerMenuBuild",
      .weaponTag = "Derringer",
      .weaponSlot = "stage_Derringer",
      .clipClass = "derringer_All",
      .settingsMenu = "settings_Menu_All_Derringer",
      .statusOverlay = "warningSymbolsDerringer",
      .cleanup = "killAllEventMonitors",
      .options = kNoJamOptions,
      .normalCapacity = 0,
      .ammo = AmmoPolicy::ClipFlagLiveRounds,
      .tight = {587, 368, 2109.66, 1621.8},
      .wide = {575, 311, 1587.66, 1220.58},
      .buttonColumnRight = 967.5,
      .buttonColumnLeft = 56.5,
      .statusX = 748,
      .status = StatusRule::Derringer,
      .start = StartAction::None,
      .barrelMenuHooks = true,
      .restYFollowsRestX = true,
  };
  return c;
}

const WeaponMenuConfig& kim1911Row() {
  static const WeaponMenuConfig c{
      .label = "weapon14",
      .frame = 22,
      .builder = "Kim1911MenuBuild",
      .weaponTag = "Kim1911",
      .weaponSlot = "stage_1911Kimber",
      .clipClass = "kim1911_All",
      .settingsMenu = "settings_Menu_All_Kim1911",
      .statusOverlay = "warningSymbolsKimber1911",
      .cleanup = "killAllEventMonitorsPistol",
      .options = kStandardOptions,
      .normalCapacity = 8,
      .ammo = AmmoPolicy::MagazineRefillWhileLoaded,
      .tight = {451, 276, 2678.7, 2167.65},
      .wide = {397, 244, 1874.3, 1516.85},
      .statusX = 483.55,
      .status = StatusRule::Pistol,
      .start = StartAction::UnloadMagazine,
      .companion = {CompanionKind::AccessoryPanel, "acc_Menu_Kim1911_All", "accMenuActiveKim1911Data", 767, 257},
      .mirroredTextParts = {"mc_ChargingHandle.mc_Slide_Text_All"},
      .performanceNoteFollowsTorch = true,
  };
  return c;
}

const std::vector<const WeaponMenuConfig*>& handgunRows() {
  static const std::vector<const WeaponMenuConfig*> rows = {
      &pistolRow(), &revolverRow(), &m9Row(), &deagleRow(), &glock23Row(), &derringerRow(),
      &kim1911Row()};
  return rows;
}

}  // namespace tarvels::screens
