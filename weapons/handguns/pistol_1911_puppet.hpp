#pragma once
#include <memory>
#include <string>
#include <vector>

#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The older 1911 drawing that the 1911 tutorial steps animate as their puppet
// "tarvel_pistol_01". Its own handling runs only until a step switches it off.
class Pistol1911Puppet : public WeaponClip {
 public:
  static constexpr const char* kClassName = "pistol1911All";
  explicit Pistol1911Puppet(platform::Runtime& rt);

  std::shared_ptr<platform::MovieClip> pistol1911Slide, pistol1911EjectionPort, pistol1911SlideLock,
      pistol1911Safety, pistol1911CockingHandle, pistol1911Trigger, pistol1911Burst, magazineAll,
      magazineRound, round1911, pistol1911LowerSeeThrough, pistol1911Lower, pistol_Smoke,
      flashlightButton1911;
  std::shared_ptr<platform::DisplayObject> lightGlow1911, cockingHandleHitBox,
      pistol1911TriggerHitArea, pistol1911ReloadHitArea;

  // Geometry recorded at set-up.
  double originalMagazineX = 0, originalMagazineY = 0, reloadMagazineX = 0, reloadMagazineY = 0;
  platform::Rect mcBounds1911Slide;
  double initial1911SlideX = 0, initial1911PortX = 0, initial1911TriggerX = 0;
  double lockedSlidePosition = -904;
  int levelOfLowerFrame = 0;

  // State.
  bool safetyOn = true, isChambered = false, canFire = false, slideLocked = false,
       slideLockUp = false, slideTouchedFirst = false, slideToBack = false, roundEjected = false,
       chamberIsOpen = false, flashLightIsOn = false;
  int ammoCount = 0;
  // The puppet's own magazine: the seven rounds of a 1911 magazine.
  int clipSize = 7;

  void setUp() override;
  void runCleanup() override { killAllEventMonitorsPistol(); }
  void killAllEventMonitorsPistol();

  void monitorSlide();
  void fl_ClickToDrag1911Slide(const platform::TouchEvent& e);
  void fl_ReleaseToDrop1911Slide(const platform::TouchEvent& e);
  void fl_pistol1911SlideLock();
  void fl_Cock();
  void fl_PullTrigger();
  void fl_SafetyOnOFF();
  void fl_pistol1911Reload();
  void CompleteReload();
  void fl_flashlightButton1911();

 private:
  void throwRound();
  void chamberIfRoundsLeft();
  void sendSlideHome(double seconds);
};

}  // namespace tarvels::weapons
