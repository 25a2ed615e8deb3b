/*
 * Keeps the display's visibility and the stored flag in step. Show and hide store the flag even
 * without a display; a flag other than kShown is applied as hidden, but toggled to shown.
 */
#include "panel_companion.hpp"

#include "screens/screen_keys.hpp"

namespace tarvels::accessories {

namespace keys = screens::keys;

void PanelCompanion::applyStoredState() {
  if (storedShownFlag() == keys::kShown)
    show();
  else
    hide();
}

void PanelCompanion::toggle() {
  if (shownFlag() == keys::kShown)
    hide();
  else
    show();
}

void PanelCompanion::show() {
  if (auto d = display()) d->visible = true;
  storeShownFlag(keys::kShown);
}

void PanelCompanion::hide() {
  if (auto d = display()) d->visible = false;
  storeShownFlag(keys::kHidden);
}

}  // namespace tarvels::accessories
