/*
 * Builds the table of readers for the positions a clip stores, and picks the table for a clip
 * class: the one on its registry row, or the common one when the row is absent or carries none.
 */
#include "puppet_offers.hpp"

#include "weapon_clip.hpp"
#include "weapon_registry.hpp"

namespace tarvels::weapons {

const PuppetOffers& commonPuppetOffers() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const PuppetOffers everyClip = [] {
    PuppetOffers o;
// The field's name is also its key, so renaming a field renames the offer.
#define TARVELS_STORED(f) o.stored[#f] = [](const WeaponClip& c) { return c.f; };
    TARVELS_STORED(chargingHandleClosed)
    TARVELS_STORED(chargingHandleOpen)
    TARVELS_STORED(boltClosedX)
    TARVELS_STORED(boltOpenX)
    TARVELS_STORED(magazineInitialX)
    TARVELS_STORED(magazineInitialY)
    TARVELS_STORED(magazineInitialRotation)
    TARVELS_STORED(magazineStagingX)
    TARVELS_STORED(magazineStagingY)
    TARVELS_STORED(magazineStagingRotation)
    TARVELS_STORED(triggerInitialX)
    TARVELS_STORED(stagingBulletY)
    TARVELS_STORED(chamberBulletX)
    TARVELS_STORED(chamberBulletY)
#undef TARVELS_STORED
    return o;
  }();
  return everyClip;
}

const PuppetOffers& puppetOffersOf(std::string_view clipClass) {
  const WeaponRow* row = weaponRow(clipClass);
  return row && row->offers ? *row->offers : commonPuppetOffers();
}

}  // namespace tarvels::weapons
