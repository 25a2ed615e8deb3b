#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio_backend.hpp"

namespace tarvels::platform {

// Mixes voices into blocks of mono int16 PCM at kSampleRate, each voice from
// its own exact frame of the output. One thread: the audio host calls it under
// its own lock.
//
// Timing: a play due at virtual time t starts at output frame t * rate +
// offset, the offset being fixed when the mixer anchors: the voice then begins
// `lead` frames after the next block to be mixed. While later plays land
// between `guard` frames (the block that may be mixing already) and `maxLead`
// frames ahead, the offset stands and sounds are heard exactly as far apart as
// their virtual times. It is set again when a play would land outside (the
// clock let real time go, or ran ahead of the device) or after a pause in the
// plays, so the delay cannot creep.
class VoiceMixer {
 public:
  struct Timing {
    // Two frames at 60 a second and a block: what a slow frame and the
    // window's catch-up of two ticks make a shot late by.
    std::int64_t leadFrames = 2048;     // 43 ms
    std::int64_t guardFrames = 512;     // one block of the desktop's device
    std::int64_t maxLeadFrames = 6144;  // 128 ms
    Micros pause = 1'000'000;           // plays further apart start afresh
  };
  static constexpr std::size_t kVoices = 64;

  VoiceMixer() = default;
  explicit VoiceMixer(Timing timing) : timing_(timing) {}

  // 0 when every voice is busy or there is nothing to play.
  VoiceId start(const VoiceStart& voice);
  void stop(VoiceId voice);
  void setVolume(VoiceId voice, double volume);
  // Adds every voice into `out` (which holds what is under them: silence).
  void mix(std::int16_t* out, std::size_t frames);

  // The output frame the next block begins at.
  std::int64_t framesMixed() const { return mixed_; }
  // The output frame a voice begins at, or -1 when it is not playing.
  std::int64_t startFrameOf(VoiceId voice) const;
  std::size_t activeVoices() const;
  // How often the offset was set (the first play included).
  std::uint64_t anchors() const { return anchors_; }

 private:
  struct Voice {
    VoiceId id = 0;  // 0: free
    std::shared_ptr<const Samples> samples;
    std::int64_t startFrame = 0;
    std::size_t offset = 0;  // where each pass begins
    std::size_t pos = 0;     // next sample
    int loopsLeft = 0;
    std::int32_t gain = 65536;
  };
  std::int64_t startFrameFor(Micros at);
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;

  Timing timing_{};
  std::array<Voice, kVoices> voices_{};
  VoiceId nextId_ = 1;
  std::int64_t mixed_ = 0;
  std::int64_t offset_ = 0;
  Micros lastAt_ = 0;
  bool anchored_ = false;
  std::uint64_t anchors_ = 0;
};

}  // namespace tarvels::platform
