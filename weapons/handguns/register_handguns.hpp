#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the handgun clip classes built so far and the widgets they carry.
void registerHandgunClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
