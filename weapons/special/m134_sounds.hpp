#pragma once
#include <string>
#include <vector>

namespace tarvels::weapons::m134_sounds {

// The M134's sound classes, by the field that plays each. Channel 1 carries
// the spin and the fire; channel 2 the trigger, the safety and the belt.
inline const std::string spinStartSound = "m134_Spin_Start";
inline const std::string spinFastSound = "m134_Spin_Blank";
inline const std::string fireSound = "m134_Spin_Fire";
inline const std::string spinLetOffSound = "m134_Spin_LetOff";
inline const std::string spinStopFastSound = "m134_Spin_Stop";
inline const std::string spinStopSlowSound = "m134_Spin_Stop_Slow";
inline const std::string triggerPushSound = "m134_Trigger_Push";
inline const std::string triggerReleaseSound = "m134_Trigger_Release";
inline const std::string safetySwitchSound = "m134_Safety_Switch";
inline const std::string bulletsDragSound = "m134_Bullets_Drag";
inline const std::string bulletsDragDownSound = "m134_Bullets_Drag_Down";

inline std::vector<std::string> all() {
  return {spinStartSound,    spinFastSound,     fireSound,           spinLetOffSound,
          spinStopFastSound, spinStopSlowSound, triggerPushSound,    triggerReleaseSound,
          safetySwitchSound, bulletsDragSound,  bulletsDragDownSound};
}

}  // namespace tarvels::weapons::m134_sounds
