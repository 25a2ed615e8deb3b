#pragma once
#include <cstdint>

#include "clock.hpp"
#include "event.hpp"

namespace tarvels::platform {

struct TimerEvent : Event {
  static constexpr const char* TIMER = "timer";
  static constexpr const char* TIMER_COMPLETE = "timerComplete";
  using Event::Event;
};

// A repeating timer on the virtual clock: it fires at exact multiples of its
// delay from its start, also several times between two frames. repeatCount 0
// repeats forever. Destroying it cancels it, so it dies with its owner.
class Timer : public EventDispatcher {
 public:
  Timer(Scheduler& clock, double delayMs, int repeatCount = 0);
  ~Timer() override;

  void start();  // no-op while running
  void stop();
  void reset();  // stop and zero the count

  double delay() const { return delayMs_; }
  // Changing the delay of a running timer restarts its count from now.
  void setDelay(double ms);
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int n) { repeatCount_ = n; }
  int currentCount() const { return count_; }
  bool running() const { return running_; }

 private:
  void arm(Micros from);
  void fire();

  Scheduler& clock_;
  double delayMs_;
  int repeatCount_;
  int count_ = 0;
  bool running_ = false;
  Micros due_ = 0;
  Scheduler::CallId call_ = 0;
};

}  // namespace tarvels::platform
