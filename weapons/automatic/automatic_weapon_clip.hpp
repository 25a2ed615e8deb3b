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
#include "weapons/core/selector_swipe.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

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
  double chargingHandleYBound = 0, chargingHandleTravel = 0, dragSpeedMultiplier = 1;
  double chargingToBoltDistance = 0, boltLockX = 0;
  double stagingBulletRotation = 0, bulletOffsetToBolt = 0, jammedBulletRotation = 7;

  // ---- mechanism state
  bool boltFollowChargingHandle = true;
  bool roundCanTweenUp = false;
  bool canPlayBoltSounds = false;
  bool startedOnChargingHandle = false;
  bool canLockUpChargingHandle = false;
  std::optional<double> chargingHandleFingerY;
  bool chargingHandleFingerYAccuired = false;
  std::optional<int> touchID;  // the touch point that last pressed the trigger
  double initialMagFingerLocation = 0;

  FiringEffects effects;
  AccelerometerPair accelerometer;
  SelectorSwipe selector;
  std::shared_ptr<platform::Timer> boltTimer;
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
  virtual void monitorBoltActivity();
  virtual void tweenChargingHandleClosed();
  void relinkBoltAndChargingHandle() { boltFollowChargingHandle = true; }
  void shutOffTimer();
  virtual void fl_DragChargingHandleBegin(const platform::TouchEvent& e);
  virtual void fl_DragChargingHandleBeginSound();
  void fl_DragChargingHandleEnd(const platform::TouchEvent& e);

  // ---- magazine, accelerometers and selector
  void fl_ReloadMagazine();
  virtual void tweenMagReleasePush();
  void refillMagazine();
  void lockMagazine();
  virtual void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  virtual void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);
  void onAccelerometerReading();
  virtual void releaseBolt();
  void fl_EngageMode(const std::string& mode);

  // ---- fire cycle
  virtual void fl_FireTheGun(const platform::TouchEvent& e);
  virtual void fl_StopFire();
  // Any touch that ends on the stage: the trigger's own point ends the fire.
  virtual void fl_endSelectorTouch(const platform::TouchEvent& e);
  // True when a shot started.
  virtual bool cycleTheBolt();
  virtual void shutBolt();
  virtual void endOfCycle();
  virtual void ejectShell();

  // ---- what the mechanism tests
  bool handleLockedUp() const { return mc_ChargingHandle->currentFrameLabel() == "handleUp"; }
  // A live, shown round in the chamber, ready to fire.
  bool liveRoundChambered() const;
  double ejectPointX() const { return chamberBulletX + constants.ejectPointDX; }
  double feedPointX() const { return chamberBulletX + constants.feedPointDX; }

 protected:
  AutomaticWeaponClip(platform::Runtime& rt, const std::string& symbolName, const AutomaticConstants& row,
                      const EffectProfile& profile);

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
  // After a case is counted out (the round indicators of some magazines).
  virtual void afterCountDrops() {}
  // After a dropped magazine has come to rest out of the weapon.
  virtual void afterRefill() {}
  // False once cleaned up: nothing starts the monitor any more.
  bool live() const { return live_; }
  // What a finger swipes up to insert a dropped magazine.
  virtual std::shared_ptr<platform::DisplayObject> swipeArea() const { return mc_Magazine_All; }
  // The handle's finger has let go, before the handle is sent home.
  virtual void beforeHandleReturn() {}
  // The magazine's way out and in; each ends by calling done.
  virtual void dropMagazinePath(std::function<void()> done);
  virtual void insertMagazinePath(std::function<void()> done);
  // The monitor's jam rule: a jammed bolt picked up or let go by the handle.
  virtual void monitorJam(double handleX);
  // Brings a stuck case back to the chamber's line (once, not while it moves).
  void settleJammedRound();

  void play(const std::string& sound) {
    if (!sound.empty()) sounds.play(sound);
  }
  void turnTrigger(double degrees);
  // The trigger goes back when the fire ends; a trigger that slides says how.
  virtual void triggerLetGo() { turnTrigger(0); }
  virtual void jam();
  void armAccelerometers() { accelerometer.arm(); }
  void idleAccelerometers() { accelerometer.idle(); }
  // The areas hidden while the handle is worked.
  virtual void showSelectorAreas(bool shown);
  // Options of a tween this clip owns: its completion runs only while the clip lives.
  platform::TweenOptions owned(std::function<void()> onComplete = {});
  // This touch drags the handle (the 10 ms monitor follows it).
  void dragHandle(int touchPointID);

 private:
  void feedRound();
  void stopHandleDrag();
  // The handle's finger lifts or leaves its area: the handle runs home unless held.
  void letGoOfHandle(int touchPointID);

  bool live_ = true;
  bool magTouchRecorded_ = false;  // a move with no recorded start does nothing
  std::optional<int> handleTouch_;  // the touch point dragging the handle
  std::optional<int> handleFinger_;  // the finger that took the handle, until it lifts
};

}  // namespace tarvels::weapons
