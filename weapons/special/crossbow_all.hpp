#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/effects_clip.hpp"

namespace tarvels::weapons {

// The crossbow's top view: the bow drawn from above, the string area, the
// arrow to load, the rail over it and the selector. It keeps the rail directly
// under a free arrow and directly over one lying in the track.
class CrossbowTopView : public platform::MovieClip {
 public:
  static constexpr const char* kClassName = "crossbow_Top_All_499";
  explicit CrossbowTopView(platform::Runtime& rt);

  std::shared_ptr<platform::MovieClip> mc_Bow, mc_Arrow, mc_FireSelector, mc_Above_Rail;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_ChargingHandle;
  int arrowIndex = 0;  // the arrow's child index, recorded at construction (the rail above it)

  void moveScopeBehindArrow();
  void moveScopeAboveArrow();
};

// The crossbow of the "weapon16" screen (30 frames a second): in the top view
// the string is drawn to cock the bow and an arrow is laid in the track and
// pushed home; the profile view then takes the safety and the trigger. With
// the balloon game on, a loaded crossbow hands over to the game's scene.
class CrossbowAll : public EffectsClip, public CrossbowGameHandBack {
 public:
  static constexpr const char* kClassName = "crossbow_All";
  static constexpr const char* kGameSlot = "crossbow_Game_All";
  static constexpr const char* kStatusOverlay = "warningSymbolsCrossbow";
  static constexpr double kStepSeconds = 0.02;  // one bow frame of a step back or an automatic draw

  CrossbowAll(platform::Runtime& rt, const WeaponRow& row);
  // Where a new arrow waits and where it locks, with its size at each.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<CrossbowTopView> mc_Top_View;
  std::shared_ptr<platform::MovieClip> mc_Profile_View;
  std::shared_ptr<platform::MovieClip> profileArrow, mc_Trigger, profileSelector, mc_PreRelease_01, mc_PreRelease_02,
      mc_PostRelease;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Fire_Selector, mc_hitbox_Trigger;

  // ---- settings written by the screen
  bool simulateSafety = true;
  bool gameActive = false;
  // ---- state
  bool isChambered = false;
  bool safetyOn = false;
  bool sideView = false;
  bool canDragString = false;
  bool arrowToFollowFingerY = true;  // free, not yet in the track
  bool arrowToFollowFingerX = true;  // may still slide along the track
  bool arrowInTrackSoundPlayed = false, arrowLockedInSoundPlayed = false;
  int activeBowFrame = 1;
  int lastPlayedDrawSound = 0;
  int touchIDArrow = 0;
  std::shared_ptr<platform::Timer> boltTimer;
  double updateInterval = 50;
  std::shared_ptr<platform::SoundChannel> SoundChannel2, SoundChannel3;
  // ---- geometry
  double dragTouchStartpoint = 45, dragTochEndPoint = -7.5, dragDistance = 52.5;
  int frameCount = 1;
  double distanceForOneFrame = 52.5;
  double arrowTopLoadedX = 0, arrowTopLoadedY = 0, arrowLoadedWidth = 0, arrowLoadedHeight = 0;
  double arrowStagingWidth = 0, arrowStagingHeight = 0;
  double arrowTopStagingX = 455, arrowTopStagingY = 266, arrowTopOffStageX = -1760;
  platform::Rect mcChargingHandleDragBounds{};
  double arrowProfileLoadedX = 0, arrowProfileFiredX = 3400;
  double safetyOffPosition = 0, safetyOnPosition = 0;
  static constexpr double kCaptureX = 1270, kCaptureBand = 30, kLockByMove = 80, kLockByMonitor = 100;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitors(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override { return {.crossbow = view()}; }
  CrossbowView view() const;
  // Safety, arrow in the track, arrow locked, bow drawn. Icons 02 and 03 only
  // turn ready; an undrawn bow takes them back to alert with icon 04.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  bool unloadsAtScreenStart() const override { return false; }
  // Saved with auto reload on, a bow waiting in its top view is drawn and
  // loaded (one already drawn or holding a locked arrow stays as it is).
  void optionsSaved(bool autoReloadOn) override {
    if (autoReloadOn && view().topViewShown) autoReloadStep1();
  }
  void killAllEventMonitors();
  std::size_t setUpListenerCount() const { return listeners_.size(); }

  // ---- what others call
  // The automatic draw and load; a bow not at rest is left alone.
  void autoReloadStep1();
  void switchToGameView() override;
  void setSimulateSafety(bool on) override { simulateSafety = on; }
  void setGameActive(bool on) override { gameActive = on; }
  void hideAndResetTopView();
  void takeTurnBackFromGame() override;

  // ---- steps
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e, bool began);
  void fl_DragChargingHandleMove(const platform::TouchEvent& e);
  void fl_DragChargingHandleEnd();
  void cockBow(bool automatic);
  void tweenUpArrow();
  void fl_DragTopArrowBegin(const platform::TouchEvent& e);
  void fl_DragTopArrowMove();
  void fl_DragTopArrowEnd();
  void monitorBoltActivity();
  void switchToSideView();
  void autoReloadStep2();
  void autoReloadStep3();
  void fl_SwitchSafetyOnOff();
  void fl_FireCrossBow();
  void fl_ReleaseTrigger();
  void switchToTopView();
  void hideAndResetSideView();
  void preRenderBowAnimation();

 private:
  void playOn(int channel, const std::string& sound, double volume = 1);
  bool arrowInCaptureZone() const;
  void captureArrow(bool confineDrag);
  void stepBowBack();
  void advanceBow();
  void startMonitor();
  void stopMonitor();
  std::shared_ptr<platform::DisplayObject> slot() const { return effects.recoilTarget(); }
  std::shared_ptr<platform::DisplayObject> documentSlot(const std::string& name) const;

  std::vector<std::string> drawSFXArray;
  bool advancing_ = false;  // the automatic draw is running
  bool arrowDragged_ = false;
  std::optional<int> stringFinger_, triggerFinger_;
};

}  // namespace tarvels::weapons
