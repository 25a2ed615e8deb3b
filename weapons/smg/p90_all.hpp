#pragma once
#include "weapons/parts/fold_widgets.hpp"
#include "weapons/automatic/two_stage_trigger_clip.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

// The P90 of the "weapon17" screen: a bullpup on the two-stage trigger (its
// second stage only with the rotary selector on "Auto"), a handle without a
// notch, a magazine along the top that leaves and enters over three legs with
// a column of rounds that creeps back as they are fired, and cases dropped
// straight down (slower when racked out by hand).
class P90All : public TwoStageTriggerClip {
 public:
  static constexpr const char* kClassName = "P90_All";
  static constexpr double kSelectorStep = 18;  // units of finger travel a selector step
  P90All(platform::Runtime& rt, const WeaponRow& row);
  // The magazine's pop and exit places, beside those every clip stores.
  static PuppetOffers puppetOffers();

  std::shared_ptr<platform::MovieClip> mc_Upper, mc_Forend, mc_FS_Readout, acc_Suppressor, acc_Optics_All;
  std::shared_ptr<platform::TextField> fmReadout;  // inside mc_FS_Readout
  std::shared_ptr<LightWidget> acc_Flashlight01_All;
  std::shared_ptr<FlipUpSightWidget> acc_Buis_Front, acc_Buis_Rear;

  double ejectSpeed = 0.4;  // flight time of the next case: 0.4 fired, 0.8 racked by hand
  double magazinePopX = 214, magazinePopY = -232, magazinePopRotation = 5;
  double magazineExitX = -193, magazineExitY = -305, magazineExitRotation = 14;
  double magBulletsInitialX = 0, bulletCreepDistance = 0;
  std::optional<double> initialFSX;  // in the selector area's own units

  void killAllEventMonitorsP90() { killAllEventMonitors(); }
  void fl_BeginFSTouch(const platform::TouchEvent& e);
  void fl_BeginFSMove(const platform::TouchEvent& e);
  void fl_EndFSTouch() { initialFSX.reset(); }
  void fadeInFSReadout();
  void fadeOutFSReadout();
  void setFSReadoutFalse() { mc_FS_Readout->visible = false; }

  void fl_DragChargingHandleBegin(const platform::TouchEvent& e) override;
  void ejectShell() override;

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override;
  void showSelectorAreas(bool shown) override;
  void afterCountDrops() override;
  void afterRefill() override;
  void monitorJam(double handleX) override;
  bool secondStageAllowed() const override { return mc_FireSelector->currentFrameLabel() == "Auto"; }
  void onTriggerTouch() override { ejectSpeed = 0.4; }
  // The last round's close sounds once: here unless it already sounded with the handle home.
  void shutOnLastRound() override {
    if (!triggerTouched && handleHome()) return;
    stroke.canPlayBoltSounds = false;
    play(constants.sounds.boltLockForwardSound);
  }
  // The torch is left to the recoil's rule.
  void afterLastRoundShut() override {}
};

}  // namespace tarvels::weapons
