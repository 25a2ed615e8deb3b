/*
 * Checks the two lookups that turn a key into a hardware Key, one by SDL keycode and one by name.
 * Both tables pair the expected hits with near misses that must give nullopt.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/device/hardware_keys.hpp"

namespace tarvels::platform {
namespace {

// SDL keycode values, spelled out so the table needs no SDL headers.
constexpr std::int32_t kScancodeBit = 1 << 30;

TEST(HardwareKeysTest, KeycodeTable) {
  struct Case {
    std::int32_t keycode;
    std::optional<Key> key;
  };
  // Keys without a character code carry the scancode with bit 30 set, so F1 is that bit plus 58.
  // Escape and Backspace have plain codes. The value -1 also has the bit set and must still match
  // nothing.
  const Case cases[] = {
      {27, Key::Back},                   // Escape
      {8, Key::Back},                    // Backspace
      {kScancodeBit | 58, Key::Menu},    // F1
      {kScancodeBit | 60, Key::Search},  // F3
      {kScancodeBit | 74, Key::Home},    // Home
      {kScancodeBit | 59, std::nullopt}, // F2
      {kScancodeBit | 77, std::nullopt}, // End
      {58, std::nullopt},                // ':' shares F1's scancode number
      {13, std::nullopt},                // Return
      {'a', std::nullopt},
      {0, std::nullopt},
      {-1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hardwareKeyForKeycode(c.keycode), c.key) << c.keycode;
}

TEST(HardwareKeysTest, NameTable) {
  struct Case {
    std::string_view name;
    std::optional<Key> key;
  };
  // Names match in any letter case but only as a whole: escape is found, while Esc, F13 and Home
  // with a trailing space are not.
  const Case cases[] = {
      {"Escape", Key::Back}, {"Backspace", Key::Back}, {"F1", Key::Menu},
      {"F3", Key::Search},   {"Home", Key::Home},      {"escape", Key::Back},
      {"HOME", Key::Home},   {"f1", Key::Menu},        {"F2", std::nullopt},
      {"F13", std::nullopt}, {"Esc", std::nullopt},    {"Home ", std::nullopt},
      {"", std::nullopt},    {"Return", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hardwareKeyForName(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace tarvels::platform
