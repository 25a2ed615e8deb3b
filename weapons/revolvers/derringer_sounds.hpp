/*
 * Maps the derringer's sound fields to the class names of its sounds and gathers them into one
 * list. The constants are inline, so every source that includes the header shares a single
 * definition of each. Hammer drop and dry fire are separate entries with different sounds.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::derringer_sounds {

// The derringer's sound classes, by the field that plays each.
inline const std::string fireSound = "Derringer_Fire";
inline const std::string barrelSwingOpenSound = "Derringer_Barrel_Swing_Open";
inline const std::string barrelSwingClosedSound = "Derringer_Barrel_Swing_Closed";
inline const std::string bulletInsertSound = "Derringer_Bullet_In";
inline const std::string bulletSlideOutSound = "Derringer_Bullet_Out";
inline const std::string hammerCockSound = "Derringer_Cock_Hammer";
inline const std::string hammerDecockSound = "Derringer_DeCock_Hammer";
inline const std::string hammerDropSound = "Derringer_Dry_Fire";
inline const std::string leverSwingOpenSound = "Derringer_Lever_Swing_Open";
inline const std::string leverSwingClosedSound = "Derringer_Lever_Swing_Closed";
inline const std::string safetyPushSound = "m249_Safety_Switch";
inline const std::string ejectorRodSound = "RevolverEjectorRodBeingRelease";
inline const std::string dryFireSound = "DryFire1911";

// Built by hand from the constants above: a new one must be added here too, or it is absent from
// the list. Each call returns a fresh copy.
inline std::vector<std::string> all() {
  return {fireSound,       barrelSwingOpenSound, barrelSwingClosedSound, bulletInsertSound,
          bulletSlideOutSound, hammerCockSound,  hammerDecockSound,      hammerDropSound,
          leverSwingOpenSound, leverSwingClosedSound, safetyPushSound,   ejectorRodSound,
          dryFireSound};
}

}  // namespace tarvels::weapons::derringer_sounds
