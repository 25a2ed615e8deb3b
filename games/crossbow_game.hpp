#pragma once
#include "game.hpp"

namespace tarvels::games {

// The crossbow's balloon game as its screen works it: its picture is the
// companion's display, its controls a second clip the game shows and hides.
// The button starts and stops it (crossbowGameActive: 1 stopped, at every
// entry, 2 running; never stored), the crossbow told each time. While it runs
// the HUD buttons stay dimmed in the left column whatever the options, and a
// drawn, loaded bow standing side on and off safe goes straight into the game.
// It has no place of its own per hand. The game derives from this and writes
// what each of its steps is.
class CrossbowGameBase : public Game {
 public:
  using Game::Game;

  int crossbowGameActive() const { return crossbowGameActive_; }

  void applyStoredState() override {}
  void toggle() override;
  void placeForHand(bool) override {}
  // The icons come back on the game's hand-back only with hints on.
  void hintsApplied(bool on) override { setShowHints(on); }
  bool ownsHudButtons() const override { return crossbowGameActive_ == 2; }
  // Cleared and stopped before it goes: no balloon or hand-back runs after.
  void teardown(platform::TweenEngine& engine) override;

 protected:
  virtual void setGameActive(bool) = 0;
  virtual void setShowHints(bool) = 0;
  virtual void startGame() = 0;
  virtual void stopGame() = 0;
  virtual void clearGame() = 0;
  virtual void switchToBowTopView() = 0;
  virtual void updateArrowDepartureParameters() = 0;
  virtual void setControlsShown(bool) = 0;

 private:
  void startCrossbowGame();
  void stopCrossbowGame();

  int crossbowGameActive_ = 1;
};

}  // namespace tarvels::games
