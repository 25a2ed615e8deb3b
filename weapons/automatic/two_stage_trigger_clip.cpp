/*
 * Turns the travel of one finger into two kinds of fire. A press records where the finger started
 * and tries one shot in "semi"; later moves are measured from that start, and a long enough pull
 * switches to "auto" and starts the bolt's cycle again. Letting go clears the start and the
 * switch, so the next press begins at the first stage.
 */
#include "two_stage_trigger_clip.hpp"

namespace tarvels::weapons {

using platform::TouchEvent;
namespace TE = platform::TouchEvents;

TwoStageTriggerClip::TwoStageTriggerClip(platform::Runtime& rt, const std::string& symbolName,
                                         const AutomaticConstants& row, const EffectProfile& profile)
    : AutomaticWeaponClip(rt, symbolName, row, profile) {
  mc_hitbox_Fire_Selector = part("mc_hitbox_Fire_Selector");
}

void TwoStageTriggerClip::setUpOwnParts() {
  switchedToAutoMode = false;
  initialTriggerFingerX.reset();
  listen(mc_hitbox_Trigger, TE::TOUCH_MOVE, "fl_CheckForFullAutoPull",
         [](TwoStageTriggerClip& c, TouchEvent& e) { c.fl_CheckForFullAutoPull(e); });
}

void TwoStageTriggerClip::slideTrigger(double x) { scope_.tweens().to(mc_Trigger, constants.triggerTime, {{"x", x}}); }

void TwoStageTriggerClip::fl_FireTheGun(const TouchEvent& e) {
  // An "auto" left by the previous pull drops back to "semi"; only "safe" survives the press.
  if (firingMode != "safe") firingMode = "semi";
  mc_hitbox_Fire_Selector->visible = false;
  mc_hitbox_ChargingHandle->visible = false;
  repeatCycle = true;
  checkForStageHoldingGrip();
  updateLeftFlipState();
  triggerTouched = true;
  manualEject = false;
  onTriggerTouch();
  initialTriggerFingerX = e.localIn(*mc_hitbox_Trigger).x;
  bool shot = firingMode == "semi" && cycleTheBolt();
  bool safe = firingMode == "safe";
  if (!safe) slideTrigger(triggerInitialX - 15);
  // A shot that jams has made its sounds; the click is for a pull that fires nothing.
  if (!shot && (safe || bulletCount < 1 || mc_ChargingHandle->x <= chargingHandleOpen + 10 || rifleIsJammed))
    play(constants.sounds.dryFireSound);
}

void TwoStageTriggerClip::fl_CheckForFullAutoPull(const TouchEvent& e) {
  // A finger that slid onto the trigger without pressing it has no start: it pulls nothing.
  if (!initialTriggerFingerX || switchedToAutoMode) return;
  // The bolt must stand exactly at boltClosedX, so a pull made while the first shot's bolt is
  // moving waits for a later move event.
  if (firingMode == "safe" || bulletCount < 1 || mc_Bolt->x != boltClosedX || !secondStageAllowed()) return;
  // With a start of 40, a finger at 38.5 does nothing and one at 38.4 passes.
  if (!(e.localIn(*mc_hitbox_Trigger).x < *initialTriggerFingerX - 1.5)) return;
  slideTrigger(triggerInitialX - 30);
  repeatCycle = true;
  firingMode = "auto";
  if (!rifleIsJammed && !boltReleaseEngaged && mc_Bolt->x >= boltClosedX - 5) {
    // A round still rising is put in the chamber's line at once; otherwise its tween would go on
    // moving it during the shot.
    tweens().killTweensOf(mc_ChamberRound.get());
    mc_ChamberRound->y = chamberBulletY;
    mc_ChamberRound->setRotation(chamberBulletRotation);
    cycleTheBolt();
  }
  // Set even if no shot started, so one touch gets one second-stage attempt.
  switchedToAutoMode = true;
}

void TwoStageTriggerClip::triggerLetGo() {
  mc_hitbox_Fire_Selector->visible = true;
  mc_hitbox_ChargingHandle->visible = true;
  slideTrigger(triggerInitialX);
  initialTriggerFingerX.reset();
  switchedToAutoMode = false;
}


void TwoStageTriggerClip::releaseHeldControls() {
  // Fire can still be set to repeat with no finger held, so that case is stopped separately,
  // before the base class lets go of the rest.
  if (trigger.held()) trigger.release();
  else if (repeatCycle) fl_StopFire();
  AutomaticWeaponClip::releaseHeldControls();
}

void TwoStageTriggerClip::monitorJam(double hx) {
  // Between the two limits the link stays as it was. With the bolt at 100, a handle at 1276 picks
  // it up, 1290 changes nothing and 1301 lets it go.
  if (hx <= mc_Bolt->x + 1176) pickUpJammedBolt();
  else if (hx > mc_Bolt->x + 1200) stroke.boltFollowChargingHandle = false;
}

void TwoStageTriggerClip::soundBoltHome() {
  if (!handleHome()) return;
  stroke.canPlayBoltSounds = false;
  play(constants.sounds.boltLockForwardSound);
}

}  // namespace tarvels::weapons
