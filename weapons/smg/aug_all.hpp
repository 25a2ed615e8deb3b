#pragma once
#include "weapons/parts/fold_widgets.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/automatic/two_stage_trigger_clip.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/parts/m203_all.hpp"

namespace tarvels::weapons {

// The AUG of the "weapon15" screen: a bullpup on the two-stage trigger with a
// tap safety, a bolt caught open after the last round of a seated magazine
// (let go by its button, a full pull of the handle or a jolt), and a magazine
// whose top round tilts further with every round fired.
class AUGAll : public TwoStageTriggerClip {
 public:
  static constexpr const char* kClassName = "AUG_All";
  static constexpr double kTiltPerRound = 0.45;
  AUGAll(platform::Runtime& rt, const WeaponRow& row);
  // The launcher's grip, tube and grenade places, read through the launcher.
  static PuppetOffers puppetOffers();

  std::shared_ptr<platform::DisplayObject> mc_hitbox_BoltRelease;
  std::shared_ptr<platform::MovieClip> mc_Forend, acc_Suppressor, acc_Optics_All;
  std::shared_ptr<LightWidget> acc_Flashlight01_All;
  std::shared_ptr<GripWidget> acc_Grip;
  // Flip-up sights and bipod: the panel places them; they take no touches of their own yet.
  std::shared_ptr<FlipUpSightWidget> acc_Buis_Front, acc_Buis_Rear;
  std::shared_ptr<BipodWidget> acc_Bipod;
  // Under the barrel whether fitted or not: emptied at set-up, shut by every shot.
  std::shared_ptr<M203All> acc_GrenadeLauncher;

  void killAllEventMonitorsAUG() { killAllEventMonitors(); }
  void fl_ToggleSafety();
  void fl_BoltReleaseFunction();
  void fl_DragChargingHandleBeginSound() override;
  void releaseHeldControls() override {
    TwoStageTriggerClip::releaseHeldControls();
    acc_GrenadeLauncher->releaseHeldControls();
  }
  // A layout change also refreshes the kick from the slot's new width (the launcher reads it).
  void updateTarvelStageX() override {
    TwoStageTriggerClip::updateTarvelStageX();
    updateLeftFlipState();
  }
  bool barrelSmokeHeldBack() const override { return acc_GrenadeLauncher->mc_BarrellSmokePuff->visible; }

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override;
  void atEachShot() override;
  void afterCountDrops() override;
  void afterRefill() override;
  bool emptiedMagazineCatchesBolt() const override { return true; }
  void shutOnLastRound() override;
};

}  // namespace tarvels::weapons
