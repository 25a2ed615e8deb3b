/*
 * Detects sudden movement by comparing two accelerometers that read one source at separately set
 * intervals. The main one fills the current values and then calls the owner's handler; the second
 * fills the last values that the current ones are measured against. Create the pair first, then
 * switch between armed and idle rates; each switch forgets the old readings.
 */
#include "accelerometer_pair.hpp"

#include <cmath>

namespace tarvels::weapons {
namespace {
double orZero(const std::optional<double>& v) { return v.value_or(0); }
// No current reading means no difference, while a missing last reading counts as 0: a first value
// of 1.3 against a limit of 1.2 differs.
bool differs(const std::optional<double>& now, const std::optional<double>& last, double by) {
  return now && std::abs(*now - orZero(last)) > by;
}
}  // namespace

// The listeners capture this, so they must go before the pair does.
AccelerometerPair::~AccelerometerPair() { removeListeners(); }

void AccelerometerPair::create(platform::Scheduler& clock,
                               std::shared_ptr<const platform::AccelerometerSource> src,
                               std::function<void()> onMainReading) {
  if (!src || !src->isSupported()) return;
  onMain_ = std::move(onMainReading);
  main_ = std::make_shared<platform::Accelerometer>(clock, src);
  second_ = std::make_shared<platform::Accelerometer>(clock, src);
  using platform::AccelerometerEvent;
  scope_.listen<AccelerometerEvent>(main_, AccelerometerEvent::UPDATE, "fl_LoadWithAccelerometer",
                                    [this](AccelerometerEvent& e) { fl_LoadWithAccelerometer(e); });
  scope_.listen<AccelerometerEvent>(second_, AccelerometerEvent::UPDATE, "fl_GetConstantsFromAccelerometer",
                                    [this](AccelerometerEvent& e) { fl_GetConstantsFromAccelerometer(e); });
  idle();
}

void AccelerometerPair::setIntervals(std::int64_t mainMs, std::int64_t secondMs) {
  // Cleared even when there are no accelerometers, so values from before the switch can't pass for
  // a shake after it.
  clearReadings();
  if (!exists()) return;
  accelUpdateInterval = mainMs;
  accelUpdateInterval2 = secondMs;
  main_->setRequestedUpdateInterval(mainMs);
  second_->setRequestedUpdateInterval(secondMs);
}

void AccelerometerPair::arm() { setIntervals(kMainArmedMs, kSecondArmedMs); }
void AccelerometerPair::idle() { setIntervals(kIdleMs, kIdleMs); }

void AccelerometerPair::clearReadings() {
  currentXAcceleration.reset();
  currentYAcceleration.reset();
  currentZAcceleration.reset();
  lastXAcceleration.reset();
  lastYAcceleration.reset();
  lastZAcceleration.reset();
}

void AccelerometerPair::removeListeners() {
  scope_.clear();
  main_.reset();
  second_.reset();
  // This may run from inside the handler itself, which is why the handler is called through a
  // copy.
  onMain_ = nullptr;
}

// All three axes must differ by more than 0.3: changes of 0.5, 0.5 and 0.2 are no shake.
bool AccelerometerPair::shaken() const {
  return differs(currentXAcceleration, lastXAcceleration, 0.3) &&
         differs(currentYAcceleration, lastYAcceleration, 0.3) &&
         differs(currentZAcceleration, lastZAcceleration, 0.3);
}

bool AccelerometerPair::jolted() const {
  return differs(currentZAcceleration, lastZAcceleration, 1.2);
}

void AccelerometerPair::fl_LoadWithAccelerometer(const platform::AccelerometerEvent& e) {
  // Stored before the handler runs, so shaken() and jolted() called from it judge this reading.
  currentXAcceleration = e.accelerationX;
  currentYAcceleration = e.accelerationY;
  currentZAcceleration = e.accelerationZ;
  if (onMain_) {
    auto fn = onMain_;  // the handler may clean the pair up
    fn();
  }
}

void AccelerometerPair::fl_GetConstantsFromAccelerometer(const platform::AccelerometerEvent& e) {
  lastXAcceleration = e.accelerationX;
  lastYAcceleration = e.accelerationY;
  lastZAcceleration = e.accelerationZ;
}

}  // namespace tarvels::weapons
