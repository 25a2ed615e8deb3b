#include "screen_settings.hpp"

#include <cmath>
#include <limits>

#include "platform/store/default_read.hpp"
#include "screen_keys.hpp"

namespace tarvels::screens {

using platform::SettingsStore;

namespace {

// Layout members must be finite and positive, and within what the screen can show:
// a weapon placed up to a few stages away, sized from a fraction of the stage to a few
// stages (the largest preset is under four). Anything else is no layout a user made.
constexpr double kLayoutMin = std::numeric_limits<double>::min();
constexpr double kPlaceStages = 4;
constexpr double kSizeStagesMin = 1.0 / 16;
constexpr double kSizeStagesMax = 8;

int readCode(const SettingsStore& store, std::string_view key, int def, int max = 2) {
  return static_cast<int>(platform::readInt(store, key, def, 1, max));
}

ZoomLayout readLayout(const SettingsStore& store, const std::array<std::string_view, 5>& families,
                      const std::string& tag, const ZoomLayout& preset, double stageWidth) {
  std::array<double, 5> v{};
  for (std::size_t i = 0; i < families.size(); ++i) {
    // Members 0..2 place the weapon, 3 and 4 size it (ZoomLayout order).
    const bool size = i >= 3;
    const double lo = size ? kSizeStagesMin * stageWidth : kLayoutMin;
    const double hi = (size ? kSizeStagesMax : kPlaceStages) * stageWidth;
    auto got = platform::findSetNumber(store, keys::perWeapon(families[i], tag), lo, hi);
    if (!got) return preset;  // the group is read as a whole
    v[i] = *got;
  }
  return {v[0], v[1], v[2], v[3], v[4]};
}

}  // namespace

ScreenSettings loadScreenSettings(const SettingsStore& store, const WeaponMenuConfig& row,
                                  double stageWidth, double defaultWarningY) {
  ScreenSettings s;
  s.showHints = readCode(store, keys::kShowHints, 1);
  s.dimGear = readCode(store, keys::kDimGear, 2);
  s.leftyFlip = readCode(store, keys::kLeftyFlip, 2);
  s.rotate180 = readCode(store, keys::kRotate180, 1, 4);
  s.tight = readLayout(store, keys::kTightFamilies, row.weaponTag, row.tight.layout(stageWidth), stageWidth);
  s.wide = readLayout(store, keys::kWideFamilies, row.weaponTag, row.wide.layout(stageWidth), stageWidth);
  if (row.wideFolded)
    s.wideFolded = readLayout(store, keys::kWideFoldedFamilies, row.weaponTag, row.wideFolded->layout(stageWidth),
                              stageWidth);
  // A weapon with no hand reads no hand: whatever another screen stored stays unread.
  if (row.handless) s.leftyFlip = keys::kOff;
  // Only a whole number of seconds the field can show; anything else is the default fuse.
  if (row.fuseDelayField)
    s.fuseDelay = static_cast<int>(
        platform::readInt(store, keys::kDelayTimeGrenade, keys::kDefaultFuseSeconds, 1, keys::kMaxFuseSeconds));

  constexpr double big = 1e6;
  auto wx = platform::findSetNumber(store, keys::perWeapon(keys::kWarningSymbolX, row.weaponTag), -big, big);
  if (wx) {
    s.warningSymbolX = *wx;
    s.warningSymbolY = platform::readNumber(
        store, keys::perWeapon(keys::kWarningSymbolY, row.weaponTag), row.statusY.value_or(defaultWarningY), -big,
        big);
  } else {
    s.warningSymbolX = row.statusX;
    s.warningSymbolY = row.statusY.value_or(defaultWarningY);
  }
  for (const auto& o : row.options)
    s.options[o.option] = readCode(store, keys::perWeapon(optionInfo(o.option).family, row.weaponTag), o.def);
  return s;
}

void writeOptionKeys(SettingsStore& store, const WeaponMenuConfig& row, const ScreenSettings& s) {
  store.setInt(keys::kShowHints, s.showHints);
  store.setInt(keys::kDimGear, s.dimGear);
  if (!row.handless) store.setInt(keys::kLeftyFlip, s.leftyFlip);
  store.setInt(keys::kRotate180, s.rotate180);
  if (row.fuseDelayField) store.setInt(keys::kDelayTimeGrenade, s.fuseDelay);
  // One order serves every screen, as no screen holds two rows whose order
  // another screen reverses: the flicker flash right after the torch it
  // belongs to, overheat after smoke, the link last but the accelerometer.
  static constexpr Option kSaveOrder[] = {
      Option::UnlimitedAmmo,  Option::EnableCameraFlash, Option::EnableFlickerFlash, Option::SpentAmmo,
      Option::SimulateActionRelease, Option::SimulateSafety, Option::SimulateJams, Option::AutoReload,
      Option::SmokeEffects,   Option::SimulateOverheat,  Option::MultiDevice,       Option::UseAccelerometer};
  for (Option o : kSaveOrder)
    if (row.hasOption(o))
      store.setInt(keys::perWeapon(optionInfo(o).family, row.weaponTag), s.option(o));
}

void writeLayoutKeys(SettingsStore& store, const WeaponMenuConfig& row, bool tight,
                     const ZoomLayout& l, bool folded) {
  const auto& f = tight ? keys::kTightFamilies : folded && row.wideFolded ? keys::kWideFoldedFamilies : keys::kWideFamilies;
  const double v[5] = {l.x, l.flippedX, l.y, l.width, l.height};
  for (std::size_t i = 0; i < f.size(); ++i) store.setNumber(keys::perWeapon(f[i], row.weaponTag), v[i]);
}

void writeOverlayKeys(SettingsStore& store, const WeaponMenuConfig& row, double x, double y) {
  store.setNumber(keys::perWeapon(keys::kWarningSymbolX, row.weaponTag), x);
  store.setNumber(keys::perWeapon(keys::kWarningSymbolY, row.weaponTag), y);
}

int fuseSecondsOfText(const std::string& text) {
  if (text.empty() || text.size() > 3) return 0;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace tarvels::screens
