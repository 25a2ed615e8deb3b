#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weapons/core/weapon_row.hpp"

// The frames of the main timeline and what each weapon frame creates.
namespace tarvels::app {

inline constexpr int kFirstWeaponFrame = 6;
inline constexpr std::string_view kHome = "home";
inline constexpr std::string_view kWeaponSelect = "weaponSelect";
inline constexpr std::string_view kTutorials = "tutorials";

// A weapon's frame is set by its registered row.
using WeaponScreenRow = weapons::WeaponRow;
using weapons::CompanionPlacement;

// Frames 6..30 in frame order.
std::vector<const WeaponScreenRow*> weaponScreens();
const WeaponScreenRow* weaponScreenByLabel(std::string_view label);

// The timeline's frames: the screens before the weapons, then up to the last weapon's frame.
int frameCount();

// Every label of the timeline with its frame (frames 3..30).
int frameOfScreenLabel(std::string_view label);  // 0 when unknown

// The carousel: the rows with a carousel place, in position order, so position
// p (the selection clips' frame p) is element p - 1. Throws
// std::invalid_argument unless the positions run 1..N without a gap or a
// repeat and each short variant a place names is a screen of the rows, off
// the carousel itself.
std::vector<const WeaponScreenRow*> carouselOf(std::span<const WeaponScreenRow* const> rows);
std::vector<const WeaponScreenRow*> carousel();  // of the registered rows
const WeaponScreenRow& carouselAt(int position);  // position clamped into 1..N

}  // namespace tarvels::app
