#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the family's rows, their clip classes and the parts they carry.
void registerRifleClips(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
