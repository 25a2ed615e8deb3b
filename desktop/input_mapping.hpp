#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <vector>

#include "platform/core/stage.hpp"
#include "platform/device/device_services.hpp"
#include "platform/sensors/key_accelerometer.hpp"
#include "render/screen_mapping.hpp"

// What the desktop's keys and pointers mean to the app. Pure (SDL keycodes as
// numbers), so it is tested without a display.
namespace tarvels::desktop {

// A key press on the desktop: a hardware key, an arrow tilting the device, the
// shake key, or the soft keyboard's editing keys while text input is on.
struct KeyAction {
  enum class Kind { None, Hardware, Tilt, Shake, TextBackspace, TextDone };
  Kind kind = Kind::None;
  platform::Key key = platform::Key::Other;
  platform::KeyAccelerometer::Tilt tilt = platform::KeyAccelerometer::Tilt::Left;
};

// F2: between MENU (F1) and SEARCH (F3), and unused by text editing.
inline constexpr std::int32_t kShakeKeycode = (1 << 30) | 59;

// Escape or Backspace = BACK, F1 = MENU, F3 = SEARCH, Home = HOME; the arrows
// tilt; F2 shakes. While the soft keyboard is open, Backspace edits the text and
// Return or Escape closes the keyboard (as a phone's BACK does) instead.
KeyAction keyActionFor(std::int32_t keycode, bool textInput);

// How the picture stands in the window for the device's orientation. The app is
// drawn landscape and asks for "rotated right" unless the user chooses another,
// so the landscape window plays a phone held turned right: rotatedRight is
// upright, rotatedLeft (the other landscape hold) a half turn, and the two
// portrait holds are the quarter turns the device makes from there (default a
// quarter anticlockwise, upside down a quarter clockwise).
render::Orientation screenOrientation(platform::Orientation o);

// From window pixels to stage units for the mouse and fingers. A press on the
// letterbox goes nowhere; a point that was pressed on the picture keeps being
// followed wherever it moves, so that a drag never loses its release.
class TouchMapper {
 public:
  explicit TouchMapper(render::ScreenMapping mapping = {}) : mapping_(mapping) {}
  void setMapping(const render::ScreenMapping& m) { mapping_ = m; }
  const render::ScreenMapping& mapping() const { return mapping_; }

  // Each returns the stage point to send, or nothing to send.
  std::optional<platform::Point> press(int id, platform::Point window);
  std::optional<platform::Point> move(int id, platform::Point window) const;
  std::optional<platform::Point> release(int id, platform::Point window);
  bool pressed(int id) const { return pressed_.count(id) != 0; }
  // The points held now (the window losing focus lifts them all).
  std::vector<int> held() const;

 private:
  render::ScreenMapping mapping_;
  std::set<int> pressed_;
};

// Touch ids for SDL's finger ids: the mouse is touch 1 (the primary point
// while it is down first); fingers take the lowest free id from 2.
class FingerIds {
 public:
  static constexpr int kMouse = 1;
  int press(std::int64_t finger);
  std::optional<int> find(std::int64_t finger) const;
  std::optional<int> release(std::int64_t finger);

 private:
  std::map<std::int64_t, int> ids_;
};

}  // namespace tarvels::desktop
