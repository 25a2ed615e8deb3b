#pragma once
#include <memory>
#include <optional>
#include <string>

#include "weapons/core/link_command.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The C4 charge of the "weapon22" screen. A swipe to the right drops the
// charge and slides the detonator in; its toggle arms it, its cover slides
// between closed ("safe") and open ("semi"), and the fire button, pressed
// while armed and let go (or slid off), sets the charge off: the blast, its
// sound and, where allowed, the torch; then everything resets and a fresh
// charge slides in.
//
// With the link on, the device that swipes its charge away becomes the remote
// detonator: it posts each of its actions and never blows its own charge; a
// linked device carries them out on its charge. A linked charge is freed when
// its link goes off or the device that locked it leaves; when two devices
// swipe at once, the one with the lower group address stays the detonator.
class C4All : public WeaponClip {
 public:
  static constexpr const char* kClassName = "c4_All";
  static constexpr double kChargeSwipe = 20, kToggleSwipe = 10;
  static constexpr double kSlideDistance = 700, kDropDistance = 300;
  static constexpr double kRemoteReset = 0.5, kRemoteChargeIn = 0.55;
  static constexpr double kChargeInAfterEnd = 0.05, kForcedReset = 3;

  C4All(platform::Runtime& rt, const WeaponRow& row);
  // The charge's drawn place and size, the detonator's drawn place.
  static PuppetOffers puppetOffers();

  // ---- parts
  std::shared_ptr<platform::MovieClip> mc_Charge, mc_Green_Light_Group;
  std::shared_ptr<platform::MovieClip> mc_Detonator, mc_Toggle_On, mc_Fire_Btn, mc_Green_Square_Bar, mc_Cover;
  std::shared_ptr<platform::DisplayObject> hitbox_Toggle, mc_hitbox_Safe, mc_hitbox_Semi, hitbox_Fire;
  std::shared_ptr<platform::MovieClip> mc_Explosion;

  // ---- state (firingMode and enableCameraFlash are the contract's)
  bool chargeDropped = false, toggleOn = false;
  bool primaryController = false;
  bool hasReset = true;
  bool begainOnFireButton = false;
  std::optional<std::string> touchBegainOnSelector;
  std::optional<double> initialFingerY;
  double chargeInitialX = 0, chargeInitialWidth = 0, chargeInitialHeight = 0;
  double detonatorInitialX = 0, fireBtnInitialY = 0;
  std::string frameLabel;
  std::shared_ptr<platform::SoundChannel> SoundChannel2, SoundChannel3;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitors(); }
  void killAllEventMonitors();
  void releaseHeldControls() override;
  // Icon 01 the charge swiped away, 02 the cover open, 03 the detonator armed; no count.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  bool unloadsAtScreenStart() const override { return false; }
  void receiveLinkCommand(LinkCommand c) override { receiveLinkCommandFrom(c, {}); }
  void receiveLinkCommandFrom(LinkCommand c, const LinkOrigin& from) override;
  void linkWentOff() override;
  void linkPeerLeft(const std::string& address) override;

  // ---- the commands a linked device carries out
  void lockC4(const LinkOrigin& from = {});
  void activateC4();
  void blowUpC4();
  void safeC4();
  void semiC4();

  void resetChargeAndDetonator();
  void tweenInCharge();

 private:
  void onChargeMove(const platform::TouchEvent& e);
  void onToggleMove(const platform::TouchEvent& e);
  void slideCover(bool open);
  void pressFire();
  void releaseFire();
  void explosionReachedEnd();
  void post(LinkCommand c);
  void play(const std::string& sound);
  // Back to a charge of its own: a lock a peer put on it ends.
  void freeLinkedCharge();

  // The device whose "LOCKC4" made this a linked charge (empty: unknown).
  std::optional<std::string> lockedBy_;
  // End-label listeners: the set-up's, and one for each blast since.
  bool setUpEndListener_ = true;
  int blastEndListeners_ = 0;
};

}  // namespace tarvels::weapons
