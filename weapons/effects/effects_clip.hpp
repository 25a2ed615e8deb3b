#pragma once
#include <string>

#include "firing_effects.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// A clip whose rest x, mirror, kick and barrel smoke are its FiringEffects'
// own: the contract's calls for them answered once, from the effects made
// with the row's profile.
class EffectsClip : public WeaponClip {
 public:
  FiringEffects effects;

  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void forwardRecoil() override { effects.forwardRecoil(); }
  RecoilPose recoilPose() override {
    return {effects.recoilTarget(), effects.stageGunX, effects.recoilDistance, effects.recoilRotation};
  }
  double stageGunX() const { return effects.stageGunX; }

 protected:
  EffectsClip(platform::Runtime& rt, const std::string& symbolName, const WeaponRow& row)
      : WeaponClip(rt, symbolName), effects(FiringEffects::profileOf(row)) {}
};

}  // namespace tarvels::weapons
