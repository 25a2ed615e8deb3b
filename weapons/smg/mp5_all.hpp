#pragma once
#include "weapons/automatic/automatic_weapon_clip.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

// The MP5 of the "weapon18" screen: the automatic engine as it stands, with
// the mounting points its accessory panel fills (stock, forend, suppressor,
// light, optic, grip).
class MP5All : public AutomaticWeaponClip {
 public:
  static constexpr const char* kClassName = "MP5_All";
  MP5All(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::DisplayObject> InsideChamber;
  std::shared_ptr<platform::MovieClip> acc_Flashlight, acc_Optics_All, acc_Suppressor, mc_Stocks, mc_Forend;
  std::shared_ptr<LightWidget> acc_Flashlight01_All;  // inside acc_Flashlight
  std::shared_ptr<GripWidget> acc_Grip;

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override;
};

}  // namespace tarvels::weapons
