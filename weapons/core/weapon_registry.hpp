#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "weapon_row.hpp"

namespace tarvels::platform {
class ClassRegistry;
}  // namespace tarvels::platform

namespace tarvels::weapons {

// Registers a family's rows and the clip class of each row that has one
// (`make`, handed the row at each construction). The rows are constants of the program: the table of rows only
// ever gains them, registering a row again is harmless, and every app in the
// process reads the same rows. Throws std::invalid_argument for a second,
// different row under a class name already registered.
void registerWeaponRows(platform::ClassRegistry& registry, std::span<const WeaponRow* const> rows);

// The registered rows, in registration order.
const std::vector<const WeaponRow*>& weaponRows();
// Null for a class name no registered row has.
const WeaponRow* weaponRow(std::string_view clipClass);

}  // namespace tarvels::weapons
