#pragma once
#include "scripted_accelerometer.hpp"

namespace tarvels::platform {

// The desktop's accelerometer: held arrow keys tilt the device (Right +x,
// Up +y, each by kTiltG), a shake key plays a shake. The host calls these from
// its event loop.
class KeyAccelerometer : public AccelerometerSource {
 public:
  enum class Tilt { Left, Right, Up, Down };
  // The sideways pull of one held arrow; z keeps the total near 1 g.
  static constexpr double kTiltG = 0.5;

  explicit KeyAccelerometer(const Scheduler& clock);

  bool isSupported() const override { return true; }
  AccelerometerReading current() const override { return script_.current(); }

  void setTilt(Tilt key, bool held);
  void shake() { script_.shake(); }

 private:
  void update();

  ScriptedAccelerometer script_;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace tarvels::platform
