#pragma once
#include <span>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The handguns' rows, each the only place its weapon's facts are written.
const WeaponRow& pistolRow();
const WeaponRow& m9Row();
const WeaponRow& deagleRow();
const WeaponRow& glock23Row();
const WeaponRow& kim1911Row();
const WeaponRow& pistolPuppetRow();
std::span<const WeaponRow* const> handgunRows();

}  // namespace tarvels::weapons
