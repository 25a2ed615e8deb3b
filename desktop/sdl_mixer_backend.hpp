#pragma once
#include <cstdint>
#include <mutex>

#include "platform/sound/audio_backend.hpp"
#include "platform/sound/voice_mixer.hpp"

namespace tarvels::desktop {

// Plays voices through SDL2_mixer's output: 48 kHz, mono int16 as synthesised
// (SDL converts to the device), a buffer of 512 frames (about 11 ms). The
// mixer's own channels start a chunk only at a buffer's edge, so the voices are
// mixed here (a platform::VoiceMixer in the music hook), each from the frame
// its virtual time gives: sounds keep their spacing when a frame runs late.
// Without an audio device opening fails: it logs once and every start is
// silent, so the app runs on (SDL_AUDIODRIVER=dummy also works).
class SdlMixerBackend : public platform::AudioBackend {
 public:
  static constexpr int kBufferFrames = 512;
  static constexpr int kChannels = static_cast<int>(platform::VoiceMixer::kVoices);

  SdlMixerBackend();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool isOpen() const { return open_; }

  platform::VoiceId start(const platform::VoiceStart& voice) override;
  void stop(platform::VoiceId voice) override;
  void setVolume(platform::VoiceId voice, double volume) override;

 private:
  static void mixInto(void* self, std::uint8_t* stream, int bytes);

  bool open_ = false;
  bool sdlAudio_ = false;
  // Held by the audio thread while it mixes a block and by the calls above for
  // a few steps each, so a start always knows the block it lands in.
  std::mutex lock_;
  platform::VoiceMixer mixer_;
};

}  // namespace tarvels::desktop
