/*
 * Checks the tween engine's timing, start values, takeover of properties, kills, owners and
 * callbacks against a clock that moves when a test advances it. Work is handed to the engine,
 * frames are stepped, and the target's values and the callback log are compared with exact ticks.
 * At 60 frames per second 0.1 s is 6 ticks, and work is counted from the last tick before it was
 * made, which is how the expected numbers are found. Reference counts and the engine's own counts
 * show that ended or killed work is released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_target.hpp"
#include "platform/base/clock.hpp"
#include "platform/tween/tween_engine.hpp"

using namespace tarvels::platform;
using tarvels::platform::tween_test::FakeTarget;
using tarvels::platform::tween_test::makeTarget;

namespace {

struct Tweens : ::testing::Test {
  // The engine is built on the clock, so the clock has to be declared first; it is then also
  // destroyed after the engine.
  Scheduler clock{60};
  TweenEngine engine{clock};
  std::vector<std::string> log;

  void frames(int n) { clock.advanceFrames(n); }
  // A callback that records its name and the tick it ran in.
  std::function<void()> note(const std::string& name) {
    // The name is copied, since the callback runs long after the argument has gone. The tick is
    // read when it runs, not when it is made.
    return [this, name] { log.push_back(name + "@" + std::to_string(clock.ticks())); };
  }
};

TEST(TweenTiming, EndsExactlyOnTheTickItsDurationReaches) {
  struct Case {
    double fps;
    double madeAtMs;  // clock time the tween is made; it counts from the tick before
    // Made at 20 ms and 60 fps, a tween counts from tick 1, so its 12 ticks end on tick 13. Made
    // at 10 ms it still counts from tick 0 and ends on tick 12.
    int endTick;
  } cases[] = {{60, 0, 12}, {30, 0, 6}, {60, 10, 12}, {60, 20, 13}, {30, 40, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, made at " << c.madeAtMs << " ms");
    Scheduler clock(c.fps);
    TweenEngine engine(clock);
    auto t = makeTarget(0.1);
    clock.advanceBy(c.madeAtMs);
    std::uint64_t doneAt = 0;
    // 0.1 -> 0.3 does not land exactly by interpolation (0.1 + 0.2 != 0.3).
    engine.to(t, 0.2, {{"x", 0.3}}, {.ease = Ease::Linear, .onComplete = [&] { doneAt = clock.ticks(); }});
    // Stops one tick short of the end, allowing for ticks that advanceBy has already run, so the
    // next single frame must be the one that finishes the tween.
    clock.advanceFrames(c.endTick - 1 - static_cast<int>(clock.ticks()));
    EXPECT_EQ(doneAt, 0u);
    EXPECT_LT(t->get("x"), 0.3);
    clock.advanceFrames(1);
    EXPECT_EQ(doneAt, static_cast<std::uint64_t>(c.endTick));
    // An exact comparison: the last tick has to write the given end value itself, not start plus
    // difference.
    EXPECT_EQ(t->get("x"), 0.3);
  }
}

TEST(TweenTiming, DelayedCallsComeDueOnTheFirstTickAtOrAfterTheirTime) {
  struct Case {
    double fps;
    double madeAtMs;
    double delay;
    int dueTick;
  } cases[] = {
      {60, 0, 0.0, 1},   {60, 0, 0.005, 1},    // shorter than a frame: the next tick
      {60, 10, 0.1, 6},  {60, 20, 0.1, 7},     // counted from the last tick
      {60, 0, 1.0 / 60, 1},                    // 16667 us, first tick at 16666 us
      {60, 0, 0.101, 7}, {30, 0, 0.05, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, at " << c.madeAtMs << " ms, delay " << c.delay);
    Scheduler clock(c.fps);
    TweenEngine engine(clock);
    clock.advanceBy(c.madeAtMs);
    std::uint64_t ranAt = 0;
    engine.delayedCall(c.delay, [&] { ranAt = clock.ticks(); });
    // Runs three ticks past the due one, so that a call coming late is caught with its real tick
    // instead of as never run. For 0.101 s, tick 6 at 0.1 s is too early and tick 7 is right.
    clock.advanceFrames(c.dueTick + 3);
    EXPECT_EQ(ranAt, static_cast<std::uint64_t>(c.dueTick));
  }
}

TEST_F(Tweens, WorkDueInOneTickRunsInCreationOrder) {
  // All three fall due inside the first frame of 16666 us. Sorting by due time would give b, c, a;
  // the order wanted is the one they were made in.
  engine.delayedCall(0.012, note("a"));
  engine.delayedCall(0.004, note("b"));
  engine.delayedCall(0.008, note("c"));
  // Both tweens and the call end on tick 12 (200000 us; tick 11 is 183333 us).
  auto t1 = makeTarget(), t2 = makeTarget();
  engine.to(t1, 0.19, {{"x", 1}}, {.onComplete = note("tween190")});
  engine.delayedCall(0.195, note("call195"));
  engine.to(t2, 0.185, {{"x", 1}}, {.onComplete = note("tween185")});
  frames(12);
  std::vector<std::string> want = {"a@1", "b@1", "c@1", "tween190@12", "call195@12", "tween185@12"};
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, DefaultEaseIsQuadOut) {
  auto t = makeTarget(0);
  engine.to(t, 0.2, {{"x", 100}});
  frames(6);  // half way
  // Quad out at half time is 1 - 0.5 * 0.5 = 0.75 of the way, where a linear ease would give 50.
  EXPECT_DOUBLE_EQ(t->get("x"), 75);
}

TEST_F(Tweens, ToTweenReadsWhenItStartsAndWritesNothingBeforeTheNextTick) {
  auto t = makeTarget(10);
  engine.to(t, 0.1, {{"x", 20}}, {.ease = Ease::Linear});
  clock.advanceBy(10);  // no tick yet
  EXPECT_EQ(t->writes, 0);
  t->set("x", 0);  // moved before it starts: it starts from here
  // Three ticks are half of 0.1 s, so from 0 to 20 the value is 10. Had the start been read at the
  // call, it would run from 10 and be 15 here.
  frames(3);
  EXPECT_DOUBLE_EQ(t->get("x"), 10);

  // Made in a tick's enter-frame phase: it starts in that tick's update at
  // its first instant, and leaves the value alone until the next tick.
  auto u = makeTarget(5);
  bool made = false;
  clock.addHook(Scheduler::Phase::EnterFrame, [&] {
    // The hook runs in each later tick too. Without the flag a new tween would take over x every
    // frame and never get past its first instant.
    if (!made) engine.to(u, 0.1, {{"x", 50}});
    made = true;
  });
  frames(1);
  EXPECT_TRUE(engine.isTweening(u.get()));
  EXPECT_EQ(u->writes, 0);
  frames(1);
  EXPECT_GT(u->get("x"), 5);
}

TEST_F(Tweens, RelativeTargetsResolveWhenTheTweenStarts) {
  auto t = makeTarget(10);
  t->set("y", 0);
  // The changes apply to the values found when the delay ends: 50 + 5 = 55 and 20 - 5 = 15.
  // Resolved at the call, they would give 15 and -5.
  engine.to(t, 0.1, {{"x", by(5)}, {"y", by(-5)}}, {.delay = 0.1});
  frames(3);
  t->set("x", 50);  // during the delay
  t->set("y", 20);
  frames(20);
  EXPECT_EQ(t->get("x"), 55);
  EXPECT_EQ(t->get("y"), 15);
}

TEST_F(Tweens, FromTweenAppliesItsStartValuesAtOnceAndDuringItsDelay) {
  auto t = makeTarget(100);
  t->set("alpha", 0.8);
  // The start values are written inside this call, so the target does not show its old look during
  // the delay. The relative alpha resolves to 0.8 - 0.8 = 0.
  engine.from(t, 0.1, {{"x", 0}, {"alpha", by(-0.8)}}, {.delay = 0.1, .onComplete = note("done")});
  EXPECT_EQ(t->get("x"), 0);
  EXPECT_DOUBLE_EQ(t->get("alpha"), 0);
  frames(5);
  EXPECT_EQ(t->get("x"), 0);
  // A tween in its delay does not count as tweening, although a from tween has already written to
  // the target.
  EXPECT_FALSE(engine.isTweening(t.get()));
  frames(3);  // started on tick 6
  EXPECT_TRUE(engine.isTweening(t.get()));
  EXPECT_GT(t->get("x"), 0);
  frames(20);
  // Ends on the values the target had when the from-tween was made.
  EXPECT_EQ(t->get("x"), 100);
  EXPECT_EQ(t->get("alpha"), 0.8);
  EXPECT_EQ(log, std::vector<std::string>{"done@12"});
}

TEST_F(Tweens, FromTweenEndsOnTheValuesItWasMadeWith) {
  auto t = makeTarget(100);
  engine.from(t, 0.1, {{"x", 0}}, {.delay = 0.05});
  t->set("x", 500);  // changed during the delay: the end stays 100
  frames(30);
  EXPECT_EQ(t->get("x"), 100);
}

TEST_F(Tweens, FromToAppliesAtOnceAndResolvesChangesFromItsStart) {
  auto t = makeTarget(100);
  // The start is 100 - 90 = 10 and the end is taken from that start, 10 + 5 = 15, not from the 100
  // the target had before.
  engine.fromTo(t, 0.1, {{"x", by(-90)}, {"y", 0}}, {{"x", by(5)}, {"y", 40}}, {.delay = 0.1});
  EXPECT_EQ(t->get("x"), 10);
  frames(30);
  EXPECT_EQ(t->get("x"), 15);
  EXPECT_EQ(t->get("y"), 40);
}

TEST_F(Tweens, TakingOverAllPropertiesDropsTheTweenAndItsCompletion) {
  auto t = makeTarget(0);
  TweenId a = engine.to(t, 0.5, {{"x", 100}}, {.onComplete = note("a")});
  frames(3);
  // The new tween takes x, the one property the first tween had, so the first has nothing left to
  // do and is dropped without completing. The second was made at tick 3 and ends at 3 + 12 = 15.
  engine.to(t, 0.2, {{"x", 50}}, {.onComplete = note("b")});
  frames(1);
  EXPECT_FALSE(engine.isActive(a));
  frames(40);
  EXPECT_EQ(t->get("x"), 50);
  EXPECT_EQ(log, std::vector<std::string>{"b@15"});
}

TEST_F(Tweens, ATweenThatKeepsSomePropertiesGoesOnAndCompletes) {
  auto t = makeTarget(0);
  engine.to(t, 0.3, {{"x", 100}, {"y", 100}}, {.onComplete = note("a")});
  frames(2);
  // Made at tick 2, this takes x alone and ends at tick 8. The first tween goes on with y and
  // completes at its own time, tick 18.
  engine.to(t, 0.1, {{"x", -50}}, {.onComplete = note("b")});
  frames(30);
  EXPECT_EQ(t->get("x"), -50);  // a wrote no x after b took it
  EXPECT_EQ(t->get("y"), 100);
  std::vector<std::string> want = {"b@8", "a@18"};
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, OverwriteKeepsToItsTargetAndProperties) {
  auto t = makeTarget(0), other = makeTarget(0);
  engine.to(t, 0.2, {{"x", 100}}, {.onComplete = note("tx")});
  engine.to(other, 0.2, {{"x", 100}}, {.onComplete = note("otherx")});
  frames(1);
  // Same target but another property, so nothing is taken over, and all three tweens complete on
  // their own ticks.
  engine.to(t, 0.1, {{"y", 100}}, {.onComplete = note("ty")});
  frames(20);
  std::vector<std::string> want = {"ty@7", "tx@12", "otherx@12"};
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, TweensInTheirDelayAreTakenOverOnlyOnceTheyStartThemselves) {
  auto t = makeTarget(0);
  // a waits 0.2 s; b runs meanwhile and does not take x from a.
  engine.to(t, 0.3, {{"x", 100}}, {.delay = 0.2, .onComplete = note("a")});
  engine.to(t, 0.1, {{"x", 50}}, {.onComplete = note("b")});
  frames(8);
  EXPECT_EQ(t->get("x"), 50);
  frames(30);
  EXPECT_EQ(t->get("x"), 100);
  std::vector<std::string> want = {"b@6", "a@30"};
  EXPECT_EQ(log, want);

  // c runs; d is made later with a delay. c keeps x during d's delay and
  // loses it when d starts.
  log.clear();
  engine.to(t, 1.0, {{"x", 0}}, {.ease = Ease::Linear, .onComplete = note("c")});
  // The clock is at tick 38 here, so the delay ends at tick 44 and the tween at tick 50. It takes
  // x at tick 44, which drops the long tween before its completion.
  engine.to(t, 0.1, {{"x", 200}}, {.delay = 0.1, .onComplete = note("d")});
  frames(3);
  double during = t->get("x");
  EXPECT_LT(during, 100);
  frames(60);
  EXPECT_EQ(t->get("x"), 200);
  EXPECT_EQ(log, std::vector<std::string>{"d@50"});
}

TEST_F(Tweens, KillsRunNoCompletionsAndReleaseTheTarget) {
  struct Case {
    const char* name;
    std::function<void(TweenEngine&, FakeTarget*)> kill;
    bool callSurvives;
  } cases[] = {
      {"killTweensOf", [](TweenEngine& e, FakeTarget* t) { e.killTweensOf(t); }, true},
      {"killAll", [](TweenEngine& e, FakeTarget*) { e.killAll(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler clock(60);
    TweenEngine engine(clock);
    auto t = makeTarget(0), bystander = makeTarget(0);
    int completions = 0, calls = 0;
    engine.to(t, 0.2, {{"x", 100}}, {.onComplete = [&] { ++completions; }});
    // Still in its delay when the kill comes, so this checks that waiting tweens are dropped along
    // with running ones.
    engine.to(t, 0.2, {{"y", 100}}, {.delay = 0.5, .onComplete = [&] { ++completions; }});
    engine.to(bystander, 0.2, {{"x", 100}});
    engine.delayedCall(0.3, [&] { ++calls; }, {nullptr, "later"});
    clock.advanceFrames(3);
    c.kill(engine, t.get());
    // The test's own pointer is the one left: both the running and the waiting tween have released
    // the target at once, without another tick.
    EXPECT_EQ(t.use_count(), 1);
    EXPECT_FALSE(engine.isTweening(t.get()));
    double stoppedAt = t->get("x");
    clock.advanceFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(t->get("x"), stoppedAt);
    EXPECT_EQ(calls, c.callSurvives ? 1 : 0);
    if (c.callSurvives) {
      EXPECT_EQ(bystander->get("x"), 100);
    }
  }
}

// An owner's work: a tween, a timeline and a delayed call, each with a completion.
struct OwnedWork {
  std::shared_ptr<FakeTarget> tweened = makeTarget(0), timed = makeTarget(0);
  int completions = 0;

  // The callbacks hold a plain pointer to this object, so it has to stay where it is until its
  // work has run or been dropped. The latest piece is the delayed call at 0.3 s, 18 ticks on.
  void make(TweenEngine& e, const Owner& owner) {
    e.to(tweened, 0.2, {{"x", 100}}, {.ease = Ease::Linear, .onComplete = [this] { ++completions; }, .owner = owner});
    Timeline tl;
    tl.to(timed, 0.2, {{"x", 100}}, 0);
    e.play(std::move(tl), {.onComplete = [this] { ++completions; }, .owner = owner});
    e.delayedCall(0.3, [this] { ++completions; }, {}, owner);
  }
};

TEST_F(Tweens, AnOwnerThatIsGoneGetsNoMoreOfItsWork) {
  struct Case {
    const char* name;
    bool dropOwner;
    int completions;
  } cases[] = {{"owner alive: everything runs", false, 3}, {"owner gone: nothing more", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler clock(60);
    TweenEngine engine(clock);
    auto owner = std::make_shared<int>(0);
    OwnedWork work;
    work.make(engine, owner);
    clock.advanceFrames(3);
    double x = work.tweened->get("x");
    EXPECT_GT(x, 0);
    // The engine must not keep the owner alive, or this reset would end nothing. The tween stays
    // at its tick 3 value, 3 of 12 ticks or 25, while the other case runs on to 100.
    if (c.dropOwner) owner.reset();
    clock.advanceFrames(30);
    EXPECT_EQ(work.completions, c.completions);
    EXPECT_EQ(work.tweened->get("x"), c.dropOwner ? x : 100);
    // Nothing of a gone owner is kept: its targets are released.
    EXPECT_EQ(engine.tweenCount() + engine.delayedCallCount(), 0u);
    EXPECT_EQ(work.tweened.use_count(), 1);
  }
}

TEST_F(Tweens, KillAllOfEndsOneOwnersWorkInOneCall) {
  struct Other {
    virtual ~Other() = default;
    int pad = 0;
  };
  struct Base {
    virtual ~Base() = default;
  };
  // Base sits at another address than the whole object.
  struct Derived : Other, Base {};
  // Other comes first in the object, so a Base pointer to it holds a different address. Matching
  // owners by address would then miss the work made through the Derived pointer.
  auto mine = std::make_shared<Derived>();
  auto theirs = std::make_shared<int>(0);
  OwnedWork myWork, theirWork;
  myWork.make(engine, mine);
  theirWork.make(engine, theirs);
  // Counts the tween, the timeline and the delayed call. A timeline is one piece of work, however
  // many children it has.
  EXPECT_EQ(engine.countOf(mine), 3u);
  frames(3);
  double x = myWork.tweened->get("x");
  // The same owner, whatever pointer type names it.
  engine.killAllOf(std::static_pointer_cast<Base>(mine));
  EXPECT_EQ(engine.countOf(mine), 0u);
  EXPECT_EQ(engine.countOf(theirs), 3u);
  // An empty owner must not match work by accident; the other owner still has its three pieces,
  // which all complete below.
  engine.killAllOf(Owner{});  // nobody's: kills nothing
  frames(30);
  EXPECT_EQ(myWork.completions, 0);
  EXPECT_EQ(myWork.tweened->get("x"), x);
  EXPECT_EQ(theirWork.completions, 3);
}

TEST_F(Tweens, AnOwnerLivesThroughItsOwnCompletion) {
  struct Screen {
    explicit Screen(std::vector<std::string>* l) : log(l) {}
    ~Screen() { log->push_back("destroyed"); }
    std::vector<std::string>* log;
  };
  auto holder = std::make_shared<Screen>(&log);
  Screen* raw = holder.get();
  // The completion drops the last outside reference to its owner, then uses it.
  engine.delayedCall(0.1, [&, raw] {
    holder.reset();
    raw->log->push_back("after reset");
  }, {}, holder);
  frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"after reset", "destroyed"}));
}

TEST_F(Tweens, DelayedCallsAreCancelledByTheirKey) {
  int owner = 0, otherOwner = 0;
  engine.delayedCall(0.1, note("fire"), {&owner, "fire"});
  engine.delayedCall(0.1, note("reload"), {&owner, "reload"});
  engine.delayedCall(0.1, note("other fire"), {&otherOwner, "fire"});
  engine.delayedCall(0.1, note("fire again"), {&owner, "fire"});
  // A key is an object and a name together. Both pending calls with this key go, while the same
  // name on the other object and the other name on this object stay.
  engine.killDelayedCallsTo({&owner, "fire"});
  engine.killDelayedCallsTo({&owner, "eject"});  // none pending: nothing happens
  EXPECT_EQ(engine.delayedCallCount(), 2u);
  frames(10);
  std::vector<std::string> want = {"reload@6", "other fire@6"};
  EXPECT_EQ(log, want);
  engine.killDelayedCallsTo({&owner, "reload"});  // already ran
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, ACallCanCancelAnotherDueInTheSameTick) {
  int owner = 0;
  // Both calls are due on tick 1. The engine may not settle on what to run before the tick's first
  // callback, since that callback can still cancel the second.
  engine.delayedCall(0.01, [&] { engine.killDelayedCallsTo({&owner, "second"}); }, {&owner, "first"});
  engine.delayedCall(0.01, note("second"), {&owner, "second"});
  frames(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(Tweens, AFiringChainReArmsItselfAtExactIntervals) {
  int owner = 0;
  int shots = 0;
  // The function refers to itself and to the locals by reference, so they must outlive the last
  // pending call. The fourth shot does not arm another.
  std::function<void()> fire = [&] {
    log.push_back(std::to_string(clock.lastTick()));
    if (++shots < 4) engine.delayedCall(0.1, fire, {&owner, "fire"});
  };
  engine.delayedCall(0.1, fire, {&owner, "fire"});
  frames(30);
  // Times in microseconds. Each new call counts from the tick that fired the one before, so the
  // 0.1 s steps do not drift.
  std::vector<std::string> want = {"100000", "200000", "300000", "400000"};
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, ACompletionMayStartTheNextTweenOnTheSameTarget) {
  auto t = makeTarget(0);
  engine.to(t, 0.1, {{"x", 100}}, {.onComplete = [&] {
                                     // The new tween is made inside tick 6 and writes nothing in
                                     // that tick, so x still reads 100 after it. It then ends 6
                                     // ticks later, on tick 12.
                                     engine.to(t, 0.1, {{"x", 0}}, {.onComplete = note("back")});
                                   }});
  frames(6);
  EXPECT_EQ(t->get("x"), 100);
  frames(6);
  EXPECT_EQ(t->get("x"), 0);
  EXPECT_EQ(log, std::vector<std::string>{"back@12"});
}

TEST_F(Tweens, CallbacksMayKillWhatIsRunning) {
  auto a = makeTarget(0), b = makeTarget(0);
  // a's completion kills everything, so b, due in the same tick, never completes.
  engine.to(a, 0.1, {{"x", 1}}, {.onComplete = [&] {
                                   log.push_back("a");
                                   engine.killAll();
                                 }});
  engine.to(b, 0.1, {{"x", 1}}, {.onComplete = note("b")});
  frames(10);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  // The callback's killAll has also released the target of the tween that was due in the same
  // tick.
  EXPECT_EQ(b.use_count(), 1);

  // An update that kills its own tween and starts another on the target.
  log.clear();
  int updates = 0;
  engine.to(a, 0.2, {{"x", 100}}, {.onComplete = note("first"), .onUpdate = [&] {
                                     if (++updates == 3) {
                                       engine.killTweensOf(a.get());
                                       // The clock was at tick 10, so the third update comes at
                                       // tick 13 and this tween ends on tick 19. The first tween
                                       // must not write or complete after the kill, even though
                                       // its update is still running.
                                       engine.to(a, 0.1, {{"x", -1}}, {.onComplete = note("second")});
                                     }
                                   }});
  frames(20);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(a->get("x"), -1);
  EXPECT_EQ(log, std::vector<std::string>{"second@19"});
}

// A target that kills its own tweens from inside a write; the engine holds
// the only reference, so this checks the target outlives its own call.
class SelfKillingTarget : public PropertyTarget {
 public:
  // The flag is a plain pointer written from the destructor, so it has to outlive the target.
  SelfKillingTarget(TweenEngine& e, bool* destroyed) : engine_(e), destroyed_(destroyed) {}
  ~SelfKillingTarget() override { *destroyed_ = true; }
  bool getNumber(std::string_view, double& out) const override {
    out = value_;
    return true;
  }
  bool setNumber(std::string_view, double v) override {
    value_ = v;
    // Drops the tween, and with it the engine's reference, while this method is still running. The
    // caller has to hold its own reference until the write is over.
    engine_.killTweensOf(this);
    return true;
  }

 private:
  TweenEngine& engine_;
  bool* destroyed_;
  double value_ = 0;
};

TEST_F(Tweens, ATargetKillingItsTweenFromASetterIsSafe) {
  bool destroyed = false;
  // Two properties, so that the kill comes in the middle of the tween's writes: after the first
  // write the engine must not go on as if the tween were still there.
  engine.to(std::make_shared<SelfKillingTarget>(engine, &destroyed), 0.2, {{"x", 1}, {"y", 1}},
            {.onComplete = note("never")});
  frames(2);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine.tweenCount(), 0u);
}

TEST_F(Tweens, YoyoAndRepeat) {
  struct Case {
    int repeat;
    bool yoyo;
    // A repeat of n gives n + 1 passes of 6 ticks, so a repeat of 2 ends on tick 18. With yoyo the
    // third pass goes up again, which puts 50 at tick 15 and 100 at the end.
    int endTick;
    double end;
    int probeTick;
    double probe;
  } cases[] = {
      {1, true, 12, 0, 9, 50},        // up by tick 6, back down by 12
      {2, false, 18, 100, 9, 50},     // restarts from 0 at tick 6
      {2, true, 18, 100, 15, 50},
      {0, true, 6, 100, 3, 50},       // yoyo without repeat is a plain tween
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << (c.yoyo ? " yoyo" : ""));
    Scheduler clock(60);
    TweenEngine engine(clock);
    auto t = makeTarget(0);
    std::vector<std::uint64_t> done;
    engine.to(t, 0.1, {{"x", 100}},
              {.ease = Ease::Linear, .onComplete = [&] { done.push_back(clock.ticks()); },
               .repeat = c.repeat, .yoyo = c.yoyo});
    clock.advanceFrames(c.probeTick);
    EXPECT_NEAR(t->get("x"), c.probe, 1e-9);
    // Steps to the tick just before the end to show that the passes in between do not complete.
    // The ten ticks after it would reveal a second completion.
    clock.advanceFrames(c.endTick - c.probeTick - 1);
    EXPECT_TRUE(done.empty());
    clock.advanceFrames(10);
    EXPECT_EQ(t->get("x"), c.end);
    EXPECT_EQ(done, std::vector<std::uint64_t>{static_cast<std::uint64_t>(c.endTick)});
  }
}

TEST_F(Tweens, RepeatForeverRunsUntilKilled) {
  auto t = makeTarget(0);
  engine.to(t, 0.1, {{"x", 100}}, {.onComplete = note("never"), .repeat = -1, .yoyo = true});
  // 600 ticks are 100 passes of 0.1 s, none of which may end the tween or call its completion.
  frames(600);
  EXPECT_TRUE(engine.isTweening(t.get()));
  engine.killTweensOf(t.get());
  frames(10);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(t.use_count(), 1);
}

TEST_F(Tweens, PropertyByAccessor) {
  auto t = makeTarget(0);
  double kick = 2;
  // The accessor reads and writes the local through references, so the local must live as long as
  // a tween may use it. No property of the target is involved.
  PropertyAccessor kickAcc{[&] { return kick; }, [&](double v) { kick = v; }};
  engine.to(t, 0.1, {{"kick", kickAcc, 1.0}, {"x", 10}},
            {.ease = Ease::Linear, .onComplete = note("first")});
  frames(3);
  // Half way from 2 to 1.
  EXPECT_DOUBLE_EQ(kick, 1.5);
  // The accessor's name takes it over from the first tween, which keeps x.
  engine.to(t, 0.1, {{"kick", kickAcc, 3.0}}, {.onComplete = note("second")});
  frames(10);
  EXPECT_EQ(kick, 3.0);
  EXPECT_EQ(t->get("x"), 10);
  std::vector<std::string> want = {"first@6", "second@9"};
  EXPECT_EQ(log, want);
}

TEST_F(Tweens, TargetIsHeldUntilTheTweenEnds) {
  auto t = makeTarget(0);
  engine.to(t, 0.1, {{"x", 1}}, {.delay = 0.1});
  // One reference is the test's and one the engine's, which takes it when the tween is made and
  // not when the delay ends.
  EXPECT_EQ(t.use_count(), 2);
  EXPECT_EQ(engine.tweenCount(), 1u);
  EXPECT_FALSE(engine.isTweening(t.get()));  // in its delay
  frames(7);
  EXPECT_TRUE(engine.isTweening(t.get()));
  frames(10);
  EXPECT_FALSE(engine.isTweening(t.get()));
  EXPECT_EQ(engine.tweenCount(), 0u);
  EXPECT_EQ(t.use_count(), 1);
}

TEST_F(Tweens, BadArgumentsAreRejectedClearly) {
  auto t = makeTarget(0);
  // The empty setter makes this unusable for a tween, and that has to be refused when the tween is
  // made, not when the first write comes.
  PropertyAccessor getterOnly{[] { return 0.0; }, {}};
  struct Case {
    const char* what;
    // The bad calls are wrapped so that they run inside EXPECT_THROW below, which names the
    // failing row.
    std::function<void()> call;
  } cases[] = {
      {"null target", [&] { engine.to(nullptr, 0.1, {{"x", 1}}); }},
      {"unknown property", [&] { engine.to(t, 0.1, {{"nosuch", 1}}); }},
      {"property twice", [&] { engine.to(t, 0.1, {{"x", 1}, {"x", 2}}); }},
      {"negative duration", [&] { engine.to(t, -0.1, {{"x", 1}}); }},
      {"NaN duration", [&] { engine.to(t, std::nan(""), {{"x", 1}}); }},
      {"NaN value", [&] { engine.to(t, 0.1, {{"x", std::nan("")}}); }},
      {"negative delay", [&] { engine.to(t, 0.1, {{"x", 1}}, {.delay = -1}); }},
      {"repeat below -1", [&] { engine.to(t, 0.1, {{"x", 1}}, {.repeat = -2}); }},
      {"half an accessor", [&] { engine.to(t, 0.1, {{"k", getterOnly, 1}}); }},
      {"fromTo lists differ", [&] { engine.fromTo(t, 0.1, {{"x", 1}}, {{"y", 1}}); }},
      {"from unknown property", [&] { engine.from(t, 0.1, {{"nosuch", 1}}); }},
      {"delayed call in the past", [&] { engine.delayedCall(-1, [] {}); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.call(), std::invalid_argument) << c.what;
  EXPECT_EQ(engine.tweenCount(), 0u);
  EXPECT_EQ(engine.delayedCallCount(), 0u);
  // Checks come before any effect. That matters for from and fromTo, which write start values in
  // the call itself and must not do so when they throw.
  EXPECT_EQ(t->writes, 0);
}

}  // namespace
