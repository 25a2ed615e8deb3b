/*
 * Wraps each torch call: a failure set for that kind takes the place of the real rules, otherwise
 * Torch runs them, and the outcome is logged either way.
 */
#include "recording_torch.hpp"

namespace tarvels::platform {

template <typename Fn>
bool RecordingTorch::record(Call call, bool on, Fn&& run) {
  bool ok;
  if (auto it = failures_.find(call); it != failures_.end()) {
    // The base method is skipped, so its state stays as it was: a failed release() leaves a lit
    // torch acquired and lit.
    ok = fail(it->second);
  } else {
    ok = run();
  }
  // init() answers whether there is a torch; only an error makes it a failure.
  bool succeeded = call == Call::Init ? lastError().empty() : ok;
  log_.push(Entry{call, clock_.now(), on, succeeded, lastError()});
  return ok;
}

bool RecordingTorch::init() {
  return record(Call::Init, false, [this] { return Torch::init(); });
}
bool RecordingTorch::acquire() {
  // Torch::acquire() initialises without the virtual init(), so no Init entry is logged and a
  // failure set for Init does not apply.
  return record(Call::Acquire, false, [this] { return Torch::acquire(); });
}
bool RecordingTorch::release() {
  return record(Call::Release, false, [this] { return Torch::release(); });
}
bool RecordingTorch::setTorch(bool on) {
  return record(Call::SetTorch, on, [this, on] { return Torch::setTorch(on); });
}

std::vector<RecordingTorch::Entry> RecordingTorch::entriesOf(Call call) const {
  return log_.where([call](const Entry& e) { return e.call == call; });
}

}  // namespace tarvels::platform
