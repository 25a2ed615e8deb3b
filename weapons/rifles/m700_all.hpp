#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/selector_swipe.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

class SteadyShotGame;

// The M700 bolt-action rifle of the "weapon09" screen, worked wholly by hand:
// upward finger moves on the bolt handle turn it up one frame at a time, the
// raised handle drags the bolt back (the chamber's round or case is thrown
// out) and forward (the next round rises from the magazine), and downward
// moves turn it down again, which locks the bolt and arms the steady-shot
// game on a live round. Only then does the trigger fire, on "semi"; the shot
// leaves its case in the chamber and tells the game. The five-round magazine
// drops in two stages when its release is swiped towards the muzzle, and goes
// back in by a tap on the well, an upward swipe, a shake or by itself. It
// never jams.
//
// Cleaned up, the same clip is the tutorials' puppet: posable, deaf to input.
class M700All : public WeaponClip {
 public:
  static constexpr const char* kClassName = "m700_All";
  static constexpr double kHandleTravel = -250;
  static constexpr double kBulletOffsetToBolt = 300;
  static constexpr double kMagazineKnockY = 4.8, kMagazineStagingY = 198.5;
  static constexpr double kStagingBulletRotation = -10;
  static constexpr double kSelectorSemiRotation = 20, kTriggerPulled = 10, kMagReleaseTurn = -20;
  // How close to closed the handle must be for the bolt's sounds, the shot and
  // a downward step (20); where a raised handle feeds (160); the notch where a
  // handle let go part-way stops (40 to 130 short of closed).
  static constexpr double kFrontZone = 20, kFeedReach = 160, kNotchNear = 40, kNotchFar = 130;

  M700All(platform::Runtime& rt, const WeaponRow& row);

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Bolt, mc_Magazine_All, mc_MagazineRound, mc_MagRelease;
  std::shared_ptr<platform::MovieClip> mc_FireSelector, mc_Trigger, mc_FireBurst, mc_BarrelSmoke, mc_Scope;
  std::shared_ptr<platform::MovieClip> mc_Receiver, mc_TriggerGuard;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Charging_Handle, mc_hitbox_Reload;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Safe, mc_hitbox_Semi, mc_hitbox_Trigger;

  // ---- mechanism state
  bool roundCanTweenUp = false;
  bool canDragBolt = false;
  bool canPlayBoltHandleSounds = false;
  bool canPlayBoltSounds = false;
  bool startedOnChargingHandle = false;
  std::optional<double> initialBoltY;
  double initialBoltX = 0;
  std::optional<double> initialMagReleaseX, initialMagReleaseY;
  std::optional<double> initialMagFingerLocation;

  // ---- geometry recorded at set-up
  double chargingHandleYBound = 0, chargingHandleTravel = kHandleTravel;
  double dragSpeedMultiplier = 1, chargingToBoltDistance = 0;
  double bulletOffsetToBolt = kBulletOffsetToBolt, stagingBulletRotation = kStagingBulletRotation;
  double magazineKnockY = kMagazineKnockY;

  FiringEffects effects;
  AccelerometerPair accelerometer;
  SelectorSwipe selector;
  TriggerHold trigger{*this};
  std::shared_ptr<platform::Timer> boltTimer;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsM700(); }
  void killAllEventMonitorsM700();
  void unloadMagazine() override;
  void reloadMagazine() override;
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void forwardRecoil() override { effects.forwardRecoil(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override;
  // Safety, rounds, and the bolt's own chambered test (no count, no bolt release).
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // The screen's start opens the bolt: the handle and bolt turn up and slide
  // open, the rack-back sound half a second on; a round not chambered a second
  // later waits below the chamber, its frame kept.
  void unloadedForScreenStart() override;
  void screenStartSettled(bool chambered) override;

  // ---- the bolt handle and the follower
  void fl_DragChargingHandleBeginSound(const platform::TouchEvent& e);
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e);
  void fl_DragChargingHandleEnd(const platform::TouchEvent& e);
  void monitorBoltActivity();
  void shutOffTimer();
  void ejectShell();

  // ---- the magazine
  void fl_RollOverMagRelease(const platform::TouchEvent& e);
  void fl_UnloadMagazine(const platform::TouchEvent& e);
  void fl_ReloadMagazine();
  void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);
  void pullDownMagazine();
  void refillMagazine();
  void lockMagazine();

  // ---- selector, trigger and shot
  void fl_FireTheGun();
  void fl_StopFire();
  void cycleTheBolt();

  // The shot's test without the count and the trigger: a live, wholly shown
  // round in the chamber behind a handle turned down within 20 of closed.
  bool chamberReady() const;

 private:
  // A live round stands shown in the chamber (the handle's arming test).
  bool liveRoundShown() const;
  // The steady-shot game of the screen, while it is shown and takes part.
  SteadyShotGame* activeGame() const;
  void stepHandle(bool up);
  void endHandleDrag();
  void stopHandleDrag();
  void endTouchAnywhere();

  // The finger working the handle, from its roll-over or press to its end.
  std::optional<int> handleFinger_;
  std::optional<int> handleDragFinger_;
};

}  // namespace tarvels::weapons
