#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weapons/core/weapon_row.hpp"

// The 30 frames of the main timeline and what each weapon frame creates.
namespace tarvels::app {

inline constexpr int kFrameCount = 30;
inline constexpr int kFirstWeaponFrame = 6;
inline constexpr std::string_view kHome = "home";
inline constexpr std::string_view kWeaponSelect = "weaponSelect";
inline constexpr std::string_view kTutorials = "tutorials";

// A weapon's frame is set by its row: the registered row of a built weapon,
// else the shell's stand-in, which has only what the carousel and the frame
// need (the frame turns straight back to the selection).
using WeaponScreenRow = weapons::WeaponRow;
using weapons::CompanionPlacement;

// Frames 6..30 in frame order.
std::vector<const WeaponScreenRow*> weaponScreens();
const WeaponScreenRow* weaponScreenByLabel(std::string_view label);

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
