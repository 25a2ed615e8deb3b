#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the submachine gun clip classes built so far and the parts and widgets they carry.
void registerSmgClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
