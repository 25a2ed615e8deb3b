#include "crossbow_game.hpp"

#include "screens/screen_keys.hpp"
#include "screens/screen_settings.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

namespace keys = screens::keys;

void CrossbowGameBase::toggle() {
  if (crossbowGameActive_ == 2) {
    crossbowGameActive_ = 1;
    stopCrossbowGame();
  } else {
    crossbowGameActive_ = 2;
    startCrossbowGame();
  }
}

void CrossbowGameBase::startCrossbowGame() {
  auto& bow = site().weapon();
  setGameActive(true);
  bow.setGameActive(true);
  startGame();
  crossbowGameActive_ = 2;
  // Dimmed and in the left column whatever the options, till the next settings pass.
  for (const auto& b : site().hudButtons()) {
    b->alpha = 0.2;
    b->x = site().buttonColumn(true);
  }
  if (auto v = bow.statusFacts().crossbow; v && !v->safetyOn && v->profileViewShown && v->isCocked)
    bow.switchToGameView();
  setControlsShown(true);
  updateArrowDepartureParameters();
}

void CrossbowGameBase::stopCrossbowGame() {
  auto& bow = site().weapon();
  setGameActive(false);
  bow.setGameActive(false);
  stopGame();
  clearGame();
  crossbowGameActive_ = 1;
  const auto& s = site().settings();
  for (const auto& b : site().hudButtons()) {
    if (s.dimGear == keys::kOff) b->alpha = 1;
    if (s.leftyFlip == keys::kOff) b->x = site().buttonColumn(false);
  }
  // The bow in the game's scene comes back in its top view.
  if (visible) switchToBowTopView();
  setControlsShown(false);
  updateArrowDepartureParameters();
}

void CrossbowGameBase::teardown(platform::TweenEngine& engine) {
  clearGame();
  cleanup();
  setGameActive(false);
  killPending(engine);
}

}  // namespace tarvels::games
