#include "weapon_clip.hpp"

#include "weapon_document.hpp"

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

void WeaponClip::stageChamberRoundForStart() {
  if (!mc_ChamberRound) return;
  mc_ChamberRound->y = stagingBulletY;
  mc_ChamberRound->gotoAndStop(2);
}

}  // namespace tarvels::weapons
