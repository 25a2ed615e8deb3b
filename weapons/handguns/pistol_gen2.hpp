#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "slide_pistol.hpp"
#include "weapons/core/game_reports.hpp"

namespace tarvels::weapons {

// The sound classes of a second-generation pistol. Empty names are never played.
struct Gen2Sounds : SlideSounds {
  std::string fireSound, fireSilencedSound;
  std::string boltLockForwardSound, boltRackBackSound, boltReleaseDownSound;
  std::string fireSelectSound, magEjectSound, magInsertSound;
  std::string dryFireLoadedSound;
  std::string gunJamSound = "m4_Gun_Jam";
  std::vector<std::string> all() const;
};

// The numbers in which the second-generation pistols differ where their rules agree.
struct Gen2Geometry {
  double chargingHandleTravel = -385.1;
  double chargingHandleLock = -498;      // absolute: where the slide stop holds the slide
  double dragSpeedMultiplier = 1;
  double bulletOffsetToBolt = -20;
  std::optional<double> stagingBulletDY = 50;  // below the chamber; none: 1.5 round heights
  double stagingBulletRotation = -5;
  double magazineStagingX = -786.7, magazineStagingY = 898.85;  // absolute
  double jammedBulletRotation = 10;
  double jamClearX = -530;               // absolute: a jammed round straightens behind this
  double ejectionWindowDX = 20;          // the round is thrown out at chamberBulletX + this
  double holdOpenDX = 0;                 // a let-go slide holds open behind chamberBulletX + this
  double jamSlideDX = 130, jamSlideTime = 0.04;
  bool forwardJolt = true;
  double joltTime = 0.2;
  std::map<std::string, double> selectorRotation{{"safe", 0}, {"semi", -30}};
  // Hammer: cocked at rest minus this; the trigger's rest with the hammer cocked.
  double hammerCockAngle = 58;
  double triggerCockedRest = 0;
};

// The mechanism that the Desert Eagle, the M9 and the Glock 23 share: the 1911
// model with the slide-driven feed, a slide-mounted selector, a slide stop
// that holds the slide forward of its full stroke and a settable jam roll.
// Each pistol writes out its own mechanism monitor and trigger; the steps on
// which they agree are here, with their numbers in Gen2Geometry.
class PistolGen2 : public SlidePistol {
 public:
  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Slide;             // inside the slide
  std::shared_ptr<platform::DisplayObject> mc_Slide_Hitbox;  // inside the slide
  std::shared_ptr<platform::DisplayObject> mc_LowerFrame01;
  std::shared_ptr<platform::MovieClip> mc_FireSelector;      // inside the slide
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Semi;   // inside the slide
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Auto;   // on the clip; nothing listens

  // ---- mechanism
  Gen2Sounds soundNames;
  Gen2Geometry geometry;

  // ---- contract
  void setUp() override;
  void unloadMagazine() override;
  void reloadMagazine() override;
  void turnOffFlashWithDelay() { effects.turnOffFlashWithDelay(); }

  // ---- slide, slide stop and magazine
  void tweenChargingHandleClosed() override;
  void gunSpringBackAfterForwardRecoil();
  void refillMagazine();
  virtual void lockMagazine();

  // ---- firing cycle; true when a shot started
  bool cycleTheBolt();
  void shutBolt();
  virtual void endOfCycle();

  // ---- touch handlers
  void fl_DragChargingHandleBegin(const platform::TouchEvent& e) override;
  void fl_BoltReleaseFunction() override;
  void fl_EngageMode(const std::string& mode) override;

  // ---- positions along the slide's travel
  double slideX() const { return stroke.x(); }
  bool slideForwardEnoughToFire() const { return slideX() >= chargingHandleClosed - 10; }
  bool roundInEjectionWindow() const;
  bool roundAtStaging() const;

 protected:
  PistolGen2(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile);

  // Each stop's area stands where the lever turns to; around the stop the lever
  // is not at, the slide is bare, and a finger coming down there takes the slide.
  bool stopIsBareSlide(const std::string& mode) const override { return firingMode != mode; }

  // Set-up steps of one pistol: its defaults, its own parts and listeners.
  virtual void applyDefaults() = 0;
  virtual void setUpOwnParts() {}
  virtual std::vector<SelectorSwipe::Position> selectorPositions() = 0;

  // Steps of the shared rules that one pistol changes or adds to.
  virtual void onSlideLetGo() {}       // first thing when the slide is let go
  virtual void onSlideRunsForward() {} // as the slide-forward sound plays
  virtual void reportShot() {}         // first thing of a live shot
  virtual bool shotNeedsCockedHammer() const { return true; }
  virtual std::string shotSound() const { return soundNames.fireSound; }
  virtual void jamTheGun();
  virtual void beforeSlideCloses() {}  // shutBolt, before anything else
  virtual void onSlideClosingAfterShot() {}
  virtual void onEmptyAfterShot() {}
  // Whether a drop also takes a round that waits under the chamber.
  virtual bool dropTakesWaitingRound() const { return true; }
  virtual bool keepsRoundOnDrop() const;
  virtual bool slideStopFeeds() const { return true; }
  virtual bool seatShowsWaitingRound() const { return true; }
  // N of the jam roll: the shot jams when round(N - r N) is 5.
  virtual double jamRollN() const = 0;

  // ---- rules of the mechanism monitor that the pistols share
  // In the ejection window: the round drops below the chamber and the case leaves, while
  // a round left in the magazine stays shown (the Desert Eagle's and the Glock's rule).
  void ejectInWindowKeepingTheNextRound();
  void holdOnSlideStop(bool hideMagazineRound);
  void dropSlideStop();
  void pinSlideAtLock();
  void straightenJammedRound();
  void rackSounds();

  void startForwardJolt();
  void rotateJammedBullet();
  virtual void turnTrigger(double degrees, double seconds = 0.1);
  platform::CallKey callKey(const char* name) const { return {this, name}; }
  // A delayed call that runs only while the clip lives and is not cleaned up.
  void later(double seconds, const char* name, std::function<void()> f);

};

// The hammer of the Desert Eagle and the M9: cocked by the slide or a tap,
// lowered by a tap (not on "safe") and falling on a trigger pull that finds no
// round to fire.
class HammerPistolGen2 : public PistolGen2 {
 public:
  std::shared_ptr<platform::MovieClip> mc_CockingHandle;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_CockingHandle;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Safe;  // inside the slide
  double cockingHandleInitialRotation = 0;
  bool doubleAction = false;
  // The M9 sounds the lowering at every fall, also one that finds nothing to do.
  bool fallPlaysLoweringSound = false;

  void fl_CockandDecock();
  void cockHandle() override;
  void decockHandle() override;
  virtual void slamCockingHandle();
  void cancelHammerFalls();
  double cockedRotation() const;

 protected:
  HammerPistolGen2(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile);
  void setUpOwnParts() override;
  std::vector<SelectorSwipe::Position> selectorPositions() override;
  void onSlideClosingAfterShot() override;
  void scheduleHammerFall();
  // The fall's own conditions: cocked, the slide forward, and no round to fire.
  bool hammerCanFall() const;
};

}  // namespace tarvels::weapons
