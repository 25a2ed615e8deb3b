/*
 * Keeps two records on the virtual clock: voices_, used to decide which voices are busy, and log_,
 * the history that played() and entriesOf() read. start() computes a voice's end in advance and
 * the other calls compare the clock with it, so nothing is scheduled for a voice to run out.
 */
#include "recorder_backend.hpp"

#include <algorithm>

namespace tarvels::platform {

RecorderBackend::RecorderBackend(const Scheduler& clock, int voices)
    : clock_(clock), capacity_(std::max(0, voices)) {}

RecorderBackend::Voice* RecorderBackend::find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

int RecorderBackend::activeVoices() const {
  const Micros now = clock_.now();
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [now](const Voice& v) { return !v.stopped && now < v.end; }));
}

VoiceId RecorderBackend::start(const VoiceStart& s) {
  const Micros now = clock_.now();
  // Ended voices are dropped here, not when they end, so the size checked below counts only busy
  // ones.
  std::erase_if(voices_, [now](const Voice& v) { return v.stopped || now >= v.end; });
  const std::size_t frames = s.samples ? s.samples->size() : 0;
  const std::size_t offset = std::min(s.offsetFrames, frames);
  Entry e{Entry::Kind::Start, now, std::string(s.name), 0, s.volume,
          static_cast<double>(offset) / kFramesPerMs, s.loops, s.continuation, s.at};
  if (static_cast<int>(voices_.size()) < capacity_) {
    e.voice = nextId_++;
    // 48000 frames from offset 24000 with one loop play 24000 + 24000 frames, so at 48 kHz the
    // voice ends 1000000 microseconds from now. Negative loops add no pass here, though the entry
    // records them as given.
    const double played = static_cast<double>(frames - offset) +
                          static_cast<double>(frames - offset) * std::max(0, s.loops);
    voices_.push_back({e.voice, e.name, now + static_cast<Micros>(played * 1e6 / kSampleRate + 0.5),
                       false});
  }
  const VoiceId voice = e.voice;
  log_.push(std::move(e));
  return voice;
}

void RecorderBackend::stop(VoiceId id) {
  Voice* v = find(id);
  // A voice is over at its exact end time, so a stop then leaves no entry.
  if (!v || v->stopped || clock_.now() >= v->end) return;
  v->stopped = true;
  log_.push({Entry::Kind::Stop, clock_.now(), v->name, id, 0, 0, 0, false});
}

void RecorderBackend::setVolume(VoiceId id, double volume) {
  Voice* v = find(id);
  if (!v || v->stopped || clock_.now() >= v->end) return;
  log_.push({Entry::Kind::Volume, clock_.now(), v->name, id, volume, 0, 0, false});
}

std::vector<std::string> RecorderBackend::played() const {
  std::vector<std::string> out;
  for (const auto& e : entries())
    if (e.kind == Entry::Kind::Start && !e.continuation) out.push_back(e.name);
  return out;
}

std::vector<RecorderBackend::Entry> RecorderBackend::entriesOf(Entry::Kind kind) const {
  return log_.where([kind](const Entry& e) { return e.kind == kind; });
}

}  // namespace tarvels::platform
