/*
 * Shows and hides the shoot/don't-shoot game, keeping the run state, the stored flag and the
 * pistol's snapshot in step.
 */
#include "shoot_dont_shoot_game.hpp"

#include "screens/screen_keys.hpp"

namespace tarvels::games {

namespace keys = screens::keys;

void ShootDontShootGameBase::applyStoredState() {
  if (storedShownFlag() == keys::kShown)
    show();
  else
    hide();
}

void ShootDontShootGameBase::show() {
  if (GameActive == 2) revertSnapshot();
  resetMainMenu();
  visible = true;
  storeShownFlag(keys::kShown);
}

void ShootDontShootGameBase::hide(bool byButton) {
  visible = false;
  // Read before GameActive drops to 1, because the revert below must know whether a run was going
  // when the button hid it.
  const bool gameRan = GameActive == 2;
  GameActive = 1;
  companionHidden();
  storeShownFlag(keys::kHidden);
  if (byButton && gameRan) revertSnapshot();
}

void ShootDontShootGameBase::toggle() {
  if (shownFlag() == keys::kShown)
    hide(true);
  else
    show();
}

void ShootDontShootGameBase::teardown(platform::TweenEngine& engine) {
  cleanup();
  GameActive = 1;
  killPending(engine);
}

}  // namespace tarvels::games
