#pragma once
#include <memory>
#include <string>

#include "weapons/automatic/automatic_weapon_clip.hpp"

namespace tarvels::weapons {

// The AK of the "weapon07" screen. The charging handle is the bolt carrier:
// the bolt stands always as far behind its rest as the handle, and the round
// rides 130 ahead of the bolt. On "safe" the lever blocks the carrier 240
// back and nothing is carried, thrown out or fed. There is no hold-open: after
// the last round the bolt runs home on an empty chamber. The magazine rocks
// out through a tilted pose under its release lever and in the same way; the
// stock folds at its hinge, and a folded stock kicks harder.
//
// The drawing must let the carried round reach the ejection point (the drawn
// chamber round's x) only when the handle stands more than 260 and at most 450
// behind rest, so that a pull throws out one round behind the feed line and
// the return feeds one; the construction checks it.
class AKSAll : public AutomaticWeaponClip {
 public:
  static constexpr const char* kClassName = "aks_All";
  static constexpr double kFeedLine = 260;     // the handle this near rest raises a round
  static constexpr double kSafetyStop = 240;   // how far "safe" lets the carrier back
  static constexpr double kJamClearX = 140;    // the handle at or behind this x drops a stuck case into line
  static constexpr double kFireWindow = 20;    // the handle within this of rest fires
  static constexpr double kStockTurn = 182.5, kPadTurn = 90;
  static constexpr double kKnockX = 401.05, kKnockY = 348.75, kKnockRotation = -22;
  AKSAll(platform::Runtime& rt, const WeaponRow& row);

  std::shared_ptr<platform::MovieClip> mc_MagRelease, mc_ReceiverCover, mc_Stock_All;
  std::shared_ptr<platform::MovieClip> mc_Stock_Shoulder_Pad, mc_Stock_Arm, mc_Stock_Arm_Flipped;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_StockFold;

  bool stockIsFolded = false;
  bool stockIsAnimating = false;
  double stockTurnTime = 1.5;

  void setUp() override;
  void killAllEventMonitorsAKS() { killAllEventMonitors(); }
  // The stock's fold (changed as its turn begins) and what the count includes in the chamber.
  StatusFacts statusFacts() const override {
    return {.chamberCounted = chamberKeepsCountedRound(), .stockFolded = stockIsFolded};
  }
  void unloadMagazine() override;
  void reloadMagazine() override;
  // The unfolded stock steadies the kick.
  void updateLeftFlipState() override { effects.updateLeftFlipState(!stockIsFolded); }

  // ---- folding stock
  void fl_FoldUnFoldStock();
  void foldStock();
  void unfoldStock();
  void stockAnimatingStatus();

  // A fired case the shot's stroke left standing in the chamber, not yet thrown out.
  bool caseInChamber() const;

 protected:
  AKSAll(platform::Runtime& rt, const WeaponRow& row, const std::string& symbolName);
  void setUpOwnParts() override;
  void showSelectorAreas(bool) override {}
  bool boltFixedToHandle() const override { return true; }
  bool carriesRound() const override { return firingMode != "safe"; }
  bool pastEjectPoint() const override { return mc_ChamberRound->x <= chamberBulletX; }
  bool pastFeedPoint(double hx) const override { return hx >= chargingHandleClosed - kFeedLine; }
  bool feedShowsEmptyRound() const override { return true; }
  // The safety's block on the carrier stands in for a catch.
  void monitorCatch(double handleX) override;
  void monitorJam(double hx) override {
    if (hx <= kJamClearX) settleJammedRound();
  }
  bool soundsFollowBolt() const override { return true; }
  bool actionHomeToFire() const override { return mc_ChargingHandle->x >= chargingHandleClosed - kFireWindow; }
  double jammedCaseX() const override { return chamberBulletX + constants.jamCaseDX; }
  bool returnSoundsLockForward() const override { return boltBehindHome(); }
  // The shot drives the carrier back; the bolt joins it at the monitor's next pass.
  void driveBoltBack(std::function<void()> done) override;
  void driveBoltHome(std::function<void()> done) override;
  void soundBoltHome() override {}
  // Every call for a shot stops the handle's timer and runs the monitor twice
  // before its test, and counts as the trigger's touch.
  void beforeFireTest() override;
  bool chamberShowsNextRound() const override { return !rifleIsJammed && !caseInChamber(); }
  // A live round in line or a fired case still standing in the chamber stays counted.
  bool chamberKeepsCountedRound() const override { return liveRoundChambered() || caseInChamber(); }
  void leftEmpty() override;

 private:
  void swingMagRelease();
};

// The short AK of the "weapon07s" screen and the tutorials: the AK with a
// shorter barrel, whose set-up records no rest x (it may stand where no slot
// holds it), whose first ejection is taken as racked until a press or a grab
// says otherwise, whose every press counts as the trigger's touch, and which
// tests a shot before it stops the handle's timer.
class AKSAllShort : public AKSAll {
 public:
  static constexpr const char* kClassName = "aks_All_short";
  AKSAllShort(platform::Runtime& rt, const WeaponRow& row) : AKSAll(rt, row, kClassName) {}
  void setUp() override { AutomaticWeaponClip::setUp(); }

 protected:
  void setUpOwnParts() override;
  bool pressTouchesTrigger() const override { return true; }
  void beforeFireTest() override {}
};

}  // namespace tarvels::weapons
