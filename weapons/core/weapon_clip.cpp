#include "weapon_clip.hpp"

#include "weapon_document.hpp"
#include "round_frames.hpp"

namespace tarvels::weapons {

WeaponDocument* findWeaponDocument(const platform::DisplayObject& o) {
  for (auto* p = o.parent(); p; p = p->parent())
    if (auto* d = dynamic_cast<WeaponDocument*>(p)) return d;
  return nullptr;
}

WeaponClip::WeaponClip(platform::Runtime& rt, const std::string& symbolName) : platform::MovieClip(rt, symbolName) {}
WeaponClip::~WeaponClip() = default;

WeaponDocument* WeaponClip::document() const {
  if (noDocument_) return nullptr;
  if (auto d = explicitDocument_.lock()) return d.get();
  return findWeaponDocument(*this);
}

void WeaponClip::playOnMain(const std::string& sound) { SoundChannel1 = sounds.play(sound); }

StatusIcons WeaponClip::statusIcons(const StatusOptions& o) const {
  return {magazineStatus(*this, magazineIcons(), o.unlimitedAmmo)};
}

void WeaponClip::applyMagazineAmmo(bool on, const AmmoCapacities& c, bool refillEmpty) {
  // The panel's magazine swap reads the flag to give the screen's capacity.
  unlimitedAmmo = on;
  // Only a magazine seated and at rest is filled or cut: one on its way out or
  // in still counts as in the gun on some weapons, and its rounds are not the
  // screen's to change.
  const bool seated = magazineInGun && !magazineIsAnimating;
  if (!on) {
    magazineCapacity = c.normal;
    // A full magazine with a round chambered holds capacity + 1; keep that round.
    double limit = magazineCapacity + (roundChambered(*this) ? 1 : 0);
    if (seated && bulletCount > limit) bulletCount = limit;
  } else {
    magazineCapacity = c.unlimited;
    if (seated && (refillEmpty || bulletCount > 0)) bulletCount = c.unlimited;
  }
}

void WeaponClip::unloadedForScreenStart() {
  if (!mc_ChamberRound) return;
  mc_ChamberRound->y = stagingBulletY;
  mc_ChamberRound->gotoAndStop(2);
}

bool roundChambered(const WeaponClip& clip) {
  // The clip's own test where it has one: some count a fired case as well.
  if (auto counted = clip.statusFacts().chamberCounted) return *counted;
  const auto& r = clip.mc_ChamberRound;
  return r && r->visible && r->currentLabel() == kLiveRound && r->y < clip.stagingBulletY;
}

}  // namespace tarvels::weapons
