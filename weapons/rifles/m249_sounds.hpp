/*
 * Names the sound clips that the M249's belt and firing code hands to playOnMain, so a clip is
 * swapped here and not at each call. The function all() gathers the names into one list and adds a
 * few clips that have no constant. A constant added here reaches that list only if it is also
 * entered there.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::m249_sounds {

// The M249's sound classes, by the field that plays each.
inline const std::string chargingHandleGrabSound = "m4_ChargingHandle_Grab";
inline const std::string chargingHandleReleaseSound = "m4_ChargingHandle_Release";
inline const std::string boltRackBackSound = "m249_Charging_Handle_Back";
// Two moments share this clip, each behind its own flag: playClosedBoltSound when a trigger pull
// sends the handle home, and cycleTheBolt when the bolt goes forward on an empty gun.
inline const std::string boltLockForwardSound = "m249_Charging_Handle_Forward";
inline const std::string dustCoverOpenSound = "m4_DustCover_Open";
inline const std::string dustCoverCloseSound = "m4_DustCover_Close";
inline const std::string receiverCoverOpenSound = "m249_Receiver_Cover_Open";
inline const std::string receiverCoverCloseSound = "m249_Receiver_Cover_Close";
inline const std::string magEjectSound = "m249_Mag_In_Out";
// Same clip as magEjectSound, so all() lists it once under that name; a different clip here would
// need its own entry there.
inline const std::string magInsertSound = "m249_Mag_In_Out";
inline const std::string bulletDragMultiple = "m249_Bullet_Drag_Multiple";
inline const std::string bulletDragOne = "m249_Bullet_Drag_One";
inline const std::string bulletBeltLock = "m249_Bullet_Belt_Lock";
inline const std::string fireSound = "m249_Fire";
inline const std::string fireSelectSound = "m249_Safety_Switch";
inline const std::string dryFireSound = "m4_DryFire";
inline const std::string gunJamSound = "m4_Gun_Jam";
inline const std::string bipodUnFoldSound = "m249_Bipod_UnFold";
inline const std::string bipodFoldSound = "m249_Bipod_Fold";
inline const std::string carryHandleFold = "m249_Carry_Handle_Fold";
inline const std::string rifleOverheat = "m249_OverHeat";
inline const std::string laserButtonPushSound = "FlashLightButton1911";

// Builds a new list at each call, so a caller may change its copy without touching the constants.
inline std::vector<std::string> all() {
  return {chargingHandleGrabSound, chargingHandleReleaseSound, boltRackBackSound, boltLockForwardSound,
          dustCoverOpenSound,      dustCoverCloseSound,        receiverCoverOpenSound, receiverCoverCloseSound,
          magEjectSound,           bulletDragMultiple,         bulletDragOne,      bulletBeltLock,
          fireSound,               fireSelectSound,            dryFireSound,       gunJamSound,
          bipodUnFoldSound,        bipodFoldSound,             carryHandleFold,    rifleOverheat,
          laserButtonPushSound,    "m4_RoundEject",            "NineMM_Shell_Bounce_01",
          "NineMM_Shell_Bounce_02", "NineMM_Shell_Bounce_03"};
}

}  // namespace tarvels::weapons::m249_sounds
