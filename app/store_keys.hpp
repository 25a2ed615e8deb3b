#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/default_read.hpp"
#include "platform/store/settings_store.hpp"
#include "weapons/core/weapon_row.hpp"

// Every key the shell reads or writes, with its default and the range a stored
// value must lie in to count. A value out of range or of another kind reads as
// the default, so nothing read from the store can index outside a list.
namespace tarvels::app::keys {

inline constexpr std::string_view kStoreName = "tarvels";

// SettingCode: 1 on, 2 off. EquipCode runs the other way: 1 off, 2 on.
inline constexpr std::int64_t kSettingOn = 1;
inline constexpr std::int64_t kSettingOff = 2;
inline constexpr std::int64_t kEquipOff = 1;
inline constexpr std::int64_t kEquipOn = 2;

// Orientation codes: 1 rotated right, 2 rotated left, 3 upside down, 4 default.
inline const platform::IntSetting rotate180Data{"rotate180Data", 1, 1, 4};
// Stored as count + 1, so a first visit (absent) reads 0.
inline const platform::IntSetting visitCounter{"visitCounter", 0, 0, 1'000'000'000};
inline const platform::BoolSetting hasRated{"hasRated", false};
inline const platform::BoolSetting hasClickedTundroData{"hasClickedTundroData", false};
inline const platform::BoolSetting hasClickedLumorData{"hasClickedLumorData", false};
// Hints: 1 show, 2 dismissed.
inline const platform::IntSetting hint01Data{"hint01Data", 1, 1, 2};
inline const platform::IntSetting hint02Data{"hint02Data", 1, 1, 2};
// The carousel position chosen last: 1..the carousel's size.
platform::IntSetting lastGunSelected();
// 1 full length, 2 short.
inline const platform::IntSetting tarvelSizeData{"tarvelSizeData", 1, 1, 2};

// "gun01Name", "gun02Name", ...: the number is the weapon's screen label number.
std::string gunNameKey(int labelNumber);

// family + tag + "Data", e.g. ("unlimitedAmmo", "Pistol") -> "unlimitedAmmoPistolData".
std::string perWeapon(std::string_view family, std::string_view tag);

// The tags of the weapon screens that offer an option, in frame order: what
// the switch of the home settings menu for that option writes.
std::vector<std::string_view> tagsWithOption(weapons::Option option);

inline constexpr std::string_view kEnableCameraFlash = "enableCameraFlash";
inline constexpr std::string_view kEnableFlickerFlash = "enableFlickerFlash";
inline constexpr std::string_view kSmokeEffects = "smokeEffects";

}  // namespace tarvels::app::keys
