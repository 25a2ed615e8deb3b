#pragma once
#include <string>
#include <vector>

#include "device_services.hpp"

namespace tarvels::platform {

// The host of tests and the headless runner: does nothing, records every
// request with the virtual time it came at.
class RecordingDeviceHost : public DeviceHost {
 public:
  enum class Kind { Orientation, AutoOrients, KeepAwake, FrameRate, SoftKeyboard, OpenLink, Quit };
  struct Entry {
    Kind kind;
    Micros time;
    std::string text;   // the orientation's name or the link
    bool flag = false;  // autoOrients, keep awake
    double number = 0;  // frame rate
  };

  explicit RecordingDeviceHost(const Scheduler& clock) : clock_(clock) {}

  void orientationChanged(Orientation o) override;
  void autoOrientsChanged(bool on) override;
  void keepAwakeRequested(bool on) override;
  void frameRateChanged(double fps) override;
  void softKeyboardRequested() override;
  void openLink(const std::string& url) override;
  void quit() override;

  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry> entriesOf(Kind kind) const;
  std::vector<std::string> linksOpened() const;
  void clear() { entries_.clear(); }

 private:
  void add(Kind kind, std::string text = {}, bool flag = false, double number = 0);

  const Scheduler& clock_;
  std::vector<Entry> entries_;
};

}  // namespace tarvels::platform
