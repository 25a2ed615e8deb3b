#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/store/settings_store.hpp"
#include "screen_keys.hpp"
#include "weapon_menu_config.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::screens {

// What the settings menu shows: the stored settings as loaded, then edited.
struct ScreenSettings {
  int showHints = 1, dimGear = 2, leftyFlip = 2, rotate180 = 1;
  std::map<Option, int> options;  // only the row's options
  ZoomLayout tight, wide;
  std::optional<ZoomLayout> wideFolded;  // the row's folded-stock wide set, if it has one
  double warningSymbolX = 0, warningSymbolY = 0;
  int fuseDelay = keys::kDefaultFuseSeconds;  // the fuse-delay row, where the screen has one

  int option(Option o) const {
    auto it = options.find(o);
    return it == options.end() ? 0 : it->second;
  }
  // The set in use: tight, else wide, or the folded wide set while the stock is folded.
  const ZoomLayout& layout(bool tightInUse, bool folded = false) const {
    return tightInUse ? tight : folded && wideFolded ? *wideFolded : wide;
  }
  ZoomLayout& layout(bool tightInUse, bool folded = false) {
    return tightInUse ? tight : folded && wideFolded ? *wideFolded : wide;
  }
};

// Reads every setting of the screen, with the default rule: a missing, falsy,
// out-of-range or wrongly kinded value takes its default. A layout group falls
// back to its preset as a whole when any member is not finite and positive, or
// places or sizes the weapon beyond what the screen can show.
ScreenSettings loadScreenSettings(const platform::SettingsStore& store, const WeaponMenuConfig& row,
                                  double stageWidth, double defaultWarningY);

// Writes the globals and the row's options (Save's first step); no flush.
void writeOptionKeys(platform::SettingsStore& store, const WeaponMenuConfig& row,
                     const ScreenSettings& s);
void writeLayoutKeys(platform::SettingsStore& store, const WeaponMenuConfig& row, bool tight,
                     const ZoomLayout& layout, bool folded = false);

// The fuse field's text as Save reads it: a whole number of at most three
// digits, nothing else; empty or not a number reads as 0 (the default's mark).
int fuseSecondsOfText(const std::string& text);
void writeOverlayKeys(platform::SettingsStore& store, const WeaponMenuConfig& row, double x, double y);

// A live round stands in the closed chamber: the clip counts it in bulletCount.
using weapons::roundChambered;

}  // namespace tarvels::screens
