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
const std::vector<OptionRow> kFlickerOptions = {
    {O::UnlimitedAmmo, 2}, {O::SimulateJams, 1},  {O::EnableCameraFlash, 2},
    {O::EnableFlickerFlash, 2}, {O::AutoReload, 2}, {O::SmokeEffects, 2},
    {O::UseAccelerometer, 1}};

WeaponMenuConfig make(std::string label, int frame, std::string builder, std::string tag,
                      std::string slot, std::string clipClass, std::string menu, std::string overlay,
                      std::string cleanup, std::vector<OptionRow> options, int capacity,
                      AmmoPolicy ammo, ZoomPreset tight, ZoomPreset wide, double statusX,
                      StatusRule rule, StartAction start) {
  WeaponMenuConfig c;
  c.label = std::move(label);
  c.frame = frame;
  c.builder = std::move(builder);
  c.weaponTag = std::move(tag);
  c.weaponSlot = std::move(slot);
  c.clipClass = std::move(clipClass);
  c.settingsMenu = std::move(menu);
  c.statusOverlay = std::move(overlay);
  c.cleanup = std::move(cleanup);
  c.options = std::move(options);
  c.normalCapacity = capacity;
  c.ammo = ammo;
  c.tight = tight;
  c.wide = wide;
  c.statusX = statusX;
  c.status = rule;
  c.start = start;
  return c;
}

}  // namespace

const WeaponMenuConfig& pistolRow() {
  static const WeaponMenuConfig c =
      make("weapon01", 6, "pistolMenuBuild", "Pistol", "stage_Pistol", "pistol1911All_1p4",
           "settings_Menu_All_Pistol", "warningSymbolsPistol", "killAllEventMonitorsPistol",
           kStandardOptions, 7, AmmoPolicy::Magazine, {595, 375, 2133.42, 2681.04},
           {600.35, 295.95, 1407, 1768.2}, 698.1, StatusRule::Pistol, StartAction::UnloadMagazine);
  return c;
}

const WeaponMenuConfig& revolverRow() {
  static const WeaponMenuConfig c =
      make("weapon04", 9, "revolverMenuBuild", "Revolver", "stage_revolver", "revolverAll",
           "settings_Menu_All_Revolver", "warningSymbolsRevolver", "killAllEventMonitorsRevolver",
           kNoJamOptions, 0, AmmoPolicy::ClipFlag, {440, 400, 3140.93, 1609.4},
           {483, 292, 1966.965, 1007.89}, 700, StatusRule::Revolver, StartAction::None);
  return c;
}

const WeaponMenuConfig& m9Row() {
  static const WeaponMenuConfig c = [] {
    auto r = make("weapon10", 18, "M9MenuBuild", "M9", "stage_M9", "M9_All", "settings_Menu_All_M9",
                  "warningSymbolsM9", "killAllEventMonitorsPistol", kStandardOptions, 15,
                  AmmoPolicy::Magazine, {636, 370, 2202.3, 2767.56}, {606, 271, 1406.7, 1767.72}, 496,
                  StatusRule::Pistol, StartAction::UnloadMagazine);
    r.companion = {CompanionKind::QuickDrawGame, "QD_Game_All", "qdGameActiveData", 819.5, 204.5};
    return r;
  }();
  return c;
}

const WeaponMenuConfig& deagleRow() {
  static const WeaponMenuConfig c = [] {
    auto r = make("weapon11", 19, "deagleMenuBuild", "DeagleV2", "stage_Deagle", "Deagle_All",
                  "settings_Menu_All_M9", "warningSymbolsDeagle", "killAllEventMonitorsPistol",
                  kStandardOptions, 7, AmmoPolicy::Magazine, {565, 360, 1938.5, 1833.75},
                  {540, 274, 1394.85, 1319.45}, 748, StatusRule::PistolSlideTolerance,
                  StartAction::UnloadMagazine);
    r.companion = {CompanionKind::ShootDontShootGame, "FoF_Game_All", "fofGameActiveData", 780, 244};
    return r;
  }();
  return c;
}

const WeaponMenuConfig& glock23Row() {
  static const WeaponMenuConfig c = [] {
    auto r = make("weapon12", 20, "glock23MenuBuild", "Glock23", "stage_Glock23", "Glock23_All",
                  "settings_Menu_All_Glock23", "warningSymbolsGlock23", "killAllEventMonitorsPistol",
                  kFlickerOptions, 15, AmmoPolicy::PanelMagazine, {587, 350, 3265.1, 2421.85},
                  {479, 270, 2078.2, 1541.45}, 515, StatusRule::Glock23, StartAction::UnloadMagazine);
    r.companion = {CompanionKind::AccessoryPanel, "acc_Menu_All", "accMenuActiveGlock23Data", 767, 257};
    return r;
  }();
  return c;
}

const WeaponMenuConfig& derringerRow() {
  static const WeaponMenuConfig c = [] {
    auto r = make("weapon13", 21, "DerringerMenuBuild", "Derringer", "stage_Derringer",
                  "derringer_All", "settings_Menu_All_Derringer", "warningSymbolsDerringer",
                  "killAllEventMonitors", kNoJamOptions, 0, AmmoPolicy::ClipFlagLiveRounds,
                  {587, 368, 2109.66, 1621.8}, {575, 311, 1587.66, 1220.58}, 748,
                  StatusRule::Derringer, StartAction::None);
    r.buttonColumnRight = 967.5;
    r.buttonColumnLeft = 56.5;
    r.barrelMenuHooks = true;
    r.restYFollowsRestX = true;
    return r;
  }();
  return c;
}

const WeaponMenuConfig& kim1911Row() {
  static const WeaponMenuConfig c = [] {
    auto r = make("weapon14", 22, "Kim1911MenuBuild", "Kim1911", "stage_1911Kimber", "kim1911_All",
                  "settings_Menu_All_Kim1911", "warningSymbolsKimber1911",
                  "killAllEventMonitorsPistol", kStandardOptions, 8,
                  AmmoPolicy::MagazineRefillWhileLoaded, {451, 276, 2678.7, 2167.65},
                  {397, 244, 1874.3, 1516.85}, 483.55, StatusRule::Pistol,
                  StartAction::UnloadMagazine);
    r.companion = {CompanionKind::AccessoryPanel, "acc_Menu_Kim1911_All", "accMenuActiveKim1911Data",
                   767, 257};
    r.mirroredTextParts = {"mc_ChargingHandle.mc_Slide_Text_All"};
    r.performanceNoteFollowsTorch = true;
    return r;
  }();
  return c;
}

const std::vector<const WeaponMenuConfig*>& handgunRows() {
  static const std::vector<const WeaponMenuConfig*> rows = {
      &pistolRow(), &revolverRow(), &m9Row(), &deagleRow(), &glock23Row(), &derringerRow(),
      &kim1911Row()};
  return rows;
}

}  // namespace tarvels::screens
