#pragma once
#include <string>
#include <vector>

#include "audio_backend.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/record_window.hpp"

namespace tarvels::platform {

// A backend for tests: mixes nothing and records every call with the virtual
// time it came at (the latest ones: a bounded window). It has a fixed number of voices; a voice is busy until
// stopped or until its last pass has run out on the clock.
class RecorderBackend : public AudioBackend {
 public:
  struct Entry {
    enum class Kind { Start, Stop, Volume };
    Kind kind;
    Micros time;
    std::string name;
    VoiceId voice;   // 0 for a start that found no free voice
    double volume;   // the applied volume (start and volume changes)
    double offsetMs; // starts only
    int loops;       // starts only
    bool continuation;
    Micros at = 0;   // starts only: the time the play is placed by (VoiceStart::at)
  };

  explicit RecorderBackend(const Scheduler& clock, int voices = 64);

  VoiceId start(const VoiceStart& voice) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, double volume) override;

  // The latest entries (see RecordWindow); recorded() counts them all.
  const std::vector<Entry>& entries() const { return log_.entries(); }
  std::size_t recorded() const { return log_.recorded(); }
  void setWindow(std::size_t entries) { log_.setLimit(entries); }
  // Names of the sounds started, in order (a start refused for want of a voice
  // included; continuation passes not).
  std::vector<std::string> played() const;
  std::vector<Entry> entriesOf(Entry::Kind kind) const;
  int activeVoices() const;
  void clear() { log_.clear(); }

 private:
  struct Voice {
    VoiceId id;
    std::string name;
    Micros end;
    bool stopped;
  };
  Voice* find(VoiceId id);

  const Scheduler& clock_;
  int capacity_;
  VoiceId nextId_ = 1;
  std::vector<Voice> voices_;
  RecordWindow<Entry> log_;
};

}  // namespace tarvels::platform
