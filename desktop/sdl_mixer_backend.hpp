#pragma once
#include <memory>
#include <vector>

#include "platform/sound/audio_backend.hpp"

namespace tarvels::desktop {

// Plays voices through SDL2_mixer: 48 kHz, mono int16 as synthesised (SDL
// converts to the device), a buffer of 512 frames (about 11 ms) and 64 mixer
// channels. Without an audio device opening fails: it logs once and every
// start is silent, so the app runs on (SDL_AUDIODRIVER=dummy also works).
class SdlMixerBackend : public platform::AudioBackend {
 public:
  static constexpr int kBufferFrames = 512;
  static constexpr int kChannels = 64;

  SdlMixerBackend();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool isOpen() const { return open_; }

  platform::VoiceId start(const platform::VoiceStart& voice) override;
  void stop(platform::VoiceId voice) override;
  void setVolume(platform::VoiceId voice, double volume) override;

 private:
  struct Slot;
  int find(platform::VoiceId id) const;  // the channel, or -1

  bool open_ = false;
  bool sdlAudio_ = false;
  platform::VoiceId nextId_ = 1;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace tarvels::desktop
