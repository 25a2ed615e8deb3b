#pragma once

namespace tarvels::platform {
class ClassRegistry;
}

namespace tarvels::weapons {

// Registers every built family's rows, clip classes and the widgets they carry.
void registerWeaponFamilies(platform::ClassRegistry& registry);

}  // namespace tarvels::weapons
