#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/record_window.hpp"
#include "torch.hpp"

namespace tarvels::platform {

// The torch of tests: behaves like a real one (same rules), records every call
// with the virtual time and its outcome, and fails any kind of call on demand
// with a given message.
class RecordingTorch : public Torch {
 public:
  enum class Call { Init, Acquire, Release, SetTorch };
  struct Entry {
    Call call;
    Micros time;
    bool on = false;  // setTorch only
    bool ok = false;
    std::string error;
  };

  explicit RecordingTorch(const Scheduler& clock, bool hasTorch = true)
      : clock_(clock), present_(hasTorch) {}

  bool init() override;
  bool acquire() override;
  bool release() override;
  bool setTorch(bool on) override;

  // What the next lookup finds.
  void setHasTorch(bool has) { present_ = has; }
  // Every later call of that kind fails with the message, until cleared.
  void setFailure(Call call, std::string message) { failures_[call] = std::move(message); }
  void clearFailure(Call call) { failures_.erase(call); }
  void clearFailures() { failures_.clear(); }

  // The latest calls (see RecordWindow); recorded() counts them all.
  const std::vector<Entry>& entries() const { return log_.entries(); }
  std::size_t recorded() const { return log_.recorded(); }
  void setWindow(std::size_t entries) { log_.setLimit(entries); }
  std::vector<Entry> entriesOf(Call call) const;
  void clear() { log_.clear(); }

 protected:
  bool find(bool& found, std::string&) override {
    found = present_;
    return true;
  }
  bool write(bool, std::string&) override { return true; }

 private:
  template <typename Fn>
  bool record(Call call, bool on, Fn&& run);

  const Scheduler& clock_;
  bool present_;
  std::map<Call, std::string> failures_;
  RecordWindow<Entry> log_;
};

}  // namespace tarvels::platform
