// The window loop's pacing: after a slow frame the clock does not run its due
// ticks back to back, so automatic fire keeps its cadence.
#include "desktop/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tarvels::desktop {
namespace {

using platform::Micros;
using platform::Scheduler;

TEST(FramePacer, ASlowFrameNeverPlaysTwoShotsAtOnceAndShotsKeepTheirTimes) {
  Scheduler clock(60);
  struct Shot {
    Micros at;
    int pass;
  };
  std::vector<Shot> shots;
  int pass = 0;
  // A shot every 83 ms, each due where the last one was due.
  std::function<void(Micros)> fire = [&](Micros due) {
    shots.push_back({clock.now(), pass});
    clock.callAt(due + 83'333, [&, due] { fire(due + 83'333); });
  };
  clock.callAt(0, [&] { fire(0); });

  FramePacer pacer(clock.now());
  Micros real = 0;
  std::vector<std::uint64_t> ticksPerPass;
  for (pass = 0; pass < 200; ++pass) {
    // Frames of 16.7 ms, with stalls of 40, 150 and 400 ms among them.
    real += pass == 50 ? 40'000 : pass == 90 ? 150'000 : pass == 140 ? 400'000 : 16'667;
    auto before = clock.ticks();
    clock.advanceTo(pacer.target(clock, real));
    ticksPerPass.push_back(clock.ticks() - before);
  }

  ASSERT_GT(shots.size(), 30u);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_NE(shots[i].pass, shots[i - 1].pass) << "shots " << i - 1 << " and " << i << " in one pass";
    EXPECT_EQ(shots[i].at - shots[i - 1].at, 83'333) << "shot " << i;
  }
  for (std::size_t p = 0; p < ticksPerPass.size(); ++p) EXPECT_LE(ticksPerPass[p], 2u) << "pass " << p;
  // After the stalls the clock runs on at one tick a frame: the lost time is let go, not owed.
  std::uint64_t after = 0;
  for (int p = 141; p < 200; ++p) after += ticksPerPass[static_cast<std::size_t>(p)];
  EXPECT_NEAR(static_cast<double>(after), 59, 1);
}

}  // namespace
}  // namespace tarvels::desktop
