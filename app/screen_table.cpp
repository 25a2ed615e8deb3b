/*
 * Derives the timeline's frame numbers and the weapon carousel from the registered weapon rows.
 * Lists are rebuilt from the registry on each call and hold pointers to its rows, not copies.
 * Label lookup and the frame count go through the frame-ordered screen list, while the carousel is
 * filtered, sorted and checked separately by position.
 */
#include "screen_table.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "weapons/core/weapon_registry.hpp"

namespace tarvels::app {

std::vector<const WeaponScreenRow*> weaponScreens() {
  std::vector<const WeaponScreenRow*> rows;
  for (const auto* r : weapons::weaponRows())
    if (r->hasScreen()) rows.push_back(r);
  std::sort(rows.begin(), rows.end(), [](const WeaponScreenRow* a, const WeaponScreenRow* b) { return a->frame < b->frame; });
  return rows;
}

const WeaponScreenRow* weaponScreenByLabel(std::string_view label) {
  for (const auto* r : weaponScreens())
    if (r->label == label) return r;
  return nullptr;
}

// Starts just below the first weapon frame, so with no weapon screens the count is 5, the fixed
// frames alone.
int frameCount() {
  int last = kFirstWeaponFrame - 1;
  for (const auto* r : weaponScreens()) last = std::max(last, r->frame);
  return last;
}

// The fixed labels are tested first, so a weapon row with the same label cannot replace them.
int frameOfScreenLabel(std::string_view label) {
  if (label == kHome) return 3;
  if (label == kWeaponSelect) return 4;
  if (label == kTutorials) return 5;
  if (auto* r = weaponScreenByLabel(label)) return r->frame;
  return 0;
}

std::vector<const WeaponScreenRow*> carouselOf(std::span<const WeaponScreenRow* const> rows) {
  std::vector<const WeaponScreenRow*> placed;
  for (const auto* r : rows)
    if (r->carousel.position != 0) placed.push_back(r);
  // Sorting first lets the check compare each position with its index plus one. Positions 1, 2, 4
  // fail at the third row, where 3 is due, and so do 1, 2, 2.
  std::sort(placed.begin(), placed.end(), [](const WeaponScreenRow* a, const WeaponScreenRow* b) {
    return a->carousel.position < b->carousel.position;
  });
  // The selection clips' frames are the positions: a gap or a repeat would
  // show one weapon's picture for another's screen.
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (placed[i]->carousel.position != static_cast<int>(i) + 1)
      throw std::invalid_argument("carousel: " + placed[i]->label + " stands at position " +
                                  std::to_string(placed[i]->carousel.position) + " where " + std::to_string(i + 1) +
                                  " is due (positions run 1..N without a gap or a repeat)");
  for (const auto* r : placed) {
    if (!r->hasScreen()) throw std::invalid_argument("carousel: " + r->clipClass + " has a place but no screen");
    const auto shortLabel = r->carousel.shortLabel;
    if (shortLabel.empty()) continue;
    // Searches all the given rows, because a variant must have position 0 and so is absent from
    // the placed list.
    auto variant =
        std::find_if(rows.begin(), rows.end(), [&](const WeaponScreenRow* v) { return v->label == shortLabel; });
    if (variant == rows.end() || (*variant)->carousel.position != 0)
      throw std::invalid_argument("carousel: the short variant " + std::string(shortLabel) + " of " + r->label +
                                  " is no screen off the carousel");
  }
  return placed;
}

std::vector<const WeaponScreenRow*> carousel() { return carouselOf(weapons::weaponRows()); }

// The empty check must precede the clamp, whose upper bound would otherwise fall below 1. With ten
// rows, 0 gives the first and 12 the tenth. The returned reference is to the row itself, so it
// outlives the local list.
const WeaponScreenRow& carouselAt(int position) {
  const auto rows = carousel();
  if (rows.empty()) throw std::logic_error("carousel: no registered row has a place");
  position = std::clamp(position, 1, static_cast<int>(rows.size()));
  return *rows[static_cast<std::size_t>(position - 1)];
}

}  // namespace tarvels::app
