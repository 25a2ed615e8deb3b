/*
 * Ties a companion's shown flag to the store, and works out its boards and hand position from its
 * display.
 */
#include "companion.hpp"

#include "platform/store/default_read.hpp"
#include "screen_host.hpp"
#include "screen_keys.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::screens {

void Companion::storeShownFlag(int flag) {
  // Set before boardsMoved(), because a screen that asks boards() in answer gets a result that
  // depends on this member.
  shownFlag_ = flag;
  site().host().store().setInt(site().entry().storeKey, flag);
  site().host().flushStore();
  boardsMoved();
}

// The flag alone is not enough: a shown companion whose display is missing or invisible has no
// boards.
std::vector<platform::Rect> Companion::boards() const {
  auto d = display();
  if (shownFlag_ != keys::kShown || !d || !d->visible) return {};
  auto b = platform::visibleBounds(*d, nullptr);
  if (b.empty) return {};
  return {b};
}

int Companion::storedShownFlag() const {
  return static_cast<int>(
      platform::readInt(site().host().store(), site().entry().storeKey, keys::kShown, keys::kHidden, keys::kShown));
}

void Companion::standForHand(bool left) const {
  if (auto d = display()) d->x = left ? site().entry().xLeft : site().entry().xRight;
  boardsMoved();
}

}  // namespace tarvels::screens
