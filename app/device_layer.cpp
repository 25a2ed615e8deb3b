/*
 * Carries the shell's device requests to the platform's device services and torch, and hands the
 * platform's events back as notices. The constructor attaches the event listeners once; each looks
 * up its receiver in notices_ when an event arrives, so subscribe can swap receivers without
 * touching the listeners. Torch calls that fail become exceptions, while openLink returns its
 * result as a bool.
 */
#include "device_layer.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/device/device_services.hpp"
#include "platform/device/torch.hpp"

namespace tarvels::app {

bool isOpenableLink(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Refuses control characters, the space (0x20) and DEL (0x7f). The unsigned cast matters: bytes
  // from 0x80 up could otherwise be negative and pass for control characters.
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

namespace {
constexpr const char* kOwner = "app";

platform::Orientation toPlatform(Orientation o) {
  switch (o) {
    case Orientation::RotatedRight: return platform::Orientation::RotatedRight;
    case Orientation::RotatedLeft: return platform::Orientation::RotatedLeft;
    case Orientation::UpsideDown: return platform::Orientation::UpsideDown;
    case Orientation::Default: break;
  }
  // Default leaves the switch by its break and shares this return with values outside the
  // enumerators.
  return platform::Orientation::Default;
}

// A torch call that failed, as the camera extension reports it.
void check(bool ok, const platform::Torch& t) {
  if (!ok) throw std::runtime_error(t.lastError().empty() ? "torch call failed" : t.lastError());
}
}  // namespace

PlatformDevice::PlatformDevice(platform::DeviceServices& device, platform::Torch& torch)
    : device_(device), torch_(torch) {
  using platform::DeviceEvents::ACTIVATE;
  using platform::DeviceEvents::DEACTIVATE;
  using platform::DeviceEvents::SOFT_KEYBOARD_DEACTIVATE;
  using platform::OrientationEvent;
  scope_.listen(device_, ACTIVATE, kOwner, [this] {
    // Calling an empty std::function throws, so a notice without a receiver is dropped here.
    if (notices_.activated) notices_.activated();
  });
  scope_.listen(device_, DEACTIVATE, kOwner, [this] {
    if (notices_.deactivated) notices_.deactivated();
  });
  scope_.listen(device_, OrientationEvent::ORIENTATION_CHANGING, kOwner, [this](platform::Event& e) {
    if (notices_.orientationChanging) notices_.orientationChanging(e);
  });
  scope_.listen(device_, OrientationEvent::ORIENTATION_CHANGE, kOwner, [this](platform::Event& e) {
    if (notices_.orientationChange) notices_.orientationChange(e);
  });
  scope_.listen(device_, SOFT_KEYBOARD_DEACTIVATE, kOwner, [this] {
    if (notices_.softKeyboardClosed) notices_.softKeyboardClosed();
  });
}

PlatformDevice::~PlatformDevice() = default;

void PlatformDevice::setOrientation(Orientation o) { device_.setOrientation(toPlatform(o)); }
void PlatformDevice::setAutoOrients(bool on) { device_.setAutoOrients(on); }
void PlatformDevice::keepAwake(bool on) { device_.setKeepAwake(on); }
void PlatformDevice::requestSoftKeyboard() { device_.requestSoftKeyboard(); }
void PlatformDevice::setAllowedLinks(std::vector<std::string> links) { device_.setAllowedLinks(std::move(links)); }
bool PlatformDevice::openLink(const std::string& url) { return device_.openLink(url); }
void PlatformDevice::quit() { device_.quit(); }
void PlatformDevice::subscribe(DeviceNotices notices) { notices_ = std::move(notices); }

bool PlatformDevice::cameraInit() {
  // False with no error text means that no torch was found and is returned as such; false with an
  // error text is a failure and throws.
  bool found = torch_.init();
  if (!found && !torch_.lastError().empty()) throw std::runtime_error(torch_.lastError());
  return found;
}

void PlatformDevice::cameraAcquire() { check(torch_.acquire(), torch_); }
void PlatformDevice::cameraRelease() { check(torch_.release(), torch_); }
void PlatformDevice::setTorch(bool lit) { check(torch_.setTorch(lit), torch_); }

}  // namespace tarvels::app
