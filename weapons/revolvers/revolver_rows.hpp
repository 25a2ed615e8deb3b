#pragma once
#include <span>

#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The rows of the two magazine-less handguns.
const WeaponRow& revolverRow();
const WeaponRow& derringerRow();
std::span<const WeaponRow* const> revolverRows();

}  // namespace tarvels::weapons
