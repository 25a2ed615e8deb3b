#include "companion.hpp"

#include "platform/store/default_read.hpp"
#include "screen_host.hpp"
#include "screen_keys.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::screens {

void Companion::storeShownFlag(int flag) {
  shownFlag_ = flag;
  site().host().store().setInt(site().entry().storeKey, flag);
  site().host().flushStore();
}

int Companion::storedShownFlag() const {
  return static_cast<int>(
      platform::readInt(site().host().store(), site().entry().storeKey, keys::kShown, keys::kHidden, keys::kShown));
}

void Companion::standForHand(bool left) const {
  if (auto d = display()) d->x = left ? site().entry().xLeft : site().entry().xRight;
}

}  // namespace tarvels::screens
