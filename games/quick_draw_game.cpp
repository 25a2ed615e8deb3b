/*
 * Moves the quick-draw game between taking part and standing idle, from the stored flag or from
 * its button, and stores the new state each time.
 */
#include "quick_draw_game.hpp"

#include "screens/screen_keys.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

namespace keys = screens::keys;

void QuickDrawGameBase::applyStoredState() {
  if (storedShownFlag() == keys::kShown) {
    // Restoring a shown game asks for no faster rate here; of the two paths, toggle() alone calls
    // speedUpAccelRate().
    show();
    QDGameActive = 2;
  } else {
    QDGameActive = 1;
    slowDownAccelRate();
    hide();
  }
}

void QuickDrawGameBase::show() {
  visible = true;
  readyWeaponReadout();
  QDGameActive = 2;
  storeShownFlag(keys::kShown);
}

void QuickDrawGameBase::hide() {
  visible = false;
  QDGameActive = 1;
  storeShownFlag(keys::kHidden);
  companionHidden();
}

void QuickDrawGameBase::toggle() {
  if (shownFlag() == keys::kShown) {
    QDGameActive = 1;
    slowDownAccelRate();
    hide();
    // A trigger held through the hide is let go.
    site().weapon().giveTriggerBack();
  } else {
    QDGameActive = 2;
    speedUpAccelRate();
    show();
  }
}

}  // namespace tarvels::games
