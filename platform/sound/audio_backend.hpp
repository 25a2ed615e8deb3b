#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/base/clock.hpp"
#include "synth.hpp"

namespace tarvels::platform {

// A playing voice in a backend; 0 means "no voice" (silent).
using VoiceId = std::uint64_t;

struct VoiceStart {
  std::string_view name;  // the sound's class name, for logs and records
  // Mono int16 PCM at kSampleRate. The backend keeps it alive while it plays,
  // so the library may go away before the mixer has finished with it.
  std::shared_ptr<const Samples> samples;
  std::size_t offsetFrames = 0;  // where the first pass begins
  int loops = 0;                 // extra passes, each from offsetFrames
  double volume = 1.0;           // already clamped to [0, 1]
  // True for the later passes of a play that began past the start: the
  // channel starts them as a second voice so that they begin at frame 0.
  bool continuation = false;
  // The virtual time the play is due at (a timer's or tick's own time). A
  // mixer that follows its own clock places the voice by it, so sounds keep
  // their spacing however late the frame that started them ran.
  Micros at = 0;
};

// Where voices are mixed. The channels of the sound library call it; it never
// throws: a backend with no free voice (or no device) returns 0.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual VoiceId start(const VoiceStart& voice) = 0;
  // Both are no-ops for a voice that has ended or never existed.
  virtual void stop(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, double volume) = 0;
};

}  // namespace tarvels::platform
