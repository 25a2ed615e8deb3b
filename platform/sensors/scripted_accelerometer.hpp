#pragma once
#include <array>
#include <optional>

#include "accelerometer.hpp"

namespace tarvels::platform {

// A shake: eight strong readings, 25 ms each (200 ms). Any two of them differ by
// at least 0.5 g on every axis, so a detector that compares two readings taken
// at different moments of the shake sees it whatever its intervals.
struct ShakePattern {
  static constexpr Micros kStep = 25'000;
  static constexpr std::array<AccelerometerReading, 8> kReadings = {{
      {1.75, -1.25, 0.25},
      {-1.75, 1.25, -0.25},
      {1.25, -0.75, 1.75},
      {-1.25, 0.75, -1.75},
      {0.75, -1.75, 1.25},
      {-0.75, 1.75, -1.25},
      {0.25, -0.25, 0.75},
      {-0.25, 0.25, -0.75},
  }};
  static constexpr Micros kDuration = kStep * static_cast<Micros>(kReadings.size());
  // The reading at `since` after the start, or none once the shake is over.
  static std::optional<AccelerometerReading> at(Micros since);
};

// The backend of tests and the headless runner: a reading that is set, and
// shakes played on the virtual clock. Constructed unsupported, it is a device
// without an accelerometer.
class ScriptedAccelerometer : public AccelerometerSource {
 public:
  static constexpr AccelerometerReading kFlat{0, 0, 1};  // face up on a table

  explicit ScriptedAccelerometer(const Scheduler& clock, bool supported = true);

  bool isSupported() const override { return supported_; }
  AccelerometerReading current() const override;

  void setSupported(bool s) { supported_ = s; }
  // The resting reading, shown whenever no shake is playing.
  void setReading(AccelerometerReading r) { rest_ = r; }
  void setReading(double x, double y, double z) { rest_ = {x, y, z}; }
  AccelerometerReading resting() const { return rest_; }
  // Plays the shake from now; a shake during a shake starts it again.
  void shake();
  bool shaking() const;

 private:
  const Scheduler& clock_;
  bool supported_;
  AccelerometerReading rest_ = kFlat;
  std::optional<Micros> shakeStart_;
};

}  // namespace tarvels::platform
