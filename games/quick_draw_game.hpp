#pragma once
#include "game.hpp"
#include "weapons/core/game_reports.hpp"

namespace tarvels::games {

// The quick-draw game beside the M9 as its screen works it: shown, it readies
// the weapon's readout and takes part (QDGameActive 2); hidden it stands idle
// (1), its button also slowing its accelerometer and giving the pistol's
// trigger back; its shown state is stored. The game derives from this and
// writes what readying and the two rates are.
class QuickDrawGameBase : public Game, public weapons::QuickDrawGame {
 public:
  using Game::Game;

  void applyStoredState() override;
  void toggle() override;

 protected:
  virtual void readyWeaponReadout() = 0;
  virtual void slowDownAccelRate() = 0;
  virtual void speedUpAccelRate() = 0;
  // Hidden by the screen, after the rate: what the game abandons.
  virtual void companionHidden() {}

 private:
  void show();
  void hide();
};

}  // namespace tarvels::games
