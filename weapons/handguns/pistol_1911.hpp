#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/timer.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/effects/firing_effects.hpp"
#include "weapons/core/held_touch.hpp"
#include "weapons/core/selector_swipe.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The sound classes a 1911-type pistol plays.
struct PistolSounds {
  std::string fireSound = "M9Shot";
  std::string boltLockForwardSound = "SlideForward1911";
  std::string boltRackBackSound = "SlideBack1911";
  std::string fireSelectSound = "m4_Fire_Select";
  std::string magEjectSound = "PistolMagSlideOut";
  std::string magInsertSound = "PistolMagSlideIn";
  std::string dryFireSound = "DryFire1911";
  std::string cockingGunSound = "CockHandle1911";
  std::string decockingGunSound = "DecockHandle1911";
  std::string magReleaseSound = "m4_Mag_Release";
  std::string grabSound = "m4_ChargingHandle_Grab";
  std::string letGoSound = "m4_ChargingHandle_Release";
  std::string slideReleaseSound = "SlideReleaseButton1911";
  std::string jamSound = "m4_Gun_Jam";
  std::string flashlightSound = "FlashLightButton1911";
  std::vector<std::string> all() const;
};

// The numbers that make one pistol of the 1911 family differ from another.
struct PistolGeometry {
  double chargingHandleTravel = -270;  // from closed to fully back
  double chargingHandleLock = -940;    // absolute: where the slide stop holds the slide
  double dragSpeedMultiplier = 2;      // bolt travel per unit of slide travel
  double bulletOffsetToBolt = 330;
  double magazineStagingDX = -473.75, magazineStagingDY = 819.4;  // relative to the seated pose
  bool magazineStagingAbsolute = false;
  double hammerCockAngle = 40;         // cocked: rest rotation minus this
  double selectorSafe = 0, selectorSemi = 7, selectorAuto = 14;
  double jamRoundDX = 120, jamSlideDX = 130, jamBoltDX = 230;
  double jamClearX = -800;             // absolute: a jammed round straightens behind this
  double seeThroughOutAlpha = 0.3, seeThroughInDelay = 0.5;
  bool fadeMainChannelBeforeShot = true;
};

// The 1911 pistol of the "weapon01" screen, the model of the semi-automatic
// pistols: slide, magazine, slide stop, selector, hammer, light, trigger and
// firing cycle, each step run by its own handler as below.
class Pistol1911 : public WeaponClip {
 public:
  static constexpr const char* kClassName = "pistol1911All_1p4";
  Pistol1911();

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Bolt, mc_Magazine_All, mc_MagazineRound;
  std::shared_ptr<platform::DisplayObject> mc_MagWipe_HitBox, mc_hitbox_Reload;
  std::shared_ptr<platform::MovieClip> pistol1911LowerSeeThrough, mc_BoltRelease;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_BoltRelease;
  std::shared_ptr<platform::MovieClip> mc_FireSelector;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Safe, mc_hitbox_Semi, mc_hitbox_Auto;
  std::shared_ptr<platform::MovieClip> mc_CockingHandle;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_CockingHandle;
  std::shared_ptr<platform::MovieClip> mc_Trigger;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Trigger;
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke;
  // 1911 only (the Kimber carries a light widget instead); null there.
  std::shared_ptr<platform::DisplayObject> flashlightButton1911, lightGlow1911;

  // ---- geometry recorded at set-up
  double chargingHandleYBound = 0, chargingHandleTravel = 0, chargingHandleLock = 0;
  double dragSpeedMultiplier = 0, boltLockX = 0, bulletOffsetToBolt = 0;
  double stagingBulletRotation = -10, jammedBulletRotation = 10;
  double cockingHandleInitialRotation = 0;

  // ---- mechanism state
  bool magazineIsAnimating = false;
  bool boltFollowChargingHandle = true;
  bool userManuallyLockingBolt = false;
  bool roundCanTweenUp = false;
  bool canPlayBoltSounds = false;
  bool startedOnChargingHandle = false;
  bool flashLightIsOn = false;
  std::optional<double> initialMagFingerLocation;

  FiringEffects effects;
  AccelerometerPair accelerometer;
  SelectorSwipe selector;
  // The slide and the trigger belong to the touch that took them until it lifts.
  HeldTouch slideHold, triggerHold;
  std::shared_ptr<platform::Timer> boltTimer;
  PistolSounds soundNames;
  PistolGeometry geometry;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsPistol(); }
  void unloadMagazine() override;
  void reloadMagazine() override;
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void releaseHeldControls() override;
  void killAllEventMonitorsPistol();

  // ---- slide and magazine
  void followSlideFeedAndCock();
  void straightenJamAndPlayRack();
  virtual void monitorBoltActivity();
  virtual void tweenChargingHandleClosed();
  void shutOffTimer();
  void refillMagazine();
  void lockMagazine();
  void releaseBolt();
  virtual void cockHandle();
  virtual void decockHandle();
  bool hammerAtCocked() const;

  // ---- trigger and firing cycle
  // True when a shot started.
  bool cycleTheBolt();
  void shutBolt();
  void endOfCycle();
  void slamCockingHandle();

  // ---- touch handlers
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e);
  void fl_DragChargingHandleBeginSound();
  virtual void fl_DragChargingHandleEnd(int touchPointID);
  void fl_ReloadMagazine();
  void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  void fl_ResetInitialMagTouch();
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);
  void fl_BoltReleaseFunction();
  void fl_ManualBoltLock();
  void fl_EngageMode(const std::string& mode);
  virtual void fl_CockandDecock();
  void fl_flashlightButton1911();
  void fl_FireTheGun();
  void fl_StopFire();
  void onAccelerometerReading();

 protected:
  Pistol1911(const std::string& symbolName, const EffectProfile& profile);
  // Set-up steps the Kimber changes.
  virtual void setUpLight();
  virtual void cleanUpLight();
  virtual void applyDefaults() {}
  virtual double slideTravel() const { return geometry.chargingHandleTravel; }
  // The 1911 takes its rest x at the end of set-up; the Kimber waits for its screen.
  virtual bool restXAtSetUp() const { return true; }
  // The Kimber hides its hammer and two selector areas while the slide is back.
  virtual void setGuardedHitboxesVisible(bool) {}
  virtual bool safeSelectable() const;
  // Whether an emptied magazine, once out, shows a fresh top round again.
  virtual bool droppedMagazineShowsTopRound() const { return true; }

  void dragBoundsFollow(int touchPointID);
  void roundToChamber();  // the 0.2 s rise or straightening of the chamber round
  void setBoltRelease(const char* label) { mc_BoltRelease->gotoAndStop(label); }
  double roundX() const { return mc_ChamberRound->x; }
  // A live round seen in the closed chamber, or rising into it.
  bool liveRoundChambered() const;

  bool roundRising_ = false;
  // False once cleaned up: a stroke still in flight ends there.
  bool cycleLive_ = true;

};

}  // namespace tarvels::weapons
