/*
 * Names the M700's sound classes as string constants and gathers them through all(), so a caller
 * can take the whole set at once. Five of the names carry an ak_ or m4_ prefix.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::m700_sounds {

// The M700's sound classes, by what plays each.
inline const std::string kFire = "m700_Fire";
inline const std::string kDryFire = "ak_Dry_Fire";
inline const std::string kFireSelect = "m700_Safety_Off";
inline const std::string kHandleUp = "m700_Bolt_Handle_Up";
inline const std::string kHandleDown = "m700_Bolt_Handle_Down";
inline const std::string kBoltBack = "m700_Bolt_Pull_Back";
inline const std::string kBoltForward = "m700_Bolt_Push_Forward";
inline const std::string kBoltForwardDry = "m700_Bolt_Push_Forward_Dry";
inline const std::string kHandleGrab = "ak_ChargingHandleGrab";
inline const std::string kHandleRelease = "m4_ChargingHandle_Release";
inline const std::string kRoundEject = "m4_RoundEject";
inline const std::string kMagEject = "m700_Mag_Out";
inline const std::string kMagRelease = "m700_Mag_Release";
inline const std::string kMagInsert = "m700_Mag_In";

// Builds a fresh vector of copies on each call, 17 names in all: the 14 constants above and three
// shell bounces spelled out only here. A new constant must be added to this list by hand.
inline std::vector<std::string> all() {
  return {kFire,        kDryFire,       kFireSelect,    kHandleUp,   kHandleDown,   kBoltBack,
          kBoltForward, kBoltForwardDry, kHandleGrab,   kHandleRelease, kRoundEject, kMagEject,
          kMagRelease,  kMagInsert,     "NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
          "NineMM_Shell_Bounce_03"};
}

}  // namespace tarvels::weapons::m700_sounds
