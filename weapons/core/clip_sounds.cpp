/*
 * Keeps one sound per name in a map that get() fills on a miss; create() merely fills it early,
 * and play() remembers the channel it started.
 */
#include "clip_sounds.hpp"

#include "platform/core/runtime.hpp"
#include "platform/sound/sound_library.hpp"

namespace tarvels::weapons {

void ClipSounds::create(const std::vector<std::string>& names) {
  for (const auto& n : names) get(n);
}

const platform::Sound& ClipSounds::get(const std::string& name) {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second;
  platform::Sound s;
  if (auto* rt = clip_.runtimeOrNull(); rt && rt->soundLibrary) s = rt->soundLibrary->create(name);
  // A default sound is stored too, so that name is not looked up again.
  return sounds_.emplace(name, s).first->second;
}

std::shared_ptr<platform::SoundChannel> ClipSounds::play(const std::string& name) {
  last_ = get(name).play();
  return last_;
}

}  // namespace tarvels::weapons
