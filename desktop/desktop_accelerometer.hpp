#pragma once
#include <memory>
#include <optional>

#include "platform/sensors/key_accelerometer.hpp"

namespace tarvels::desktop {

// The desktop's accelerometer: the machine's own sensor where SDL found one,
// else the arrow keys and the shake key. The services bundle takes it before
// its clock exists, so the keys' part (which plays shakes on the clock) is
// made by bind(); until then it reads flat.
class DesktopAccelerometer : public platform::AccelerometerSource {
 public:
  explicit DesktopAccelerometer(bool supported) : supported_(supported) {}

  void bind(const platform::Scheduler& clock) { keys_ = std::make_unique<platform::KeyAccelerometer>(clock); }

  bool isSupported() const override { return supported_; }
  platform::AccelerometerReading current() const override {
    if (sensor_) return *sensor_;
    if (keys_) return keys_->current();
    return platform::ScriptedAccelerometer::kFlat;
  }

  void setTilt(platform::KeyAccelerometer::Tilt t, bool held) {
    if (keys_) keys_->setTilt(t, held);
  }
  void shake() {
    if (keys_) keys_->shake();
  }
  // The sensor's latest reading in g.
  void setSensorReading(platform::AccelerometerReading r) { sensor_ = r; }

 private:
  bool supported_;
  std::unique_ptr<platform::KeyAccelerometer> keys_;
  std::optional<platform::AccelerometerReading> sensor_;
};

}  // namespace tarvels::desktop
