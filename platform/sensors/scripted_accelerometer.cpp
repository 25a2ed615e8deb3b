/*
 * Works out the reading from the clock at the moment it is asked for, so a shake needs no
 * scheduled calls and ends by itself.
 */
#include "scripted_accelerometer.hpp"

namespace tarvels::platform {

std::optional<AccelerometerReading> ShakePattern::at(Micros since) {
  if (since < 0 || since >= kDuration) return std::nullopt;
  // At 60 ms, 60000 / 25000 gives index 2; the check above keeps the index within 0 to 7.
  return kReadings[static_cast<std::size_t>(since / kStep)];
}

ScriptedAccelerometer::ScriptedAccelerometer(const Scheduler& clock, bool supported)
    : clock_(clock), supported_(supported) {}

AccelerometerReading ScriptedAccelerometer::current() const {
  if (shakeStart_) {
    // shakeStart_ stays set after a shake; at() then gives none and the resting reading returns.
    if (auto r = ShakePattern::at(clock_.now() - *shakeStart_)) return *r;
  }
  return rest_;
}

void ScriptedAccelerometer::shake() { shakeStart_ = clock_.now(); }

bool ScriptedAccelerometer::shaking() const {
  return shakeStart_ && ShakePattern::at(clock_.now() - *shakeStart_).has_value();
}

}  // namespace tarvels::platform
