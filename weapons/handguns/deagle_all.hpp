#pragma once
#include "pistol_gen2.hpp"

namespace tarvels::weapons {

// The Desert Eagle of the "weapon11" screen: single action, a safety on the
// slide, a jam roll of settable odds, a forward jolt when the slide slams home,
// and every live shot reported to the shoot/don't-shoot game.
class DeagleAll : public HammerPistolGen2 {
 public:
  static constexpr const char* kClassName = "Deagle_All";
  static constexpr const char* kGameSlot = "FoF_Game_All";
  DeagleAll(platform::Runtime& rt, const WeaponRow& row);

  void monitorBoltActivity() override;
  void fl_FireTheGun() override;
  void fl_StopFire() override;

 protected:
  void applyDefaults() override;
  MagazineIconRule magazineIcons() const override { return kPistolSlideToleranceIcons; }
  void reportShot() override;
  double jamRollN() const override { return jamFrequency; }
};

}  // namespace tarvels::weapons
