/*
 * Reads settings with a fallback, treating a stored zero, NaN, false or empty string like a
 * missing key. The findSet functions test the raw value with isUnset before asking the store for a
 * typed one, and the read functions put the default in place of an empty result. The overloads of
 * read unpack a setting's description into those calls.
 */
#include "default_read.hpp"

#include <cmath>

namespace tarvels::platform {

bool isUnset(const StoreValue* value) {
  if (!value) return true;
  struct Falsy {
    bool operator()(std::int64_t i) const { return i == 0; }
    // NaN equals nothing, itself included, so the comparison with 0 would miss it.
    bool operator()(double d) const { return d == 0 || std::isnan(d); }
    bool operator()(bool b) const { return !b; }
    bool operator()(const std::string& s) const { return s.empty(); }
  };
  return std::visit(Falsy{}, *value);
}

std::optional<std::int64_t> findSetInt(const SettingsStore& store, std::string_view key,
                                       std::int64_t min, std::int64_t max) {
  // Tested before the range is applied, so a stored 0 counts as unset even where min to max
  // includes 0.
  if (isUnset(store.find(key))) return std::nullopt;
  return store.getInt(key, min, max);
}

std::optional<double> findSetNumber(const SettingsStore& store, std::string_view key, double min,
                                    double max) {
  if (isUnset(store.find(key))) return std::nullopt;
  return store.getNumber(key, min, max);
}

std::optional<std::string> findSetText(const SettingsStore& store, std::string_view key) {
  if (isUnset(store.find(key))) return std::nullopt;
  return store.getText(key);
}

std::int64_t readInt(const SettingsStore& store, std::string_view key, std::int64_t def,
                     std::int64_t min, std::int64_t max) {
  return findSetInt(store, key, min, max).value_or(def);
}

double readNumber(const SettingsStore& store, std::string_view key, double def, double min,
                  double max) {
  return findSetNumber(store, key, min, max).value_or(def);
}

bool readBool(const SettingsStore& store, std::string_view key, bool def) {
  // A stored false gives def too, as does a value getBool returns nothing for.
  if (isUnset(store.find(key))) return def;
  return store.getBool(key).value_or(def);
}

std::string readText(const SettingsStore& store, std::string_view key, std::string_view def) {
  if (auto text = findSetText(store, key)) return std::move(*text);
  return std::string(def);
}

std::int64_t read(const SettingsStore& store, const IntSetting& s) {
  return readInt(store, s.key, s.def, s.min, s.max);
}
double read(const SettingsStore& store, const NumberSetting& s) {
  return readNumber(store, s.key, s.def, s.min, s.max);
}
bool read(const SettingsStore& store, const BoolSetting& s) {
  return readBool(store, s.key, s.def);
}
std::string read(const SettingsStore& store, const TextSetting& s) {
  return readText(store, s.key, s.def);
}

std::vector<double> readGroup(const SettingsStore& store, std::span<const NumberSetting> group) {
  std::vector<double> out;
  out.reserve(group.size());
  // The first setting decides for the whole group: if it reads as unset or getNumber gives
  // nothing, every entry takes its default, even those with stored values. With 0, 5 and 7 stored,
  // all three defaults come back. The emptiness test must come first, as group[0] needs an
  // element.
  const bool present =
      !group.empty() && findSetNumber(store, group[0].key, group[0].min, group[0].max).has_value();
  // Once the first is present, each later setting still falls back to its own default.
  for (const NumberSetting& s : group) out.push_back(present ? read(store, s) : s.def);
  return out;
}

}  // namespace tarvels::platform
