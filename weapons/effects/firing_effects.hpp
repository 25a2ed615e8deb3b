#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/display.hpp"
#include "platform/tween/owner_scope.hpp"
#include "platform/tween/tween_engine.hpp"
#include "platform/tween/tween_types.hpp"
#include "effect_profile.hpp"

namespace tarvels::weapons {

class WeaponClip;

// Which of the three bounce sounds a landing case plays for a draw r in [0, 1):
// n = 100 - 99 r; up to 33 the first, up to 66 the second, else the third.
int bounceSoundIndex(double r);

// The consequences of a shot that every firearm clip shares: recoil of the
// clip in its slot, muzzle flash and puff, torch, barrel smoke loop, thrown
// cases with their trails and the ejection-port smoke. A member of its clip,
// driven by the clip's EffectProfile row; the mechanism decides when.
class FiringEffects {
 public:
  explicit FiringEffects(const EffectProfile& profile) : profile_(profile) {}
  // The profile a weapon row holds (throws std::invalid_argument for a row with none).
  static const EffectProfile& profileOf(const WeaponRow& row);

  // At set-up: binds the clip and its flash and barrel smoke parts, stops both,
  // and records the clip's own drawn width (the recoil scales with it).
  void attach(WeaponClip& clip, std::shared_ptr<platform::MovieClip> fireBurst,
              std::shared_ptr<platform::MovieClip> barrelSmoke);

  const EffectProfile& profile() const { return profile_; }

  // ---- state
  double stageGunX = 0, stageGunRotation = 0;
  double recoilDirection = 1, recoilDistance = 0, recoilRotation = 0;
  double smokeScaleY = 1;
  int bulletSmokesStage = 0;  // this clip's trail puffs alive now
  bool smokeAnimationActive = false;
  double barrelSmokeFPS = 0.05;
  double chamberSmokeX = 0, chamberSmokeY = 0;
  int receiverIndex = -1;  // stacking index of the part the port smoke sits above
  std::vector<std::string> ejectSFXArray{"NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
                                         "NineMM_Shell_Bounce_03"};
  std::string roundEjectSound = "m4_RoundEject";
  double dropTime = 0.4;  // flight time of the next dropped case (CaseFlight::DropDown)
  double linkTime = 0.4;  // flight time of the next thrown belt link
  double drawnWidth() const { return drawnWidth_; }

  // ---- recoil
  // The kick's direction from the slot's mirror, its size from the slot's
  // width and the steadier or the other pair of the profile; the steadier
  // one while a grip is held, or as the clip says.
  void updateLeftFlipState();
  void updateLeftFlipState(bool steadier);
  // Takes the slot's x as the rest x; only while the clip has a parent.
  void updateTarvelStageX();
  // The object the recoil moves: the clip's slot in the document, else the clip.
  std::shared_ptr<platform::DisplayObject> recoilTarget() const;

  // ---- a shot: recoil, flash tweens cancelled, torch on, puff, flash, barrel smoke stopped
  // (the puff puffDx along x from its row's place)
  void shot(std::size_t puffIndex = 0, double puffDx = 0);
  void forwardRecoil();
  void addMuzzlePuff(std::size_t puffIndex = 0, double dx = 0);

  // ---- torch
  void turnOnFlash();
  void turnOffFlash();
  void turnOffFlashWithDelay();  // 0.1 s later
  // The automatic rule: off now in "auto", 0.1 s later in "semi" (and in "safe").
  void turnOffFlashForMode();

  // ---- barrel smoke loop
  void startBarrelSmokeAnimation();
  void playBarrelSmokeAnimation();
  void fadeDownSmokeAnimation();
  void stopBarrelSmokeAnimation();

  // ---- thrown case
  // Throws the chamber round out: counts it out, flies it by the fired or
  // racked profile, trails smoke from a fired case and clears a jam.
  // handStroke plays the round-eject sound; strokeOnSlide picks the Glock's start.
  void ejectShell(bool handStroke, bool strokeOnSlide = true);
  // Throws a case of the profile's kind from (x, y) of the clip, unturned and
  // showing frame `label`; a spent one trails smoke and puffs at the port. For
  // a clip whose shell is a part of its own and that keeps no round count.
  void throwShellFrom(double x, double y, const std::string& label, bool spent);
  void makeChamberSmoke();

  // Cleanup: stops the barrel smoke and schedules nothing further; a pending
  // delayed torch-off is done at once. Effects in flight are the clip's own
  // tweens: the clip's cleanup ends them with the rest of its work.
  void shutDown();
  bool active() const { return active_; }

 private:
  struct FlyingCase;
  void addTrailPuff(const std::shared_ptr<FlyingCase>& c);
  void landCase(const std::shared_ptr<FlyingCase>& c);
  void throwCase(const std::shared_ptr<FlyingCase>& c, bool strokeOnSlide);
  // Draws the flight, lets place put the case at its start, then flies it.
  void flyCase(const std::shared_ptr<FlyingCase>& c, const std::function<void(platform::MovieClip&)>& place);
  void dropCase(const std::shared_ptr<FlyingCase>& c);
  void throwLink();
  // Where a dropped case or its trail goes: beneath the profile's part, else behind all.
  int dropIndex() const;
  platform::CallKey key(const char* name) const { return {this, name}; }
  // The clip's tweens, owned by the clip: only used once attached.
  platform::OwnerScope::Tweens tweens() const;
  double rnd() const;

  const EffectProfile& profile_;
  WeaponClip* clip_ = nullptr;
  std::shared_ptr<platform::MovieClip> fireBurst_, barrelSmoke_;
  // Hidden puffs in each pose a shot's puff takes, drawn ahead by the renderer.
  std::vector<std::shared_ptr<platform::MovieClip>> aheadPuffs_;
  void placeMuzzlePuff(platform::MovieClip& puff, const MuzzlePuff& row) const;
  double drawnWidth_ = 0;
  bool active_ = true;
  bool torchOffPending_ = false;
};

}  // namespace tarvels::weapons
