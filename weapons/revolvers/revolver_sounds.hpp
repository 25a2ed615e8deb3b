/*
 * Names the revolver's sounds in one place, so that the code playing a sound and the list of them
 * all use the same strings. The constants are inline, so the files that include this header share
 * one object for each.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::revolver_sounds {

// The revolver's sound classes, by the field that plays each.
inline const std::string revFire = "MagnumFire";
inline const std::string revCockHandle = "RevolverCockHandle";
inline const std::string revDeCock = "RevolverDeCock";
inline const std::string revDryFireUnCocked = "RevolverDryFireUnCocked";
inline const std::string revDryFireCocked = "RevolverDryFireCocked";
inline const std::string revCylinderOpenButton = "RevolverCylinderOpenButton";
inline const std::string revOpenCylinder = "RevolverOpenCylinder";
inline const std::string revCloseCylinder = "RevolverCloseCylinder";
inline const std::string revCylinderMoveForward1 = "RevolverCylinderMoveForward1";
inline const std::string revCylinderSpinMed = "RevolverCylinderSpinMed";
inline const std::string revCylinderSpinLong = "RevolverCylinderSpinLong";
inline const std::string revEjectorRodBeingPress = "RevolverEjectorRodBeingPress";
inline const std::string revEjectorRodBeingRelease = "RevolverEjectorRodBeingRelease";
inline const std::string revShellsSlideOutAndFall = "RevolverShellsSlideOutAndFall";
inline const std::string revSpeedLoaderButtonPush = "RevolverSpeedLoaderButtonPush";
inline const std::string revShellsSlideIn = "RevolverShellsSlideIn";
// The one name here that says more than its field: the sound has the shells sliding in before the
// loader is pushed out.
inline const std::string revSpeedLoaderPushOut = "RevolverShellsSlideInThenSpeedLoaderPushOut";

// The list is kept by hand and now holds all 17 constants; a new one must be added here too. Each
// call builds a new vector.
inline std::vector<std::string> all() {
  return {revFire, revCockHandle, revDeCock, revDryFireUnCocked, revDryFireCocked,
          revCylinderOpenButton, revOpenCylinder, revCloseCylinder, revCylinderMoveForward1,
          revCylinderSpinMed, revCylinderSpinLong, revEjectorRodBeingPress,
          revEjectorRodBeingRelease, revShellsSlideOutAndFall, revSpeedLoaderButtonPush,
          revShellsSlideIn, revSpeedLoaderPushOut};
}

}  // namespace tarvels::weapons::revolver_sounds
