#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/base/clock.hpp"
#include "platform/core/display.hpp"
#include "platform/device/recording_torch.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "platform/store/settings_store.hpp"

namespace tarvels::desktop {

// The headless run's output: one line per observable event, "<ms> <kind> <details>",
// ms being whole virtual milliseconds.
//
// The platform has no observers for these, so the printer compares each source
// with what it saw at the last poll (the runner polls every tick and after every
// input step): sounds and torch calls from the recording backends' entries,
// screens from the document's frame, store writes from a copy of its values. A
// log line first polls the rest, so lines keep the order the app caused them in.
// Store writes are thus seen per poll: a key written twice between two polls
// shows its last value, and a flush shows when the store went from holding
// unflushed writes to none.
class EventPrinter {
 public:
  explicit EventPrinter(std::ostream& out) : out_(out) {}

  void setClock(const platform::Scheduler* clock) { clock_ = clock; }
  void watchSounds(const platform::RecorderBackend* sounds) { sounds_ = sounds; }
  void watchTorch(const platform::RecordingTorch* torch) { torch_ = torch; }
  // The clip whose frame labels are screens, and the store; either may be null for a while.
  void watchScreens(std::function<const platform::MovieClip*()> screens) { screens_ = std::move(screens); }
  // Writes and flushes are printed as they happen, through the store's observer.
  void watchStore(std::function<platform::SettingsStore*()> store) { store_ = std::move(store); }
  ~EventPrinter();

  void poll();
  // A line from the log sink (already escaped by trace()).
  void log(std::string_view line);
  // A line of the link ("connect", "receive", ...), its details escaped here.
  void link(std::string_view kind, std::string_view details);

  // The text of a stored value in a store line: 5, 2.0, true, "text".
  static std::string formatValue(const platform::StoreValue& v);

 private:
  void print(std::int64_t ms, std::string_view kind, std::string_view details);
  std::int64_t nowMs() const { return clock_ ? clock_->millis() : 0; }
  void pollSounds();
  void pollTorch();
  void pollScreens();
  void pollStore();

  std::ostream& out_;
  const platform::Scheduler* clock_ = nullptr;
  const platform::RecorderBackend* sounds_ = nullptr;
  const platform::RecordingTorch* torch_ = nullptr;
  std::function<const platform::MovieClip*()> screens_;
  std::function<platform::SettingsStore*()> store_;
  std::size_t soundsSeen_ = 0, torchSeen_ = 0;
  const platform::MovieClip* screenClip_ = nullptr;
  int screenFrame_ = 0;
  platform::SettingsStore* storeSeen_ = nullptr;
  // Cleared when the printer goes, so a store that outlives it prints nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool polling_ = false;
};

}  // namespace tarvels::desktop
