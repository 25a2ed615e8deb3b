#include "timer.hpp"

#include <algorithm>

namespace tarvels::platform {

Timer::Timer(Scheduler& clock, double delayMs, int repeatCount)
    : clock_(clock), delayMs_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() { clock_.cancel(call_); }

void Timer::arm(Micros from) {
  // A delay under a microsecond would never let time move on.
  due_ = from + std::max<Micros>(1, millisToMicros(delayMs_));
  call_ = clock_.callAt(due_, [this] { fire(); });
}

void Timer::start() {
  if (running_) return;
  running_ = true;
  arm(clock_.now());
}

void Timer::stop() {
  running_ = false;
  clock_.cancel(call_);
}

void Timer::reset() {
  stop();
  count_ = 0;
}

void Timer::setDelay(double ms) {
  delayMs_ = ms;
  if (running_) {
    clock_.cancel(call_);
    arm(clock_.now());
  }
}

void Timer::fire() {
  ++count_;
  bool last = repeatCount_ > 0 && count_ >= repeatCount_;
  if (last) {
    running_ = false;
  } else {
    arm(due_);
  }
  // Keep this alive if a listener drops its owner's last reference.
  auto self = weak_from_this().lock();
  TimerEvent tick(TimerEvent::TIMER);
  dispatchEvent(tick);
  if (last) {
    TimerEvent done(TimerEvent::TIMER_COMPLETE);
    dispatchEvent(done);
  }
}

}  // namespace tarvels::platform
