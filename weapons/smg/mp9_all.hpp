#pragma once
#include <memory>
#include <optional>

#include "weapons/automatic/automatic_weapon_clip.hpp"
#include "weapons/parts/accessory_widget.hpp"

namespace tarvels::weapons {

// The MP9 of the "weapon19" screen: one tap toggles "semi" and "auto"; the
// bolt is caught open after the last round of a seated magazine and let go by
// its button, a full pull of the handle or a jolt (the button also locks a
// fully drawn bolt by hand); the handle stays where it is let go while the
// bolt is held; a jam stops the bolt 75 short of closed; the magazine drops
// out of view and a swipe area takes its place; a folding stock and a
// vertical grip that steadies the recoil while it is touched.
//
// Cleaned up, the same clip is the tutorials' puppet: posable, deaf to input.
class MP9All : public AutomaticWeaponClip {
 public:
  static constexpr const char* kClassName = "mp9_All";
  static constexpr double kStockFrameTime = 0.033;
  // Where the stock's tap area stands from the first step of a run to "first" or to "last".
  static constexpr double kStockAreaFirstX = -636, kStockAreaLastX = -825;
  MP9All(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::MovieClip> mc_BoltRelease, mc_Safe_Trigger, mc_Stock, pistol1911LowerSeeThrough;
  std::shared_ptr<platform::MovieClip> acc_Suppressor, acc_Optics_All;
  std::shared_ptr<LightWidget> acc_Flashlight01_All;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Fire_Selector, mc_hitbox_BoltRelease, mc_MagWipe_HitBox;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Stock, mc_hitbox_VerticalGrip;

  bool gripAlreadyHeld = false;
  double initialTriggerX = 0;
  double magBulletsInitialY = 0, bulletCreepDistance = 0;

  // ---- contract
  void releaseHeldControls() override;
  // The panel's hold; a finger still on the grip area keeps its own until it lifts.
  void holdFromPanel(bool held) override {
    gripAlreadyHeld = held;
    holdingGrip = held || gripFinger_.has_value();
  }
  void foldStock() override { advanceStockBack(); }

  // ---- handle and bolt
  void fl_BoltReleaseFunction();

  // ---- magazine

  // ---- selector, stock and grip
  void fl_ToggleSafety();
  void fl_FoldUnfoldStock();
  void advanceStockForward();
  void advanceStockBack();
  void fl_VertGripTouchBegin(int touchPointID);
  void fl_VertGripTouchEnd();

  // ---- fire cycle

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override;
  void afterCountDrops() override;
  void catchLetsGo() override { mc_BoltRelease->gotoAndStop("BoltReleaseClosed"); }
  // The handle runs home from wherever it was let go, the lock-forward with it
  // while the bolt is behind home; a caught bolt keeps the handle where it is.
  bool monitorsAfterReturn() const override { return false; }
  bool returnSoundsLockForward() const override { return boltBehindHome(); }
  void handleSentHome() override { catchLetsGo(); }
  void afterRefill() override;
  void beforeHandleReturn() override { monitorBoltActivity(); }
  // Each shot sends the handle home, as a pull let go does.
  void beforeShot() override { tweenChargingHandleClosed(); }
  void triggerLetGo() override { pullTrigger(false); }
  // The trigger slides back at every press; the click comes whenever the press leaves the weapon empty.
  bool pressTouchesTrigger() const override { return true; }
  void triggerPulledBack() override { pullTrigger(true); }
  bool clicksDry(bool) const override { return bulletCount < 1; }
  bool rodFixedToHandle() const override { return true; }
  bool feedsWithoutMagazine() const override { return true; }
  bool pastFeedPoint(double) const override { return mc_ChamberRound->x >= feedPointX(); }
  void monitorCatch(double handleX) override;
  void monitorJam(double handleX) override;
  bool soundsFollowBolt() const override { return true; }
  bool emptiedMagazineCatchesBolt() const override { return true; }
  // The catch takes the emptied bolt with the rack-back sound; the burst stays armed.
  void shutOnLastRound() override { play(constants.sounds.boltRackBackSound); }
  void closedOnLastRound() override {}

 private:
  void holdBoltOpen(double boltX);
  void pullTrigger(bool pulled);
  platform::CallKey stockKey(const char* step) const { return {this, step}; }
  // Since the bolt was last caught, the handle has stood forward of the
  // window where a full pull lets it go: only a fresh pull frees it.
  bool handleLeftWindow_ = false;
  std::optional<int> gripFinger_;
};

}  // namespace tarvels::weapons
