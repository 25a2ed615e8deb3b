#pragma once
#include <string_view>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::screens {

// A weapon screen is configured by its weapon's row; the screen-side parts of
// the row are plain data of the kernel, named here as the screens use them.
using WeaponMenuConfig = weapons::WeaponRow;
using weapons::CompanionEntry;
using weapons::ExitLog;
using weapons::Option;
using weapons::OptionRow;
using weapons::ZoomLayout;
using weapons::ZoomPreset;

// What an option is on a screen: its store family (family + weaponTag +
// "Data") and the tab-2 button that shows it.
struct OptionInfo {
  Option option;
  std::string_view family;
  std::string_view button;  // the tab-2 button's instance name
};
const OptionInfo& optionInfo(Option o);

}  // namespace tarvels::screens
