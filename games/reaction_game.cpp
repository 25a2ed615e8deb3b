/*
 * Defines the mini-games' shared virtual destructor out of line, once.
 */
#include "reaction_game.hpp"

namespace tarvels::games {

ReactionGame::~ReactionGame() = default;

}  // namespace tarvels::games
