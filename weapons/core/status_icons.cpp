/*
 * Turns a clip's current fields into icon states and a gauge pose returned by value, changing
 * nothing on the clip. magazineStatus fills the row from the small icon builders and the chambered
 * test, with the rule choosing which icons and conditions apply; entries it skips stay unset.
 */
#include "status_icons.hpp"

#include <cmath>

#include "weapon_clip.hpp"
#include "round_frames.hpp"

namespace tarvels::weapons {

namespace {

bool chambered(const WeaponClip& c, const MagazineIconRule& rule) {
  const double slideTolerance = rule.slideTolerance;
  if (!c.mc_ChamberRound || (slideTolerance >= 0 && !c.mc_ChargingHandle)) return false;
  bool slideClosed = true;
  if (slideTolerance >= 0) {
    const double slideX = c.mc_ChargingHandle->x;
    // Only the lower side is bounded by a tolerance: closed at 100 with tolerance 10 accepts 92
    // and rejects 89, while tolerance 0 needs exactly 100.
    slideClosed = slideTolerance > 0 ? slideX >= c.chargingHandleClosed - slideTolerance
                                     : slideX == c.chargingHandleClosed;
  }
  return c.bulletCount > 0 && !c.boltReleaseEngaged &&
         c.mc_ChamberRound->currentLabel() == kLiveRound &&
         c.mc_ChamberRound->y < c.stagingBulletY && slideClosed &&
         (!rule.wholeRound || c.mc_ChamberRound->alpha == 1);
}

}  // namespace

std::string countText(double count) { return std::to_string(static_cast<long long>(std::llround(count))); }

IconState readyIcon(bool ready) { return {ready ? 2 : 1, std::nullopt, std::nullopt}; }

IconState roundsIcon(double count, bool unlimitedOn) {
  if (count <= 0) return {1, std::string(), std::nullopt};
  return {2, unlimitedOn ? std::string() : countText(count), std::nullopt};
}

IconStates magazineStatus(const WeaponClip& c, const MagazineIconRule& rule, bool unlimitedOn) {
  IconStates s;
  if (rule.safety) s[0] = readyIcon(c.firingMode != "safe");
  s[1] = roundsIcon(c.bulletCount, unlimitedOn);
  s[2] = readyIcon(chambered(c, rule));
  std::size_t next = 3;
  if (rule.hammer) s[next++] = readyIcon(c.isCocked);
  // With a hammer the jam lands in s[4], without one in s[3], and the entries after it stay unset.
  s[next] = readyIcon(!c.rifleIsJammed);
  return s;
}

HeatGaugePose heatGauge(double heatCounter) { return {heatCounter * 5, heatCounter * 2 / 100}; }

}  // namespace tarvels::weapons
