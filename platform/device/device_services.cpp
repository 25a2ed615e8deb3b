/*
 * Keeps the app's view of the device, passes its requests to the host and turns the host's notices
 * into events. State is changed before the host is called or an event is sent, so code that asks
 * back sees the new value. The host may be null; state and events then work the same, with nobody
 * to carry out the requests.
 */
#include "device_services.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/base/log.hpp"

namespace tarvels::platform {
namespace {

constexpr std::array<std::pair<Orientation, std::string_view>, 4> kOrientationNames = {{
    {Orientation::Default, "default"},
    {Orientation::RotatedRight, "rotatedRight"},
    {Orientation::RotatedLeft, "rotatedLeft"},
    {Orientation::UpsideDown, "upsideDown"},
}};

// The prefix must be given in lower case, as only s is lowered.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view orientationName(Orientation o) {
  for (const auto& [value, name] : kOrientationNames)
    if (value == o) return name;
  return "default";
}

std::optional<Orientation> orientationFromName(std::string_view name) {
  for (const auto& [value, n] : kOrientationNames)
    if (n == name) return value;
  return std::nullopt;
}

bool isWebLink(std::string_view url) {
  std::size_t rest;
  if (startsWithIgnoringCase(url, "https://")) {
    rest = 8;
  } else if (startsWithIgnoringCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // The size test comes first and keeps the index in range. An empty host is refused, whether the
  // text ends after the scheme or goes straight on to a slash.
  if (url.size() == rest || url[rest] == '/') return false;
  // Whitespace or control bytes could smuggle a second argument or command to
  // whatever opens the link.
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and be refused
    // as control bytes.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

DeviceServices::DeviceServices(Scheduler& clock, Stage& stage, std::shared_ptr<DeviceHost> host,
                               std::vector<std::string> allowedLinks)
    : clock_(clock), stage_(stage), host_(std::move(host)) {
  setAllowedLinks(std::move(allowedLinks));
}

void DeviceServices::applyOrientation(Orientation o) {
  Orientation before = orientation_;
  orientation_ = o;
  if (host_) host_->orientationChanged(o);
  OrientationEvent e(OrientationEvent::ORIENTATION_CHANGE, before, o);
  dispatchEvent(e);
}

void DeviceServices::setOrientation(Orientation o) {
  if (o != orientation_) applyOrientation(o);
}

void DeviceServices::setAutoOrients(bool on) {
  if (on == autoOrients_) return;
  autoOrients_ = on;
  if (host_) host_->autoOrientsChanged(on);
}

// A turn that is ignored or prevented is not remembered: switching autoOrients back on changes
// nothing until the host reports a turn again.
void DeviceServices::deviceTurned(Orientation o) {
  if (!autoOrients_ || o == orientation_) return;
  OrientationEvent e(OrientationEvent::ORIENTATION_CHANGING, orientation_, o);
  if (!dispatchEvent(e)) return;
  applyOrientation(o);
}

// Repeated requests are passed on too, unlike those of setAutoOrients.
void DeviceServices::setKeepAwake(bool on) {
  keepAwake_ = on;
  if (host_) host_->keepAwakeRequested(on);
}

bool DeviceServices::setFrameRate(double fps) {
  // NaN needs the isfinite test, since it compares false with 0.
  if (!std::isfinite(fps) || fps <= 0) {
    trace("frame rate refused: " + std::to_string(fps));
    return false;
  }
  clock_.setFrameRate(fps);
  if (host_) host_->frameRateChanged(fps);
  return true;
}

void DeviceServices::requestSoftKeyboard() {
  softKeyboardOpen_ = true;
  if (host_) host_->softKeyboardRequested();
}

void DeviceServices::dismissSoftKeyboard() {
  if (!softKeyboardOpen_) return;
  softKeyboardOpen_ = false;
  if (host_) host_->softKeyboardDismissed();
}

void DeviceServices::softKeyboardClosed() {
  softKeyboardOpen_ = false;
  Event e(DeviceEvents::SOFT_KEYBOARD_DEACTIVATE);
  dispatchEvent(e);
}

// Replaces the whole list, keeping the order of the accepted entries.
void DeviceServices::setAllowedLinks(std::vector<std::string> links) {
  links_.clear();
  for (auto& link : links) {
    if (isWebLink(link)) {
      links_.push_back(std::move(link));
    } else {
      trace("link not configured, not a web link: " + link);
    }
  }
}

// The match is exact, so a link differing in letter case or a trailing slash is refused. True
// means the link passed both checks, even when there is no host to open it.
bool DeviceServices::openLink(std::string_view url) {
  if (!isWebLink(url)) {
    trace("link refused, not a web link: " + std::string(url));
    return false;
  }
  if (std::find(links_.begin(), links_.end(), url) == links_.end()) {
    trace("link refused, not configured: " + std::string(url));
    return false;
  }
  if (host_) host_->openLink(std::string(url));
  return true;
}

void DeviceServices::quit() {
  if (host_) host_->quit();
}

// The app starts out active, so an activation before any deactivation sends no event.
void DeviceServices::activate() {
  if (active_) return;
  active_ = true;
  Event e(DeviceEvents::ACTIVATE);
  dispatchEvent(e);
}

void DeviceServices::deactivate() {
  if (!active_) return;
  active_ = false;
  Event e(DeviceEvents::DEACTIVATE);
  dispatchEvent(e);
}

}  // namespace tarvels::platform
