/*
 * Keeps one process-wide list of row pointers, filled by registration and searched linearly by
 * class name; rows are never copied.
 */
#include "weapon_registry.hpp"

#include <stdexcept>
#include <string>

#include "platform/core/display.hpp"

namespace tarvels::weapons {
namespace {
std::vector<const WeaponRow*>& table() {
  static std::vector<const WeaponRow*> rows;
  return rows;
}
}  // namespace

void registerWeaponRows(platform::ClassRegistry& registry, std::span<const WeaponRow* const> rows) {
  for (const auto* row : rows) {
    if (const auto* known = weaponRow(row->clipClass)) {
      // Rows are compared by address, so even an equal copy throws; earlier rows of the span stay
      // registered.
      if (known != row) throw std::invalid_argument("two rows for weapon class " + row->clipClass);
    } else {
      table().push_back(row);
    }
    // Done for known rows too, since another registry still needs the factory; the captured row
    // must outlive it.
    if (row->make) registry.add(row->clipClass, [row](platform::Runtime& rt) { return row->make(rt, *row); });
  }
}

const std::vector<const WeaponRow*>& weaponRows() { return table(); }

const WeaponRow* weaponRow(std::string_view clipClass) {
  for (const auto* r : table())
    if (r->clipClass == clipClass) return r;
  return nullptr;
}

}  // namespace tarvels::weapons
