#pragma once

namespace tarvels::screens {
class CompanionRegistry;
}

namespace tarvels::accessories {

// Registers every built panel's class, each by its own register call.
void registerPanels(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
