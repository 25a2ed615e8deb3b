/*
 * Holds the fixed table that ties each option to its store family and its menu button, looked up
 * by the option's own value.
 */
#include "weapon_menu_config.hpp"

#include <array>

namespace tarvels::screens {

// The table is built on the first call and lives until the program ends, so the returned reference
// can be kept.
const OptionInfo& optionInfo(Option o) {
  static const std::array<OptionInfo, 12> table = {{
      {Option::UnlimitedAmmo, "unlimitedAmmo", "settings_btn_UnlimitedAmmo"},
      {Option::SimulateJams, "simulateJams", "settings_btn_Jams"},
      {Option::EnableCameraFlash, "enableCameraFlash", "settings_btn_Flash"},
      {Option::EnableFlickerFlash, "enableFlickerFlash", "settings_btn_Flicker_Flash"},
      {Option::AutoReload, "autoReload", "settings_btn_AutoReload"},
      {Option::SmokeEffects, "smokeEffects", "settings_btn_Smoke"},
      {Option::UseAccelerometer, "useAccelerometer", "settings_btn_Accel"},
      {Option::SimulateActionRelease, "simulateActionRelease", "settings_btn_SimulateActionRls"},
      {Option::SimulateOverheat, "simulateOverheat", "settings_btn_Overheat"},
      {Option::SpentAmmo, "spentAmmo", "settings_btn_SpentAmmo"},
      {Option::SimulateSafety, "simulateSafety", "settings_btn_SimulateSafety"},
      {Option::MultiDevice, "enableMultiLink", "settings_btn_MultiDevice"},
  }};
  // The enum value is the index and the entry's own option is not compared, so the table must keep
  // the enum's order; a value past the end throws std::out_of_range.
  return table.at(static_cast<std::size_t>(o));
}

}  // namespace tarvels::screens
