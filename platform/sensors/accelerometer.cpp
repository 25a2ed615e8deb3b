#include "accelerometer.hpp"

#include <limits>
#include <stdexcept>
#include <string>

namespace tarvels::platform {

Accelerometer::Accelerometer(Scheduler& clock, std::shared_ptr<const AccelerometerSource> source)
    : clock_(clock), source_(std::move(source)) {
  arm(clock_.now());
}

Accelerometer::~Accelerometer() { clock_.cancel(call_); }

bool Accelerometer::isSupported() const { return source_ && source_->isSupported(); }

void Accelerometer::setRequestedUpdateInterval(std::int64_t ms) {
  if (ms < 1) {
    throw std::invalid_argument("accelerometer interval must be at least 1 ms, got " +
                                std::to_string(ms));
  }
  intervalMs_ = ms;
  clock_.cancel(call_);
  call_ = 0;
  arm(clock_.now());
}

void Accelerometer::arm(Micros from) {
  if (!isSupported()) return;
  // Idle readers ask for huge intervals; a due time past the end of the clock
  // simply never comes.
  constexpr Micros kMax = std::numeric_limits<Micros>::max();
  if (intervalMs_ > (kMax - from) / 1000) return;
  due_ = from + intervalMs_ * 1000;
  call_ = clock_.callAt(due_, [this] { deliver(); });
}

void Accelerometer::deliver() {
  call_ = 0;
  arm(due_);
  AccelerometerReading r = source_->current();
  AccelerometerEvent e;
  e.accelerationX = r.x;
  e.accelerationY = r.y;
  e.accelerationZ = r.z;
  e.timestamp = static_cast<double>(clock_.now()) / 1000.0;
  // Keep this alive if a listener drops its owner's last reference.
  auto self = weak_from_this().lock();
  dispatchEvent(e);
}

}  // namespace tarvels::platform
