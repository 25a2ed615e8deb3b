#pragma once
#include "audio_backend.hpp"
#include "platform/base/clock.hpp"

namespace tarvels::platform {

// What sounds play through: the virtual clock that times them and the backend
// that mixes them. The library owns it; sounds and channels hold it weakly, so
// a sound kept past its library plays silently instead of touching freed state.
struct SoundOutput {
  Scheduler& clock;
  AudioBackend& backend;
};

// A synthesised sound as the library keeps it.
struct SoundData {
  std::string name;
  std::shared_ptr<const Samples> samples;
  double lengthMs = 0;  // whole milliseconds (synthesis pads to them)
};

}  // namespace tarvels::platform
