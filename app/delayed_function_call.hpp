#pragma once
#include <functional>
#include <memory>

namespace tarvels::platform {
class Scheduler;
}

namespace tarvels::app {

// Calls a function once, delayInMilliseconds after it is started on the given
// clock (its app's). It is not a tween-engine call, so leaving a weapon screen
// (which kills every tween and delayed call) does not stop it. The clock's
// pending call owns it, its function and whatever that captured until it has
// run, so the creator need not keep anything, and a clock torn down first
// frees it without a cycle. It cannot be cancelled.
class delayedFunctionCall {
 public:
  static void start(platform::Scheduler& clock, std::function<void()> whatFunctionToDelay,
                    double delayInMilliseconds);

  delayedFunctionCall(const delayedFunctionCall&) = delete;
  delayedFunctionCall& operator=(const delayedFunctionCall&) = delete;

 private:
  explicit delayedFunctionCall(std::function<void()> fn);
  void callDelayedFunction();

  std::function<void()> delayedFunction;
  bool done_ = false;
};

}  // namespace tarvels::app
