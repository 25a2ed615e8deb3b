#pragma once
#include "game.hpp"
#include "weapons/core/game_reports.hpp"

namespace tarvels::games {

// The shoot/don't-shoot game beside the Desert Eagle as its screen works it:
// shown, its menu comes back (a run left hidden gives the pistol its settings
// back first); hidden, a run ends (GameActive 1) and the game goes silent.
// While a run goes (GameActive 2) its difficulty owns the pistol's ammunition,
// jams and auto reload; otherwise each settings pass is its snapshot of them,
// which its button's hide after a run puts back. Its shown state is stored.
class ShootDontShootGameBase : public Game, public weapons::ShootDontShootGame {
 public:
  using Game::Game;

  void applyStoredState() override;
  void toggle() override;
  bool ownsAmmunition() const override { return GameActive == 2; }
  void settingsApplied() override { updateSnapshot(); }
  void teardown(platform::TweenEngine& engine) override;

 protected:
  virtual void resetMainMenu() = 0;
  // The pistol's ammunition and jam fields taken, and put back.
  virtual void updateSnapshot() = 0;
  virtual void revertSnapshot() = 0;
  // Hidden by the screen: the game's own silence.
  virtual void companionHidden() = 0;

 private:
  void show();
  void hide(bool byButton = false);
};

}  // namespace tarvels::games
