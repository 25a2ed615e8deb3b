/*
 * Holds the RPG-7's sound class names as inline constants, shared by the sources that include
 * them, and gathers them in all().
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::rpg7_sounds {

// The RPG-7's sound classes, by the field that plays each.
inline const std::string pullOutSound = "rpg7_Pull_Out";
inline const std::string moveUp01Sound = "rpg7_MoveUp_01";
inline const std::string moveUp02Sound = "rpg7_MoveUp_02";
inline const std::string screwTogetherSound = "rpg7_Screw_Together";
inline const std::string moveForwardSound = "rpg7_Move_Forward";
inline const std::string loadInSound = "rpg7_Load_In";
inline const std::string cockingSound = "rpg7_Cock";
inline const std::string decockingSound = "rpg7_DeCock";
inline const std::string safetySound = "rpg7_Safety";
// This name and the sight flip's carry another prefix than the ten rpg7_ names.
inline const std::string dryFireSound = "ak_Dry_Fire";
inline const std::string fireSound = "rpg7_Fire";
inline const std::string sightsFlipSound = "m1919_Sights_Flip";

// Builds a new vector on each call; a constant added above must also be listed here, or callers
// miss it.
inline std::vector<std::string> all() {
  return {pullOutSound,   moveUp01Sound,  moveUp02Sound, screwTogetherSound, moveForwardSound, loadInSound,
          cockingSound,   decockingSound, safetySound,   dryFireSound,       fireSound,        sightsFlipSound};
}

}  // namespace tarvels::weapons::rpg7_sounds
