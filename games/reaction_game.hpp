#pragma once
#include "screens/companion.hpp"

namespace tarvels::games {

// The base of every mini-game shown beside a weapon: a screen's companion that
// answers the game calls. A game that weapons report shots to also implements
// one of the report interfaces of weapons/core/game_reports.hpp.
class ReactionGame : public screens::Companion, public screens::GameRole {
 public:
  ~ReactionGame() override;
  screens::GameRole* game() override { return this; }
};

}  // namespace tarvels::games
