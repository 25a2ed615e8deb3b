#pragma once
#include "platform/base/random.hpp"
#include "weapon_clip.hpp"

namespace tarvels::weapons {

// The per-shot jam roll: round(n (1 - r)), halves up; the shot jams on 5.
// n 100 gives one jam in a hundred; n 0 never jams.
inline double rollJam(platform::Random& random, double n = 100) {
  return platform::roundHalfUp(n - n * random.next());
}
inline bool rollJams(double roll) { return roll == 5; }

// Rolls for the shot that just left, where the clip simulates jams; the roll
// stays readable in jamPerecentage. True when this shot jams.
inline bool shotJams(WeaponClip& clip, double n = 100) {
  if (!clip.simulateJams) return false;
  clip.jamPerecentage = rollJam(clip.runtime().random, n);
  return rollJams(clip.jamPerecentage);
}

}  // namespace tarvels::weapons
