#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/stage.hpp"
#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/held_touch.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/slide_stroke.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

// What the two belt-fed guns' rows say of their own build: the short one has
// no bipod or carry handle but a light and a vertical grip, puffs its heat
// smoke elsewhere and lets a box touch leave a feed-cover drag alone.
struct M249Build {
  bool bipodAndCarryHandle = true;
  bool lightAndVerticalGrip = false;
  double heatSmokeX = 545, heatSmokeY = 41;
  bool boxTouchEndsCoverDrag = true;
};

// The belt-fed light machine gun of the "weapon08" screen and its short twin
// ("weapon08s"): it fires from an open bolt. The charging handle, pulled fully
// back, leaves the bolt caught by the sear at the rear; a trigger pull lets it
// run forward, strip the cartridge waiting in the feed tray, fire it and come
// back, again and again while the trigger is held. The belt is drawn out of an
// ammunition box hung under the gun and laid into the tray under a hinged feed
// cover that a latch pops open and a finger turns shut. The gun jams at random
// and overheats in long bursts; working the handle clears it.
class M249All : public WeaponClip {
 public:
  static constexpr const char* kClassName = "m249_All";
  static constexpr const char* kShortClassName = "m249_All_short";
  static constexpr double kHandleTravel = -350, kDragSpeed = 1.2, kBulletOffsetToBolt = 120;
  static constexpr double kBoltOpenX = 20, kBoltLockX = 10, kJammedBulletRotation = 10;
  static constexpr double kMaxCoverOpenAngle = 115, kCoverOpenAngle = 20, kCoverOpenAngleAutoReload = 65;
  static constexpr double kMagazineTravel = 120, kBeltPeepHeight = 65, kBeltSnapMinY = 55;
  static constexpr double kForwardStroke = 0.02, kBackStroke = 0.0425, kEmptyClose = 0.058;
  static constexpr double kShutOffDelay = 3;  // seconds from an empty release to the bolt timer's stop
  static constexpr double kJamOdds = 500;

  M249All(platform::Runtime& rt, const WeaponRow& row);
  // The belt's and its mask's places beside the box's, and the feed tray the belt lies on.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::DisplayObject> mc_hitbox_ChargingHandle, hitbox_CoverButton, mc_hitbox_Fire_Selector,
      mc_hitbox_Trigger;
  std::shared_ptr<platform::MovieClip> mc_Bolt, mc_DustCoverAll, mc_Receiver_Cover_All, mc_Activator;
  std::shared_ptr<platform::MovieClip> mc_MagazineRound, mc_BeltMask, mc_Magazine_All;
  std::shared_ptr<platform::MovieClip> mc_FireSelector, mc_Trigger, mc_FireBurst, mc_BarrelSmoke, mc_Receiver,
      mc_Receiver_Back_Cap;
  // The full gun's bipod and carry handle; the short one's light and grip (null where absent).
  std::shared_ptr<platform::MovieClip> mc_Bipod, mc_Bipod2, mc_Carry_Handle, lightGlow1911;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Bipod, hitbox_Laser, mc_hitbox_VerticalGrip;

  const M249Build build;
  FiringEffects effects;
  SlideStroke stroke{*this};
  TriggerHold trigger{*this};
  AccelerometerPair accelerometers;
  // The feed cover is turned by the finger that began on it, until that finger lifts.
  HeldTouch coverHold;

  // ---- handle, bolt and covers
  double chargingHandleYBound = 0;
  double boltLockX = kBoltLockX;
  double dustCoverOpenPointMin = 0, dustCoverOpenPointMax = 0;
  double activatorInitialY = 0, activatorMovedUpY = 0;
  double stagingBulletRotation = 0;
  bool roundCanTweenUp = false;
  bool dustCoverOpen = false;
  bool coverOpen = false;
  bool startedOnCover = false;
  platform::Point globalpt{};
  double ejectSpeed = 0.3, ejectSpeedLinks = 0.4;

  // ---- belt and box
  double magazineTravel = kMagazineTravel;
  double beltInitialX = 0, beltInitialY = 0, beltStagingY = 0, beltInitialPeepY = 0, beltStagingPeepY = 0;
  double beltMaskInitialY = 0, beltMaskStagingY = 0;
  bool beltSentToBack = true;
  std::optional<double> lastBeltY;
  // Where the box swipe began, in stage y; none until a touch begins on the box or rolls onto it.
  std::optional<double> initialMagFingerLocation;
  std::shared_ptr<platform::Timer> beltSoundTimer;

  // ---- firing
  std::optional<int> touchID;
  double triggerHitboxInitialWidth = 0;
  bool canPlayBoltLockSound = false;
  bool carryHandleDown = true;
  bool flashLightIsOn = false;

  // ---- heat
  double heatCounter = 0;
  double heatShieldSmokeTime = 0.4, heatShieldSmokeAlpha = 0.2;
  std::shared_ptr<platform::Timer> overHeatResetTimer;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsM249(); }
  void unloadMagazine() override;
  void reloadMagazine() override;
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  RecoilPose recoilPose() override;
  void forwardRecoil() override { effects.forwardRecoil(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override;
  // Safety, rounds, the bolt held back ready to fire, and the jam; the heat
  // gauge (icon 05) follows the heat while the overheat option is on.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // The screen's start drops the box and swings the feed cover open over the
  // empty tray; the chamber round keeps its frame, and one not chambered a
  // second later waits above the chamber, in the feed tray.
  void unloadedForScreenStart() override { flipOpenReceiverCover(); }
  void screenStartSettled(bool chambered) override;
  void setSimulateOverheat(bool on) override { simulateOverHeating = on; }
  // A live cartridge stands in the chamber: the clip counts it in bulletCount.
  bool liveRoundInChamber() const;
  void killAllEventMonitorsM249();
  // The listeners the set-up registered that are still in place.
  std::size_t listenerCount() const;

  // ---- handle, bolt, dust cover and feed cover
  void monitorBoltActivity();
  void updateControls() { monitorBoltActivity(); }
  void shutOffTimer();
  void openDustCover();
  void closeDustCover();
  void flipOpenReceiverCover();
  void setCoverOpenTrue() { coverOpen = true; }
  void lockReceiverCover();
  void setCoverRotationToZero();
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e);
  void fl_DragChargingHandleEnd(int touchPointID);
  void fl_PopOpenReceiverCover();
  void fl_StartTouchOnCover(const platform::TouchEvent& e);
  void fl_StageMoveMonitor(const platform::TouchEvent& e);
  bool boltLinked() const { return stroke.boltFollowChargingHandle; }

  // ---- belt and box
  void refillMagazine();
  void resetMagazineStatus();
  void animateBelt();
  void lockMagazine();
  void hideBeltToBack();
  void playBeltLinkDragSound();
  void updateBeltLinkY() { lastBeltY = mc_MagazineRound->y; }
  void fl_DragBeltBegin(const platform::TouchEvent& e);
  void fl_DragBeltEnd(const platform::TouchEvent& e);
  void fl_RegisterInitialMagTouch(const platform::TouchEvent& e);
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);
  void fl_LoadWithAccelerometer();

  // ---- safety, trigger and firing cycle
  void fl_ToggleSafety();
  void fl_FireTheGun(const platform::TouchEvent& e);
  void fl_StopFire();
  void fl_endSelectorTouch(const platform::TouchEvent& e);
  void cycleTheBolt();
  void jamTheRifle();
  void openBolt();
  void endOfCycle();
  void playClosedBoltSound();
  void fl_FlipSight();
  void fl_CarryHandleToggle();
  void fl_flashlightButton1911();
  void fl_VerticalGripTouch(bool held);

  // ---- heat
  void reduceOverHeatVariables();
  void spawnAndDestroyHandGuardSmoke();

 private:
  // The relations the mechanism needs of the drawing; throws naming the first that fails.
  void checkDrawing() const;
  void heatStep();
  void heatSmoke(double x, double y, double alpha, double seconds);
  void armSensors() { accelerometers.arm(); }
  void disarmSensors() { accelerometers.idle(); }
  void putRoundInFeedPosition();
  void tweenCoverShut();
  bool beltDragged_ = false;
  std::optional<int> beltTouch_;
  // The fingers that came down on the belt and on the box: only the belt's takes
  // the belt, and the box's swipe goes on over the belt.
  std::optional<int> beltFinger_, boxFinger_;
  std::optional<int> letGoTouch_;  // the finger the screen let go of the handle, until it lifts
  bool live_ = true;
};

}  // namespace tarvels::weapons
