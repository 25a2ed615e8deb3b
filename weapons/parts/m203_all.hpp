#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/timer.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The single-shot under-barrel grenade launcher, a part clip hung under a host
// weapon clip (its display parent) as `acc_GrenadeLauncher`. A release button
// unlatches the tube, its grip slides it 480 forward to open the breech, a
// waiting grenade is tapped in, the grip slides it back until it latches, and
// its own safety and trigger fire it. With the host's automatic reload one
// touch of the release button opens, loads and shuts it.
//
// It has no settings of its own: it reads the host's autoReload and
// simulateSmokeEffects, kicks the host's slot by the host's recoil geometry and
// leaves the return of the kick to the host's forwardRecoil(). It stands on
// WeaponClip for the listener table, owned tweens and sounds; of the contract's
// fields it has only firingMode ("safe" or "semi") and mc_ChamberRound (the grenade).
class M203All : public WeaponClip {
 public:
  static constexpr const char* kClassName = "M203_All";
  // Where the drawing puts the grip and the tube at rest; the tutorial steps pose them from there.
  static constexpr double kDrawnGripX = 73.35, kDrawnTubeX = 219.35;
  static constexpr double kTravel = 480;

  static constexpr const char* kTouchSlide = "Shotty_TouchSlide";
  static constexpr const char* kReleaseButton = "m203_Sound_Tube_Release_Btn";
  static constexpr const char* kCrackOpen = "m203_Sound_Tube_Crack_Open";
  static constexpr const char* kFullOpen = "m203_Sound_Tube_Full_Open";
  static constexpr const char* kFullClose = "m203_Sound_Tube_Full_Close";
  static constexpr const char* kGrenadeInsert = "m203_Sound_Grenade_Insert";
  static constexpr const char* kSafety = "m203_Sound_Safety";
  static constexpr const char* kFire = "m203_Sound_Grenade_Fire";
  static constexpr const char* kExplosion = "m203_Sound_Explosion";
  static constexpr const char* kDryFire = "m203_Sound_Dry_Fire";

  explicit M203All(platform::Runtime& rt);

  // ---- parts (mc_ChamberRound is the grenade)
  std::shared_ptr<platform::MovieClip> mc_Base, mc_Grip, mc_Tube, mc_Release, mc_Safety, mc_Trigger,
      mc_Round_In_Flight, mc_BarrellSmokePuff;
  std::shared_ptr<platform::DisplayObject> mc_Tube_Hitbox, mc_Release_Hitbox, mc_Safety_Hitbox, mc_Trigger_Hitbox;

  // The open and close sounds, and every other sound.
  std::shared_ptr<platform::SoundChannel> shottySoundChannel, shottySoundChannel2;

  // ---- state
  bool actionReleaseEngaged = true;  // the latch holds the tube; the grip cannot be dragged
  bool canPlaySlideSound = false;    // armed between the end zones
  bool launcherHasFired = false;     // spent grenade, or none
  bool tubeAndGrenadeMated = false;  // a grenade rides in the tube
  double grenadeEjectPoint = 0;      // grip x from which a grenade lying at the breech is thrown out
  double updateInterval = 10;
  std::shared_ptr<platform::Timer> boltTimer;

  // ---- geometry recorded at set-up
  double actionClosedX = 0, actionTravelX = kTravel, actionOpenX = 0;
  double tubeClosedX = 0, tubeOpenX = 0, tubeOffset = 0;
  double shellLoadedX = 0, shellLoadedY = 0, shellLoadedRotation = 0;
  double shellStagingX = -231, shellStagingY = 476, shellStagingRotation = -30;
  double shellOffScreenX = -100, shellOffScreenY = 840, shellOffScreenRotation = -80;
  double shellOffset = 0;
  double safetyHitBoxX = 0, safetyHitBoxSafetyOffX = 0;
  double smokeStagingX = 0;
  platform::Rect mcBoundsShottyAction;

  // ---- lifecycle
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsAccessory(); }
  // Lets go of a grip held by a finger whose lift may never arrive; it stays where it is.
  void releaseHeldControls() override;
  // Ends every touch and the follow timer, and the launcher's own motions:
  // from then on only a tutorial poses its parts. Idempotent.
  void killAllEventMonitorsAccessory();

  // ---- what the host and the panels call
  // The grip stands far enough forward to count as an open tube.
  bool tubeIsOpen() const { return mc_Grip->x >= actionClosedX + 20; }
  void closeTubeAutoReload();
  void unloadGrenadeLauncher();

  // ---- mechanism
  void monitorBoltActivity();
  void resetUnloadedShell();
  void holsterShell();
  void tweenGrenadeIntoChamberPart1();
  void tweenGrenadeIntoChamberPart2();

  // ---- touches
  void fl_ClickToDragAction(const platform::TouchEvent& e);
  void fl_ReleaseToReleaseAction(const platform::TouchEvent& e);
  void fl_TapToOpenTube();
  void fl_TapToSwitchSafety();
  void fl_LoadGrenadeIntoChamber();
  void fl_TapToFireGL();
  void fl_TapToReleaseTrigger();

 private:
  // The weapon the launcher hangs under; null while it hangs nowhere.
  WeaponClip* host() const;
  bool hostAutoReload() const;
  void playOn(std::shared_ptr<platform::SoundChannel>& channel, const char* sound);
  platform::TweenOptions owned(std::function<void()> onComplete = {}, platform::Ease ease = platform::Ease::QuadOut);
  void throwOutGrenade();
  void stopGripDrag();
  void puffSmoke();

  std::optional<int> gripTouch_;  // the touch point dragging the grip
  bool live_ = true;
};

}  // namespace tarvels::weapons
