/*
 * Tests the scheduler, the timers built on it and the random helpers without waiting for real
 * time. Time moves only when a test calls advanceFrames, advanceTo or advanceBy, so due times can
 * be compared exactly. Callbacks and timer listeners log s.now() as they run, which shows the
 * moment they were due and not the end of the advance. callAt, advanceTo and lastTick work in
 * microseconds, timer delays and advanceBy in milliseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/random.hpp"
#include "platform/base/timer.hpp"

using namespace tarvels::platform;

// A tick's time comes from the number of ticks and is cut to whole microseconds once: at 60 fps
// one tick is 16666, yet three are 50000 and not 3 * 16666 = 49998.
TEST(Scheduler, TickTimesFollowTheFrameRate) {
  struct Case {
    double fps;
    int ticks;
    Micros at;
  } cases[] = {{60, 12, 200000}, {30, 6, 200000}, {60, 1, 16666}, {60, 3, 50000}, {30, 1, 33333}};
  for (auto c : cases) {
    Scheduler s(c.fps);
    s.advanceFrames(c.ticks);
    EXPECT_EQ(s.lastTick(), c.at) << c.fps << " fps, " << c.ticks << " ticks";
  }
}

// The new rate starts at 33333 and adds one tick of 33333. Three ticks counted from zero at 30 fps
// would give 100000.
TEST(Scheduler, RateChangeCountsFromTheLastTick) {
  Scheduler s(60);
  s.advanceFrames(2);  // 33333
  s.setFrameRate(30);
  s.advanceFrames(1);
  EXPECT_EQ(s.lastTick(), 33333 + 33333);
}

// The hooks are added with tweens first, yet run last: the phase sets the order, not the
// registration. A call due exactly on the tick runs before the hooks.
TEST(Scheduler, PhasesRunInOrderAndCallsSeeTheirDueTime) {
  Scheduler s(60);
  std::vector<std::string> log;
  s.addHook(Scheduler::Phase::Tweens, [&] { log.push_back("tweens@" + std::to_string(s.now())); });
  s.addHook(Scheduler::Phase::EnterFrame, [&] { log.push_back("enter@" + std::to_string(s.now())); });
  s.addHook(Scheduler::Phase::Clips, [&] { log.push_back("clips"); });
  s.callAt(10000, [&] { log.push_back("call@" + std::to_string(s.now())); });
  s.callAt(16666, [&] { log.push_back("call@" + std::to_string(s.now())); });
  s.advanceTo(16666);
  std::vector<std::string> want = {"call@10000", "call@16666", "enter@16666", "clips",
                                   "tweens@16666"};
  EXPECT_EQ(log, want);
}

// A call in the past is not run inside callAt but waits for an advance, and one of zero length is
// enough.
TEST(Scheduler, CancelledAndPastDueCalls) {
  Scheduler s(60);
  int fired = 0;
  auto id = s.callAt(5000, [&] { ++fired; });
  s.cancel(id);
  s.advanceBy(10);
  EXPECT_EQ(fired, 0);
  s.callAt(0, [&] { ++fired; });  // already due: fires on the next advance
  EXPECT_EQ(fired, 0);
  s.advanceBy(0);
  EXPECT_EQ(fired, 1);
}

// The next firing would be at 20000, beyond the 16666 reached.
TEST(Timer, FiresSeveralTimesBetweenTwoTicksAtExactTimes) {
  Scheduler s(60);
  Timer t(s, 5, 0);
  std::vector<Micros> at;
  t.addEventListener(TimerEvent::TIMER, nullptr, "t", [&](Event&) { at.push_back(s.now()); });
  t.start();
  t.start();  // no-op while running
  s.advanceTo(16666);
  EXPECT_EQ(at, (std::vector<Micros>{5000, 10000, 15000}));
}

// The new delay counts from the change, so the second firing is at 15 + 20 = 35 ms and not 10 + 20
// = 30. The count of 1 is kept, which leaves two firings, and the complete event follows the last
// one at the same time.
TEST(Timer, RepeatCountEndsWithCompleteAndDelayChangeRestarts) {
  Scheduler s(60);
  auto t = std::make_shared<Timer>(s, 10, 3);
  std::vector<std::string> log;
  t->addEventListener(TimerEvent::TIMER, nullptr, "t",
                      [&](Event&) { log.push_back("t" + std::to_string(s.now() / 1000)); });
  t->addEventListener(TimerEvent::TIMER_COMPLETE, nullptr, "c",
                      [&](Event&) { log.push_back("done" + std::to_string(s.now() / 1000)); });
  t->start();
  s.advanceTo(15000);
  t->setDelay(20);  // restarts from 15 ms
  s.advanceTo(100000);
  EXPECT_EQ(log, (std::vector<std::string>{"t10", "t35", "t55", "done55"}));
  EXPECT_FALSE(t->running());
  EXPECT_EQ(t->currentCount(), 3);
}

// The stop comes at 10 ms, inside an advance that runs on to 50. The second start leaves a firing
// pending as the timer goes out of scope, and it must be cancelled or the scheduler would call
// into a destroyed object.
TEST(Timer, StopFromItsOwnListenerAndDestructionCancel) {
  Scheduler s(60);
  int fired = 0;
  {
    Timer t(s, 5, 0);
    t.addEventListener(TimerEvent::TIMER, nullptr, "t", [&](Event&) {
      if (++fired == 2) t.stop();
    });
    t.start();
    s.advanceBy(50);
    EXPECT_EQ(fired, 2);
    t.start();
  }
  s.advanceBy(50);  // the destroyed timer never fires
  EXPECT_EQ(fired, 2);
}

TEST(Random, RangesAndRounding) {
  Random r(7);
  for (int i = 0; i < 1000; ++i) {
    double v = r.next();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  r.setSource([] { return 0.25; });
  EXPECT_DOUBLE_EQ(r.between(10, 20), 12.5);
  // Swapped bounds are not sorted: 20 + 0.25 * (10 - 20) is 17.5, where sorting would give 12.5.
  EXPECT_DOUBLE_EQ(r.between(20, 10), 17.5);
  EXPECT_EQ(roundHalfUp(2.5), 3);
  // Halves go towards positive infinity, unlike std::round, which gives -3 here.
  EXPECT_EQ(roundHalfUp(-2.5), -2);
  EXPECT_EQ(roundHalfUp(2.49), 2);
}
