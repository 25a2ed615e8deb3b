#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/timer.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {

// The hand grenade of the "weapon03" screen. The spoon is squeezed by a touch
// and let go when a touch ends on it; while it is squeezed the pin is pulled
// (a touch on it, or a finger sliding onto it) and pushed back the same way.
// Let go with the pin out, the spoon and the pin fly off and a countdown of
// whole seconds (the document's delayTimeGrenade) ticks down to the
// explosion, with a short torch flash where allowed; the restart button then
// fades in and puts the grenade back together.
//
// Once armed, the spoon and the pin take no touches until a reset, so there is
// never more than one countdown; a reset or the cleanup ends it at once.
class GrenadeAll : public WeaponClip {
 public:
  static constexpr const char* kClassName = "grenadeAll";
  static constexpr double kSpoonRest = 3, kSpoonSqueezed = -1;
  static constexpr double kPinTravel = 113;
  static constexpr double kTorchTime = 0.5;

  GrenadeAll(platform::Runtime& rt, const WeaponRow& row);

  // ---- parts
  std::shared_ptr<platform::MovieClip> grenade_Body, grenade_Arm, grenade_Spoon, grenade_Pin;
  std::shared_ptr<platform::DisplayObject> my_mask;
  std::shared_ptr<platform::MovieClip> greanade_CountContainer, grenade_Explosion, grenade_Restart;
  std::shared_ptr<platform::TextField> grenade_Countdown;

  // ---- state
  std::int32_t fl_SecondsToCountDown = 0;
  bool spoonDown = false, pinPulled = false, timerIsActive = false;
  double spoonStartingX = 0, spoonStartingY = 0, pinStartingX = 0, pinStartingY = 0;
  std::shared_ptr<platform::Timer> countdownTimer;
  // The last sound started on each channel; only the first is ever stopped.
  std::shared_ptr<platform::SoundChannel> grenadeSoundChannel1, grenadeSoundChannel2, grenadeSoundChannel3;

  // ---- contract
  void setUp() override;
  void runCleanup() override { killAllEventMonitorsGrenade(); }
  void releaseHeldControls() override;
  StatusFacts statusFacts() const override;
  // Icon 05 the spoon held, icon 06 the pin out; nothing else is driven.
  StatusIcons statusIcons(const StatusOptions& o) const override;
  bool unloadsAtScreenStart() const override { return false; }
  bool fuseBurning() const override { return timerIsActive; }
  void killAllEventMonitorsGrenade();

  // ---- the grenade's steps
  void resetSpoonAndPin() override;
  void fl_squeezeSpoonDown(int touchPointID);
  void fl_releaseSpoon(int touchPointID);
  void animatedGrenadePin();
  void countdownTick();

 private:
  int fuseSeconds() const;
  void showCount();
  void explode();
  void torchOff();
  void drawBlastAhead();
  std::vector<std::shared_ptr<platform::MovieClip>> blastAhead_;
  std::optional<int> spoonFinger_;
  // A finger let go of by releaseHeldControls: its lift no longer reaches the spoon.
  std::optional<int> letGoFinger_;
  // A touch put down on the pin rolls over it and begins on it at one moment: it works the pin once.
  std::optional<int> rollOverFinger_;
  std::int64_t rollOverAt_ = -1;
  bool torchLit_ = false;
};

}  // namespace tarvels::weapons
