#pragma once
#include <memory>
#include <optional>

#include "weapons/automatic/automatic_weapon_clip.hpp"

namespace tarvels::weapons {

// The SMG of the "weapon02" screen: a reciprocating charging handle with the
// bolt fixed to it (the shot drives the handle, the bolt and the chamber round
// follow), a hold-open lock 120 units ahead of full travel after the last
// round of a seated magazine or by hand with the bolt release, two folding
// sights and a light switch. The chamber round rides 1000 units ahead of the
// bolt: it is thrown out where it comes back to its drawn x and raised when
// the handle is back within 300 of rest.
class SMGAll1p4 : public AutomaticWeaponClip {
 public:
  static constexpr const char* kClassName = "smg_All_1p4";
  static constexpr double kLockAhead = 120;   // the lock, ahead of full travel
  static constexpr double kRaiseZone = 300;   // the raise point, behind rest
  static constexpr double kRackRelease = 10;  // a pull this near full travel frees the lock
  static constexpr double kJamRealignX = -530;
  static constexpr double kFireWindow = 20;   // the handle within this of rest fires
  SMGAll1p4(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::MovieClip> mc_BoltRelease, mc_Rear_Sight_All, mc_Front_Sight_All, lightGlow1911;
  std::shared_ptr<platform::DisplayObject> mc_Rear_Sight, mc_Front_Sight, flashlightButton1911;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_BoltRelease, mc_hitbox_RearSight, mc_hitbox_FrontSight;

  bool flashLightIsOn = false;

  void killAllEventMonitorsSMG() { killAllEventMonitors(); }
  void setUp() override;
  void releaseHeldControls() override;

  void fl_BoltReleaseFunction(const platform::TouchEvent& e);
  void fl_ManualBoltLock() override;
  // Any touch that ends on the stage: the bolt release's own finger lets it go.
  void fl_EndBoltReleaseTouch(const platform::TouchEvent& e);


  void fl_FlipSight() { flipLeaf(mc_Rear_Sight, kRearFolded); }
  void fl_FlipFrontSight() { flipLeaf(mc_Front_Sight, kFrontFolded); }
  void fl_flashlightButton1911();

 protected:
  void setUpOwnParts() override;
  void cleanUpOwn() override { boltReleaseFinger_.reset(); }
  void catchLetsGo() override { showLever(false); }
  double jammedCaseX() const override { return chamberBulletX + constants.jamCaseDX; }
  void showSelectorAreas(bool) override {}
  bool boltFixedToHandle() const override { return true; }
  // The round is thrown out where it comes back to its drawn x and rises near rest.
  bool pastEjectPoint() const override { return mc_ChamberRound->x <= chamberBulletX; }
  bool pastFeedPoint(double hx) const override { return hx >= chargingHandleClosed - kRaiseZone; }
  bool feedShowsEmptyRound() const override { return true; }
  void monitorCatch(double handleX) override;
  void monitorJam(double hx) override {
    if (hx <= kJamRealignX) settleJammedRound();
  }
  bool soundsFollowBolt() const override { return true; }
  bool emptiedMagazineCatchesBolt() const override { return true; }
  // The handle carries the bolt back and home.
  void driveBoltBack(std::function<void()> done) override;
  void driveBoltHome(std::function<void()> done) override;
  bool actionHomeToFire() const override { return mc_ChargingHandle->x >= chargingHandleClosed - kFireWindow; }
  void atEachShot() override;
  bool pressTouchesTrigger() const override { return true; }
  // The handle runs home from wherever it was let go, also while jammed; held
  // by the lock it runs back to the lock.
  bool returnSoundsLockForward() const override { return boltBehindHome(); }
  void returnToCatch() override;
  // With nothing left to fire the chamber round waits out of sight.
  void leftEmpty() override {
    if (rifleIsJammed) return;
    mc_ChamberRound->alpha = 0;
    mc_ChamberRound->y = stagingBulletY;
  }

 private:
  static constexpr double kRearFolded = -90, kFrontFolded = 90, kSightTime = 0.3;
  void flipLeaf(const std::shared_ptr<platform::DisplayObject>& leaf, double folded);
  void showLever(bool open);
  // The bolt and handle held at the lock.
  void holdAtLock();
  // The finger on the bolt release, until it lifts anywhere.
  std::optional<int> boltReleaseFinger_;
};

}  // namespace tarvels::weapons
