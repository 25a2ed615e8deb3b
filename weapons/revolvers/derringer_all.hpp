#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/stage.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "platform/base/listener_table.hpp"
#include "weapons/effects/effects_clip.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The two-barrel break-action derringer of the "weapon13" screen: a locking
// lever, a barrel block that tips open, two rimfire rounds swiped in and out
// of their chambers, an ejector rod, a hammer worked by swipes, a safety and a
// barrel choice that changes at every cocking.
class DerringerAll : public EffectsClip {
 public:
  static constexpr const char* kClassName = "derringer_All";
  static constexpr double kBarrelsOpen = -130, kBarrelsAjar = -10;
  static constexpr double kLeverTurn = -195;
  static constexpr double kLeverHitOpenX = 7, kLeverHitClosedX = -251;
  static constexpr double kHammerCocked = -33, kTriggerPulled = 10;
  static constexpr std::int64_t kIdleMs = 100000, kLockedMs = 1000000, kMainArmedMs = 25,
                                kSecondArmedMs = 50;

  DerringerAll(platform::Runtime& rt, const WeaponRow& row);
  // What its demonstrations read of a puppet: the rounds' and the rod's set-up positions.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Frame, mc_Barrels, mc_Ejector_Rod;
  std::shared_ptr<platform::MovieClip> mc_Lever_All, mc_Lever_Closed, mc_Lever_Open;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Lever;
  std::shared_ptr<platform::MovieClip> mc_ChamberRound_Top, mc_ChamberRound_Bottom;
  std::shared_ptr<platform::MovieClip> topRound, bottomRound;  // the holders' swipable rounds
  std::shared_ptr<platform::MovieClip> mc_Hammer, mc_Behind_Hammer, mc_Safety, mc_Trigger;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Hammer, mc_hitbox_Safety, mc_hitbox_Trigger;
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke;

  // ---- lever and barrels
  bool leverOpen = false;
  bool leverIsAnimating = false;
  bool barrelOpen = false;  // open or ajar
  bool barrelIsAnimating = false;
  bool barrelLockedIn = true;
  // ---- rounds
  bool topRoundStaging = true, bottomRoundStaging = true;
  bool smokeEjectedTop = true, smokeEjectedBottom = true;
  double stagingBulletRotation = 0;
  double chamberRoundChamberedX = 0, chamberRoundPeekX = 0, chamberRoundStagingX = 0,
         chamberRoundUnloadedX = 0;
  double ejectorRodStagingX = 0;
  double chamberSmokeChamberedX = 0, chamberSmokeWidth = 0, chamberSmokeHeight = 0;
  // ---- firing
  int activeRound = 2;  // 1 top, 2 bottom: the barrel the next drop fires
  double topBarrelFireY = 0, topBarrelSmokeY = 0;
  double bottomBarrelFireY = -170, bottomBarrelSmokeY = -159;
  std::optional<double> stageGunY;
  // ---- gestures
  std::optional<double> initialLeverFingerLocation;
  bool userTouchedHandle = false;
  // Shared by the barrel block, both rounds and the hammer.
  std::optional<double> initialBarrelFingerLocation;
  bool userTouchedBarrels = false;
  std::optional<double> initialEjectorRodFingerLocation;
  bool userTouchingEjectorRod = false;
  // ---- accelerometers
  std::int64_t accelUpdateInterval = kIdleMs, accelUpdateInterval2 = kIdleMs;
  std::optional<double> lastXAcceleration, lastYAcceleration, lastZAcceleration;

  // ---- contract
  void setUp() override;
  StatusFacts statusFacts() const override { return {.derringer = view()}; }
  DerringerView view() const;
  // Off safe, rounds loaded, the active barrel's round loaded, cocked, lever
  // and barrels shut (icons 01 to 05).
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // The clip's own flag; switched on, the rounds standing in the chambers become live.
  void applyUnlimitedAmmo(bool on, const AmmoCapacities& c) override;
  bool unloadsAtScreenStart() const override { return false; }
  // The menu opening or shutting over open barrels swings them back; shutting
  // it with auto reload on closes an open lever as well.
  void menuOpened() override;
  void menuShut() override;
  void runCleanup() override { killAllEventMonitors(); }
  void updateTarvelStageY() override;
  void killAllEventMonitors();
  bool barrelsAjar() const { return barrelAjar_; }

  // ---- lever
  void openLever();
  void tweenLeverOpen();
  void tweenLeverClosed();
  void setLeverAnimatingFalse() { leverIsAnimating = false; }
  // ---- barrels
  void openBarrel();
  void tweenBarrelOpen();
  void setBarrelAnimatingUpVariables();
  void tweenBarrelClosed();
  // Unlimited rounds switched on: the rounds already standing in the chambers become live ones.
  void makeChamberedRoundsLive();
  void setBarrelAnimatingFalse();
  void setChamberRoundInvisible();
  void tweenStageWeaponDown();
  void tweenStageWeaponUp();
  // ---- rounds and rod
  void tweenTopRoundStaging();
  void tweenTopRoundChambered();
  void resetTopRound();
  void tweenBottomRoundStaging();
  void tweenBottomRoundChambered();
  void resetBottomRound();
  void chamberRoundsForAutoLoad();
  void tweenEjectorRodForward();
  void tweenEjectorRodBack();
  void setTopRoundSmokeInvisible();
  void setBottomRoundSmokeInvisible();
  // ---- safety, hammer, trigger, shot
  void toggleSafety();
  void cockHammer();
  void decockHammer();
  void dropHammer();
  void checkActivePin() { activeRound = activeRound == 1 ? 2 : 1; }
  void pullTrigger();
  void releaseTrigger();
  void fireBarrels();
  // ---- accelerometers
  void fl_LoadWithAccelerometer(const platform::AccelerometerEvent& e);
  void fl_GetConstantsFromAccelerometer(const platform::AccelerometerEvent& e);
  bool hasAccelerometers() const { return main_Accelerometer != nullptr; }

  // ---- gestures (touch handlers)
  void fl_RegisterInitialLeverTouch(const platform::TouchEvent& e);
  void fl_ResetInitialLeverTouch();
  void fl_FingerMovesDownOnLever(const platform::TouchEvent& e);
  void fl_RegisterInitialBarrelTouch(const platform::TouchEvent& e);
  void fl_ResetInitialBarrelTouch();
  void fl_FingerMovesUpOrDownBarrels(const platform::TouchEvent& e);
  void fl_RegisterInitialTopBulletTouch(const platform::TouchEvent& e);
  void fl_ResetInitialTopBullet() { fl_ResetInitialBarrelTouch(); }
  void fl_FingerMovesUpOrDownTopBullet(const platform::TouchEvent& e);
  void fl_RegisterInitialBottomBulletTouch(const platform::TouchEvent& e);
  void fl_ResetInitialBottomBullet() { fl_ResetInitialBarrelTouch(); }
  void fl_FingerMovesUpOrDownBottomBullet(const platform::TouchEvent& e);
  void fl_RegisterInitialEjectorRodTouch(const platform::TouchEvent& e);
  void fl_ResetInitialEjectorRod();
  void fl_FingerMovesUpOrDownEjectorRod(const platform::TouchEvent& e);
  void fl_RegisterInitialHammerTouch(const platform::TouchEvent& e);
  void fl_ResetInitialHammer() { fl_ResetInitialBarrelTouch(); }
  void fl_FingerMovesUpOrDownHammer(const platform::TouchEvent& e);

  std::size_t setUpListenerCount() const { return listeners_.size(); }

 private:
  void setAccelIntervals(std::int64_t mainMs, std::int64_t secondMs);
  void roundRegister(const platform::TouchEvent& e, bool staging);
  void showChamberSmoke(bool top);
  std::shared_ptr<platform::DisplayObject> slot() const;

  std::shared_ptr<platform::Accelerometer> main_Accelerometer, constants_Accelerometer;
  bool barrelAjar_ = false;
  // The block's movement in progress is an opening (else a closing).
  bool barrelOpening_ = false;
  bool cleanedUp_ = false;
  // The finger pulling the trigger: only its own lift or roll-out lets the trigger go.
  std::optional<int> triggerFinger_;
};

}  // namespace tarvels::weapons
