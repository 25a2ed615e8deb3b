#pragma once
#include <string>
#include <vector>

#include "device_services.hpp"
#include "platform/base/record_window.hpp"

namespace tarvels::platform {

// The host of tests and the headless runner: does nothing, records every
// request with the virtual time it came at (the latest ones: a bounded window).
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

  // The latest requests (see RecordWindow); recorded() counts them all.
  const std::vector<Entry>& entries() const { return log_.entries(); }
  std::size_t recorded() const { return log_.recorded(); }
  void setWindow(std::size_t entries) { log_.setLimit(entries); }
  std::vector<Entry> entriesOf(Kind kind) const;
  std::vector<std::string> linksOpened() const;
  // Whether quit() was asked for since the last clear, kept or not.
  bool quitRequested() const { return quit_; }
  void clear() {
    log_.clear();
    quit_ = false;
  }

 private:
  void add(Kind kind, std::string text = {}, bool flag = false, double number = 0);

  const Scheduler& clock_;
  RecordWindow<Entry> log_;
  bool quit_ = false;
};

}  // namespace tarvels::platform
