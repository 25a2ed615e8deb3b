#pragma once
#include <memory>
#include <string>
#include <vector>

#include "slide_pistol.hpp"

namespace tarvels::weapons {

// The sound classes a 1911-type pistol plays.
struct PistolSounds : SlideSounds {
  std::string fireSound = "M9Shot";
  std::string boltLockForwardSound = "SlideForward1911";
  std::string boltRackBackSound = "SlideBack1911";
  std::string fireSelectSound = "m4_Fire_Select";
  std::string magEjectSound = "PistolMagSlideOut";
  std::string magInsertSound = "PistolMagSlideIn";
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
class Pistol1911 : public SlidePistol {
 public:
  static constexpr const char* kClassName = "pistol1911All_1p4";
  Pistol1911(platform::Runtime& rt, const WeaponRow& row);

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_FireSelector;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Safe, mc_hitbox_Semi, mc_hitbox_Auto;
  std::shared_ptr<platform::MovieClip> mc_CockingHandle;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_CockingHandle;
  // 1911 only (the Kimber carries a light widget instead); null there.
  std::shared_ptr<platform::DisplayObject> flashlightButton1911, lightGlow1911;

  // ---- geometry recorded at set-up
  double cockingHandleInitialRotation = 0;

  // ---- mechanism
  bool flashLightIsOn = false;
  PistolSounds soundNames;
  PistolGeometry geometry;

  // ---- contract
  void setUp() override;
  void unloadMagazine() override;
  void reloadMagazine() override;

  // ---- slide and magazine
  void followSlideFeedAndCock();
  void straightenJamAndPlayRack();
  void monitorBoltActivity() override;
  void tweenChargingHandleClosed() override;
  void refillMagazine();
  void lockMagazine();
  void cockHandle() override;
  void decockHandle() override;
  bool hammerAtCocked() const;

  // ---- trigger and firing cycle
  // True when a shot started.
  bool cycleTheBolt();
  void shutBolt();
  void endOfCycle();
  void slamCockingHandle();

  // ---- touch handlers
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e) override;
  void fl_BoltReleaseFunction() override;
  void fl_EngageMode(const std::string& mode) override;
  virtual void fl_CockandDecock();
  void fl_flashlightButton1911();
  void fl_FireTheGun() override;
  void fl_StopFire() override;

 protected:
  Pistol1911(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile);
  // Set-up steps the Kimber changes.
  virtual void setUpLight();
  virtual void applyDefaults() {}
  virtual double slideTravel() const { return geometry.chargingHandleTravel; }
  // The 1911 takes its rest x at the end of set-up; the Kimber waits for its screen.
  virtual bool restXAtSetUp() const { return true; }
  // The Kimber hides its hammer and two selector areas while the slide is back.
  virtual void setGuardedHitboxesVisible(bool) {}
  virtual bool safeSelectable() const;
  // The selector's stops lie on the frame, reaching up over the slide's lower edge.
  bool stopTouchOnSlide(const platform::TouchEvent& begin) const override;
  // Whether an emptied magazine, once out, shows a fresh top round again.
  virtual bool droppedMagazineShowsTopRound() const { return true; }

  double roundX() const { return mc_ChamberRound->x; }
  // A live round seen in the closed chamber, or rising into it.
  bool liveRoundChambered() const;

};

}  // namespace tarvels::weapons
