/*
 * Translates desktop keys, window points and finger ids into what the app's device and stage
 * expect. keyActionFor and screenOrientation are plain lookups without state. TouchMapper
 * remembers which ids were pressed on the picture and lets only those move and release, while
 * FingerIds keeps each finger's touch id from press to release.
 */
#include "input_mapping.hpp"

#include <set>

#include "platform/device/hardware_keys.hpp"

namespace tarvels::desktop {

namespace {
// SDL marks keys that have no character by setting bit 30 on the scancode, so Right, scancode 79,
// becomes 0x4000004F.
constexpr std::int32_t fromScancode(std::int32_t scancode) { return scancode | (1 << 30); }
constexpr std::int32_t kBackspace = 0x08, kEscape = 0x1B, kReturn = 0x0D;
constexpr std::int32_t kKeypadEnter = fromScancode(88);
constexpr std::int32_t kRight = fromScancode(79), kLeft = fromScancode(80), kDown = fromScancode(81),
                       kUp = fromScancode(82);
}  // namespace

KeyAction keyActionFor(std::int32_t keycode, bool textInput) {
  using Kind = KeyAction::Kind;
  using Tilt = platform::KeyAccelerometer::Tilt;
  KeyAction a;
  // Must come before the hardware keys, or Backspace and Escape would act as BACK while the user
  // types.
  if (textInput) {
    if (keycode == kBackspace) return {Kind::TextBackspace};
    if (keycode == kReturn || keycode == kKeypadEnter || keycode == kEscape) return {Kind::TextDone};
  }
  if (auto k = platform::hardwareKeyForKeycode(keycode)) {
    a.kind = Kind::Hardware;
    a.key = *k;
    return a;
  }
  if (keycode == kShakeKeycode) return {Kind::Shake};
  a.kind = Kind::Tilt;
  switch (keycode) {
    case kLeft: a.tilt = Tilt::Left; return a;
    case kRight: a.tilt = Tilt::Right; return a;
    case kUp: a.tilt = Tilt::Up; return a;
    case kDown: a.tilt = Tilt::Down; return a;
    default: break;
  }
  // An unknown key drops the Tilt kind set above and gives a fresh action of kind None.
  return {};
}

render::Orientation screenOrientation(platform::Orientation o) {
  switch (o) {
    case platform::Orientation::RotatedRight: return render::Orientation::Default;
    case platform::Orientation::RotatedLeft: return render::Orientation::UpsideDown;
    case platform::Orientation::UpsideDown: return render::Orientation::RotatedRight;
    case platform::Orientation::Default: return render::Orientation::RotatedLeft;
  }
  return render::Orientation::Default;
}

// A second press of a held id is refused too, so the stage gets one press per release.
std::optional<platform::Point> TouchMapper::press(int id, platform::Point window) {
  if (pressed(id) || !mapping_.onPicture(window)) return std::nullopt;
  pressed_.insert(id);
  return mapping_.toStage(window);
}

std::optional<platform::Point> TouchMapper::move(int id, platform::Point window) const {
  if (!pressed(id)) return std::nullopt;
  return mapping_.toStage(window);
}

std::optional<platform::Point> TouchMapper::release(int id, platform::Point window) {
  // erase returns 0 for an id that was never pressed on the picture, so its release is not sent
  // either.
  if (!pressed_.erase(id)) return std::nullopt;
  return mapping_.toStage(window);
}

std::vector<int> TouchMapper::held() const {
  return {pressed_.begin(), pressed_.end()};
}

int FingerIds::press(std::int64_t finger) {
  if (auto id = find(finger)) return *id;
  std::set<int> used;
  // Collects the ids in use to find the lowest gap: with 2 and 4 held, a new finger gets 3.
  for (const auto& [f, id] : ids_) used.insert(id);
  int id = kMouse + 1;
  while (used.count(id)) ++id;
  ids_[finger] = id;
  return id;
}

std::optional<int> FingerIds::find(std::int64_t finger) const {
  auto it = ids_.find(finger);
  if (it == ids_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> FingerIds::release(std::int64_t finger) {
  auto id = find(finger);
  ids_.erase(finger);
  return id;
}

}  // namespace tarvels::desktop
