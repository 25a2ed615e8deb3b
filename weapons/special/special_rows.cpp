#include "special_rows.hpp"

namespace tarvels::weapons {

std::span<const WeaponRow* const> specialRows() { return {}; }

}  // namespace tarvels::weapons
