/*
 * Restores or toggles the steady-shot game, setting its active state and stored flag together.
 */
#include "steady_shot_game.hpp"

#include "screens/screen_keys.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

namespace keys = screens::keys;

using weapons::kLiveRound;

void SteadyShotGameBase::applyStoredState() {
  if (storedShownFlag() == keys::kShown) {
    // A restored game is shown without arming, even over a live round; the button's path in
    // toggle() is the one that looks at the round.
    show();
    steadyShotGameActive = 2;
  } else {
    steadyShotGameActive = 1;
    slowDownAccelRate();
    hide();
  }
}

void SteadyShotGameBase::show() {
  visible = true;
  steadyShotGameActive = 2;
  storeShownFlag(keys::kShown);
}

void SteadyShotGameBase::hide() {
  visible = false;
  steadyShotGameActive = 1;
  storeShownFlag(keys::kHidden);
}

void SteadyShotGameBase::toggle() {
  if (shownFlag() == keys::kShown) {
    steadyShotGameActive = 1;
    slowDownAccelRate();
    hide();
  } else {
    steadyShotGameActive = 2;
    // Shown over a live round's drawing, the game arms at once (whether or not it is chambered).
    auto& gun = site().weapon();
    // With no chamber clip, or with another label on it, the game is still shown but the sensor
    // keeps its present rate.
    if (gun.mc_ChamberRound && gun.mc_ChamberRound->currentLabel() == kLiveRound) speedUpAccelRate();
    show();
  }
}

}  // namespace tarvels::games
