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

 private:
  std::map<std::string, platform::Sound> sounds_;
};

}  // namespace tarvels::weapons
