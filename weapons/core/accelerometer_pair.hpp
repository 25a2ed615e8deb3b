#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/sensors/accelerometer.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::weapons {

// Two readers: the main one delivers the readings that are tested, the second
// only refreshes the "last" reading. Idle at 100000 ms, armed at 25 and 50 ms.
class AccelerometerPair {
 public:
  static constexpr std::int64_t kIdleMs = 100000, kMainArmedMs = 25, kSecondArmedMs = 50;

  AccelerometerPair() = default;
  AccelerometerPair(const AccelerometerPair&) = delete;
  AccelerometerPair& operator=(const AccelerometerPair&) = delete;
  ~AccelerometerPair();

  // Creates the readers only when there is a supported source; onMainReading
  // runs after each main reading is stored.
  void create(platform::Scheduler& clock, std::shared_ptr<const platform::AccelerometerSource> source,
              std::function<void()> onMainReading);
  bool exists() const { return main_ != nullptr; }

  void arm();
  void idle();
  void clearReadings();
  // Cleanup: removes both listeners and drops the readers.
  void removeListeners();

  // A shake: the main reading differs from the last one by more than 0.3 on each axis.
  bool shaken() const;
  // A jolt: z differs from the last z by more than 1.2.
  bool jolted() const;

  std::int64_t accelUpdateInterval = kIdleMs, accelUpdateInterval2 = kIdleMs;
  std::optional<double> currentXAcceleration, currentYAcceleration, currentZAcceleration;
  std::optional<double> lastXAcceleration, lastYAcceleration, lastZAcceleration;

  void fl_LoadWithAccelerometer(const platform::AccelerometerEvent& e);
  void fl_GetConstantsFromAccelerometer(const platform::AccelerometerEvent& e);

 private:
  void setIntervals(std::int64_t mainMs, std::int64_t secondMs);

  std::shared_ptr<platform::Accelerometer> main_, second_;
  std::function<void()> onMain_;
  platform::OwnerScope scope_{this};
};

}  // namespace tarvels::weapons
