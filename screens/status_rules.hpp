#pragma once
#include <array>
#include <optional>
#include <string>

#include "weapon_menu_config.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::screens {

// What a rule sets on one icon; unset members stay as they are.
struct IconState {
  std::optional<int> frame;         // 1 alert, 2 ready
  std::optional<std::string> text;  // bulletCount_txt (icon 02 only)
  std::optional<bool> visible;
};
// warningSymbol01 .. warningSymbol06.
using IconStates = std::array<IconState, 6>;

using weapons::BoltActionView;
using weapons::C4View;
using weapons::CrossbowView;
using weapons::Rpg7View;
using weapons::DerringerView;
using weapons::GrenadeView;
using weapons::RevolverView;
using weapons::ShotgunView;

// The rules read from the clip's contract fields: the pistol family (pistol,
// M9, Desert Eagle with slide tolerance, Kimber, Glock 23) and the automatic
// weapons (AllSMG, AKSShort).
IconStates pistolStatus(const weapons::WeaponClip& clip, StatusRule rule, bool unlimitedOn);
IconStates revolverStatus(const RevolverView& v, bool unlimitedOn);
IconStates derringerStatus(const DerringerView& v, bool unlimitedOn);
// Safety, rounds, and the bolt's own chambered test (no count, no bolt release).
IconStates boltActionStatus(const weapons::WeaponClip& clip, const BoltActionView& v, bool unlimitedOn);
// Safety, shells (the count is the stock shells taken in), chambered.
IconStates shotgunStatus(const ShotgunView& v, bool unlimitedOn);
// Icon 05 the spoon held, icon 06 the pin out; nothing else is driven.
IconStates grenadeStatus(const GrenadeView& v);
// Icon 01 the charge swiped away, 02 the cover open, 03 the detonator armed; no count.
IconStates c4Status(const C4View& v);
// Off safe, rocket and charge merged (its count text emptied), rocket in the tube, cocked.
IconStates rpg7Status(const Rpg7View& v);
// Safety, arrow in the track, arrow locked, bow drawn. Icons 02 and 03 only
// turn ready; an undrawn bow takes them back to alert with icon 04.
IconStates crossbowStatus(const CrossbowView& v);

using weapons::BeltFedView;
// Safety, rounds, the bolt held back ready to fire, and the jam; icon 05 is
// the heat gauge, posed apart by heatGauge.
IconStates beltFedStatus(const weapons::WeaponClip& clip, const BeltFedView& v, bool unlimitedOn);
// The heat gauge's pose for a heat: both needles turned 5 degrees a step, the
// yellow needle and face faded in by 2 % a step. Unclamped: a heat past 50
// reads over full, a cooled gun's -1 below empty.
struct HeatGaugePose {
  double needleRotation = 0;
  double yellowAlpha = 0;
};
HeatGaugePose heatGauge(double heatCounter);
// The M134's gauge follows the barrels' glow: the needles at glow x 250
// degrees, the yellow at the glow's alpha; it follows the glow down to cold
// with overheating on, and stands cold with it off.
HeatGaugePose glowGauge(double glowAlpha, bool overheatOn);
// Icon 01 the safety, icon 02 the rounds; icon 05 is the heat gauge, posed
// apart by glowGauge.
IconStates m134Status(const weapons::M134View& v, double bulletCount, bool unlimitedOn);

}  // namespace tarvels::screens
