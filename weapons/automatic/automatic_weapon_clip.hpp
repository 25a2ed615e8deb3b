#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automatic_constants.hpp"
#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/magazine_cycle.hpp"
#include "weapons/core/selector_swipe.hpp"
#include "weapons/core/slide_stroke.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

// A companion panel that knows whether the weapon counts as held by a grip.
class GripCheckingPanel {
 public:
  virtual ~GripCheckingPanel() = default;
  // Sets the weapon's holdingGrip and has it update its recoil.
  virtual void checkForStageHoldingGrip() = 0;
};

// The closed-bolt automatic engine: a charging handle dragged by a finger
// (with a notch that holds it back), a bolt linked to it by hand and driven by
// short tweens when firing, a magazine dropped by a button and put back by a
// button, a swipe or a shake, a three-position selector, jams, cases, recoil,
// smoke and torch. Automatic fire is a chain of bolt tweens: the end of one
// shot's forward stroke fires the next while the trigger's finger is down.
//
// A weapon is its AutomaticConstants row, its EffectProfile row, its drawing
// and, where its steps differ, the hooks below.
class AutomaticWeaponClip : public WeaponClip {
 public:
  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Bolt, mc_ChargingHandle_Rod, mc_FireBurst, mc_BarrelSmoke;
  std::shared_ptr<platform::MovieClip> mc_FireSelector, mc_Mag_Release, mc_Magazine_All, mc_MagazineRound;
  std::shared_ptr<platform::MovieClip> mc_Receiver, mc_Trigger;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Safe, mc_hitbox_Semi, mc_hitbox_Auto;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_ChargingHandle, mc_hitbox_Reload, mc_hitbox_Trigger;

  // ---- geometry recorded at set-up
  double chargingToBoltDistance = 0;
  double stagingBulletRotation = 0, jammedBulletRotation = 7;
  double magReleaseInitialX = 0;  // where a sliding release button comes back to

  // ---- mechanism state
  bool canLockUpChargingHandle = false;
  std::optional<double> chargingHandleFingerY;
  bool chargingHandleFingerYAccuired = false;

  FiringEffects effects;
  AccelerometerPair accelerometer;
  // The magazine: its release, swipe and shake, on the row's times and swipe rule.
  MagazineCycle magazine{*this};
  SelectorSwipe selector;
  // The trigger's finger, from its press to its end.
  TriggerHold trigger{*this};
  // The charging handle's stroke: the handle, the bolt it carries by hand and
  // the round on the bolt, the finger that holds it and the 10 ms monitor's timer.
  SlideStroke stroke{*this};
  const AutomaticConstants& constants;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitors(); }
  void unloadMagazine() override;
  void reloadMagazine() override;
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  RecoilPose recoilPose() override {
    return {effects.recoilTarget(), effects.stageGunX, effects.recoilDistance, effects.recoilRotation};
  }
  void forwardRecoil() override { effects.forwardRecoil(); }
  // Lets go of a held trigger and a dragged handle, as if their fingers had lifted.
  void releaseHeldControls() override;
  // Removes every listener; the clip stays posable. Idempotent.
  void killAllEventMonitors();

  // ---- handle and bolt
  // The 10 ms monitor: the bolt follows the handle, the round rides the bolt,
  // is thrown out at the extraction line and rises at the feed line; then the
  // catch, the jam and the stroke's sounds.
  void monitorBoltActivity();
  // The handle's spring sends it home, and the bolt with it unless the catch holds it.
  void tweenChargingHandleClosed();
  void relinkBoltAndChargingHandle() { stroke.boltFollowChargingHandle = true; }
  void shutOffTimer();
  // A touch begun on the handle's area, or the holding finger's move on it.
  virtual void fl_DragChargingHandleBegin(const platform::TouchEvent& e);
  // The grab has sounded: a handle in its notch drops out of it.
  virtual void fl_DragChargingHandleBeginSound();
  // The handle's finger lifts or leaves its area: the handle runs home unless held.
  void fl_DragChargingHandleEnd(int touchPointID);

  // ---- magazine, accelerometers and selector
  // The drawn release button is pushed as the magazine leaves and as it goes in.
  void tweenMagReleasePush();
  // A shake seats a magazine that lies out; a jolt lets a caught bolt go.
  void onAccelerometerReading();
  // The catch lets the bolt go and the handle runs home.
  void releaseBolt();
  // Finger off the bolt release: a bolt locked by hand is free to move again.
  virtual void fl_ManualBoltLock();
  virtual void fl_EngageMode(const std::string& mode);

  // ---- fire cycle
  virtual void fl_FireTheGun(const platform::TouchEvent& e);
  void fl_StopFire();
  // Any touch that ends on the stage turns the trigger back, as the end of the trigger's own does.
  virtual void fl_endSelectorTouch(const platform::TouchEvent& e);
  // True when a shot started.
  bool cycleTheBolt();
  // The shot's bolt is back: it runs home, or stays caught on an emptied magazine.
  void shutBolt();
  // The bolt is home: the burst goes on, or the cycle ends.
  void endOfCycle();
  virtual void ejectShell();

  // ---- what the mechanism tests
  bool handleLockedUp() const { return mc_ChargingHandle->currentFrameLabel() == "handleUp"; }
  // A live, shown round in the chamber, ready to fire.
  bool liveRoundChambered() const;
  // The chamber holds a round the count includes: a live one at or rising into
  // the chamber's line, or a fired or stuck case not yet thrown out.
  bool chamberHoldsCountedRound() const;
  // What the chamber holds stays counted when the magazine leaves.
  virtual bool chamberKeepsCountedRound() const { return chamberHoldsCountedRound(); }
  double ejectPointX() const { return chamberBulletX + constants.ejectPointDX; }
  double feedPointX() const { return chamberBulletX + constants.feedPointDX; }

 protected:
  AutomaticWeaponClip(platform::Runtime& rt, const std::string& symbolName, const AutomaticConstants& row,
                      const EffectProfile& profile);
  MagazineIconRule magazineIcons() const override { return constants.icons; }

  // ---- hooks where a weapon's steps differ
  virtual void setUpOwnParts() {}
  virtual void cleanUpOwn() {}
  // The three-area slide selector; a tap safety or a rotary selector binds its own.
  virtual void bindSelector();
  virtual std::vector<SelectorSwipe::Position> selectorPositions();
  virtual double selectorRotation(const std::string& mode) const;
  // The trigger's touches; a two-stage trigger also follows the finger's moves.
  virtual void bindTrigger();
  // A shot is let off, before the bolt's monitor starts.
  virtual void beforeShot() {}
  // At every shot, as its round is spent and before its effects.
  virtual void atEachShot() {}
  // Every monitor pass ends here, after the catch and the jam (a dust cover the bolt opens).
  virtual void monitorOwnParts() {}
  // A shot has gone, jammed or not, with its bolt on its way.
  virtual void afterShot() {}
  // After a case is counted out (the round indicators of some magazines).
  virtual void afterCountDrops() {}
  // After a dropped magazine has come to rest out of the weapon.
  virtual void afterRefill() {}
  // A magazine has come to rest, out of the weapon or seated in it.
  virtual void magazineSettled() {}
  // The magazine that dropped left the weapon with no round to fire.
  virtual void leftEmpty() {}
  // False once cleaned up: nothing starts the monitor any more.
  bool live() const { return live_; }
  // The catch opens as it lets go: a notched handle drops out of its notch.
  virtual void catchLetsGo();
  // ---- hooks of the handle's return
  virtual bool monitorsAfterReturn() const { return true; }
  // The lock-forward sounds as the return starts.
  virtual bool returnSoundsLockForward() const;
  bool boltBehindHome() const { return mc_Bolt->x < boltClosedX; }
  // The bolt is caught: here the handle stays where it was let go.
  virtual void returnToCatch() {}
  // The handle's tweens home have started.
  virtual void handleSentHome() {}
  // The handle's finger has let go, before the handle is sent home.
  virtual void beforeHandleReturn() {}
  // The monitor's jam rule: a jammed bolt picked up or let go by the handle.
  virtual void monitorJam(double handleX);
  // ---- hooks of the monitor and the shut
  // The bolt is one piece with the handle (no catch or jam parts them).
  virtual bool boltFixedToHandle() const { return false; }
  // The rod stays on the handle also while the bolt is held apart from it.
  virtual bool rodFixedToHandle() const { return false; }
  // A round kept in the weapon rises into the chamber with the magazine out.
  virtual bool feedsWithoutMagazine() const { return false; }
  // The bolt carries the chamber round, throws it out and feeds the next; a
  // safety that blocks the carrier leaves the round where it stands.
  virtual bool carriesRound() const { return true; }
  virtual bool pastEjectPoint() const { return mc_ChamberRound->x <= ejectPointX(); }
  virtual bool pastFeedPoint(double /*handleX*/) const { return mc_ChamberRound->x > feedPointX(); }
  // The fed chamber shows a round even with none left to count.
  virtual bool feedShowsEmptyRound() const { return false; }
  // The catch's rule in the monitor: here a full pull lets a caught bolt go.
  virtual void monitorCatch(double handleX);
  // The stroke's rack-back sound is read off the bolt rather than the handle,
  // with no lock-forward sound of its own.
  virtual bool soundsFollowBolt() const { return false; }
  // An emptied seated magazine leaves the shot's bolt open.
  virtual bool emptiedMagazineCatchesBolt() const { return false; }
  // The action is close enough to rest for the trigger to fire.
  virtual bool actionHomeToFire() const { return mc_Bolt->x >= boltClosedX - 20; }
  // The shot drives the bolt back; done when it is there.
  virtual void driveBoltBack(std::function<void()> done);
  // The spring sends the bolt home after a shot; done when it is there.
  virtual void driveBoltHome(std::function<void()> done);
  // The bolt runs home with no finger on the trigger.
  virtual void soundBoltHome() { play(constants.sounds.boltLockForwardSound); }
  // The shot that emptied the weapon has driven its bolt home or onto the catch.
  virtual void shutOnLastRound() { play(constants.sounds.boltLockForwardSound); }
  // Then the monitor passes once more and the torch goes out.
  virtual void afterLastRoundShut();
  // The bolt came home with nothing left to fire: the burst ends.
  virtual void closedOnLastRound();
  // Brings a stuck case back to the chamber's line (once, not while it moves).
  void settleJammedRound();
  // The handle has drawn back far enough to carry the jammed bolt again.
  void pickUpJammedBolt();

  void play(const std::string& sound) {
    if (!sound.empty()) sounds.play(sound);
  }
  void turnTrigger(double degrees);
  // ---- hooks of the trigger's press
  // The press itself counts as the trigger's touch, before any shot.
  virtual bool pressTouchesTrigger() const { return false; }
  // Every call for a shot, before the test of whether it can fire.
  virtual void beforeFireTest() {}
  // The trigger moves back under the finger.
  virtual void triggerPulledBack();
  // The press, having fired or not, clicks.
  virtual bool clicksDry(bool shot) const;
  // The trigger goes back when the fire ends; a trigger that slides says how.
  virtual void triggerLetGo() { turnTrigger(0); }
  // The jam stops the shot's stroke; where the stuck case stands.
  void jam();
  virtual double jammedCaseX() const { return boltOpenX + constants.jamCaseDX; }
  virtual double jammedCaseY() const { return chamberBulletY + constants.jamCaseDY; }
  // The jammed bolt stays linked to the handle.
  virtual bool jamLeavesBoltOnHandle() const { return false; }
  // Asks the companion panel of constants.gripCheckSlot, if any, whether the
  // weapon counts as held by a grip.
  void checkForStageHoldingGrip();
  void armAccelerometers() { accelerometer.arm(); }
  void idleAccelerometers() { accelerometer.idle(); }
  // The areas hidden while the handle is worked.
  virtual void showSelectorAreas(bool shown);

 private:
  void feedRound();
  void handleStrokeSounds(double handleX);
  void boltStrokeSounds();

  bool live_ = true;
};

}  // namespace tarvels::weapons
