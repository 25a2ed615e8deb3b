/*
 * Keeps one flag per tilt key; setTilt() changes a flag and recomputes the whole resting reading,
 * which current() returns unless a shake is playing.
 */
#include "key_accelerometer.hpp"

#include <algorithm>
#include <cmath>

namespace tarvels::platform {

KeyAccelerometer::KeyAccelerometer(const Scheduler& clock) : script_(clock) {}

void KeyAccelerometer::setTilt(Tilt key, bool held) {
  switch (key) {
    case Tilt::Left: left_ = held; break;
    case Tilt::Right: right_ = held; break;
    case Tilt::Up: up_ = held; break;
    case Tilt::Down: down_ = held; break;
  }
  update();
}

void KeyAccelerometer::update() {
  // Opposite keys held together cancel out.
  double x = kTiltG * ((right_ ? 1 : 0) - (left_ ? 1 : 0));
  double y = kTiltG * ((up_ ? 1 : 0) - (down_ ? 1 : 0));
  // One arrow gives sqrt(1 - 0.25), about 0.866; two perpendicular ones give about 0.707.
  double z = std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
  script_.setReading(x, y, z);
}

}  // namespace tarvels::platform
