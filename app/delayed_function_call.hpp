#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace tarvels::app {

// Calls a function once, delayInMilliseconds after it is started. It is not a
// tween-engine call, so leaving a weapon screen (which kills every tween and
// delayed call) does not stop it. The clock's pending call owns it, its
// function and whatever that captured until it has run, so the creator need
// not keep anything, and a clock torn down first frees it without a cycle.
// It cannot be cancelled.
class delayedFunctionCall {
 public:
  static void start(std::function<void()> whatFunctionToDelay, double delayInMilliseconds);
  // Calls started and not yet run (tests).
  static std::size_t pendingCount();

  delayedFunctionCall(const delayedFunctionCall&) = delete;
  delayedFunctionCall& operator=(const delayedFunctionCall&) = delete;
  ~delayedFunctionCall();

 private:
  explicit delayedFunctionCall(std::function<void()> fn);
  void callDelayedFunction();

  std::function<void()> delayedFunction;
  bool done_ = false;
};

}  // namespace tarvels::app
