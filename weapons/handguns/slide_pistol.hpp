#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "weapons/core/accelerometer_pair.hpp"
#include "weapons/core/magazine_cycle.hpp"
#include "weapons/core/selector_swipe.hpp"
#include "weapons/core/slide_stroke.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

// The sound classes every slide-worked pistol plays under the same names.
// Empty names are never played.
struct SlideSounds {
  std::string dryFireSound = "DryFire1911";
  std::string cockingGunSound = "CockHandle1911";
  std::string decockingGunSound = "DecockHandle1911";
  std::string magReleaseSound = "m4_Mag_Release";
  std::string grabSound = "m4_ChargingHandle_Grab";
  std::string letGoSound = "m4_ChargingHandle_Release";
};

// What every slide-worked pistol drawing has in common: its parts under the
// same instance names, the kernel components that work them (slide stroke,
// magazine, trigger, selector, firing effects, the shake readers) and the
// cleanup and let-go that end them. Each pistol writes out its own monitor,
// trigger and firing steps, in its own order.
class SlidePistol : public WeaponClip {
 public:
  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Bolt, mc_Magazine_All, mc_MagazineRound;
  std::shared_ptr<platform::DisplayObject> mc_MagWipe_HitBox, mc_hitbox_Reload;
  std::shared_ptr<platform::MovieClip> pistol1911LowerSeeThrough, mc_BoltRelease;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_BoltRelease;
  std::shared_ptr<platform::MovieClip> mc_Trigger;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Trigger;
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke;

  // ---- geometry recorded at set-up
  double stagingBulletRotation = 0, jammedBulletRotation = 10;

  // ---- mechanism
  SlideStroke stroke{*this};
  MagazineCycle magazine{*this};
  FiringEffects effects;
  AccelerometerPair accelerometer;
  SelectorSwipe selector;
  TriggerHold trigger{*this};

  // ---- contract
  void runCleanup() override { killAllEventMonitorsPistol(); }
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  void releaseHeldControls() override;
  void killAllEventMonitorsPistol();

  // ---- the steps each pistol writes out
  virtual void monitorBoltActivity() = 0;
  virtual void tweenChargingHandleClosed() = 0;
  virtual void fl_DragChargingHandleBegin(const platform::TouchEvent& e) = 0;
  virtual void fl_BoltReleaseFunction() = 0;
  virtual void fl_EngageMode(const std::string& mode) = 0;
  virtual void fl_FireTheGun() = 0;
  virtual void fl_StopFire() = 0;

  // ---- steps they share
  void shutOffTimer();
  virtual void fl_DragChargingHandleEnd(int touchPointID);
  void releaseBolt();
  // A tap on the hammer cocks a lowered one and lowers a cocked one.
  void tapHammer(const SlideSounds& s);
  virtual void cockHandle() {}
  virtual void decockHandle() {}

 protected:
  SlidePistol(platform::Runtime& rt, const std::string& symbolName, const EffectProfile& profile);

  // The firing effects on the drawn burst and smoke; the round shows spent.
  void setUpEffects();
  // Records the trigger's rest and the receiver's stacking, and wires the slide (taken by
  // grip), the slide stop, the trigger, the magazine and the selector.
  void setUpControls(std::shared_ptr<platform::DisplayObject> grip, const SlideSounds& s,
                     std::vector<SelectorSwipe::Position> selectorPositions);
  void play(const std::string& sound) {
    if (!sound.empty()) playOnMain(sound);
  }
  // A pistol's own parts to end at cleanup.
  virtual void cleanUpOwn() {}
  // A finger coming down on this selector stop takes the slide at once, never
  // the lever (the second generation's bare stop, around the lever's other position).
  virtual bool stopIsBareSlide(const std::string& /*mode*/) const { return false; }
  // Whether a finger that came down on a selector stop there may be racking:
  // it came down on the slide (the second generation's stops ride on it).
  virtual bool stopTouchOnSlide(const platform::TouchEvent& /*begin*/) const { return true; }

  // False once cleaned up: a stroke still in flight ends there.
  bool cycleLive_ = true;

 private:
  // Stage units a finger on a stop moves along the slide before it is racking.
  static constexpr double kRackIntent = 6;
  // The area the slide is taken by.
  std::shared_ptr<platform::DisplayObject> slideGrip_;
  // A touch begun on a selector stop, as it began, until it is known whether
  // it moves the lever or racks the slide.
  std::optional<platform::TouchEvent> leverTouch_;
  // The selector stops lie partly over the slide: a finger that comes down on
  // one and moves along the slide rather than across it is racking.
  void watchStopTouches(const std::vector<SelectorSwipe::Position>& positions);
  // The slide is taken by a touch or a finger slid onto it.
  void takeSlide(const platform::TouchEvent& e);
  // Hands a touch begun on a stop to the slide as if it had come down there;
  // the slide catches up with the finger, so it keeps the grip it had where
  // the touch began. `now` is where the finger is.
  void handTouchToSlide(const platform::TouchEvent& begin, const platform::TouchEvent& now);
};

}  // namespace tarvels::weapons
