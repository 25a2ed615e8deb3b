#pragma once
#include <span>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The rifles' and machine guns' rows (M4, AK, M249, M700 and their short variants), each the only place its weapon's facts are written.
const WeaponRow& akRow();
const WeaponRow& akShortRow();
std::span<const WeaponRow* const> rifleRows();
const WeaponRow& m4Row();
const WeaponRow& m4ShortRow();

}  // namespace tarvels::weapons
