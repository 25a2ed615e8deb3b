#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound.hpp"

namespace tarvels::platform {
class DisplayObject;
}

namespace tarvels::weapons {

// A clip's sounds, made once at set-up by class name from the sound library of
// the clip's runtime (the app that made it). Without a library (a bare
// runtime) every sound is silent.
class ClipSounds {
 public:
  explicit ClipSounds(const platform::DisplayObject& clip) : clip_(clip) {}
  void create(const std::vector<std::string>& names);
  // The sound of that class; made on first use when set-up did not list it.
  const platform::Sound& get(const std::string& name);
  std::shared_ptr<platform::SoundChannel> play(const std::string& name);
  // The channel of the sound started last (null before the first).
  const std::shared_ptr<platform::SoundChannel>& lastChannel() const { return last_; }

 private:
  const platform::DisplayObject& clip_;
  std::map<std::string, platform::Sound> sounds_;
  std::shared_ptr<platform::SoundChannel> last_;
};

}  // namespace tarvels::weapons
