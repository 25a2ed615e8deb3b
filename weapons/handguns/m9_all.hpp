#pragma once
#include "pistol_gen2.hpp"

namespace tarvels::weapons {

// The M9 of the "weapon10" screen: double action, a slide-mounted safety that
// also lets the hammer down, and a fire gate that the quick-draw game closes
// while the device points straight down. Every press on "semi" that passes
// the gate is reported to that game.
class M9All : public HammerPistolGen2 {
 public:
  static constexpr const char* kClassName = "M9_All";
  static constexpr const char* kGameSlot = "QD_Game_All";
  M9All(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::DisplayObject> mc_LowerFrame02;
  // Set when the slide reaches the cocking point; cleared when the slide lets the hammer down on "safe".
  bool canBeDecocked = false;
  // The fire gate: while false a press does nothing at all.
  bool gunCanFire = true;
  void giveTriggerBack() override { gunCanFire = true; }
  void setGunCanFire(bool open) override { gunCanFire = open; }

  void monitorBoltActivity() override;
  void fl_FireTheGun() override;
  void fl_StopFire() override;
  void fl_EngageMode(const std::string& mode) override;

 protected:
  void applyDefaults() override;
  void setUpOwnParts() override;
  void jamTheGun() override;
  double jamRollN() const override { return 100; }
  bool dropTakesWaitingRound() const override { return false; }
  bool keepsRoundOnDrop() const override;
  bool slideStopFeeds() const override { return false; }
  bool seatShowsWaitingRound() const override { return false; }

 private:
  void reportPress();
  void lowerHammerOnSafe();
};

}  // namespace tarvels::weapons
