#include "event_printer.hpp"

#include <algorithm>

#include <charconv>

#include "platform/base/log.hpp"

namespace tarvels::desktop {

using platform::escapeForLog;

std::string EventPrinter::formatValue(const platform::StoreValue& v) {
  struct Visit {
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      char buf[40];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
      std::string s(buf, ec == std::errc() ? end : buf);
      // A whole number still reads as a number, not an integer.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    // Quoted, with the quotes inside escaped too, so a typed text cannot end its value early.
    std::string operator()(const std::string& t) const {
      std::string out = "\"";
      for (char c : escapeForLog(t)) {
        if (c == '"') out += '\\';
        out += c;
      }
      return out + "\"";
    }
  };
  return std::visit(Visit{}, v);
}

void EventPrinter::print(std::int64_t ms, std::string_view kind, std::string_view details) {
  out_ << ms << ' ' << kind << ' ' << details << '\n';
}

void EventPrinter::log(std::string_view line) {
  poll();
  // trace() has escaped the line already.
  print(nowMs(), "log", line);
}

void EventPrinter::link(std::string_view kind, std::string_view details) {
  poll();
  std::string line = platform::escapeForLog(kind);
  if (!details.empty()) line += " " + platform::escapeForLog(details);
  print(nowMs(), "link", line);
}

void EventPrinter::poll() {
  // A source may trace while it is being polled; that line must not poll again.
  if (polling_) return;
  polling_ = true;
  pollScreens();
  pollSounds();
  pollTorch();
  pollStore();
  polling_ = false;
}

namespace {
// Each entry of a recorder not read yet; `seen` counts entries since its last
// clear, so reading goes on across the recorder's dropping of old entries.
template <class Recorder, class Each>
void readNew(const Recorder& recorder, std::size_t& seen, Each each) {
  const auto& entries = recorder.entries();
  const std::size_t total = recorder.recorded(), first = total - entries.size();
  if (total < seen) seen = 0;  // cleared by its owner
  for (seen = std::max(seen, first); seen < total; ++seen) each(entries[seen - first]);
}
}  // namespace

void EventPrinter::pollSounds() {
  if (!sounds_) return;
  readNew(*sounds_, soundsSeen_, [&](const platform::RecorderBackend::Entry& e) {
    if (e.kind == platform::RecorderBackend::Entry::Kind::Start && !e.continuation)
      print(e.time / 1000, "sound", escapeForLog(e.name));
  });
}

void EventPrinter::pollTorch() {
  if (!torch_) return;
  using Call = platform::RecordingTorch::Call;
  readNew(*torch_, torchSeen_, [&](const platform::RecordingTorch::Entry& e) {
    std::string what;
    switch (e.call) {
      case Call::Init: return;  // a question, not a change of the torch
      case Call::Acquire: what = "acquire"; break;
      case Call::Release: what = "release"; break;
      case Call::SetTorch: what = e.on ? "on" : "off"; break;
    }
    if (!e.ok) what += " failed: " + escapeForLog(e.error);
    print(e.time / 1000, "torch", what);
  });
}

void EventPrinter::pollScreens() {
  const platform::MovieClip* clip = screens_ ? screens_() : nullptr;
  if (clip != screenClip_) {
    screenClip_ = clip;
    screenFrame_ = 0;
  }
  if (!clip || clip->currentFrame() == screenFrame_) return;
  screenFrame_ = clip->currentFrame();
  std::string label = clip->currentFrameLabel();
  if (!label.empty()) print(nowMs(), "screen", escapeForLog(label));
}

EventPrinter::~EventPrinter() { *alive_ = false; }

void EventPrinter::pollStore() {
  platform::SettingsStore* store = store_ ? store_() : nullptr;
  if (store == storeSeen_) return;
  // What a store holds when it is opened was written in an earlier run; from
  // now on every write and flush is printed as it happens.
  storeSeen_ = store;
  if (!store) return;
  std::weak_ptr<bool> alive = alive_;
  store->setObserver(
      {[this, alive](std::string_view key, const platform::StoreValue* v) {
         if (alive.expired()) return;
         print(nowMs(), "store", escapeForLog(key) + (v ? "=" + formatValue(*v) : std::string(" removed")));
       },
       [this, alive](bool ok) {
         if (alive.expired()) return;
         print(nowMs(), "store", ok ? "flush" : "flush failed");
       }});
}

}  // namespace tarvels::desktop
