/*
 * Keeps the table of per-weapon constants and finds a row by its clip class. A row's sound names
 * can also be gathered into one list without repeats.
 */
#include "automatic_constants.hpp"

#include <algorithm>
#include <stdexcept>

namespace tarvels::weapons {

// Empty names are skipped and a repeated name keeps its first place, so the order is that of the
// list below, then bounceSounds.
std::vector<std::string> AutomaticSounds::all() const {
  std::vector<std::string> v;
  auto add = [&v](const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
  };
  // This list is written by hand: a new sound field must be added here or all() will miss it.
  for (const auto* s : {&fireSound, &fireSilencedSound, &boltLockForwardSound, &boltRackBackSound,
                        &boltReleaseDownSound, &boltReleaseUpSound, &fireSelectSound, &magEjectSound,
                        &magInsertSound, &magReleaseButtonSound, &gunJamSound, &roundEjectSound,
                        &dryFireSound, &chargingHandleGrabSound, &chargingHandleReleaseSound})
    add(*s);
  for (const auto& s : bounceSounds) add(s);
  return v;
}

const std::vector<AutomaticConstants>& automaticConstantRows() {
  // Built once, on the first call, and constant afterwards, so references to rows stay valid until
  // the program ends.
  static const std::vector<AutomaticConstants> rows = {
      {
          .clipClass = "MP5_All",
          .cleanup = "killAllEventMonitors",
          .sounds =
              {
                  .fireSound = "MP5_Fire",
                  .fireSilencedSound = "MP5_Fire_Suppressed",
                  .boltLockForwardSound = "MP5_CH_Forward",
                  .boltRackBackSound = "MP5_CH_Back",
                  .boltReleaseDownSound = "MP5_CH_Down",
                  .boltReleaseUpSound = "MP5_CH_Up",
                  .fireSelectSound = "MP5_Fire_Selector",
                  .magEjectSound = "MP5_Mag_Out",
                  .magInsertSound = "MP5_Mag_In",
                  .magReleaseButtonSound = "AUG_MagRelease",
                  .dryFireSound = "MP5_Dry_Fire",
              },
      },
  };
  return rows;
}

// The match is exact. An unknown class throws, so callers need no check for a missing row.
const AutomaticConstants& automaticConstants(std::string_view clipClass) {
  for (const auto& r : automaticConstantRows())
    if (r.clipClass == clipClass) return r;
  throw std::invalid_argument("no automatic weapon row for " + std::string(clipClass));
}

}  // namespace tarvels::weapons
