#pragma once
#include <algorithm>

#include "platform/base/clock.hpp"

namespace tarvels::desktop {

// Maps the real time of the window's loop onto the virtual clock. The clock
// follows real time, but one pass of the loop runs at most maxTicks ticks: after
// a slow frame the due ticks are not run back to back (their sounds would start
// at one instant); the clock falls behind instead and real time is let go.
class FramePacer {
 public:
  explicit FramePacer(platform::Micros virtualStart, int maxTicks = 2) : base_(virtualStart), maxTicks_(maxTicks) {}

  // The virtual time to advance to at `real` microseconds since the start.
  platform::Micros target(const platform::Scheduler& clock, platform::Micros real) {
    platform::Micros t = base_ + real;
    auto frame = static_cast<platform::Micros>(1e6 / clock.frameRate());
    platform::Micros limit = clock.nextTick() + (std::max(1, maxTicks_) - 1) * frame;
    if (t > limit) {
      base_ -= t - limit;
      t = limit;
    }
    return t;
  }

 private:
  platform::Micros base_;
  int maxTicks_;
};

}  // namespace tarvels::desktop
