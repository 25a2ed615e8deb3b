#pragma once
#include <cstdint>
#include <memory>

#include "platform/base/clock.hpp"
#include "platform/base/event.hpp"

namespace tarvels::platform {

// One reading in units of g per axis.
struct AccelerometerReading {
  double x = 0, y = 0, z = 0;
  bool operator==(const AccelerometerReading&) const = default;
};

// The hardware behind every reader. Readers pull the latest reading when they
// are due, so a backend only has to keep its newest value; a backend fed from a
// host's poll (keys, an SDL sensor) just stores what it was given.
class AccelerometerSource {
 public:
  virtual ~AccelerometerSource() = default;
  virtual bool isSupported() const = 0;
  virtual AccelerometerReading current() const = 0;
};

struct AccelerometerEvent : Event {
  static constexpr const char* UPDATE = "update";
  AccelerometerEvent() : Event(UPDATE) {}
  double accelerationX = 0, accelerationY = 0, accelerationZ = 0;
  double timestamp = 0;  // virtual milliseconds at delivery
};

// A reader: delivers the source's latest reading as an "update" event every
// interval, counted from its creation or its last interval change. An
// unsupported source delivers nothing. Destroying the reader stops it.
class Accelerometer : public EventDispatcher {
 public:
  static constexpr std::int64_t kDefaultIntervalMs = 100;

  Accelerometer(Scheduler& clock, std::shared_ptr<const AccelerometerSource> source);
  ~Accelerometer() override;

  bool isSupported() const;
  std::int64_t requestedUpdateInterval() const { return intervalMs_; }
  // Restarts the count from now. Throws std::invalid_argument below 1 ms.
  void setRequestedUpdateInterval(std::int64_t ms);

 private:
  void arm(Micros from);
  void deliver();

  Scheduler& clock_;
  std::shared_ptr<const AccelerometerSource> source_;
  std::int64_t intervalMs_ = kDefaultIntervalMs;
  Micros due_ = 0;
  Scheduler::CallId call_ = 0;
};

}  // namespace tarvels::platform
