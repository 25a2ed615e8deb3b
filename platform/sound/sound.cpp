/*
 * Passes the sound's shared data and weak output to a new channel for each play, so plays of one
 * sound overlap independently.
 */
#include "sound.hpp"

namespace tarvels::platform {

Sound::Sound(std::shared_ptr<const SoundData> data, std::weak_ptr<SoundOutput> out, std::string name)
    : data_(std::move(data)), out_(std::move(out)), name_(std::move(name)) {}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, double volume) const {
  return SoundChannel::start(data_, out_, startMs, loops, volume);
}

}  // namespace tarvels::platform
