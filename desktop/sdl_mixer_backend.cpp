#include "sdl_mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/base/log.hpp"

namespace tarvels::desktop {

using platform::VoiceId;

SdlMixerBackend::SdlMixerBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::trace(std::string("sound: no audio (") + SDL_GetError() + "), running silent");
    return;
  }
  sdlAudio_ = true;
  // No allowed changes: SDL converts to whatever the device wants, so the
  // stream the hook fills is mono int16 at our rate.
  if (Mix_OpenAudioDevice(platform::kSampleRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0) {
    platform::trace(std::string("sound: cannot open the mixer (") + Mix_GetError() +
                    "), running silent");
    return;
  }
  open_ = true;
  Mix_HookMusic(&SdlMixerBackend::mixInto, this);
}

SdlMixerBackend::~SdlMixerBackend() {
  if (open_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
  }
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::mixInto(void* self, std::uint8_t* stream, int bytes) {
  auto& b = *static_cast<SdlMixerBackend*>(self);
  SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
  std::lock_guard<std::mutex> hold(b.lock_);
  b.mixer_.mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

VoiceId SdlMixerBackend::start(const platform::VoiceStart& v) {
  if (!open_) return 0;
  std::lock_guard<std::mutex> hold(lock_);
  return mixer_.start(v);
}

void SdlMixerBackend::stop(VoiceId id) {
  if (!open_) return;
  std::lock_guard<std::mutex> hold(lock_);
  mixer_.stop(id);
}

void SdlMixerBackend::setVolume(VoiceId id, double volume) {
  if (!open_) return;
  std::lock_guard<std::mutex> hold(lock_);
  mixer_.setVolume(id, volume);
}

}  // namespace tarvels::desktop
