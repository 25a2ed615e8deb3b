#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/event.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::platform {
class DeviceServices;
class Torch;
}  // namespace tarvels::platform

// What the shell needs of the device: the four fixed orientations, keeping
// awake, links, quitting, the soft keyboard, the device's notices and the
// camera extension behind the torch. Camera calls report failure by throwing
// std::exception, which the shell catches and logs.
namespace tarvels::app {

// The stored codes: 1 rotated right (the default), 2 rotated left, 3 upside down,
// 4 the device's default orientation.
enum class Orientation { RotatedRight = 1, RotatedLeft = 2, UpsideDown = 3, Default = 4 };

// The soft keyboard closed: dispatched on the document (not bubbling).
inline constexpr const char* kSoftKeyboardDeactivate = "softKeyboardDeactivate";

struct DeviceNotices {
  std::function<void()> activated;
  std::function<void()> deactivated;
  std::function<void(platform::Event&)> orientationChanging;  // preventDefault cancels it
  std::function<void(platform::Event&)> orientationChange;
  std::function<void()> softKeyboardClosed;
};

class DeviceLayer {
 public:
  virtual ~DeviceLayer() = default;
  virtual void setOrientation(Orientation o) = 0;
  virtual void setAutoOrients(bool on) = 0;
  virtual void keepAwake(bool on) = 0;
  virtual void requestSoftKeyboard() = 0;
  // The only links openLink opens (the configured ones).
  virtual void setAllowedLinks(std::vector<std::string> links) = 0;
  // Opens an http(s) link in the browser or the store; false when refused.
  virtual bool openLink(const std::string& url) = 0;
  virtual void quit() = 0;
  // Replaces the receivers of the device's notices (empty ones: none).
  virtual void subscribe(DeviceNotices notices) = 0;
  // Camera extension: initialise, acquire, and tell whether a torch exists.
  virtual bool cameraInit() = 0;
  virtual void cameraAcquire() = 0;
  virtual void cameraRelease() = 0;
  virtual void setTorch(bool lit) = 0;
};

// Only http and https links with a host and no blanks are opened.
bool isOpenableLink(std::string_view url);

// The device layer on the platform's device services and torch.
class PlatformDevice : public DeviceLayer {
 public:
  PlatformDevice(platform::DeviceServices& device, platform::Torch& torch);
  ~PlatformDevice() override;
  PlatformDevice(const PlatformDevice&) = delete;
  PlatformDevice& operator=(const PlatformDevice&) = delete;

  void setOrientation(Orientation o) override;
  void setAutoOrients(bool on) override;
  void keepAwake(bool on) override;
  void requestSoftKeyboard() override;
  void setAllowedLinks(std::vector<std::string> links) override;
  bool openLink(const std::string& url) override;
  void quit() override;
  void subscribe(DeviceNotices notices) override;
  bool cameraInit() override;
  void cameraAcquire() override;
  void cameraRelease() override;
  void setTorch(bool lit) override;

 private:
  platform::DeviceServices& device_;
  platform::Torch& torch_;
  DeviceNotices notices_;
  platform::OwnerScope scope_{this};
};

}  // namespace tarvels::app
