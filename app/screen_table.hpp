#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The 30 frames of the main timeline and what each weapon frame creates.
namespace tarvels::app {

inline constexpr int kFrameCount = 30;
inline constexpr int kFirstWeaponFrame = 6;
inline constexpr std::string_view kHome = "home";
inline constexpr std::string_view kWeaponSelect = "weaponSelect";
inline constexpr std::string_view kTutorials = "tutorials";

// How a companion is put into the display list.
enum class CompanionPlacement {
  BelowSettingsMenu,  // accessory panels and games: directly below the settings menu
  AboveClip,          // the crossbow game's picture
  AbovePrevious,      // the crossbow game's controls, above the picture
};

struct CompanionRow {
  std::string_view className;
  std::string_view slot;
  CompanionPlacement placement = CompanionPlacement::BelowSettingsMenu;
  std::optional<double> x, y, width, height;
  bool hidden = false;
  bool transparent = false;
};

struct WeaponScreenRow {
  int frame = 0;
  std::string_view label{};
  std::string_view weapon{};      // plain description, for logs
  std::string_view weaponTag{};   // store key part
  double fps = 60;
  std::string_view builder{};     // the builder operation's name
  std::string_view clipClass{};
  std::string_view clipSlot{};
  std::optional<double> clipY{};  // only the C4 sets one
  std::vector<CompanionRow> companions{};
  std::string_view settingsMenu{};
  std::string_view statusRow{};
  bool linkTarget = false;      // the link controller points at this clip
};

// Frames 6..30 in frame order.
const std::vector<WeaponScreenRow>& weaponScreens();
const WeaponScreenRow* weaponScreenByLabel(std::string_view label);
const WeaponScreenRow* weaponScreenByFrame(int frame);

// Every label of the timeline with its frame (frames 3..30).
int frameOfScreenLabel(std::string_view label);  // 0 when unknown

// The carousel: position 1..22 (the selection clips' frame numbers).
struct CarouselRow {
  int position;
  std::string_view weapon;
  std::string_view label;       // full length
  std::string_view shortLabel;  // empty unless the weapon has a short variant
  int nameNumber;               // gunNNName
  std::string_view defaultName;
  std::string_view tutorialSet;
  std::string_view tutorialText;
};
std::span<const CarouselRow> carousel();
const CarouselRow& carouselAt(int position);  // position clamped into 1..22

}  // namespace tarvels::app
