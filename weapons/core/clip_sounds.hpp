#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound.hpp"

namespace tarvels::weapons {

// A clip's sounds, made once at set-up from the app's sound library by class
// name. Without a library (a bare runtime) every sound is silent.
class ClipSounds {
 public:
  void create(const std::vector<std::string>& names);
  // The sound of that class; made on first use when set-up did not list it.
  const platform::Sound& get(const std::string& name);
  std::shared_ptr<platform::SoundChannel> play(const std::string& name);
  // The channel of the sound started last (null before the first).
  const std::shared_ptr<platform::SoundChannel>& lastChannel() const { return last_; }

 private:
  std::map<std::string, platform::Sound> sounds_;
  std::shared_ptr<platform::SoundChannel> last_;
};

}  // namespace tarvels::weapons
