#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::grenade_sounds {

// The hand grenade's sound classes (channel 1: pin, ticks and blast; 2: spoon and reverse; 3: the spoon's pop).
inline const std::string handleRotate = "grenade_HandleRotate";
inline const std::string pinPull = "grenade_PinPull";
inline const std::string counter = "grenade_Counter";
inline const std::string metalPop = "grenade_MetalPop";
inline const std::string spoonPop = "grenade_SpoonPop";
inline const std::string explosionSound = "grenade_ExplosionSound";
inline const std::string reverse = "grenade_Reverse";

inline std::vector<std::string> all() {
  return {handleRotate, pinPull, counter, metalPop, spoonPop, explosionSound, reverse};
}

}  // namespace tarvels::weapons::grenade_sounds
