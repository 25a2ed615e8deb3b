/*
 * Drives accelerometer readers on a virtual clock and checks when they deliver and what. A
 * scripted source holds the current reading; a reader samples it whenever its own interval comes
 * due and sends an UPDATE event, which the fixture's listener copies into a log. Time moves only
 * when a test advances the clock, so a reading must be set before the advance that should deliver
 * it. The later tests cover the shake pattern, its playback on the clock, and the keyboard source
 * that tilts and shakes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/sensors/accelerometer.hpp"
#include "platform/sensors/key_accelerometer.hpp"
#include "platform/sensors/scripted_accelerometer.hpp"

namespace tarvels::platform {
namespace {

struct Delivery {
  double timestamp;
  AccelerometerReading reading;
};

class AccelerometerTest : public ::testing::Test {
 protected:
  // The listener writes to the log by reference, so the log must outlive the reader: tests declare
  // it first. The caller must also hold on to the returned pointer, since dropping it ends the
  // deliveries.
  std::shared_ptr<Accelerometer> reader(std::int64_t intervalMs, std::vector<Delivery>& log) {
    auto a = std::make_shared<Accelerometer>(clock, source);
    a->setRequestedUpdateInterval(intervalMs);
    a->addEventListener(AccelerometerEvent::UPDATE, &log, "log", [&log](Event& e) {
      auto& u = static_cast<AccelerometerEvent&>(e);
      log.push_back({u.timestamp, {u.accelerationX, u.accelerationY, u.accelerationZ}});
    });
    return a;
  }
  static std::vector<double> times(const std::vector<Delivery>& log) {
    std::vector<double> out;
    for (const auto& d : log) out.push_back(d.timestamp);
    return out;
  }

  Scheduler clock;
  // Built from the clock, so it has to be declared after it.
  std::shared_ptr<ScriptedAccelerometer> source = std::make_shared<ScriptedAccelerometer>(clock);
};

TEST_F(AccelerometerTest, DeliversTheLatestReadingAtEachInterval) {
  std::vector<Delivery> log;
  auto a = reader(25, log);
  EXPECT_TRUE(a->isSupported());
  source->setReading(0.1, 0.2, 0.9);
  clock.advanceBy(30);
  source->setReading(-0.5, 0.0, 0.5);  // between deliveries: seen at the next one
  // From 30 to 75 the reader comes due at 50 and 75, and both deliveries carry the reading set at
  // 30.
  clock.advanceBy(45);

  ASSERT_EQ(times(log), (std::vector<double>{25, 50, 75}));
  EXPECT_EQ(log[0].reading, (AccelerometerReading{0.1, 0.2, 0.9}));
  EXPECT_EQ(log[1].reading, (AccelerometerReading{-0.5, 0.0, 0.5}));
  EXPECT_EQ(log[2].reading, log[1].reading);
}

TEST_F(AccelerometerTest, IntervalCountsFromCreationWithoutDrift) {
  clock.advanceBy(7);
  std::vector<Delivery> log;
  auto a = reader(3, log);  // a period that is not a whole number of frames
  clock.advanceBy(1000);
  // The count starts at 7, so 1000 ms hold 333 whole periods of 3: the first ends at 10, the last
  // at 7 + 999 = 1006, one short of the clock's 1007. Rounding each period to a frame would shift
  // these times.
  ASSERT_EQ(log.size(), 333u);
  EXPECT_DOUBLE_EQ(log.front().timestamp, 10);
  EXPECT_DOUBLE_EQ(log.back().timestamp, 7 + 333 * 3);
}

TEST_F(AccelerometerTest, TwoReadersKeepTheirOwnIntervals) {
  std::vector<Delivery> fast, slow;
  auto a = reader(25, fast);
  auto b = reader(50, slow);
  source->setReading(0.3, 0.3, 0.3);
  clock.advanceBy(110);
  EXPECT_EQ(times(fast), (std::vector<double>{25, 50, 75, 100}));
  EXPECT_EQ(times(slow), (std::vector<double>{50, 100}));
  EXPECT_EQ(slow[1].reading, fast[3].reading);
}

TEST_F(AccelerometerTest, ChangingTheIntervalRestartsTheCount) {
  std::vector<Delivery> log;
  auto a = reader(100, log);
  clock.advanceBy(130);  // one delivery at 100
  // The 30 ms already waited since the delivery at 100 are lost: the new period runs from 130,
  // giving 180 and 230.
  a->setRequestedUpdateInterval(50);
  clock.advanceBy(100);
  EXPECT_EQ(times(log), (std::vector<double>{100, 180, 230}));

  // Idle: the huge interval of a parked reader, then armed again.
  a->setRequestedUpdateInterval(100000);
  // Ends at 10230, far short of the parked interval. Setting 25 there makes the next delivery due
  // at 10255, with no catching up for the idle time.
  clock.advanceBy(10000);
  EXPECT_EQ(log.size(), 3u);
  a->setRequestedUpdateInterval(25);
  clock.advanceBy(25);
  EXPECT_DOUBLE_EQ(log.back().timestamp, 230 + 10000 + 25);
  EXPECT_EQ(a->requestedUpdateInterval(), 25);
}

TEST_F(AccelerometerTest, IntervalsBeyondTheClockNeverComeDue) {
  std::vector<Delivery> log;
  // A due time that overflowed into the past would show here as deliveries within the minute.
  auto a = reader(std::numeric_limits<std::int64_t>::max(), log);
  clock.advanceBy(60'000);
  EXPECT_TRUE(log.empty());
}

TEST_F(AccelerometerTest, RefusesIntervalsUnderOneMillisecondAndKeepsTheOldOne) {
  std::vector<Delivery> log;
  auto a = reader(40, log);
  for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()})
    EXPECT_THROW(a->setRequestedUpdateInterval(bad), std::invalid_argument) << bad;
  clock.advanceBy(80);
  // The refused calls leave the reader armed at 40, so it still delivers at 40 and 80.
  EXPECT_EQ(times(log), (std::vector<double>{40, 80}));
}

TEST_F(AccelerometerTest, UnsupportedSourceDeliversNothing) {
  source->setSupported(false);
  std::vector<Delivery> log;
  auto a = reader(25, log);
  EXPECT_FALSE(a->isSupported());
  clock.advanceBy(1000);
  EXPECT_TRUE(log.empty());

  // A reader without a source is allowed and counts as unsupported.
  Accelerometer none(clock, nullptr);
  EXPECT_FALSE(none.isSupported());
}

TEST_F(AccelerometerTest, ADestroyedReaderStops) {
  std::vector<Delivery> log;
  auto a = reader(25, log);
  clock.advanceBy(50);
  a.reset();
  clock.advanceBy(100);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(AccelerometerTest, AReaderMayBeDroppedByItsOwnListener) {
  auto a = std::make_shared<Accelerometer>(clock, source);
  a->setRequestedUpdateInterval(10);
  int seen = 0;
  // The lambda holds the pointer by reference, so the reset inside it drops the last owner while
  // the event is still being sent. The reader has to get through that and stop: left alive, it
  // would deliver ten times in 100 ms.
  a->addEventListener(AccelerometerEvent::UPDATE, this, "drop", [&](Event&) {
    ++seen;
    a.reset();
  });
  clock.advanceBy(100);
  EXPECT_EQ(seen, 1);
}

// Any two readings of a shake differ on every axis, so a detector comparing
// readings taken at two moments of it cannot miss it.
TEST(ShakePatternTest, EveryTwoReadingsDifferStronglyOnEveryAxis) {
  const auto& r = ShakePattern::kReadings;
  for (std::size_t i = 0; i < r.size(); ++i) {
    for (std::size_t j = i + 1; j < r.size(); ++j) {
      // The 0.5 leaves room above the 0.3 that the detector in the next test asks for.
      EXPECT_GE(std::abs(r[i].x - r[j].x), 0.5) << i << " " << j;
      EXPECT_GE(std::abs(r[i].y - r[j].y), 0.5) << i << " " << j;
      EXPECT_GE(std::abs(r[i].z - r[j].z), 0.5) << i << " " << j;
    }
  }
}

TEST_F(AccelerometerTest, ShakeIsSeenByAPairOfReaders) {
  // A detector of the app's kind: the slow reader stores a reading, the fast one
  // compares each of its readings with the stored one on all three axes.
  std::vector<Delivery> fast, slow;
  auto stored = reader(50, slow);
  auto main = reader(25, fast);
  int shakes = 0;
  std::optional<AccelerometerReading> last;
  stored->addEventListener(AccelerometerEvent::UPDATE, this, "store", [&](Event& e) {
    auto& u = static_cast<AccelerometerEvent&>(e);
    last = AccelerometerReading{u.accelerationX, u.accelerationY, u.accelerationZ};
  });
  main->addEventListener(AccelerometerEvent::UPDATE, this, "compare", [&](Event& e) {
    auto& u = static_cast<AccelerometerEvent&>(e);
    // Nothing is compared until the slow reader has stored a first reading, and all three axes
    // must move at once, so a change on one axis does not count.
    if (last && std::abs(u.accelerationX - last->x) > 0.3 &&
        std::abs(u.accelerationY - last->y) > 0.3 && std::abs(u.accelerationZ - last->z) > 0.3)
      ++shakes;
  });

  clock.advanceBy(1000);
  EXPECT_EQ(shakes, 0);  // resting readings never trigger it

  // The shake runs from 1013 to 1213. The slow reader stores a reading at 1050, the fast one
  // samples at 1075, a later step of the pattern, and the two differ by at least 0.5 on each axis.
  clock.advanceBy(13);  // the shake starts out of step with both readers
  source->shake();
  EXPECT_TRUE(source->shaking());
  clock.advanceBy(199);
  EXPECT_TRUE(source->shaking());
  EXPECT_GE(shakes, 1);

  clock.advanceBy(1);
  EXPECT_FALSE(source->shaking());
  EXPECT_EQ(source->current(), ScriptedAccelerometer::kFlat);
}

TEST(ScriptedAccelerometerTest, ShakePlaysTheStepsOnTheClock) {
  Scheduler clock;
  ScriptedAccelerometer s(clock);
  s.setReading(0.1, 0.1, 0.9);
  clock.advanceBy(5);
  s.shake();
  for (std::size_t i = 0; i < ShakePattern::kReadings.size(); ++i) {
    EXPECT_EQ(s.current(), ShakePattern::kReadings[i]) << i;
    // Stops one microsecond short of the 25 ms step; the advance by 1 below then lands exactly on
    // the change. Steps count from the shake call at 5 ms, not from the clock's zero.
    clock.advanceBy(24.999);
    EXPECT_EQ(s.current(), ShakePattern::kReadings[i]) << i;
    clock.advanceTo(clock.now() + 1);
  }
  // Playback gives way to the reading set before the shake, not to kFlat.
  EXPECT_EQ(s.current(), (AccelerometerReading{0.1, 0.1, 0.9}));
}

TEST(KeyAccelerometerTest, ArrowsTiltAndTheShakeKeyShakes) {
  Scheduler clock;
  KeyAccelerometer k(clock);
  EXPECT_TRUE(k.isSupported());
  EXPECT_EQ(k.current(), ScriptedAccelerometer::kFlat);

  k.setTilt(KeyAccelerometer::Tilt::Right, true);
  EXPECT_DOUBLE_EQ(k.current().x, KeyAccelerometer::kTiltG);
  // Z is what keeps the vector at length 1: 0.5 squared is 0.25, leaving the root of 0.75. With
  // two axes tilted, as below, it is the root of 0.5.
  EXPECT_DOUBLE_EQ(k.current().z, std::sqrt(1 - 0.25));
  k.setTilt(KeyAccelerometer::Tilt::Left, true);  // opposite keys cancel
  EXPECT_DOUBLE_EQ(k.current().x, 0);
  // Left is still held, so letting go of Right tips x to -0.5 instead of back to level.
  k.setTilt(KeyAccelerometer::Tilt::Right, false);
  k.setTilt(KeyAccelerometer::Tilt::Down, true);
  EXPECT_EQ(k.current(), (AccelerometerReading{-0.5, -0.5, std::sqrt(0.5)}));
  k.setTilt(KeyAccelerometer::Tilt::Left, false);
  k.setTilt(KeyAccelerometer::Tilt::Down, false);
  EXPECT_EQ(k.current(), ScriptedAccelerometer::kFlat);

  k.shake();
  EXPECT_EQ(k.current(), ShakePattern::kReadings[0]);
  clock.advanceBy(200);
  EXPECT_EQ(k.current(), ScriptedAccelerometer::kFlat);
}

}  // namespace
}  // namespace tarvels::platform
