#pragma once
#include "platform/base/random.hpp"

namespace tarvels::weapons {

// The per-shot jam roll: round(n (1 - r)), halves up; the shot jams on 5.
// n 100 gives one jam in a hundred; n 0 never jams.
inline double rollJam(platform::Random& random, double n = 100) {
  return platform::roundHalfUp(n - n * random.next());
}
inline bool rollJams(double roll) { return roll == 5; }

}  // namespace tarvels::weapons
