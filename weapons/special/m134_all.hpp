#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/timer.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/held_touch.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/effects/firing_effects.hpp"

namespace tarvels::weapons {

// The rotary machine gun of the "weapon20" screen: the safety is tapped off
// and the trigger held; the barrel cluster spins up and, once it turns fast
// enough, the gun fires a round a frame, shaking, flashing, smoking, throwing
// cases and links, walking its belt into the feed and heating until the
// barrels glow. Letting go spins the barrels down and the gun cools. The belt
// is swiped up into the gun to load and down to unload. With the link on,
// each of these actions is posted to the linked devices too, and the same
// actions arrive from them.
class M134All : public WeaponClip {
 public:
  static constexpr const char* kClassName = "m134_All";
  static constexpr int kBeltRounds = 20;
  static constexpr int kTailFrom = 12;  // B12..B20 and L12..L20 fade out along the belt
  static constexpr double kSwipe = 10;
  static constexpr double kSpinUpStep = 0.06, kSpinDownStep = 0.1, kBarrelStep = 0.02, kCounterStep = 0.015;
  static constexpr double kKick = 0.03;
  static constexpr double kShortBarrel = 470;
  static constexpr int kHeatLimit = 70, kGlowFrom = 60;

  M134All(platform::Runtime& rt, const WeaponRow& row);
  // The safety's and the belt's places, the short barrels and their flash.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Trigger, mc_Safety, mc_Track, mc_Belt;
  std::shared_ptr<platform::MovieClip> mc_Barrels_Slow, mc_Barrels_Med, mc_Barrels_Fast;
  std::shared_ptr<platform::MovieClip> mc_FireBurst, mc_BarrelSmoke, mc_GlowRed, mc_Receiver;
  std::shared_ptr<platform::DisplayObject> mc_hitbox_Trigger, mc_hitbox_Safety, mc_hitbox_Track;
  std::array<std::shared_ptr<platform::DisplayObject>, kBeltRounds> beltRounds{}, beltLinks{};

  // ---- sounds: channel 1 spins and fires, channel 2 takes the trigger, safety and belt
  std::shared_ptr<platform::SoundChannel> SoundChannel2;

  // ---- constants and geometry recorded at set-up
  int rpmLimit1 = 5, rpmLimit2 = 10, rpmBuffer = 3;
  double safetyOnX = 0, safetyOnY = 0, safetyOffX = -493, safetyOffY = -217;
  double bulletsStagingY = 0, bulletsOneUp = 36, bulletsAnimatingY = 0, bulletsLoadReadyY = 0;
  double updateOverHeatInterval = 50;
  // Barrel layouts: each part's x with the long barrel, the short one kShortBarrel further left.
  double shiftDifference = kShortBarrel;
  double barrelLong = 0, barrelShort = 0, barrelDelaySmokeXLong = 0, barrelDelaySmokeXShort = 0;
  double muzzleFlashLong = 0, muzzleFlashShort = 0, overHeatLongX = 0, overHeatShortX = 0;
  double barrelSmokeXLong = 1350, barrelSmokeXShort = 880, barrelSmokeX = 1350;

  // ---- settings written by the screen
  bool enableLinksAndShells = false;

  // ---- state
  bool safetyOn = true;
  bool triggerEngaged = false;
  bool dryTapTrigger = false;
  std::optional<int> touchID;  // the finger of the last local trigger press, until it lifts
  int rpmNumber = 0;
  bool beltLoaded = false;
  int heatCounter = 0;
  bool playPopSound = false;
  bool playBarrelSpinBlankSound = false, playBarrelSpinFireSound = false;
  std::optional<double> initialMagFingerLocation;
  double barrelLightness = 0;
  std::shared_ptr<platform::Timer> overHeatResetTimer;

  FiringEffects effects;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitors(); }
  void unloadMagazine() override;
  void reloadMagazine() override { tweenInBeltRounds(); }
  void updateTarvelStageX() override { effects.updateTarvelStageX(); }
  void updateLeftFlipState() override { effects.updateLeftFlipState(false); }
  void stopBarrelSmokeAnimation() override { effects.stopBarrelSmokeAnimation(); }
  RecoilPose recoilPose() override {
    return {effects.recoilTarget(), effects.stageGunX, effects.recoilDistance, effects.recoilRotation};
  }
  void releaseHeldControls() override;
  // Icon 01 the safety, icon 02 the rounds; the heat gauge (icon 05) follows
  // the barrels' glow: the needles at glow x 250 degrees, the yellow at the
  // glow's alpha, down to cold with overheating on; it stands cold with it off.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  // The belt's rule: unlimited fills a belt loaded and at rest at once, off
  // cuts a belt in the gun to the normal capacity; a belt out or sliding gets
  // the capacity in force when it arrives. The clip's flag is left alone.
  void applyUnlimitedAmmo(bool on, const AmmoCapacities& c) override;
  bool unloadsAtScreenStart() const override { return false; }
  void setSimulateOverheat(bool on) override { simulateOverHeating = on; }
  void setSpentAmmo(bool on) override { enableLinksAndShells = on; }
  void stopSoundChannels() override;
  void receiveLinkCommand(LinkCommand c) override;
  void receiveLinkCommandFrom(LinkCommand c, const LinkOrigin& from) override;
  // Empty: every device.
  void linkPeerLeft(const std::string& peer) override;
  void linkWentOff() override { linkPeerLeft({}); }
  void killAllEventMonitors();
  std::size_t listenerCount() const { return listeners_.size(); }

  // ---- trigger, safety and spin
  void beginFiring();
  void stopFiring();
  void toggleSafetyOff();
  void toggleSafetyOn();
  // ---- belt
  void prepareForLoading();
  void tweenInBeltRounds();
  // ---- barrel layouts
  void makeBarrelLong();
  void makeBarrelShort();
  void setShortVersion(bool shortBarrel) override {
    if (shortBarrel)
      makeBarrelShort();
    else
      makeBarrelLong();
  }
  // ---- spawned effects
  void ejectShell();
  void overHeatSmoke();
  void addMuzzlePuff();

 private:
  void fl_TriggerBegin(const platform::TouchEvent& e);
  void fl_endSelectorTouch(int touchPointID);
  void fl_ToggleSafety();
  void fl_FingerMovesUpOnMagazine(const platform::TouchEvent& e);
  void post(LinkCommand c);
  // The chains, each a delayed call that re-arms itself under its own key, so
  // that starting one again replaces the step it had pending.
  void spinTheBarrels();
  void rpmReducer();
  void rpmCounter();
  void bulletCounter();
  void cycleTheBolt();
  void forwardRecoil();
  void chooseSpinSound();
  void playOnChannel1(const std::string& sound, bool looped = false);
  void playOnChannel2(const std::string& sound);
  void stopChannel1();
  void heatUp();
  void reduceOverHeatVariables();
  void setBarrelLightness(double b);
  void bulletsAlpha();
  void bulletsSolid();
  void setTrackEnabled(bool on) { mc_hitbox_Track->visible = on; }
  bool trackEnabled() const { return mc_hitbox_Track->visible; }
  void placeLayout(double barrels, double smoke, double flash, double glow, double puffX);
  platform::CallKey key(const char* name) { return {this, name}; }

  HeldTouch triggerFinger_;
  // The linked device whose "M134FIRE" holds the trigger now (none: a local finger or nobody).
  std::optional<std::string> peerHolding_;
};

}  // namespace tarvels::weapons
