/*
 * Builds the tables that let a step reach a puppet's members by name. Each entry pairs a name with
 * a small function that takes the clip as an argument, so the tables hold no clip and one table
 * serves every puppet of its class. The derringer and revolver tables start from the common
 * positions and add their own; a lookup by class name picks the table.
 */
#include "puppet_offers.hpp"

#include "weapons/core/weapon_clip.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::tutorials {
namespace {

using weapons::WeaponClip;

template <class T>
const T& as(const WeaponClip& c) {
  // A reference cast throws std::bad_cast when the clip is of another class, so an entry must be
  // called only on a clip of the class whose table it came from.
  return dynamic_cast<const T&>(c);
}
template <class T>
T& as(WeaponClip& c) {
  return dynamic_cast<T&>(c);
}

PuppetOffers common() {
  PuppetOffers o;
// #f turns the member's name into the key, so renaming the member also renames what a step must
// ask for. The value is read at each call, not when the table is built.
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
}

PuppetOffers derringer() {
  using D = weapons::DerringerAll;
  PuppetOffers o = common();
  o.stored["chamberRoundChamberedX"] = [](const WeaponClip& c) { return as<D>(c).chamberRoundChamberedX; };
  o.stored["chamberRoundPeekX"] = [](const WeaponClip& c) { return as<D>(c).chamberRoundPeekX; };
  o.stored["chamberRoundStagingX"] = [](const WeaponClip& c) { return as<D>(c).chamberRoundStagingX; };
  o.stored["ejectorRodStagingX"] = [](const WeaponClip& c) { return as<D>(c).ejectorRodStagingX; };
  return o;
}

PuppetOffers revolver() {
  using R = weapons::RevolverAll;
  PuppetOffers o = common();
  o.stored["initialEjectorX"] = [](const WeaponClip& c) { return as<R>(c).initialEjectorX; };
  o.stored["initialSpeedLoaderX"] = [](const WeaponClip& c) { return as<R>(c).initialSpeedLoaderX; };
  o.stored["initialHammerRotation"] = [](const WeaponClip& c) { return as<R>(c).initialHammerRotation; };
  o.stored["initialHammerX"] = [](const WeaponClip& c) { return as<R>(c).initialHammerX; };
  o.stored["initialTriggerRotation"] = [](const WeaponClip& c) { return as<R>(c).initialTriggerRotation; };
  o.operations["TweenSLOffStage"] = [](WeaponClip& c) { as<R>(c).TweenSLOffStage(); };
  o.operations["showBullets"] = [](WeaponClip& c) { as<R>(c).showBullets(); };
  o.operations["resetAllInitialRounds"] = [](WeaponClip& c) { as<R>(c).resetAllInitialRounds(); };
  o.operations["showAllSLRounds"] = [](WeaponClip& c) { as<R>(c).showAllSLRounds(); };
  o.fields["useAllRounds"] = [](WeaponClip& c, bool v) { as<R>(c).useAllRounds = v; };
  return o;
}

}  // namespace

const PuppetOffers& puppetOffers(const std::string& clipClass) {
  static const std::map<std::string, PuppetOffers> byClass = {
      {weapons::DerringerAll::kClassName, derringer()}, {weapons::RevolverAll::kClassName, revolver()}};
  // Both tables are built on the first call and live until the program ends, so callers may keep
  // the returned reference.
  static const PuppetOffers everyClip = common();
  auto it = byClass.find(clipClass);
  // A class without its own table gets the common positions, with no operations or fields.
  return it == byClass.end() ? everyClip : it->second;
}

}  // namespace tarvels::tutorials
