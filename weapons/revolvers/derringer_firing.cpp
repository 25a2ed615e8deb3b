// The derringer's firing side: safety, hammer, trigger and the shot.
#include "derringer_all.hpp"
#include "derringer_sounds.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {

namespace DS = derringer_sounds;


// Flips between "safe" and "semi". "safe" makes cockHammer, decockHammer and dropHammer return
// early, so a hammer cocked before the switch stays cocked.
void DerringerAll::toggleSafety() {
  playOnMain(DS::safetyPushSound);
  if (firingMode == "safe") {
    firingMode = "semi";
    mc_Safety->gotoAndStop("safetyOff");
  } else {
    firingMode = "safe";
    mc_Safety->gotoAndStop("safetyOn");
  }
}

void DerringerAll::cockHammer() {
  if (firingMode == "safe") return;
  playOnMain(DS::hammerCockSound);
  userTouchedBarrels = false;
  tweens().to(mc_Hammer, 0.25, {{"rotation", kHammerCocked}});
  isCocked = true;
  // Each cocking moves to the other barrel: from the initial 2 the first picks 1 (top), the next
  // 2. Decocking does not undo this, so cock, decock, cock skips a barrel.
  checkActivePin();
}

void DerringerAll::decockHammer() {
  if (firingMode == "safe") return;
  playOnMain(DS::hammerDecockSound);
  userTouchedBarrels = false;
  tweens().to(mc_Hammer, 0.35, {{"rotation", 0}});
  isCocked = false;
}

void DerringerAll::dropHammer() {
  if (firingMode == "safe" || leverOpen) return;
  playOnMain(DS::hammerDropSound);
  userTouchedBarrels = false;
  tweens().to(mc_Hammer, 0.05, {{"rotation", 0}});
  isCocked = false;
}

void DerringerAll::pullTrigger() {
  bool safe = firingMode == "safe";
  if (!safe) tweens().to(mc_Trigger, 0.25, {{"rotation", kTriggerPulled}});
  if (isCocked) {
    // With the safety on or the lever open this returns early and isCocked stays true. It leaves
    // activeRound alone, so the barrel read below is the one chosen at cocking.
    dropHammer();
    updateLeftFlipState();
    bool top = activeRound == 1;
    const auto& round = top ? topRound : bottomRound;
    bool staged = top ? topRoundStaging : bottomRoundStaging;
    if (!barrelOpen && !leverOpen && !safe && round->currentFrameLabel() == kLiveRound && !staged)
      fireBarrels();
  } else {
    playOnMain(DS::dryFireSound);
  }
}

void DerringerAll::releaseTrigger() { tweens().to(mc_Trigger, 0.25, {{"rotation", 0}}); }

void DerringerAll::fireBarrels() {
  bool top = activeRound == 1;
  playOnMain(DS::fireSound);
  // Unlimited ammo leaves the round on its live frame, so the same chamber can fire again.
  if (!unlimitedAmmo) (top ? topRound : bottomRound)->gotoAndStop(kSpentRound);
  // Both clips move to the fired barrel's height before the shot starts them.
  mc_FireBurst->y = top ? topBarrelFireY : bottomBarrelFireY;
  mc_BarrelSmoke->y = top ? topBarrelSmokeY : bottomBarrelSmokeY;
  // Recoil, torch, muzzle puff at the barrel that fired, flash; the smoke loop stops.
  effects.shot(top ? 0 : 1);
}

}  // namespace tarvels::weapons
