#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/base/timer.hpp"
#include "weapons/core/held_touch.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The older SMG drawing that the SMG tutorial steps animate as their puppet
// "tarvel_smg_02": a live mechanism of its own (a dragged charging handle, a
// per-frame monitor that feeds and throws rounds, a 100 ms automatic timer, a
// three-area selector, a magazine and a light) that runs only until a step
// switches it off; from then on the steps pose its parts.
class SMGPuppet : public WeaponClip {
 public:
  static constexpr const char* kClassName = "smg_All";
  // Where the drawing puts the handle and the port at rest; the steps pose them from there.
  static constexpr double kDrawnHandleX = 289.85, kDrawnPortX = -519.1;
  static constexpr double kRoundX = 150.6, kRoundBelowY = -271.2, kRoundChamberedY = -321.65;

  static constexpr const char* kShot = "SMGFire";
  static constexpr const char* kDryFire = "DryFire1911";
  static constexpr const char* kReload = "SMGReload";
  static constexpr const char* kPull = "SMGPullHandle";
  static constexpr const char* kRelease = "SMGReleaseHandle";
  static constexpr const char* kLight = "FlashLightButton1911";

  explicit SMGPuppet(platform::Runtime& rt);

  std::shared_ptr<platform::MovieClip> pistol1911Slide, pistol1911EjectionPort, pistol1911SlideLock,
      pistol1911Safety, pistol1911Trigger, pistol1911Burst, smg_Smoke, smg_Magazine, round1911,
      flashlightButton1911, pistol1911Lower, pistol1911ReloadButton;
  std::shared_ptr<platform::DisplayObject> smg_Safe, smg_SemiAuto, smg_FullAuto, pistol1911TriggerHitArea,
      pistol1911ReloadHitArea, lightGlow1911;

  std::shared_ptr<platform::SoundChannel> pistol1911ShootSound, pistol1911MechanicalNoises, pistol1911SlideNoises;

  // ---- state
  bool safetyOn = true, fullAuto = false, isChambered = false, canFire = false, slideLocked = false,
       slideLockUp = false, slideTouchedFirst = false, slideToBack = false, roundEjected = false,
       chamberIsOpen = false, flashLightIsOn = false;
  int ammoCount = 0;
  // A full magazine; a reload with a round chambered holds one more.
  int clipSize = 30;
  std::shared_ptr<platform::Timer> timer;
  // The trigger's finger, from its press to its end.
  TriggerHold trigger{*this};

  // ---- geometry recorded at set-up
  double initial1911SlideX = 0, initial1911PortX = 0;
  double lockedSlidePosition = -100;
  double magazineOutY_SMG = 750, magazineInY_SMG = 290.4;
  platform::Rect mcBounds1911Slide;

  void setUp() override;
  void runCleanup() override { killAllEventMonitorsSMG(); }
  // Switches the live mechanism off for good: timer, touches, monitor and its own motions. Idempotent.
  void killAllEventMonitorsSMG();

  void monitorLiveSlideEvents();
  void fl_ClickToDrag1911Slide(const platform::TouchEvent& e);
  void fl_ReleaseToDrop1911Slide(const platform::TouchEvent& e);
  void fl_pistol1911SlideLock();
  void fl_PullTrigger();
  void fl_PullOffTrigger();
  void fireOnFullAuto();
  void returnSlideBack();
  void fl_pistol1911Reload();
  void fl_flashlightButton1911();

 private:
  void spawnNewRound();
  void strokeHandle();
  void lockHandleBack(double seconds);
  void smoke();
  void sendHandle(double x, double seconds, std::function<void()> done = {});
  void select(int frame, bool safe, bool automatic);
  void playOn(std::shared_ptr<platform::SoundChannel>& channel, const char* sound) { channel = sounds.play(sound); }

  // The finger lifts or leaves the handle.
  void letGoOfSlide(int touchPointID);

  HeldTouch slideHold_;  // the finger dragging the handle, until it lifts
};

}  // namespace tarvels::weapons
