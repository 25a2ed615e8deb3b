#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/settings_store.hpp"

namespace tarvels::platform {

// The app's one rule for reading a setting with a default: a value that is
// absent or counts as false (integer 0, number 0 or -0, NaN, false, the empty
// text) means "use the default". So a stored 0 or false can never be read back.
bool isUnset(const StoreValue* value);
inline bool isUnset(const std::optional<StoreValue>& value) {
  return isUnset(value ? &*value : nullptr);
}

// The value of `key` when it is set (not isUnset) and of the asked kind and
// range (SettingsStore::getInt and the others); nothing otherwise.
std::optional<std::int64_t> findSetInt(const SettingsStore& store, std::string_view key,
                                       std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                       std::int64_t max = std::numeric_limits<std::int64_t>::max());
std::optional<double> findSetNumber(const SettingsStore& store, std::string_view key,
                                    double min = -std::numeric_limits<double>::infinity(),
                                    double max = std::numeric_limits<double>::infinity());
std::optional<std::string> findSetText(const SettingsStore& store, std::string_view key);

// Reading with a default: the set value, or `def` when the value is unset, of
// another kind or out of range. `def` is returned as given, even outside the range.
std::int64_t readInt(const SettingsStore& store, std::string_view key, std::int64_t def,
                     std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                     std::int64_t max = std::numeric_limits<std::int64_t>::max());
double readNumber(const SettingsStore& store, std::string_view key, double def,
                  double min = -std::numeric_limits<double>::infinity(),
                  double max = std::numeric_limits<double>::infinity());
// Only a stored true reads as true; false is unset, so it reads as `def`.
bool readBool(const SettingsStore& store, std::string_view key, bool def);
std::string readText(const SettingsStore& store, std::string_view key, std::string_view def);

// A key with its default and range, for tables of settings
// (e.g. {"rotate180Data", 1, 1, 4}).
struct IntSetting {
  std::string key;
  std::int64_t def = 0;
  std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t max = std::numeric_limits<std::int64_t>::max();
};
struct NumberSetting {
  std::string key;
  double def = 0;
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
};
struct BoolSetting {
  std::string key;
  bool def = false;
};
struct TextSetting {
  std::string key;
  std::string def;
};

std::int64_t read(const SettingsStore& store, const IntSetting& setting);
double read(const SettingsStore& store, const NumberSetting& setting);
bool read(const SettingsStore& store, const BoolSetting& setting);
std::string read(const SettingsStore& store, const TextSetting& setting);

// A group of numbers read as a whole on its first key (a layout: x, mirrored x,
// y, width, height). When the first key reads as its default (unset, wrong kind
// or out of range) every member takes its default, whatever the others hold;
// otherwise each member is read by itself with its own default.
std::vector<double> readGroup(const SettingsStore& store, std::span<const NumberSetting> group);

}  // namespace tarvels::platform
