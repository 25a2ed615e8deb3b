/*
 * Queues a function on a clock to run once: start hands the object's shared pointer to the pending
 * call, which keeps it alive until callDelayedFunction has run.
 */
#include "delayed_function_call.hpp"

#include <cmath>

#include "platform/base/clock.hpp"

namespace tarvels::app {

delayedFunctionCall::delayedFunctionCall(std::function<void()> fn) : delayedFunction(std::move(fn)) {}

void delayedFunctionCall::start(platform::Scheduler& clock, std::function<void()> whatFunctionToDelay,
                                double delayInMilliseconds) {
  // NaN, infinite and negative delays become 0, which makes the call due at the clock's present
  // time.
  if (!std::isfinite(delayInMilliseconds) || delayInMilliseconds < 0) delayInMilliseconds = 0;
  std::shared_ptr<delayedFunctionCall> call(new delayedFunctionCall(std::move(whatFunctionToDelay)));
  clock.callAt(clock.now() + platform::millisToMicros(delayInMilliseconds),
               [call] { call->callDelayedFunction(); });
}

void delayedFunctionCall::callDelayedFunction() {
  if (done_) return;
  // Set before fn runs, so a call made from within fn returns at once.
  done_ = true;
  auto fn = std::move(delayedFunction);
  delayedFunction = nullptr;
  if (fn) fn();
}

}  // namespace tarvels::app
