#pragma once
#include <memory>
#include <optional>
#include <string>

#include "weapons/automatic/automatic_weapon_clip.hpp"

namespace tarvels::weapons {

// The M4's action on the automatic engine, shared by the M4 and the short M4:
// a charging handle that carries the bolt 1.2 units a unit and runs home even
// on a jammed bolt; a bolt catch that holds the bolt open at -47 after the
// last round of a seated magazine, or at -60 when pressed with the bolt drawn
// fully back; a dust cover the bolt opens; a dejammer that sends a held bolt
// home. The chamber round rides 370 ahead of the bolt: it is thrown out where
// it comes back to its drawn x and rises once the bolt is within 300 of home.
class M4Rifle : public AutomaticWeaponClip {
 public:
  // Drawing coordinates of the bolt's back end and of the catch's hold.
  static constexpr double kBoltOpenX = -60, kBoltLockX = -47;
  // The bolt rides this far back before a new round rises.
  static constexpr double kFeedBehind = 300;
  // The window of bolt x behind rest that opens the dust cover.
  static constexpr double kDustCoverNear = 30, kDustCoverFar = 90;
  static constexpr double kMagazineDropX = 30, kMagazineDropY = 500, kMagazineDropRotation = -10;

  std::shared_ptr<platform::MovieClip> mc_BoltRelease, mc_DustCoverAll, mc_Dejam_Button;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_BoltRelease, mc_hitbox_Dejam;
  bool dustCoverOpen = false;
  double deJammerOriginalX = 0;

  void killAllEventMonitorsM4() { killAllEventMonitors(); }
  void releaseHeldControls() override;
  // The count includes a live round in line and a fired or stuck case not yet thrown out.
  StatusFacts statusFacts() const override { return {.chamberCounted = chamberKeepsCountedRound()}; }

  // ---- bolt catch
  void fl_BoltReleaseFunction(const platform::TouchEvent& e);
  // ---- dejammer
  void fl_PressDejammer();
  void returnDejammerBack();
  // ---- dust cover
  void fl_ToggleCloseOpenDustCover();
  void openDustCover();
  void closeDustCover();

  void fl_EngageMode(const std::string& mode) override;

 protected:
  M4Rifle(platform::Runtime& rt, const std::string& symbolName, const WeaponRow& row);

  void setUpOwnParts() override;
  // ---- the monitor's rules
  bool feedsWithoutMagazine() const override { return true; }
  bool pastFeedPoint(double) const override { return mc_Bolt->x >= boltClosedX - kFeedBehind; }
  bool feedShowsEmptyRound() const override { return true; }
  void monitorCatch(double handleX) override;
  // The handle drawn back to the row's jam line picks the jammed bolt up again.
  void monitorJam(double handleX) override;
  void monitorOwnParts() override;
  bool soundsFollowBolt() const override { return true; }
  // ---- the handle's return
  bool returnSoundsLockForward() const override { return boltBehindHome(); }
  void beforeHandleReturn() override { monitorBoltActivity(); }
  void catchLetsGo() override;
  // ---- the shot
  bool emptiedMagazineCatchesBolt() const override { return true; }
  void beforeShot() override { tweenChargingHandleClosed(); }
  void afterShot() override;
  double jammedCaseX() const override { return chamberBulletX + constants.jamCaseDX; }
  bool pressTouchesTrigger() const override { return true; }
  void triggerPulledBack() override;
  bool clicksDry(bool shot) const override { return !shot && (firingMode == "safe" || bulletCount < 1); }
  // The selector's areas stay while the handle is worked.
  void showSelectorAreas(bool) override {}
  void showCatch(bool open) { mc_BoltRelease->gotoAndStop(open ? "BoltReleaseOpen" : "BoltReleaseClosed"); }

 private:
  // Refuses a drawing whose bolt or chamber round the mechanism cannot work.
  void checkDrawing(const std::string& symbolName) const;
  // The finger on the bolt catch, until it lifts or leaves the catch.
  std::optional<int> boltReleaseFinger_;
};

}  // namespace tarvels::weapons
