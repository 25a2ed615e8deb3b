/*
 * Turns shots and case ejections into tweens, delayed calls and short-lived child clips on one
 * weapon clip, with times, places and ranges read from its profile. attach must come first,
 * because it stores the clip that the rest works on. shot kicks the clip out, and the end of that
 * tween calls forwardRecoil, which brings it back, deals with flash and torch, and schedules the
 * barrel smoke. Ejection runs on a path of its own: a case is made, sized, thrown or dropped, may
 * trail smoke, and ends in landCase. Both paths read the clip's public settings at the moment of
 * use, and shutDown lowers active_ to hold back later delayed work.
 */
#include "firing_effects.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "weapons/core/weapon_row.hpp"
#include "platform/base/log.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_document.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

using platform::Ease;
using platform::Runtime;
using platform::Timeline;
using platform::TweenOptions;

namespace {
std::shared_ptr<platform::MovieClip> makeClip(Runtime& rt, std::string_view className) {
  auto o = rt.classes.create(std::string(className));
  // The registry hands back a general object, so the cast also rejects a class that is not a movie
  // clip. Callers can therefore use the result without a null test.
  auto mc = std::dynamic_pointer_cast<platform::MovieClip>(o);
  if (!mc) throw std::runtime_error("effect clip missing: " + std::string(className));
  // Effects lie over the weapon's parts, so they must not take the touches meant for those parts.
  mc->mouseEnabled = false;
  mc->mouseChildren = false;
  return mc;
}

// Tween and delayed-call callbacks run only while the clip lives.
}  // namespace

int bounceSoundIndex(double r) {
  // High draws give the low index: r = 0 makes n 100 and picks 2, r = 0.5 makes 50.5 and picks 1,
  // r = 0.7 makes 30.7 and picks 0.
  double n = 100 - 99 * r;
  return n <= 33 ? 0 : n <= 66 ? 1 : 2;
}

namespace {
// A thrown case is as high as the chamber round as drawn, its width in proportion.
void sizeLikeChamberRound(const WeaponClip& clip, platform::MovieClip& mc) {
  // With no recorded height the case keeps the size it was drawn at.
  if (clip.chamberBulletHeight <= 0) return;
  mc.setHeight(clip.chamberBulletHeight);
  // setHeight has to come first, since it settles the scaleY copied here. Only the size is copied:
  // scaleY 0.5 with scaleX -1 gives -0.5, so a mirrored case stays mirrored, and a zero scaleX
  // counts as unmirrored.
  mc.scaleX = std::copysign(mc.scaleY, mc.scaleX == 0 ? 1.0 : mc.scaleX);
}
}  // namespace

// State of one case in the air, shared by its flight and trail callbacks. It stays alive until the
// last of them lets go, so a late trail callback can still read flying after the landing.
struct FiringEffects::FlyingCase {
  std::shared_ptr<platform::MovieClip> mc;
  bool flying = true;
  double counter = 1;  // trail counter: 1, 1.25, ... each puff narrower
};

const EffectProfile& FiringEffects::profileOf(const WeaponRow& row) {
  // The constructor keeps the returned reference, not a copy, so the row's profile has to outlive
  // the effects built on it.
  if (!row.effects) throw std::invalid_argument("no firing effects for " + row.clipClass);
  return *row.effects;
}

// Neither this nor rnd tests clip_, so callers check it first or are reached only once attach has
// run.
platform::OwnerScope::Tweens FiringEffects::tweens() const { return clip_->scope().tweens(); }
double FiringEffects::rnd() const { return clip_->runtime().random.next(); }

void FiringEffects::attach(WeaponClip& clip, std::shared_ptr<platform::MovieClip> fireBurst,
                           std::shared_ptr<platform::MovieClip> barrelSmoke) {
  clip_ = &clip;
  fireBurst_ = std::move(fireBurst);
  barrelSmoke_ = std::move(barrelSmoke);
  if (fireBurst_) {
    fireBurst_->stop();
    fireBurst_->alpha = 0;
  }
  // Measured before this call adds its hidden puffs, which would otherwise count towards the width
  // that sets the kick.
  drawnWidth_ = clip.localBounds().w;
  // The first shot's puff would otherwise be rasterised as it appears, frame by
  // frame, dropping frames of the first burst. Puffs alternate their y sign.
  for (auto& p : aheadPuffs_)
    if (p->parent()) p->parent()->removeChild(p.get());
  // Dropping the earlier set lets attach run again without piling up hidden puffs.
  aheadPuffs_.clear();
  if (clip.runtime().symbols.has("muzzleSmoke_PuffRight"))
    for (const MuzzlePuff& row : profile_.puffs)
      for (double sign : {1.0, -1.0}) {
        // Two clips for each profile row, one for either y sign: a profile with 2 rows gets 4
        // hidden puffs.
        auto puff = makeClip(clip.runtime(), "muzzleSmoke_PuffRight");
        puff->visible = false;
        puff->drawAhead = true;
        clip.addChild(puff);
        placeMuzzlePuff(*puff, row);
        puff->scaleY *= sign;
        puff->gotoAndPlay(1);
        aheadPuffs_.push_back(std::move(puff));
      }
  if (profile_.chamberSmoke) {
    // makeChamberSmoke reads these public fields rather than the profile, so a value written after
    // attach takes effect, and another attach resets it.
    chamberSmokeX = profile_.chamberSmoke->x;
    chamberSmokeY = profile_.chamberSmoke->y;
  }
  // Leaves the barrel smoke hidden and idle. It does nothing until clip_ is set, so it cannot move
  // above that assignment.
  stopBarrelSmokeAnimation();
}

// ---------------------------------------------------------------- recoil

std::shared_ptr<platform::DisplayObject> FiringEffects::recoilTarget() const {
  // The slot is looked up afresh at each call. A missing document, row, slot name or slot object
  // falls through to the clip itself; only an unattached object yields null.
  if (!clip_) return nullptr;
  if (auto* doc = clip_->document()) {
    if (const auto* row = rowOfEffects(profile_); row && !row->clipSlot.empty())
      if (auto o = doc->slotObject(row->clipSlot)) return o;
  }
  return clip_->self();
}

void FiringEffects::updateLeftFlipState() {
  if (clip_) updateLeftFlipState(clip_->steadierRecoil());
}

void FiringEffects::updateLeftFlipState(bool steadier) {
  auto slot = recoilTarget();
  if (!slot) return;
  // A scaleX of exactly 0 matches neither test and keeps the previous direction.
  if (slot->scaleX > 0) recoilDirection = 1;
  if (slot->scaleX < 0) recoilDirection = -1;
  // The weapon's own drawing at its present scale: puffs and cases in flight
  // must not change the kick.
  double shown = drawnWidth_ * std::abs(slot->scaleX);
  const auto& r = profile_.recoil;
  double divisor = steadier ? r.divisorGrip : r.divisorNoGrip;
  double rotation = steadier ? r.rotationGrip : r.rotationNoGrip;
  // Drawn width 400 at scaleX -0.5 shows 200; a divisor of 20 gives 10, and direction -1 makes it
  // -10. shot subtracts the distance, so this mirrored weapon kicks towards larger x. A zero
  // divisor means no sideways kick.
  recoilDistance = divisor != 0 ? shown / divisor * recoilDirection : 0;
  recoilRotation = rotation * recoilDirection;
}

void FiringEffects::updateTarvelStageX() {
  if (!clip_ || !clip_->parent()) return;
  // Call this while the weapon is at rest: during a kick it would record the displaced x, and
  // forwardRecoil would then return there.
  if (auto slot = recoilTarget()) stageGunX = slot->x;
}

void FiringEffects::shot(std::size_t puffIndex, double puffDx) {
  if (!clip_) return;
  auto slot = recoilTarget();
  TweenOptions out;
  out.ease = profile_.recoil.outEase;
  // The return stroke hangs on this tween finishing; it also puts out the flash and, for some
  // torch rules, the torch.
  out.onComplete = [this] { forwardRecoil(); };
  tweens().to(slot, profile_.recoil.outTime,
              {{"x", stageGunX - recoilDistance}, {"rotation", recoilRotation}}, out);

  bool suppressed = clip_->silencerEquiped;
  // The previous shot's fade may still be running and would pull the new flash's alpha back to 0.
  if (fireBurst_) tweens().killTweensOf(fireBurst_.get());
  turnOnFlash();
  // forwardRecoil leaves the torch alone under this rule, so the switch-off is timed here.
  if (profile_.torch == TorchRule::PumpShotgun && clip_->enableCameraFlash && active_)
    tweens().delayedCall(0.075, [this] { turnOffFlash(); },
                         key("turnOffFlash"));
  if (clip_->simulateSmokeEffects && !suppressed) addMuzzlePuff(puffIndex, puffDx);
  if (fireBurst_ && !suppressed) {
    if (profile_.flashAlpha) {
      // A fixed alpha restarts the flash at "first" on each shot, and forwardRecoil then neither
      // fades nor stops it.
      fireBurst_->gotoAndPlay("first");
      fireBurst_->alpha = *profile_.flashAlpha;
    } else {
      // Without flashSteps the flash simply plays on. With it, each shot advances one frame and
      // wraps from "last" to "first", so successive shots show different frames.
      if (!profile_.flashSteps) fireBurst_->play();
      else if (fireBurst_->currentFrameLabel() == "last") fireBurst_->gotoAndStop("first");
      else fireBurst_->nextFrame();
      // Brightness varies from shot to shot between 0.35 and 1: a draw of 0.4 gives 0.74.
      fireBurst_->alpha = 1 - 0.65 * rnd();
    }
    fireBurst_->visible = true;
  }
  if (suppressed && profile_.suppressedKeepsSmokeStart) {
    if (barrelSmoke_) {
      // Hides the smoke without cancelling delayed calls, so a start already scheduled by an
      // earlier shot still comes. stopBarrelSmokeAnimation in the other branch would cancel it.
      barrelSmoke_->visible = false;
      barrelSmoke_->alpha = 0;
      tweens().killTweensOf(barrelSmoke_.get());
    }
  } else {
    stopBarrelSmokeAnimation();
  }
}

void FiringEffects::forwardRecoil() {
  if (!clip_) return;
  auto slot = recoilTarget();
  tweens().to(slot, profile_.recoil.backTime, {{"x", stageGunX}, {"rotation", stageGunRotation}},
              {.ease = profile_.recoil.backEase});
  // A fitted suppressor shows no flash to fade and leaves the barrel smoke alone.
  const bool suppressed = clip_->silencerEquiped;
  // Flashes with a fixed alpha are left out and run on past the turn of the recoil.
  if (fireBurst_ && !suppressed && !profile_.flashAlpha) {
    if (profile_.flashHidesAtTurn) {
      fireBurst_->alpha = 0;
      fireBurst_->visible = false;
    } else {
      tweens().to(fireBurst_, 0.03, {{"alpha", 0}});
    }
    fireBurst_->stop();
  }
  if (clip_->enableCameraFlash) {
    switch (profile_.torch) {
      case TorchRule::SingleShot:
        turnOffFlash();
        break;
      case TorchRule::Automatic:
        // During a burst that can go on, the torch stays lit between shots. Pulsating, a released
        // repeat, another firing mode, fewer than one round or a jam puts it out: in "auto" with 0
        // rounds left it goes off at once, in "semi" after the short delay.
        if (clip_->enableFlashPulsate || !clip_->repeatCycle || clip_->firingMode != "auto" ||
            clip_->bulletCount < 1 || clip_->rifleIsJammed)
          turnOffFlashForMode();
        break;
      default:
        break;
    }
  }
  if (suppressed) return;
  // Cancels the start scheduled by the previous shot before a new one is set, so smoke rises only
  // after a full second without another shot.
  stopBarrelSmokeAnimation();
  if (clip_->simulateSmokeEffects && active_ && !clip_->barrelSmokeHeldBack())
    tweens().delayedCall(1, [this] { startBarrelSmokeAnimation(); },
                         key("startBarrelSmokeAnimation"));
}

void FiringEffects::addMuzzlePuff(std::size_t puffIndex, double dx) {
  if (!clip_ || profile_.puffs.empty()) return;
  // An index past the end uses the last row: index 3 with two rows takes row 1.
  const MuzzlePuff& puffRow = profile_.puffs[std::min(puffIndex, profile_.puffs.size() - 1)];
  auto puff = makeClip(clip_->runtime(), "muzzleSmoke_PuffRight");
  // Inserting at the flash's own index pushes the flash up one, which puts the puff directly
  // beneath it. Without that option or a flash, the puff goes behind all parts.
  int at = profile_.puffBelowFlash && fireBurst_ ? clip_->getChildIndex(fireBurst_.get()) : -1;
  clip_->addChildAt(puff, at < 0 ? 0 : at);
  placeMuzzlePuff(*puff, puffRow);
  puff->x += dx;
  puff->alpha = puffRow.alpha ? *puffRow.alpha : 1 - 0.5 * rnd();
  puff->scaleY *= smokeScaleY;
  // Flipped after use so the next puff appears upside down relative to this one.
  smokeScaleY = -smokeScaleY;
  tweens().killTweensOf(puff.get());
  puff->gotoAndPlay(1);
  Timeline tl;
  tl.to(puff, 0.6, {{"x", platform::by(puffRow.drift)}}, 0, Ease::Linear);
  // The fade fills the last 0.2 s of the 0.6 s drift, so the puff is gone just as it stops moving.
  tl.to(puff, 0.2, {{"alpha", 0}}, 0.4, Ease::Linear);
  platform::TimelineOptions o;
  // The callback holds the puff weakly, so it does not prolong the puff's life by itself.
  std::weak_ptr<platform::MovieClip> wp = puff;
  o.onComplete = [this, wp] {
    auto p = wp.lock();
    if (!p || !clip_->parent()) return;
    p->visible = false;
    clip_->removeChild(p.get());
  };
  tweens().play(std::move(tl), o);
}

void FiringEffects::placeMuzzlePuff(platform::MovieClip& puff, const MuzzlePuff& row) const {
  puff.x = row.x;
  puff.y = row.y;
  puff.setWidth(row.width);
  // This option keeps the puff's proportions and ignores the row's height. Otherwise a height of 0
  // leaves the vertical scale as drawn.
  if (profile_.puffBelowFlash) puff.scaleY = puff.scaleX;
  else if (row.height > 0) puff.setHeight(row.height);
  // Mirroring comes last; done earlier, the negative scaleX would be copied into scaleY and turn
  // the puff upside down too.
  if (row.mirrored) puff.scaleX = -puff.scaleX;
}

// ---------------------------------------------------------------- torch

void FiringEffects::turnOnFlash() {
  if (!clip_ || !clip_->enableCameraFlash || profile_.torch == TorchRule::None) return;
  if (auto* doc = clip_->document()) doc->turnOnFlash();
}

void FiringEffects::turnOffFlash() {
  if (!clip_ || !clip_->enableCameraFlash) return;
  if (auto* doc = clip_->document()) doc->turnOffFlash();
}

void FiringEffects::turnOffFlashWithDelay() {
  // After shutDown no delayed call may be left behind, so the torch goes off immediately.
  if (!active_) {
    turnOffFlash();
    return;
  }
  // Tells shutDown that a switch-off is still owed.
  torchOffPending_ = true;
  tweens().delayedCall(0.1, [this] {
                         torchOffPending_ = false;
                         turnOffFlash();
                       },
                       key("turnOffFlashWithDelay"));
}

void FiringEffects::shutDown() {
  if (!clip_) return;
  stopBarrelSmokeAnimation();
  // Nothing raises this again, attach included. shot, forwardRecoil, ejectShell and
  // turnOffFlashWithDelay test it before scheduling.
  active_ = false;
  tweens().killDelayedCallsTo(key("turnOffFlash"));
  if (torchOffPending_) {
    // The timer is cancelled before its work is done by hand, so the torch-off does not run a
    // second time later.
    tweens().killDelayedCallsTo(key("turnOffFlashWithDelay"));
    torchOffPending_ = false;
    turnOffFlash();
  }
}

void FiringEffects::turnOffFlashForMode() {
  if (!clip_) return;
  // "safe" reached mid-burst ends the burst as "semi" does; the torch must not stay lit.
  if (clip_->firingMode == "auto") turnOffFlash();
  else turnOffFlashWithDelay();
}

// ---------------------------------------------------------------- barrel smoke

void FiringEffects::startBarrelSmokeAnimation() {
  if (!barrelSmoke_) return;
  // Clears any running loop first, so a repeated start cannot leave two frame timers or two fades
  // competing. It also lowers smokeAnimationActive, which is why the flag is raised below it.
  stopBarrelSmokeAnimation();
  barrelSmoke_->alpha = 0;
  TweenOptions o;
  o.onComplete = [this] { fadeDownSmokeAnimation(); };
  // One full run lasts 6 s: 3 s rising to alpha 0.4, 1 s holding, then 2 s fading before the stop.
  tweens().to(barrelSmoke_, 3, {{"alpha", 0.4}}, o);
  smokeAnimationActive = true;
  barrelSmoke_->visible = true;
  // Must follow the raising of smokeAnimationActive, or the loop would return at once.
  playBarrelSmokeAnimation();
}

void FiringEffects::playBarrelSmokeAnimation() {
  if (!barrelSmoke_ || !smokeAnimationActive) return;
  if (barrelSmoke_->currentFrameLabel() == "last") barrelSmoke_->gotoAndStop(1);
  else barrelSmoke_->nextFrame();
  // Each step schedules the next. barrelSmokeFPS is the delay in seconds between frames, not a
  // rate: 0.05 gives about 20 frames a second.
  tweens().delayedCall(barrelSmokeFPS,
                       [this] { playBarrelSmokeAnimation(); },
                       key("playBarrelSmokeAnimation"));
}

void FiringEffects::fadeDownSmokeAnimation() {
  if (!barrelSmoke_) return;
  if (!smokeAnimationActive) {
    barrelSmoke_->alpha = 0;
    return;
  }
  TweenOptions o;
  // Holds the smoke at its peak for a second, while the frame loop keeps running.
  o.delay = 1;
  o.onComplete = [this] { stopBarrelSmokeAnimation(); };
  tweens().to(barrelSmoke_, 2, {{"alpha", 0}}, o);
}

void FiringEffects::stopBarrelSmokeAnimation() {
  if (!clip_) return;
  smokeAnimationActive = false;
  for (const char* n : {"playBarrelSmokeAnimation", "startBarrelSmokeAnimation",
                        "fadeDownSmokeAnimation", "stopBarrelSmokeAnimation"})
    tweens().killDelayedCallsTo(key(n));
  // Delayed calls are cancelled even without a smoke part, because forwardRecoil schedules the
  // start without checking for one.
  if (!barrelSmoke_) return;
  barrelSmoke_->visible = false;
  barrelSmoke_->alpha = 0;
  tweens().killTweensOf(barrelSmoke_.get());
}

// ---------------------------------------------------------------- thrown case

void FiringEffects::ejectShell(bool handStroke, bool strokeOnSlide) {
  // With no case flight nothing below runs: the round is not counted out and a jam is not cleared,
  // so such a clip must do both itself.
  if (!clip_ || profile_.caseFlight == CaseFlight::None) return;
  WeaponClip& clip = *clip_;
  if (handStroke) clip.sounds.play(roundEjectSound);

  const bool drop = profile_.caseFlight == CaseFlight::DropDown;
  auto fc = std::make_shared<FlyingCase>();
  fc->mc = makeClip(clip_->runtime(), profile_.caseClip);
  auto& mc = fc->mc;
  // A dropped case falls behind every part, or beneath the one its profile names.
  if (drop) clip.addChildAt(mc, dropIndex());
  else clip.addChild(mc);
  // The case copies the chamber round's look, by label or else by frame number. This has to happen
  // before the chamber is reset to a live round below.
  std::string label = clip.mc_ChamberRound ? clip.mc_ChamberRound->currentFrameLabel() : "";
  if (!label.empty()) mc->gotoAndStop(label);
  else if (clip.mc_ChamberRound) mc->gotoAndStop(clip.mc_ChamberRound->currentFrame());

  clip.bulletCount -= 1;
  // The next round is shown only if one remains. Going from 1 to 0 leaves the chamber frame as it
  // was, and ejecting at 0 is held at 0.
  if (clip.bulletCount > 0 && clip.mc_ChamberRound) clip.mc_ChamberRound->gotoAndStop(kLiveRound);
  if (clip.bulletCount < 0) clip.bulletCount = 0;

  if (drop) dropCase(fc);
  else throwCase(fc, strokeOnSlide);

  // The trail and the port smoke go with the throw itself, so they are seen
  // while the case is in the air. A live round and a jammed case do not smoke.
  if (label == kSpentRound && !clip.rifleIsJammed && clip.simulateSmokeEffects) {
    // The trail reads the case's place and size, so it comes after the throw has positioned it.
    // Once shut down, the first puff is added directly instead of being scheduled.
    if (profile_.trailDelay > 0 && active_)
      tweens().delayedCall(profile_.trailDelay, [this, fc] { addTrailPuff(fc); }, {});
    else
      addTrailPuff(fc);
    makeChamberSmoke();
  }
  // Thrown after the case, since the link's stacking depends on the case already being in the
  // child list.
  if (profile_.link) throwLink();
  // Cleared last: the smoke condition above still needs to know whether this case was jammed.
  clip.jamPerecentage = 0;
  clip.rifleIsJammed = false;
}

void FiringEffects::throwCase(const std::shared_ptr<FlyingCase>& fc, bool strokeOnSlide) {
  WeaponClip& clip = *clip_;
  flyCase(fc, [this, &clip, strokeOnSlide](platform::MovieClip& mc) {
    // The case takes the chamber round's height first, so its start offset counts in that height.
    sizeLikeChamberRound(clip, mc);
    // The alternative start applies only when the stroke is not on the slide and the profile
    // supplies one.
    const CaseStart& s = (!strokeOnSlide && profile_.startOffSlide) ? *profile_.startOffSlide : profile_.start;
    mc.x = clip.chamberBulletX + s.dx;
    // Chamber y 100, dy 2 and half a case height of 12 give 100 + 2 - 6 = 96.
    mc.y = clip.chamberBulletY + s.dy - s.caseHeights * mc.height();
    // A draw of 0 gives turnTo and draws near 1 approach turnFrom: from 40 to 0, a draw of 0.25
    // gives 10. When both are 0 the rotation is untouched and no random number is used.
    if (s.turnFrom != 0 || s.turnTo != 0) mc.setRotation(s.turnTo + rnd() * (s.turnFrom - s.turnTo));
  });
}

void FiringEffects::throwShellFrom(double x, double y, const std::string& label, bool spent) {
  // Unlike ejectShell, this accepts only the two-phase flight, leaves the round count and jam
  // state alone, and starts the trail without the profile's delay.
  if (!clip_ || profile_.caseFlight != CaseFlight::TwoPhase) return;
  WeaponClip& clip = *clip_;
  auto fc = std::make_shared<FlyingCase>();
  fc->mc = makeClip(clip.runtime(), profile_.caseClip);
  clip.addChild(fc->mc);
  if (!label.empty()) fc->mc->gotoAndStop(label);
  flyCase(fc, [&clip, x, y](platform::MovieClip& mc) {
    sizeLikeChamberRound(clip, mc);
    mc.x = x;
    mc.y = y;
  });
  if (spent && clip.simulateSmokeEffects) {
    addTrailPuff(fc);
    makeChamberSmoke();
  }
}

void FiringEffects::flyCase(const std::shared_ptr<FlyingCase>& fc,
                            const std::function<void(platform::MovieClip&)>& place) {
  WeaponClip& clip = *clip_;
  auto& mc = fc->mc;
  // manualEject selects the racked ranges, so it has to be set before the throw.
  const ShellThrowProfile& p = clip.manualEject ? profile_.racked : profile_.fired;
  double r1 = rnd(), r2 = rnd(), r3 = rnd();
  double peakX = p.minX + r1 * (p.maxX - p.minX);
  double spin = p.spinStart + r2 * (p.spinEnd - p.spinStart);
  double peakY = p.minY + r3 * (p.maxY - p.minY);
  // Rise time scales with the peak, so minY must not be 0. With minY -100, a peak of -80 and
  // ejectSpeedUp 0.3, the rise takes 0.24 s.
  double rise = peakY / p.minY * p.ejectSpeedUp;
  // The fall repeats this distance, carrying the case on the same way: chamber x 20 and peak 60
  // give 40, so it ends at 100. It counts from the chamber even when throwShellFrom starts the
  // case elsewhere.
  double step = peakX - clip.chamberBulletX;
  place(*mc);

  Timeline up;
  up.to(mc, rise, {{"y", peakY}, {"alpha", 0.8}}, 0, Ease::SineOut);
  // The spin starts 0.01 s late and is shortened to match; the lower bound keeps a very short rise
  // from giving a negative duration.
  up.to(mc, std::max(0.0, rise - 0.01), {{"rotation", platform::by(spin)}}, 0.01, Ease::Linear);
  up.to(mc, rise, {{"x", peakX}}, 0, Ease::Linear);
  platform::TimelineOptions upOpts;
  double fallY = profile_.fallY, fallSpin = spin * p.rotateCount;
  // The numbers are copied because the locals are gone by the peak, and holding fc keeps the case
  // alive until it lands.
  upOpts.onComplete = [this, fc, fallY, fallSpin, step] {
    Timeline down;
    down.to(fc->mc, 0.6, {{"y", fallY}, {"alpha", 0}}, 0, Ease::SineIn);
    down.to(fc->mc, 0.6, {{"rotation", platform::by(fallSpin)}}, 0, Ease::Linear);
    down.to(fc->mc, 0.6, {{"x", platform::by(step)}}, 0, Ease::Linear);
    platform::TimelineOptions o;
    o.onComplete = [this, fc] { landCase(fc); };
    tweens().play(std::move(down), o);
  };
  tweens().play(std::move(up), upOpts);
}

void FiringEffects::dropCase(const std::shared_ptr<FlyingCase>& fc) {
  WeaponClip& clip = *clip_;
  auto& mc = fc->mc;
  sizeLikeChamberRound(clip, *mc);
  const DropFlight& d = profile_.drop;
  mc->x = clip.chamberBulletX + d.dx;
  mc->y = clip.chamberBulletY + d.dy;
  mc->setRotation(0);
  // The start is an offset from the chamber, but these end points are positions in the clip's own
  // coordinates.
  double x = d.xFrom + rnd() * (d.xTo - d.xFrom);
  double y = d.yFrom + rnd() * (d.yTo - d.yFrom);
  double r = d.rotationFrom + rnd() * (d.rotationTo - d.rotationFrom);
  TweenOptions o;
  o.ease = Ease::SineIn;
  o.onComplete = [this, fc] { landCase(fc); };
  tweens().to(mc, dropTime, {{"x", x}, {"y", y}, {"rotation", r}, {"alpha", 0}}, o);
}

int FiringEffects::dropIndex() const {
  if (profile_.dropBeneath.empty()) return 0;
  auto part = clip_->getChildByName(std::string(profile_.dropBeneath));
  // Inserting at a part's index moves that part up, so the newcomer lies just beneath it. A part
  // that cannot be found sends it to the very back.
  return part ? clip_->getChildIndex(part.get()) : 0;
}

void FiringEffects::throwLink() {
  // The profile must have a link; ejectShell checks this before calling.
  const BeltLink& l = *profile_.link;
  auto link = makeClip(clip_->runtime(), l.clip);
  clip_->addChild(link);
  // Directly above the part the case went beneath, read again now the case stands there.
  clip_->setChildIndex(link, std::min(dropIndex() + 1, clip_->numChildren() - 1));
  link->x = l.x;
  link->y = l.y;
  if (l.width > 0) {
    link->setWidth(l.width);
    link->scaleY = link->scaleX;
  }
  double x = l.xFrom + rnd() * (l.xTo - l.xFrom);
  double y = l.yFrom + rnd() * (l.yTo - l.yFrom);
  double r = l.rotationFrom + rnd() * (l.rotationTo - l.rotationFrom);
  TweenOptions o;
  o.ease = Ease::CircIn;
  std::weak_ptr<platform::MovieClip> wl = link;
  o.onComplete = [this, wl] {
    if (auto p = wl.lock(); p && clip_->parent()) clip_->removeChild(p.get());
  };
  tweens().to(link, linkTime, {{"x", x}, {"y", y}, {"rotation", r}, {"alpha", 0}}, o);
}

void FiringEffects::landCase(const std::shared_ptr<FlyingCase>& c) {
  // Lowered before anything else so the trail chain ends here, even when the clip has left the
  // display tree.
  c->flying = false;
  if (clip_->parent()) clip_->removeChild(c->mc.get());
  // The index can be 0, 1 or 2 and is not checked, so ejectSFXArray needs at least three names.
  clip_->playOnMain(ejectSFXArray[static_cast<std::size_t>(bounceSoundIndex(rnd()))]);
}

void FiringEffects::addTrailPuff(const std::shared_ptr<FlyingCase>& c) {
  if (!clip_->parent() || !c->flying) return;
  auto dot = makeClip(clip_->runtime(), "bullet_Smoke_Dot");
  ++bulletSmokesStage;
  if (profile_.traceTrailPuffs) platform::trace("bulletSmokesStage at add = " + std::to_string(bulletSmokesStage));
  if (profile_.caseFlight == CaseFlight::DropDown) clip_->addChildAt(dot, dropIndex());
  else clip_->addChild(dot);
  dot->x = c->mc->x;
  dot->y = c->mc->y;
  dot->setRotation(c->mc->rotation());
  // A case 20 wide with factor 0.5 leaves a first puff 10 wide; at counter 1.25 the next is 8.
  dot->setWidth(c->mc->width() * profile_.trailFactor / c->counter);
  dot->scaleY = dot->scaleX / 2;
  dot->alpha = 0;
  c->counter += 0.25;
  TweenOptions in;
  in.onComplete = [this, c, dot] {
    if (!clip_->parent()) return;
    TweenOptions out;
    out.onComplete = [this, dot] {
      // The count drops only when the puff has faded, so it spans the trails of all cases this
      // clip has in the air.
      --bulletSmokesStage;
      if (clip_->parent()) clip_->removeChild(dot.get());
    };
    tweens().to(dot, 0.25, {{"alpha", 0}, {"scaleX", dot->scaleX * 2}, {"scaleY", dot->scaleY * 2}},
                out);
    auto* doc = clip_->document();
    double maxSpawned = doc ? doc->bulletsSpawnedLimit() : 4;
    double maxLive = doc ? doc->smokePuffsShellsLimit() : 10;
    // Each puff adds its successor once it has appeared. With the fallback limit of 4 the counter
    // ends the chain after at most twelve puffs, and a landing or too many live puffs ends it
    // sooner. A live count equal to its limit still admits one more.
    if (c->flying && c->counter < maxSpawned && bulletSmokesStage <= maxLive) addTrailPuff(c);
  };
  tweens().to(dot, 0.01, {{"alpha", 0.75}}, in);
}

void FiringEffects::makeChamberSmoke() {
  if (!clip_ || !profile_.chamberSmoke) return;
  const PortSmoke& s = *profile_.chamberSmoke;
  auto smoke = makeClip(clip_->runtime(), "m4_SmokeEffect");
  smoke->x = chamberSmokeX;
  smoke->y = chamberSmokeY;
  if (s.width) smoke->setWidth(*s.width);
  if (s.height) smoke->setHeight(*s.height);
  // Taken before the smoke is added, so n is the highest index it can be inserted at. An unset
  // receiverIndex of -1 clamps to the back, while a named part that is missing puts the smoke on
  // top.
  int n = clip_->numChildren();
  switch (s.stacking) {
    case SmokeStacking::OnTop:
      clip_->addChild(smoke);
      break;
    case SmokeStacking::AboveReceiver:
      clip_->addChildAt(smoke, std::clamp(receiverIndex + 1, 0, n));
      break;
    case SmokeStacking::AtBolt:
      clip_->addChildAt(smoke, std::clamp(receiverIndex, 0, n));
      break;
    case SmokeStacking::BeneathPart: {
      auto part = clip_->getChildByName(std::string(s.part));
      int at = part ? clip_->getChildIndex(part.get()) : n;
      clip_->addChildAt(smoke, std::clamp(at, 0, n));
      break;
    }
  }
  // The inner child drifts and fades while the outer clip stays put; the outer one is removed at
  // the end and takes the child with it.
  auto child = smoke->part<platform::MovieClip>("mc_ChamberSmokeChild");
  double tx = s.targetX0 + rnd() * (s.targetX1 - s.targetX0);
  double ty = s.targetY0 + rnd() * (s.targetY1 - s.targetY0);
  TweenOptions o;
  std::weak_ptr<platform::MovieClip> ws = smoke;
  o.onComplete = [this, ws] {
    if (auto sm = ws.lock(); sm && clip_->parent()) clip_->removeChild(sm.get());
  };
  tweens().to(child, s.time, {{"x", tx}, {"y", ty}, {"alpha", 0}}, o);
}

}  // namespace tarvels::weapons
