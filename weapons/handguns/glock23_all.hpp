#pragma once
#include "pistol_gen2.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

// The Glock 23 of the "weapon12" screen: striker-fired (no hammer), a
// semi/auto selector on the slide, a barrel that tilts as the slide opens, a
// trigger that stays back until the slide resets it, the automatic torch rule,
// and the mounting points of its accessory panel (suppressor, light, laser,
// optic, standard or extended magazine).
class Glock23All : public PistolGen2 {
 public:
  static constexpr const char* kClassName = "Glock23_All";
  Glock23All(platform::Runtime& rt, const WeaponRow& row);

  // ---- parts the panel and the mechanism move
  std::shared_ptr<platform::MovieClip> mc_Barrel, mc_SlideGuide, mc_Safe_Trigger;
  std::shared_ptr<platform::MovieClip> acc_Silencer01;   // inside the barrel
  std::shared_ptr<platform::MovieClip> acc_Optic01_All;  // inside the slide
  std::shared_ptr<platform::DisplayObject> slideHitboxAuto;  // the slide's "auto" area
  std::shared_ptr<SlidingSwitchLight> acc_Flashlight01_All, acc_Laser01_All;
  std::shared_ptr<platform::MovieClip> mc_MagazineCase, mc_MagazineCase_Extended;  // inside the magazine

  bool loadTrigger = false;  // the slide has reset the trigger since its last press
  double barrelInitialX = 0, barrelToSlideOffset = 0, barrelSmokeInitialX = 0, smokeToBarrelOffset = 0;

  void monitorBoltActivity() override;
  void fl_FireTheGun() override;
  void fl_StopFire() override;
  void endOfCycle() override;
  // The normal capacity is the panel's magazine, standard or extended.
  static constexpr int kStandardMagazine = 15, kExtendedMagazine = 31;
  void applyUnlimitedAmmo(bool on, const AmmoCapacities& c) override {
    const int normal = c.panelMagazine == 2 ? kExtendedMagazine : kStandardMagazine;
    applyMagazineAmmo(on, {.normal = normal, .unlimited = c.unlimited}, true);
  }

 protected:
  MagazineIconRule magazineIcons() const override { return kNoSafetyIcons; }
  void applyDefaults() override;
  void setUpOwnParts() override;
  void cleanUpOwn() override;
  std::vector<SelectorSwipe::Position> selectorPositions() override;
  bool shotNeedsCockedHammer() const override { return false; }
  std::string shotSound() const override;
  double jamRollN() const override { return jamFrequency; }
  void onSlideLetGo() override { loadTrigger = true; }
  void onSlideRunsForward() override { turnTrigger(0); }
  void beforeSlideCloses() override { loadTrigger = true; }
  void onEmptyAfterShot() override { turnOffFlashWithDelay(); }
  void turnTrigger(double degrees, double seconds = 0.1) override;

 private:
  void showLightSwitches(bool shown);
};

}  // namespace tarvels::weapons
