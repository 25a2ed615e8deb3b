/*
 * Keeps the state that decides when a backend's find() and write() run. Each flag changes only
 * after its device step has succeeded, so a failed step can be tried again.
 */
#include "torch.hpp"

namespace tarvels::platform {

bool Torch::fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

bool Torch::succeed() {
  lastError_.clear();
  return true;
}

bool Torch::init() { return initOnce(); }

bool Torch::initOnce() {
  if (initialized_) {
    succeed();
    return hasTorch_;
  }
  bool found = false;
  std::string error;
  if (!find(found, error)) return fail(error.empty() ? "torch lookup failed" : error);
  initialized_ = true;
  hasTorch_ = found;
  succeed();
  return hasTorch_;
}

bool Torch::acquire() {
  if (!initialized_) {
    // The return value is no use here: it is also false when the lookup worked but found no torch,
    // and acquiring then succeeds.
    initOnce();
    if (!initialized_) return false;
  }
  acquired_ = true;
  return succeed();
}

bool Torch::release() {
  if (!acquired_) return succeed();
  if (lit_) {
    std::string error;
    // On failure the torch stays acquired and lit, so a second release() tries the write again.
    if (!write(false, error)) return fail(error);
    lit_ = false;
  }
  acquired_ = false;
  return succeed();
}

bool Torch::setTorch(bool on) {
  if (!acquired_) return fail("torch not acquired");
  if (!hasTorch_) return on ? fail("no torch") : succeed();
  if (lit_ == on) return succeed();
  std::string error;
  if (!write(on, error)) return fail(error);
  lit_ = on;
  return succeed();
}

}  // namespace tarvels::platform
