#pragma once
#include "game.hpp"
#include "weapons/core/game_reports.hpp"

namespace tarvels::games {

// The steady-shot target game beside the M700 as its screen works it: shown it
// takes part (steadyShotGameActive 2), hidden it stands idle (1) with its
// accelerometer slowed; shown by its button over a live round's drawing it
// arms at once. It moves with the hand but is never mirrored, and its shown
// state is stored. The game derives from this and writes what the two rates are.
class SteadyShotGameBase : public Game, public weapons::SteadyShotGame {
 public:
  using Game::Game;

  const char* buttonHandler() const override { return "clickToLaunchHYB"; }
  void applyStoredState() override;
  void toggle() override;
  // It has no side to slide to.
  void placeForHand(bool left) override { standForHand(left); }

 protected:
  virtual void slowDownAccelRate() = 0;
  virtual void speedUpAccelRate() = 0;

 private:
  void show();
  void hide();
};

}  // namespace tarvels::games
