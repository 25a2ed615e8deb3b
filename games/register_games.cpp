#include "register_games.hpp"

#include "fof_game_all.hpp"
#include "qd_game_all.hpp"
#include "target_all.hpp"

namespace tarvels::games {

void registerGames(screens::CompanionRegistry& registry) {
  registerFoFGameAll(registry);
  registerQDGameAll(registry);
  registerTargetAll(registry);
}

}  // namespace tarvels::games
