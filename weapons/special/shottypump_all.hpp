#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

// The pump shotgun of the "weapon05" screen. A finger slides the pump back
// and forward; a monitor that runs every 10 ms while the pump moves opens and
// shuts the port door, tips the shell guide, throws out the chambered shell,
// lifts the next one out of the tube and pushes it into the chamber. The five
// shells on the folding stock are tapped into the tube (up to 4) or, with the
// action open and empty, straight into the port. Folded, the stock means
// limited shells; unfolded, the tube never empties. An optional lock holds
// the closed pump until a shot or the release lever frees it; a shake pumps
// the action; a safety, the trigger and the shot complete it.
//
// The monitor works on the pump's x against fixed points of the clip's own
// drawing (kMiddleZone..., kChamberLineX, kCarryX and the offsets): the
// drawing is checked against them when the clip is made.
class ShottypumpShottyAll : public WeaponClip {
 public:
  static constexpr const char* kClassName = "shottypump_ShottyAll";
  static constexpr double kMiddleZoneFrom = 262, kMiddleZoneTo = 568;
  static constexpr double kChamberLineX = 300;  // from here the lifted shell goes into the chamber line
  static constexpr double kCarryX = 350;        // from here a chambered shell rides with the pump
  static constexpr double kGuideOffset = 750, kShellOffset = 550, kDoorGap = 29;
  static constexpr double kOutOfTubeY = -93, kElevatorY = -167, kElevatorRotation = 25;
  static constexpr double kClosedXFrom = 588, kClosedXTo = 603;
  static constexpr int kTubeCapacity = 4;

  ShottypumpShottyAll(platform::Runtime& rt, const WeaponRow& row);
  // The pump's, the door's and the chamber shell's places, the stock's turns and the flags they read.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> shottypump_Action, shottypump_EjectorDoor, shottypump_ShellGuide;
  std::shared_ptr<platform::MovieClip> permanentShell, shottypump_ActionRelease, shottypump_Trigger;
  std::shared_ptr<platform::MovieClip> mc_FireSelector, shottypump_StockAll, shottypump_StockKnob;
  std::shared_ptr<platform::MovieClip> shottypump_StockUnfolded, shottypump_StockFolded, shottypump_PadUnfolded,
      shottypump_PadFolded, shottypump_PadKnob, shottypump_ShellGroup;
  std::vector<std::shared_ptr<platform::MovieClip>> stockShells;  // shottypump_ShellStock01 to 05
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke;
  std::shared_ptr<platform::DisplayObject> hitzone_ActionRelease, hitzone_Trigger, mc_hitbox_Fire_Selector;

  // ---- settings
  bool simulateActionRelease = false;
  bool enableAccelerometer = false;
  bool enableSounds = true;

  // ---- state
  bool stockIsFolded = false, stockIsAnimating = false;
  bool portOpen = false, shellInPort = false, shellIsHorizontal = false, gunHasFired = false;
  int shellsInTube = 0;
  std::vector<std::shared_ptr<platform::MovieClip>> shellArray;  // most recently loaded first
  bool actionReleaseEngaged = false, canLockSlide = false, canPlaySlideSound = false;
  bool safetyOn = true;
  bool canPump = false, readyToCock = false;

  // ---- geometry recorded at set-up
  double actionClosedX = 0, actionTravelX = -381, actionOpenX = 0, actionHalfWayPoint = 0;
  platform::Rect mcBoundsShottyAction{};
  double ejectorClosedX = 0, ejectorOpenX = 0, XoffsetEjector = 0;
  double permShellChamberX = 0, permShellChamberY = 0, permShellChamberRotation = 0;
  double permShellOutOfTubeY = kOutOfTubeY, permShellInElevatorY = kElevatorY,
         permShellInElevatorRotation = kElevatorRotation;
  double shellGuideX = 0, shellGuideY = 0, shellGuideRot = 0, shellGuideHiddenY = 0, shellGuideHiddenRot = 15;
  double guideTweenTime = 0.3;
  double triggerOriginalRot = 0, triggerCockedRot = 10, triggerPullBackRot = 25;
  double tubeLoadStep1X = -164, tubeLoadStep1Y = 140, tubeLoadStep1Rotation = -50;
  double tubeLoadStep2X = -60, tubeLoadStep2Y = -52, tubeLoadStep2Rotation = 0;
  double tubeLoadStep3X = 137;
  double shottyStockTurnTime = 1.5;
  double updateInterval = 10;

  std::shared_ptr<platform::Timer> pumpTimer;
  std::shared_ptr<platform::Accelerometer> shottyPump_Accelerometer;
  FiringEffects effects;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsShotty(); }
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void forwardRecoil() override { effects.forwardRecoil(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override { return {.stockFolded = stockIsFolded, .shotgun = view()}; }
  ShotgunView view() const;
  // Safety, shells (the count is the stock shells taken in), chambered.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // Unlimited is the unfolded stock: the tube never counts down. Off folds
  // the stock, on unfolds it (or, unfolded already, fills the tube and
  // chambers a shell); a turning stock is left to finish.
  void applyUnlimitedAmmo(bool on, const AmmoCapacities&) override;
  // The option follows the stock, turned by the screen or by its own knob;
  // a turning stock counts as where it is heading.
  std::optional<bool> stockSetsUnlimitedAmmo() const override {
    return stockIsAnimating ? stockIsFolded : !stockIsFolded;
  }
  bool unloadsAtScreenStart() const override { return false; }
  // Switched on, a closed pump locks, once: settings applied again leave a
  // pump a shot has freed alone. Off, a locked lever turns back free.
  void setActionRelease(bool on) override;
  void setUseAccelerometer(bool on) override { useAccelerometer = enableAccelerometer = on; }
  void killAllEventMonitorsShotty();

  // ---- pump
  void monitorPumpActivity();
  void fl_ClickToDragAction(const platform::TouchEvent& e);
  void fl_ReleaseToReleaseAction(const platform::TouchEvent& e);
  void checkGateStatus();
  void fl_PumpWithAccel(const platform::AccelerometerEvent& e);
  void lockAction();
  void releaseAction();
  void fl_releaseActionOnPress();
  // ---- shells
  void ejectShellAndUpdateArray();
  void shellDropFromPort();
  void shellsReapearOnStock();
  void loadShell(const platform::TouchEvent& e);
  void prepShellForUA();
  // ---- stock
  void fl_Shotty_Fold_Toggle();
  void foldStock();
  void unfoldStock();
  // ---- safety and trigger
  void fl_ToggleSafety();
  void fl_fireShotGun();

  // Shells on their way from the stock: claimed a place in the tube, or the port.
  int shellsHeadingForTube() const { return tubeClaims_; }

 private:
  void feedFromTube();
  void snapPump(double toX, double seconds, std::function<void()> done);
  void finishStockSwing(bool folded);
  void routeShellToPort(const std::shared_ptr<platform::MovieClip>& shell);
  void routeShellToTube(const std::shared_ptr<platform::MovieClip>& shell);
  void stopPumpDrag();
  std::optional<int> pumpFinger_;
  // A finger let go of by releaseHeldControls: it works nothing until it lifts.
  std::optional<int> letGoFinger_;
  int tubeClaims_ = 0;  // taps still flying to the tube, counted against its 4 places
  bool live_ = false;
};

}  // namespace tarvels::weapons
