/*
 * Checks a Timeline, a list of tweens placed at offsets in seconds, by playing it on an engine
 * driven by a hand-stepped clock at 60 frames per second. A test builds the timeline, gives it to
 * engine.play and advances whole frames, then compares target values and the log of completions
 * with worked-out ticks. Completions are logged as name@tick, so one string shows both that a
 * callback ran and when.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_target.hpp"
#include "platform/base/clock.hpp"
#include "platform/tween/tween_engine.hpp"

using namespace tarvels::platform;
using tarvels::platform::tween_test::makeTarget;

namespace {

struct Timelines : ::testing::Test {
  Scheduler clock{60};
  TweenEngine engine{clock};
  std::vector<std::string> log;
  std::shared_ptr<tarvels::platform::tween_test::FakeTarget> t = makeTarget(0);

  void frames(int n) { clock.advanceFrames(n); }
  std::function<void()> note(const std::string& name) {
    return [this, name] { log.push_back(name + "@" + std::to_string(clock.ticks())); };
  }
  // x out and back over 0.2 s, y on the way in between: 6 ticks per 0.1 s.
  Timeline outAndBack() {
    // At tick 6 x turns round at 100 while y is half way at 25; at tick 9 y lands on 50 and x is
    // back at 50.
    Timeline tl;
    tl.to(t, 0.1, {{"x", 100}}, 0, Ease::Linear)
        .to(t, 0.1, {{"x", 0}}, 0.1, Ease::Linear)
        .to(t, 0.1, {{"y", 50}}, 0.05, Ease::Linear);
    return tl;
  }
};

TEST_F(Timelines, ChildrenFollowEachOtherOnOnePropertyWithOneCompletion) {
  engine.play(outAndBack(), {.onComplete = note("done")});
  frames(6);
  EXPECT_EQ(t->get("x"), 100);
  EXPECT_DOUBLE_EQ(t->get("y"), 25);
  frames(3);
  EXPECT_DOUBLE_EQ(t->get("x"), 50);
  frames(10);
  EXPECT_EQ(t->get("x"), 0);
  EXPECT_EQ(t->get("y"), 50);
  EXPECT_EQ(log, std::vector<std::string>{"done@12"});
  // With the timeline finished, the fixture's pointer is the last one left, so the engine has let
  // go of the target.
  EXPECT_EQ(t.use_count(), 1);
}

TEST_F(Timelines, YoyoAndRepeat) {
  struct Probe {
    int tick;
    double x, y;
  };
  struct Case {
    bool yoyo;
    std::vector<Probe> probes;
  } cases[] = {
      // Backwards the earlier child wins on x, as it did going forwards.
      {true, {{15, 50, 50}, {18, 100, 25}, {24, 0, 0}}},
      // A restart puts every child back to its start; the earliest wins.
      {false, {{13, 100.0 / 6, 0}, {24, 0, 50}}},
  };
  // Both cases share the fixture's target and log, so these are reset, and a new clock makes the
  // probes count from tick 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yoyo ? "yoyo" : "repeat");
    t->set("x", 0);
    t->set("y", 0);
    log.clear();
    Scheduler clock2(60);
    TweenEngine engine2(clock2);
    engine2.play(outAndBack(), {.onComplete = [&] { log.push_back(std::to_string(clock2.ticks())); },
                                .repeat = 1,
                                .yoyo = c.yoyo});
    for (const auto& p : c.probes) {
      // Probes are absolute ticks, so this steps by the difference. With yoyo, tick 15 is 0.25 s,
      // which plays as 0.15 s: x 50 and y 50.
      clock2.advanceFrames(p.tick - static_cast<int>(clock2.ticks()));
      EXPECT_NEAR(t->get("x"), p.x, 1e-3) << "tick " << p.tick;
      EXPECT_NEAR(t->get("y"), p.y, 1e-3) << "tick " << p.tick;
    }
    EXPECT_EQ(t->get("x"), c.probes.back().x);  // exact at the end
    clock2.advanceFrames(10);
    EXPECT_EQ(log, std::vector<std::string>{"24"});
  }
}

TEST_F(Timelines, AChildShorterThanAFrameStillLands) {
  Timeline tl;
  // The y child runs from 0.101 to 0.102 s, wholly between tick 6 (0.1 s) and tick 7 (about 0.117
  // s), so no tick ever sees it half done.
  tl.to(t, 0.2, {{"x", 100}}, 0).to(t, 0.001, {{"y", 50}}, 0.101);
  engine.play(std::move(tl));
  frames(6);
  EXPECT_EQ(t->get("y"), 0);
  frames(1);
  EXPECT_EQ(t->get("y"), 50);
}

TEST_F(Timelines, FromChildAppliesWhenReached) {
  t->set("alpha", 1);
  Timeline tl;
  // Unlike engine.from, a from child must not write its start value when it is made: alpha stays 1
  // until the child's offset at tick 6.
  tl.to(t, 0.1, {{"x", 50}}, 0).from(t, 0.1, {{"alpha", 0}}, 0.1);
  engine.play(std::move(tl), {.onComplete = note("done")});
  frames(5);
  EXPECT_EQ(t->get("alpha"), 1);
  frames(1);
  EXPECT_EQ(t->get("alpha"), 0);
  frames(6);
  EXPECT_EQ(t->get("alpha"), 1);
  EXPECT_EQ(t->get("x"), 50);
  EXPECT_EQ(log, std::vector<std::string>{"done@12"});
}

TEST_F(Timelines, OverwriteTakesChildrenAndDropsATimelineLeftWithNone) {
  auto other = makeTarget(0);
  Timeline both;
  both.to(t, 0.3, {{"x", 100}}, 0).to(other, 0.3, {{"x", 100}}, 0);
  engine.play(std::move(both), {.onComplete = note("both")});
  Timeline only;
  only.to(other, 0.3, {{"y", 100}}, 0);
  TweenId onlyId = engine.play(std::move(only), {.onComplete = note("only")});
  frames(3);
  // This takes the x child from the first timeline, which still has its child on the other target
  // and completes at tick 18. The next call takes the second timeline's sole child, so that one is
  // dropped without a completion.
  engine.to(t, 0.1, {{"x", -5}});
  engine.to(other, 0.1, {{"y", -5}});
  frames(30);
  EXPECT_FALSE(engine.isActive(onlyId));
  EXPECT_EQ(t->get("x"), -5);
  EXPECT_EQ(other->get("x"), 100);
  EXPECT_EQ(other->get("y"), -5);
  EXPECT_EQ(log, std::vector<std::string>{"both@18"});
}

TEST_F(Timelines, DelayAndKill) {
  Timeline tl;
  tl.to(t, 0.2, {{"x", 100}}, 0);
  engine.play(std::move(tl), {.delay = 0.1, .onComplete = note("never")});
  frames(6);  // starts on tick 6, at its first instant
  EXPECT_EQ(t->writes, 0);
  frames(2);
  EXPECT_GT(t->get("x"), 0);
  // Killing by target reaches into a playing timeline. Its one child goes, and the timeline goes
  // with it.
  engine.killTweensOf(t.get());
  frames(30);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(t.use_count(), 1);
  EXPECT_EQ(engine.tweenCount(), 0u);
}

TEST_F(Timelines, BadChildrenAreRejected) {
  Timeline tl;
  EXPECT_THROW(tl.to(t, 0.1, {{"x", 1}}, -0.5), std::invalid_argument);
  EXPECT_THROW(tl.to(t, 0.1, {{"nosuch", 1}}, 0), std::invalid_argument);
  EXPECT_THROW(tl.from(nullptr, 0.1, {{"x", 1}}, 0), std::invalid_argument);
  // A rejected child must leave nothing behind in the timeline.
  EXPECT_TRUE(tl.empty());
}

}  // namespace
