#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the rows and clip classes of the two magazine-less handguns: the revolver and the derringer.
void registerRevolverClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
