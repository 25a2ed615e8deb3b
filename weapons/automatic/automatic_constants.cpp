#include "automatic_constants.hpp"

#include <algorithm>
#include <stdexcept>

namespace tarvels::weapons {

std::vector<std::string> AutomaticSounds::all() const {
  std::vector<std::string> v;
  auto add = [&v](const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
  };
  for (const auto* s : {&fireSound, &fireSilencedSound, &boltLockForwardSound, &boltRackBackSound,
                        &boltReleaseDownSound, &boltReleaseUpSound, &fireSelectSound, &magEjectSound,
                        &magInsertSound, &magReleaseButtonSound, &gunJamSound, &roundEjectSound,
                        &dryFireSound, &chargingHandleGrabSound, &chargingHandleReleaseSound})
    add(*s);
  for (const auto& s : bounceSounds) add(s);
  return v;
}

const std::vector<AutomaticConstants>& automaticConstantRows() {
  static const std::vector<AutomaticConstants> rows = {
      {
          .clipClass = "smg_All_1p4",
          .cleanup = "killAllEventMonitorsSMG",
          .chargingHandleTravel = -500,
          .handleHasRod = false,
          .handleArea = "mc_ChargingHandle",
          .hasMagRelease = false,
          .handleNotch = false,
          .handleReturnTime = 0.2,
          .handleDownSounds = false,
          .boltOpenShort = 0,
          .bulletOffsetToBolt = 1000,
          .stagingHeights = 1.5,
          .stagingBulletRotation = -10,
          .triggerEndsOnRollOut = false,
          .selectorSemiRotation = -22.5,
          .selectorAutoRotation = -45,
          .boltBackTime = 0.025,
          .boltForwardTime = 0.065,
          .jamN = 150,
          .jamBoltDX = 230,
          .jamCaseDX = 120,
          .jamCaseDY = 40,
          .jamCaseRotation = 10,
          .lockForwardAtLastClose = false,
          .normalCapacity = 30,
          .setUpCapacity = 0,
          .swipeDistance = 30,
          .sounds =
              {
                  .fireSound = "SMGFire",
                  .fireSilencedSound = "",
                  .boltLockForwardSound = "SMGReleaseHandle",
                  .boltRackBackSound = "SMGPullHandle",
                  .boltReleaseDownSound = "m4_Bolt_Release_Down",
                  .boltReleaseUpSound = "",
                  .fireSelectSound = "m4_Fire_Select",
                  .magEjectSound = "m4_Mag_Eject",
                  .magInsertSound = "m4_Mag_Insert",
                  .magReleaseButtonSound = "m4_Mag_Release",
                  .dryFireSound = "DryFire1911",
              },
      },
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
      {
          .clipClass = "AUG_All",
          .cleanup = "killAllEventMonitorsAUG",
          .gripCheckSlot = "acc_AUG_Menu_All",
          .chargingHandleTravel = -410,
          .handleHasRod = false,
          .handleReturnTime = 0.2,
          .handleDownSounds = false,
          .monitorBeforeReturn = false,
          .returnWithheldWhenJammed = false,
          .lockForwardOnReturn = true,
          .bulletOffsetToBolt = 250,
          .stagingHeights = 1.5,
          .stagingBulletRotation = -10,
          .threeAreaSelector = false,
          .triggerEndsOnRollOut = false,
          .boltBackTime = 0.015,
          .boltForwardTime = 0.035,
          .jamN = 200,
          .jamBoltDX = 220,
          .jamCaseDX = 120,
          .jamCaseDY = 0,
          .lockForwardAtLastClose = false,
          .normalCapacity = 30,
          .setUpCapacity = 30,
          .magazineStagingX = -290,
          .magazineStagingY = 580,
          .magazineStagingRotation = -10,
          .magReleaseRotation = 12,
          .sounds =
              {
                  .fireSound = "AUG_Fire",
                  .fireSilencedSound = "AUG_Fire_Suppressed",
                  .boltLockForwardSound = "AUG_Charging_Handle_Forward",
                  .boltRackBackSound = "AUG_Charging_Handle_Back",
                  .boltReleaseDownSound = "m4_Bolt_Release_Down",
                  .boltReleaseUpSound = "AUG_Charging_Handle_Lock",
                  .fireSelectSound = "AUG_Fire_Selector",
                  .magEjectSound = "AUG_MagOut",
                  .magInsertSound = "AUG_MagIn",
                  .magReleaseButtonSound = "AUG_MagRelease",
                  .dryFireSound = "AUG_Dry_Fire",
              },
      },
      {
          .clipClass = "P90_All",
          .cleanup = "killAllEventMonitorsP90",
          .gripCheckSlot = "acc_P90_Menu_All",
          .chargingHandleTravel = -140,
          .handleHasRod = false,
          .handleNotch = false,
          .handleReturnTime = 0.15,
          .handleDownSounds = false,
          .monitorBeforeReturn = false,
          .returnWithheldWhenJammed = false,
          .lockForwardOnReturn = true,
          .bulletOffsetToBolt = 250,
          .stagingBulletRotation = 0,
          .threeAreaSelector = false,
          .triggerEndsOnRollOut = false,
          .boltBackTime = 0.015,
          .boltForwardTime = 0.03,
          .jamN = 250,
          .jamBoltDX = 220,
          .jamCaseDX = 120,
          .jamCaseDY = 0,
          .lockForwardAtLastClose = false,
          .normalCapacity = 50,
          .setUpCapacity = 50,
          .magazineStagingX = -291,
          .magazineStagingY = -315,
          .magazineStagingRotation = 0,
          .magReleaseTime = 0.1,
          .sounds =
              {
                  .fireSound = "P90_Fire",
                  .fireSilencedSound = "P90_Fire_Suppressed",
                  .boltLockForwardSound = "P90_ChargingHandle_Release_Forward",
                  .boltRackBackSound = "P90_ChargingHandle_Rack_Back",
                  .boltReleaseDownSound = "",
                  .boltReleaseUpSound = "",
                  .fireSelectSound = "P90_FireSelector",
                  .magEjectSound = "P90_Mag_Out",
                  .magInsertSound = "P90_Mag_In",
                  .magReleaseButtonSound = "P90_MagRelease",
                  .dryFireSound = "P90_Dry_Fire",
              },
      },
      {
          .clipClass = "mp9_All",
          .cleanup = "killAllEventMonitors",
          .chargingHandleTravel = -203,
          .handleNotch = false,
          .handleReturnTime = 0.2,
          .returnWithheldWhenJammed = false,
          .boltOpenShort = 0,
          .bulletOffsetToBolt = 115,
          .stagingHeights = 1,
          .stagingBulletRotation = -10,
          .ejectPointDX = 0,
          .feedPointDX = 10,
          .jamClearBack = 75,
          .threeAreaSelector = false,
          .triggerEndsOnRollOut = false,
          .boltBackTime = 0.015,
          .boltForwardTime = 0.03,
          .jamN = 125,
          .jamBoltDX = 128,  // 75 short of closed
          .jamBoltTime = 0.03,
          .jamCaseDX = 243,  // the round ahead of that bolt
          .jamCaseDY = 7,
          .jamCaseRotation = 10,
          .jamCaseTime = 0.04,
          .normalCapacity = 30,
          .setUpCapacity = 0,
          .magazineStagingY = 900,
          .magazineStagingRotation = 0,
          .magazineInsertTime = 0.3,
          .sounds =
              {
                  .fireSound = "mp9_Fire",
                  .fireSilencedSound = "mp9_Fire_Silenced",
                  .boltLockForwardSound = "mp9_CH_Forward",
                  .boltRackBackSound = "mp9_CH_Back",
                  .boltReleaseDownSound = "mp9_Bolt_Release",
                  .boltReleaseUpSound = "",
                  .fireSelectSound = "mp9_FS",
                  .magEjectSound = "mp9_Mag_Out",
                  .magInsertSound = "mp9_Mag_In",
                  .magReleaseButtonSound = "mp9_Mag_Release",
                  .dryFireSound = "mp9_Dry_Fire",
              },
      },
  };
  return rows;
}

const AutomaticConstants& automaticConstants(std::string_view clipClass) {
  for (const auto& r : automaticConstantRows())
    if (r.clipClass == clipClass) return r;
  throw std::invalid_argument("no automatic weapon row for " + std::string(clipClass));
}

}  // namespace tarvels::weapons
