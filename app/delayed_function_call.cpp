#include "delayed_function_call.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"

namespace tarvels::app {
namespace {
std::size_t g_pending = 0;
}

delayedFunctionCall::delayedFunctionCall(std::function<void()> fn) : delayedFunction(std::move(fn)) {
  ++g_pending;
}

delayedFunctionCall::~delayedFunctionCall() {
  if (!done_) --g_pending;
}

void delayedFunctionCall::start(std::function<void()> whatFunctionToDelay, double delayInMilliseconds) {
  auto& clock = platform::Runtime::get().clock;
  if (!std::isfinite(delayInMilliseconds) || delayInMilliseconds < 0) delayInMilliseconds = 0;
  std::shared_ptr<delayedFunctionCall> call(new delayedFunctionCall(std::move(whatFunctionToDelay)));
  clock.callAt(clock.now() + platform::millisToMicros(delayInMilliseconds),
               [call] { call->callDelayedFunction(); });
}

std::size_t delayedFunctionCall::pendingCount() { return g_pending; }

void delayedFunctionCall::callDelayedFunction() {
  if (done_) return;
  done_ = true;
  --g_pending;
  auto fn = std::move(delayedFunction);
  delayedFunction = nullptr;
  if (fn) fn();
}

}  // namespace tarvels::app
