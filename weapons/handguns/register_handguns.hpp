#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the handguns' rows, their clip classes and the widgets they carry.
void registerHandgunClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
