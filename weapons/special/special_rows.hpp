#pragma once
#include <span>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The special weapons' rows (shotgun, grenade, RPG-7, crossbow, M134, C4), each the only place its weapon's facts are written.
std::span<const WeaponRow* const> specialRows();

}  // namespace tarvels::weapons
