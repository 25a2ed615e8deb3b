#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/event.hpp"
#include "platform/core/stage.hpp"

namespace tarvels::platform {

// The four fixed display orientations, relative to the device's default one.
enum class Orientation { Default, RotatedRight, RotatedLeft, UpsideDown };

// "default", "rotatedRight", "rotatedLeft", "upsideDown".
std::string_view orientationName(Orientation o);
std::optional<Orientation> orientationFromName(std::string_view name);

struct OrientationEvent : Event {
  // Before a change the device makes by itself; preventDefault cancels it.
  static constexpr const char* ORIENTATION_CHANGING = "orientationChanging";
  // After any change.
  static constexpr const char* ORIENTATION_CHANGE = "orientationChange";
  OrientationEvent(std::string t, Orientation before, Orientation after)
      : Event(std::move(t)), beforeOrientation(before), afterOrientation(after) {}
  Orientation beforeOrientation;
  Orientation afterOrientation;
};

namespace DeviceEvents {
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* SOFT_KEYBOARD_DEACTIVATE = "softKeyboardDeactivate";
}  // namespace DeviceEvents

// What the host does for the app. Every hook defaults to nothing, so a host
// implements only what it has.
class DeviceHost {
 public:
  virtual ~DeviceHost() = default;
  virtual void orientationChanged(Orientation) {}
  virtual void autoOrientsChanged(bool) {}
  virtual void keepAwakeRequested(bool) {}
  virtual void frameRateChanged(double) {}
  virtual void softKeyboardRequested() {}
  // The app put the soft keyboard away itself.
  virtual void softKeyboardDismissed() {}
  // Only links that passed the filter get here.
  virtual void openLink(const std::string&) {}
  virtual void quit() {}
};

// The device as the app sees it. Requests go to the host; the host's notices
// (activation, the device turning, the soft keyboard closing) come back as
// events on this dispatcher, and hardware keys as key events on the stage.
class DeviceServices : public EventDispatcher {
 public:
  DeviceServices(Scheduler& clock, Stage& stage, std::shared_ptr<DeviceHost> host,
                 std::vector<std::string> allowedLinks = {});

  // Hardware keys, from the host. Return false when a listener prevented the default.
  bool hardwareKeyDown(Key k) { return stage_.keyDown(k); }
  bool hardwareKeyUp(Key k) { return stage_.keyUp(k); }

  // Orientation. The app's own changes always apply; the host tells of the
  // device turning, which applies only while autoOrients is on and no
  // ORIENTATION_CHANGING listener prevents it.
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation o);
  bool autoOrients() const { return autoOrients_; }
  void setAutoOrients(bool on);
  void deviceTurned(Orientation o);

  bool keepAwake() const { return keepAwake_; }
  void setKeepAwake(bool on);

  double frameRate() const { return clock_.frameRate(); }
  // A rate that is not a positive finite number is logged and ignored (returns false).
  bool setFrameRate(double fps);

  void requestSoftKeyboard();
  bool softKeyboardOpen() const { return softKeyboardOpen_; }
  // From the host.
  void softKeyboardClosed();
  // The app puts it away (a screen left mid-edit): no closing notice follows.
  void dismissSoftKeyboard();

  // Only http:// and https:// links of the configured list are opened; any
  // other is refused and logged. Entries of the list that are not http(s) are
  // dropped (and logged) when configured.
  void setAllowedLinks(std::vector<std::string> links);
  const std::vector<std::string>& allowedLinks() const { return links_; }
  bool openLink(std::string_view url);

  void quit();

  // From the host: the app came to the foreground or went to the background.
  // Repeated notices of the same state are not passed on.
  bool active() const { return active_; }
  void activate();
  void deactivate();

 private:
  void applyOrientation(Orientation o);

  Scheduler& clock_;
  Stage& stage_;
  std::shared_ptr<DeviceHost> host_;
  std::vector<std::string> links_;
  Orientation orientation_ = Orientation::Default;
  bool autoOrients_ = true;
  bool keepAwake_ = false;
  bool softKeyboardOpen_ = false;
  bool active_ = true;
};

// True for http:// or https:// (scheme in any case) followed by a host.
bool isWebLink(std::string_view url);

}  // namespace tarvels::platform
