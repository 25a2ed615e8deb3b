/*
 * Turns a weapon's present state into what its status icons should show: a frame, a text or a
 * visibility. Every rule starts from an empty IconStates and fills in just the icons it drives, so
 * whatever it leaves unset stays on the icon as it was. Index 0 stands for icon 01. The functions
 * hold no state between calls; the small helpers at the top settle the frame and count text that
 * the rules share.
 */
#include "status_rules.hpp"

#include <algorithm>
#include <cmath>

namespace tarvels::screens {

namespace {

// Rounds to the nearest whole number, halves away from zero, so 2.5 reads "3".
std::string countText(double count) { return std::to_string(static_cast<long long>(std::llround(count))); }

// The text is set in both cases: an empty string wipes the count shown before, where an unset one
// would leave it standing.
IconState roundsIcon(double count, bool unlimitedOn) {
  if (count <= 0) return {1, std::string(), std::nullopt};
  return {2, unlimitedOn ? std::string() : countText(count), std::nullopt};
}

// slideTolerance: how far short of closed the slide may stand; 0 exactly
// closed, below 0 anywhere (the slide is not asked about).
bool chambered(const weapons::WeaponClip& c, double slideTolerance, bool wholeRound = false) {
  // The handle is required only when the slide is asked about, as it is read just below; a
  // negative tolerance works without one.
  if (!c.mc_ChamberRound || (slideTolerance >= 0 && !c.mc_ChargingHandle)) return false;
  bool slideClosed = true;
  if (slideTolerance >= 0) {
    const double slideX = c.mc_ChargingHandle->x;
    slideClosed = slideTolerance > 0 ? slideX >= c.chargingHandleClosed - slideTolerance
                                     : slideX == c.chargingHandleClosed;
  }
  // The round must stand strictly above the staging height (a smaller y); with wholeRound a partly
  // faded round does not count either.
  return c.bulletCount > 0 && !c.boltReleaseEngaged &&
         c.mc_ChamberRound->currentLabel() == "pistol1911_Full" &&
         c.mc_ChamberRound->y < c.stagingBulletY && slideClosed && (!wholeRound || c.mc_ChamberRound->alpha == 1);
}

// Leaves text and visibility unset, so only the frame changes.
IconState frameOf(bool ready) { return {ready ? 2 : 1, std::nullopt, std::nullopt}; }

}  // namespace

// The jam icon's place depends on the rule: index 3 without a hammer icon, index 4 with one.
IconStates pistolStatus(const weapons::WeaponClip& c, StatusRule rule, bool unlimitedOn) {
  IconStates s;
  if (rule == StatusRule::Glock23) {
    // No safety and no hammer on this pistol: rounds, chambered, jam.
    s[1] = roundsIcon(c.bulletCount, unlimitedOn);
    s[2] = frameOf(chambered(c, 10));
    s[3] = frameOf(!c.rifleIsJammed);
    return s;
  }
  s[0] = frameOf(c.firingMode != "safe");
  s[1] = roundsIcon(c.bulletCount, unlimitedOn);
  if (rule == StatusRule::AllSMG || rule == StatusRule::AKSShort || rule == StatusRule::AKS ||
      rule == StatusRule::M4) {
    // No hammer on the automatic weapons: the jam is the fourth icon. The
    // M4's round is read off the round alone, wherever its handle stands.
    s[2] = frameOf(chambered(c, rule == StatusRule::M4 ? -1 : 0, rule == StatusRule::AKSShort));
    s[3] = frameOf(!c.rifleIsJammed);
    return s;
  }
  s[2] = frameOf(chambered(c, rule == StatusRule::PistolSlideTolerance ? 10 : 0));
  s[3] = frameOf(c.isCocked);
  s[4] = frameOf(!c.rifleIsJammed);
  return s;
}

IconStates revolverStatus(const RevolverView& v, bool unlimitedOn) {
  IconStates s;
  if (v.useAllRounds) {
    // An index outside 0 to 5 falls back to the first round, which keeps the array access in
    // range.
    int idx = v.currentRoundActive >= 0 && v.currentRoundActive < 6 ? v.currentRoundActive : 0;
    s[2] = {v.roundFrames[static_cast<std::size_t>(idx)] == 1 ? 2 : 1, std::nullopt, true};
  } else {
    s[2].visible = false;
  }
  s[0] = frameOf(!v.cylinderIsOpen);
  int live = 0;
  // Frame 1 is a live round, so frames 1, 1, 2, 1, 2, 2 count as 3.
  for (int f : v.roundFrames) live += f == 1;
  s[1] = roundsIcon(live, unlimitedOn);
  return s;
}

IconStates derringerStatus(const DerringerView& v, bool unlimitedOn) {
  IconStates s;
  s[0] = frameOf(v.firingMode != "safe");
  int loaded = int(v.topLoaded()) + int(v.bottomLoaded());
  s[1] = roundsIcon(loaded, unlimitedOn);
  // Follows the barrel whose turn it is; an activeRound other than 1 or 2 gives alert.
  s[2] = frameOf(v.activeRound == 1 ? v.topLoaded() : v.activeRound == 2 && v.bottomLoaded());
  s[3] = frameOf(v.isCocked);
  s[4] = frameOf(!v.leverOpen && !v.barrelOpen);
  return s;
}

IconStates boltActionStatus(const weapons::WeaponClip& c, const BoltActionView& v, bool unlimitedOn) {
  IconStates s;
  s[0] = frameOf(c.firingMode != "safe");
  s[1] = roundsIcon(c.bulletCount, unlimitedOn);
  s[2] = frameOf(v.chambered);
  return s;
}

IconStates shotgunStatus(const ShotgunView& v, bool unlimitedOn) {
  IconStates s;
  s[0] = frameOf(!v.safetyOn);
  // A shell in the mechanism counts only until the gun has fired; one in the tube always does.
  const bool shells = (v.shellInMechanism == 1 && !v.gunHasFired) || v.shellsInTube > 0;
  s[1] = {shells ? 2 : 1, shells && !unlimitedOn ? countText(v.stockShellsInGun) : std::string(), std::nullopt};
  s[2] = frameOf(!v.gunHasFired && !v.portOpen && v.shellIsHorizontal);
  return s;
}

IconStates grenadeStatus(const GrenadeView& v) {
  IconStates s;
  s[4] = frameOf(v.spoonDown);
  s[5] = frameOf(v.pinPulled);
  return s;
}

IconStates c4Status(const C4View& v) {
  IconStates s;
  s[0] = frameOf(v.chargeDropped);
  s[1] = frameOf(v.firingMode != "safe");
  s[2] = frameOf(v.toggleOn);
  return s;
}

// The bolt has 50 units of play, inclusive: with boltOpenX at 100, a boltX of 150 is ready and 151
// is not.
IconStates beltFedStatus(const weapons::WeaponClip& c, const BeltFedView& v, bool unlimitedOn) {
  IconStates s;
  s[0] = frameOf(c.firingMode != "safe");
  s[1] = roundsIcon(c.bulletCount, unlimitedOn);
  // The open-bolt gun is ready while its bolt is held back by the sear.
  s[2] = frameOf(v.boltX <= v.boltOpenX + 50);
  s[3] = frameOf(!c.rifleIsJammed);
  return s;
}

// A heat of 20 gives 100 degrees and an alpha of 0.4.
HeatGaugePose heatGauge(double heatCounter) { return {heatCounter * 5, heatCounter * 2 / 100}; }

IconStates rpg7Status(const Rpg7View& v) {
  IconStates s;
  s[0] = frameOf(v.firingMode != "safe");
  s[1] = {v.rocketAndChargeMerged ? 2 : 1, std::string(), std::nullopt};
  s[2] = frameOf(v.rocketInChamber);
  s[3] = frameOf(v.isCocked);
  return s;
}

IconStates crossbowStatus(const CrossbowView& v) {
  IconStates s;
  s[0] = frameOf(!v.safetyOn);
  if (v.arrowInTrack) s[1] = {2, std::string(), std::nullopt};
  if (v.isChambered) s[2] = frameOf(true);
  if (v.isCocked) {
    s[3] = frameOf(true);
  } else {
    // Runs last so that it overrides the ready frames set above: an arrow in the track of an
    // undrawn bow still shows alert.
    for (std::size_t i : {1u, 2u, 3u}) s[i].frame = 1;
  }
  return s;
}

IconStates m134Status(const weapons::M134View& v, double bulletCount, bool unlimitedOn) {
  IconStates s;
  s[0] = frameOf(!v.safetyOn);
  s[1] = roundsIcon(bulletCount, unlimitedOn);
  return s;
}

HeatGaugePose glowGauge(double glowAlpha, bool overheatOn) {
  // The clamp keeps the needles within 0 to 250 degrees; a glow of 0.5 gives 125 degrees and an
  // alpha of 0.5.
  const double heat = overheatOn ? std::clamp(glowAlpha, 0.0, 1.0) : 0.0;
  return {heat * 250, heat};
}

}  // namespace tarvels::screens
