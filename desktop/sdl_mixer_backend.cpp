#include "sdl_mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>

#include "platform/base/log.hpp"

namespace tarvels::desktop {

using platform::VoiceId;

// One mixer channel. The chunk points into the sound's PCM, which the slot
// keeps alive until the channel is reused or the mixer closes.
struct SdlMixerBackend::Slot {
  Mix_Chunk chunk{};
  std::shared_ptr<const platform::Samples> samples;
  VoiceId id = 0;
};

SdlMixerBackend::SdlMixerBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::trace(std::string("sound: no audio (") + SDL_GetError() + "), running silent");
    return;
  }
  sdlAudio_ = true;
  // No allowed changes: SDL converts to whatever the device wants, so the
  // chunks can point straight at our PCM.
  if (Mix_OpenAudioDevice(platform::kSampleRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0) {
    platform::trace(std::string("sound: cannot open the mixer (") + Mix_GetError() +
                    "), running silent");
    return;
  }
  open_ = true;
  const int n = Mix_AllocateChannels(kChannels);
  for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
}

SdlMixerBackend::~SdlMixerBackend() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::find(VoiceId id) const {
  if (id == 0) return -1;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->id == id) return static_cast<int>(i);
  return -1;
}

VoiceId SdlMixerBackend::start(const platform::VoiceStart& v) {
  if (!open_ || !v.samples || v.offsetFrames >= v.samples->size()) return 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const int channel = static_cast<int>(i);
    // Only our own calls start a channel, and the mixer only ever ends one,
    // so a channel seen idle here stays idle until we start it.
    if (Mix_Playing(channel)) continue;
    Slot& s = *slots_[i];
    s.samples = v.samples;
    s.chunk.allocated = 0;
    // SDL_mixer only reads abuf; the cast drops const for its C interface.
    s.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(v.samples->data() + v.offsetFrames));
    s.chunk.alen = static_cast<Uint32>((v.samples->size() - v.offsetFrames) * sizeof(std::int16_t));
    s.chunk.volume = MIX_MAX_VOLUME;
    Mix_Volume(channel, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, &s.chunk, v.loops) < 0) return 0;
    s.id = nextId_++;
    return s.id;
  }
  return 0;  // every channel busy: this play is silent
}

// A voice that ended by itself leaves its id on an idle channel until the
// channel is reused; halting or turning down an idle channel is harmless.
void SdlMixerBackend::stop(VoiceId id) {
  const int channel = find(id);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  slots_[static_cast<std::size_t>(channel)]->id = 0;
}

void SdlMixerBackend::setVolume(VoiceId id, double volume) {
  const int channel = find(id);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

}  // namespace tarvels::desktop
