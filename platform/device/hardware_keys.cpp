/*
 * Maps desktop keys to device keys through one small table, searched by keycode or by name. Both
 * lookups walk the same rows, so a new row serves both.
 */
#include "hardware_keys.hpp"

#include <array>
#include <cctype>

namespace tarvels::platform {
namespace {

// SDL keycodes: printable keys are their character; others are the scancode
// with bit 30 set.
constexpr std::int32_t fromScancode(std::int32_t scancode) { return scancode | (1 << 30); }

struct Mapping {
  std::int32_t keycode;
  std::string_view name;
  Key key;
};

// Several rows may share a Key, since lookups run from keycode or name to Key and stop at the
// first match. F1 is stored as 58 | 0x40000000 = 0x4000003A.
constexpr std::array<Mapping, 5> kMappings = {{
    {0x1B, "Escape", Key::Back},
    {0x08, "Backspace", Key::Back},
    {fromScancode(58), "F1", Key::Menu},
    {fromScancode(60), "F3", Key::Search},
    {fromScancode(74), "Home", Key::Home},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast is needed because tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<Key> hardwareKeyForKeycode(std::int32_t keycode) {
  for (const auto& m : kMappings)
    if (m.keycode == keycode) return m.key;
  return std::nullopt;
}

std::optional<Key> hardwareKeyForName(std::string_view name) {
  for (const auto& m : kMappings)
    if (sameIgnoringCase(m.name, name)) return m.key;
  return std::nullopt;
}

}  // namespace tarvels::platform
