#include "rifle_rows.hpp"

namespace tarvels::weapons {

std::span<const WeaponRow* const> rifleRows() { return {}; }

}  // namespace tarvels::weapons
