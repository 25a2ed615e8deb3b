/*
 * Supplies the sound class names of the crossbow as constants, plus two functions that build lists
 * from them. The list from all() holds the ten fixed names first and the ten numbered draw sounds
 * after them.
 */
#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::crossbow_sounds {

// The crossbow's sound classes, by the field that plays each.
inline const std::string lineGrabSound = "crossbow_LineGrab";
inline const std::string dryFireSound = "crossbow_DryFire";
inline const std::string fireSelectSound = "m700_Safety_Off";
inline const std::string tweenUpArrowSound = "crossbow_TweenUpArrow";
inline const std::string arrowGrabSound = "crossbow_ArrowGrab";
inline const std::string arrowInTrackSound = "crossbow_ArrowInTrack";
inline const std::string arrowLockInSound = "crossbow_ArrowLockInPlace";
inline const std::string drawAutoSound = "crossbow_Draw_Full_Auto";
inline const std::string fireSound = "crossbow_Fire";
inline const std::string triggerTapSound = "m4_DryFire";

// drawSFXArray: crossbow_Draw_1 to crossbow_Draw_10, one for each bow frame up to 10.
inline std::vector<std::string> drawSounds() {
  // The list counts from 0 and the names from 1, so the sound for bow frame n is at index n - 1:
  // frame 3 finds crossbow_Draw_3 at index 2.
  std::vector<std::string> v;
  for (int i = 1; i <= 10; ++i) v.push_back("crossbow_Draw_" + std::to_string(i));
  return v;
}

inline std::vector<std::string> all() {
  std::vector<std::string> v = {lineGrabSound,     dryFireSound,    fireSelectSound, tweenUpArrowSound,
                                arrowGrabSound,    arrowInTrackSound, arrowLockInSound, drawAutoSound,
                                fireSound,         triggerTapSound};
  for (auto& d : drawSounds()) v.push_back(d);
  return v;
}

}  // namespace tarvels::weapons::crossbow_sounds
