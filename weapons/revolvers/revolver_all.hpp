#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "platform/sensors/accelerometer.hpp"
#include "weapons/effects/firing_effects.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The revolver of the "weapon04" screen: six chambers in a swing-out
// cylinder, single and double action, an ejector rod, a speed loader with a
// one-round mode and an automatic reload. No magazine, no jams, no mode.
class RevolverAll : public WeaponClip {
 public:
  static constexpr const char* kClassName = "revolverAll";
  static constexpr const char* kCraneClass = "revolver_FlipArm_WithCylinder_943";
  static constexpr double kEjectorRestX = -440, kEjectorPushedX = -570, kEjectPointX = -490;
  static constexpr double kRodClosedY = -237.5, kRodOpenY = -46.5, kRodDragY = -47;
  static constexpr double kSpeedLoaderLoadX = -185;

  RevolverAll(platform::Runtime& rt, const WeaponRow& row);
  // What its demonstrations read and drive of a puppet: the set-up positions,
  // the rounds and the speed loader's moves, and the one-round mode.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> revolver_Body, revolver_Handle;
  std::shared_ptr<platform::MovieClip> revolver_ArmAndCylinder, revolver_FlipArm, revolver_Cylinder_All;
  std::shared_ptr<platform::MovieClip> revolver_EjectorRod;
  std::shared_ptr<platform::DisplayObject> revolver_Cylinder_Hit, revolver_ReloadButton;
  std::shared_ptr<platform::MovieClip> revolver_Hammer, revolver_Trigger;
  std::shared_ptr<platform::DisplayObject> revolver_Hammer_Hit, revolver_Trigger_Hit;
  std::shared_ptr<platform::MovieClip> revolver_Speed_All, revolver_Speed_Body, revolver_Speed_Push,
      revolver_Speed_Btn_All;
  std::array<std::shared_ptr<platform::MovieClip>, 6> revolver_SL_Bullets;  // _01 .. _06
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke;

  // ---- chambers: round clips 01..06; frame 1 live, frame 2 spent or empty
  std::vector<std::shared_ptr<platform::MovieClip>> bulletArray;
  int currentRoundActive = 0;
  bool useAllRounds = true;

  // ---- state
  bool cylinderIsOpen = false;
  bool roundsNotEjected = true;
  bool hasPlayedSpinSound = false;
  bool ejectorRodReleased = true;
  bool ejectSoundHasPlayed = false;
  // False once the loader has been sent away: it takes no touches until an
  // ejection offers it again.
  bool speedLoaderOnStage = false;
  double previousFingerLocation = 0, initialFingerLocation = 0;
  std::optional<double> cylinderAccelPositionOnOpen;  // of the latest flick watch

  // ---- geometry recorded at set-up
  double initialReloadX = 0, initialHammerRotation = 0, initialHammerX = 0;
  double initialTriggerRotation = 0, initialEjectorX = kEjectorRestX, initialBulletX = 0;
  double initialSpeedLoaderX = 0, originalSLPushX = 0;
  platform::Rect mcBounds1911Slide;

  FiringEffects effects;
  std::shared_ptr<platform::SoundChannel> revSoundChannel1, revSoundChannel2, revSoundChannel3;

  // ---- contract
  void setUp() override;
  StatusFacts statusFacts() const override { return {.revolver = view()}; }
  RevolverView view() const;
  // Cylinder shut (icon 01), live rounds in it (02), and a live round under
  // the hammer (03, hidden in the one-round mode).
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // Unlimited is the clip's own flag: the cylinder never empties.
  void applyUnlimitedAmmo(bool on, const AmmoCapacities&) override { unlimitedAmmo = on; }
  bool unloadsAtScreenStart() const override { return false; }
  void runCleanup() override { killAllEventMonitorsRevolver(); }
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void killAllEventMonitorsRevolver();
  double stageGunX() const { return effects.stageGunX; }

  // ---- chambers, hammer, trigger, shot
  void unloadRevolver();
  void advanceCylinderToNextOpening();
  void pickRandomActiveRound();
  void fl_Rev_CockHammer();
  void fl_Rev_Fire();
  void fireRevolver();
  void hideAndRemoveMuzzleFlash();
  int liveRounds() const;
  bool roundsSeated() const;

  // ---- cylinder, rod, loader (also called by the tutorial steps)
  void fl_Rev_OpenClose();
  void openCylinder(bool withSoundAndWatch);
  void closeCylinderUnTween();
  void showBullets();
  void hideBullets();
  void monitorLiveCylinderEvents();
  void ejectRounds();
  void fl_ClickToDragEjectorRod(const platform::TouchEvent& e);
  void fl_ReleaseDragEjectorRod();
  void fl_ClickToLoadSL();
  void hideAllSLRounds();
  void TweenSLOffStage();
  void showAllSLRounds();
  void resetAllInitialRounds();
  void resetAllCylinderRounds();
  void fl_switchTo1Round();
  void fl_CylinderTouchBegin(const platform::TouchEvent& e);
  void startOfAutoReloadFunction();
  void tweenEjectorRod();
  void returnEjectorRodToOriginalX();
  void autoLoadSpeedLoader();
  void nudgeReloadButton(double seconds);
  void tweenReloadButtonBack();

  // A finger-spin gesture in progress (tests and cleanup look at it).
  bool spinGestureActive() const { return spin_ != nullptr; }
  std::size_t flickWatchCount() const { return watches_.size(); }
  std::size_t setUpListenerCount() const { return listeners_.size(); }

 private:
  // The finger spin of the open cylinder: one at a time, owned by the clip.
  struct SpinGesture {
    int touchPointID = 0;
    double latestY = 0;
    bool following = true;
    std::shared_ptr<platform::Timer> sampleTimer;
    std::unique_ptr<platform::OwnerScope> scope;
  };
  // The open cylinder's accelerometer watch: closes it on a flick.
  struct FlickWatch : std::enable_shared_from_this<FlickWatch> {
    std::shared_ptr<platform::Accelerometer> reader;
    std::unique_ptr<platform::OwnerScope> scope;
    std::optional<double> reference;
  };

  void endSpinGesture(std::optional<double> endY);
  void spinStep();
  void onFlickReading(const std::shared_ptr<FlickWatch>& w, double y);
  void endFlickWatch(const std::shared_ptr<FlickWatch>& w);
  void startFlickWatch();
  void setSpeedLoaderTouchable(bool on);
  void poseCrane(int frame);
  void advanceDrawnCylinder();
  double cylinderLocalY(const platform::TouchEvent& e) const;
  void playOn(std::shared_ptr<platform::SoundChannel>& channel, const std::string& sound);

  struct CraneRest {
    double cylinder = 0, arm = 0;
  };
  CraneRest craneRestY_;
  std::unique_ptr<SpinGesture> spin_;
  std::vector<std::shared_ptr<FlickWatch>> watches_;
  bool cleanedUp_ = false;
};

}  // namespace tarvels::weapons
