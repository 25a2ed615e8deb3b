#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/stage.hpp"
#include "weapons/core/trigger_hold.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/effects_clip.hpp"

namespace tarvels::weapons {

// The RPG-7 of the "weapon21" screen: a rocket and a propellant charge swiped
// up out of a backpack onto an assembly line, screwed together, loaded from the
// muzzle, a hammer cocked by a downward swipe, a safety, a trigger, two flip-up
// sights and a long or a short tube (the accessory panel's choice).
class Rpg7All : public EffectsClip {
 public:
  static constexpr const char* kClassName = "rpg7_All";
  static constexpr double kSwipe = 10;  // a swipe must pass this many units
  static constexpr double kHammerCocked = -30, kTriggerPulled = 10;
  static constexpr double kRise = 500;  // the backpack parts rise this far

  Rpg7All(platform::Runtime& rt, const WeaponRow& row);
  // The backpack, joined and loaded places of rocket and charge.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Rocket, mc_Rocket_Warhead, mc_Charge;
  std::shared_ptr<platform::MovieClip> mc_Rocket_Merged, mc_Merged_Warhead, mc_Merged_Charge;
  std::shared_ptr<platform::MovieClip> mc_Receiver, mc_Hammer, mc_Trigger, mc_Safety;
  std::shared_ptr<platform::MovieClip> mc_Front_Sight, mc_Rear_Sight, mc_Scope, mc_FireBurst, mc_BarrelSmoke;
  std::shared_ptr<platform::DisplayObject> hitbox_Hammer, hitbox_Trigger, hitbox_Safety, hitbox_Front_Sight,
      hitbox_Rear_Sight;

  // ---- the rocket's path
  bool rocketBackPackReady = false, chargeBackPackReady = false;
  bool rocketArmedReady = false, chargeArmedReady = false;
  bool rocketAndChargeMerged = false;
  bool rocketInChamber = false;
  // ---- tube
  bool shortVersion = false;  // written by the accessory panel
  bool rocketSlidingIn = false;  // the last move of a load: into the tube from the muzzle
  double shortDifferenceFront = -220, shortDifferenceRear = 1053;
  double fireBurstX = 0, frontSightX = 0, frontSightHitboxX = 0, barrelSmokeX = 0;
  double rocketLoadedX = 0, rocketLoadedY = 0;
  // The backpack places: the rocket's and the charge's areas side by side, each a fingertip wide at
  // the wide zoom, and below the hammer's, trigger's and safety's.
  double rocketBackPackX = 1900, rocketBackPackY = -27;
  double chargeBackPackX = 1450, chargeBackPackY = -60;
  double rocketArmedX = 1940, rocketArmedY = -1110;
  double chargeArmedX = 906, chargeArmedY = -1110;
  // ---- swipes in progress
  std::optional<double> initialRocketX, initialChargeX, initialHammerY;
  TriggerHold trigger{*this};

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitors(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override;
  // Off safe, rocket and charge merged (its count text emptied), rocket in the tube, cocked.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // Nothing is unloaded: at the end of the screen's build a fresh charge and
  // rocket rise from the backpack, from places the set-up recorded.
  bool unloadsAtScreenStart() const override { return false; }
  void screenBuilt() override { restRocketAndCharge(); }
  void killAllEventMonitors();
  std::size_t setUpListenerCount() const { return listeners_.size(); }

  // ---- the backpack and the assembly line
  void restRocketAndCharge();
  void tweenRocketToLoading();
  void tweenChargeToLoading();
  void tweenRocketIntoCharge();
  void tweenChargeIntoRocket();
  void mergeRocketAndCharge();
  // ---- loading from the muzzle
  void tweenRocketIntoChamber01();
  void tweenRocketIntoChamber02();
  void tweenRocketIntoChamber03();
  // ---- hammer, safety, trigger, shot
  void cockHammer();
  void dropHammer();
  void toggleSafety();
  void pullTrigger();
  void releaseTrigger();
  void cycleTheBolt();
  // ---- sights and tube
  void flipRearSight();
  void flipFrontSight();
  void toggleShortLong();
  void setShortVersion(bool shortTube) override;

 private:
  void slideRocketIn(double time);
  // The swiped part closes the gap on the assembly line: the rocket onto the
  // charge, or the charge onto the rocket.
  void screwTogether(bool rocketMoves);
  void onRocketMove(const platform::TouchEvent& e);
  void onChargeMove(const platform::TouchEvent& e);
  void onMergedMove(const platform::TouchEvent& e);
  void onHammerMove(const platform::TouchEvent& e);
  void addRearPuff();

  std::optional<double> initialMergedX_;
};

}  // namespace tarvels::weapons
