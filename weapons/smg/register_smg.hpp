#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the submachine guns' rows, their clip classes and the parts and widgets they carry.
void registerSmgClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
