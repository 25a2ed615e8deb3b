/*
 * Turns each request into a time-stamped entry in one log, which the queries then filter. The quit
 * flag is kept beside the log, so it outlasts a quit entry that has left the window.
 */
#include "recording_device_host.hpp"

namespace tarvels::platform {

void RecordingDeviceHost::add(Kind kind, std::string text, bool flag, double number) {
  log_.push(Entry{kind, clock_.now(), std::move(text), flag, number});
}

void RecordingDeviceHost::orientationChanged(Orientation o) {
  add(Kind::Orientation, std::string(orientationName(o)));
}
void RecordingDeviceHost::autoOrientsChanged(bool on) { add(Kind::AutoOrients, {}, on); }
void RecordingDeviceHost::keepAwakeRequested(bool on) { add(Kind::KeepAwake, {}, on); }
// The false only fills the flag's place, so that fps reaches number.
void RecordingDeviceHost::frameRateChanged(double fps) { add(Kind::FrameRate, {}, false, fps); }
void RecordingDeviceHost::softKeyboardRequested() { add(Kind::SoftKeyboard); }
void RecordingDeviceHost::openLink(const std::string& url) { add(Kind::OpenLink, url); }
void RecordingDeviceHost::quit() {
  quit_ = true;
  add(Kind::Quit);
}

std::vector<RecordingDeviceHost::Entry> RecordingDeviceHost::entriesOf(Kind kind) const {
  return log_.where([kind](const Entry& e) { return e.kind == kind; });
}

// Reads the retained entries only: a link whose entry has left the window is missing here, though
// recorded() still counts it.
std::vector<std::string> RecordingDeviceHost::linksOpened() const {
  std::vector<std::string> out;
  for (const auto& e : entries())
    if (e.kind == Kind::OpenLink) out.push_back(e.text);
  return out;
}

}  // namespace tarvels::platform
