/*
 * Hands one registry to four register calls in turn; a game missing from this list is not
 * registered here.
 */
#include "register_games.hpp"

#include "crossbow_game_art_all.hpp"
#include "fof_game_all.hpp"
#include "qd_game_all.hpp"
#include "target_all.hpp"

namespace tarvels::games {

void registerGames(screens::CompanionRegistry& registry) {
  registerFoFGameAll(registry);
  registerQDGameAll(registry);
  registerTargetAll(registry);
  registerCrossbowGame(registry);
}

}  // namespace tarvels::games
