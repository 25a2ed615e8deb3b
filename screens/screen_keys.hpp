#pragma once
#include <array>
#include <string>
#include <string_view>

// Store keys of the weapon screens. The shell's key register holds only the
// keys it reads itself, so the screens' families live here.
namespace tarvels::screens::keys {

inline constexpr std::string_view kShowHints = "showHintsData";
inline constexpr std::string_view kDimGear = "dimGearData";
inline constexpr std::string_view kLeftyFlip = "leftyFlipData";
inline constexpr std::string_view kRotate180 = "rotate180Data";

// Layout families, in ZoomLayout member order: x, mirrored x, y, width, height.
inline constexpr std::array<std::string_view, 5> kTightFamilies = {
    "tightZoomX", "tightZoomFlippedX", "tightZoomY", "tightWidth", "tightHeight"};
inline constexpr std::array<std::string_view, 5> kWideFamilies = {
    "wideZoomX", "wideZoomFlippedX", "wideZoomY", "wideWidth", "wideHeight"};
// The wide set a folding stock uses while folded, in the same order.
inline constexpr std::array<std::string_view, 5> kWideFoldedFamilies = {
    "wideZoomXFolded", "wideZoomFlippedXFolded", "wideZoomYFolded", "wideWidthFolded", "wideHeightFolded"};
// The fuse-delay field's whole seconds; the one key of its family without a tag.
inline constexpr std::string_view kDelayTimeGrenade = "delayTimeGrenadeData";
inline constexpr int kDefaultFuseSeconds = 5;
inline constexpr int kMaxFuseSeconds = 999;  // three digits, the most the field takes
inline constexpr std::string_view kWarningSymbolX = "warningSymbolX";
inline constexpr std::string_view kWarningSymbolY = "warningSymbolY";

// SettingCode and EquipCode values.
inline constexpr int kOn = 1;
inline constexpr int kOff = 2;
inline constexpr int kHidden = 1;
inline constexpr int kShown = 2;

// family + tag + "Data": ("unlimitedAmmo", "Pistol") -> "unlimitedAmmoPistolData".
std::string perWeapon(std::string_view family, std::string_view tag);

}  // namespace tarvels::screens::keys
