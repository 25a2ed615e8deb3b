/*
 * Names the C4's sound classes as shared string constants and gathers them in all(), a list
 * written out by hand, so a name added here must be added there too.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::c4_sounds {

// The C4's sound classes, by the field that plays each.
inline const std::string dropSound = "c4_Drop";
inline const std::string toggleSound = "c4_Toggle_Btn";
inline const std::string safetyOpenSound = "c4_Safety_Open";
inline const std::string safetyCloseSound = "c4_Safety_Close";
inline const std::string pushButtonSound = "c4_Push_Button";
inline const std::string pushSafeButtonSound = "Shotty_FoldingStockButton";
inline const std::string explosionSound = "c4_Explosion";

inline std::vector<std::string> all() {
  return {dropSound,       toggleSound,         safetyOpenSound, safetyCloseSound,
          pushButtonSound, pushSafeButtonSound, explosionSound};
}

}  // namespace tarvels::weapons::c4_sounds
