#pragma once
#include <span>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The submachine guns' rows, each the only place its weapon's facts are
// written, the automatic engine's constants among them.
const WeaponRow& smgRow();
const WeaponRow& augRow();
const WeaponRow& p90Row();
const WeaponRow& mp5Row();
const WeaponRow& mp9Row();
const WeaponRow& smgPuppetRow();
std::span<const WeaponRow* const> smgRows();

}  // namespace tarvels::weapons
