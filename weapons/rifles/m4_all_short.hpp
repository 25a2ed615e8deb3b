#pragma once
#include <memory>

#include "m4_rifle.hpp"

namespace tarvels::weapons {

// The short M4 of the "weapon06s" screen and the M4 tutorials' puppet: the
// M4's action with a carbine barrel, a fixed stock, no accessories, a rear
// sight flipped by a tap and a fore-grip held by a finger (the steadier
// recoil while held). Its bolt, catch and chamber follow every magazine
// change at once.
class M4AllShort : public M4Rifle {
 public:
  static constexpr const char* kClassName = "m4_All_short";
  static constexpr const char* kSymbol = "M4Short_Drawing";
  static constexpr double kSightFolded = -90, kSightTime = 0.3;
  M4AllShort(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::MovieClip> mc_Rear_Sight_All;
  std::shared_ptr<platform::DisplayObject> mc_Rear_Sight, mc_hitbox_RearSight, mc_hitbox_VerticalGrip;

  void fl_FlipSight();
  void fl_VerticalGripTouchBegin();
  void fl_VerticalGripTouchEnd();

  void unloadMagazine() override;
  void releaseHeldControls() override;

 protected:
  void setUpOwnParts() override;
  void magazineSettled() override { monitorBoltActivity(); }

 private:
  bool gripFinger_ = false;
};

}  // namespace tarvels::weapons
