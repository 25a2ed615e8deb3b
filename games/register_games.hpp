#pragma once

namespace tarvels::screens {
class CompanionRegistry;
}

namespace tarvels::games {

// Registers every built game's class, each by its own register call.
void registerGames(screens::CompanionRegistry& registry);

}  // namespace tarvels::games
