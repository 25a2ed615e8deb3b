#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers the family's rows, their clip classes and the parts they carry.
void registerSpecialClips(platform::ClassRegistry& registry);
// The classes of the parts the special clips are built of (the crossbow's top view).
void registerSpecialParts(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
