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
  // A heat gauge's reading, 0 (cold) to 1: its needles turn to heat x 250
  // degrees, its yellow needle and face take the heat as alpha; its frame stays.
  std::optional<double> heat{};
};
// Shows a heat reading on a gauge icon (warningSign09NeedleYellow,
// warningSign09NeedleGray, warningSign09GuageYellow).
void showHeat(platform::MovieClip& icon, double heat);
// warningSymbol01 .. warningSymbol06.
using IconStates = std::array<IconState, 6>;

using weapons::BoltActionView;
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
// Icon 01 the safety, icon 02 the rounds, icon 05 the heat gauge: it follows
// the glow down to 0 with overheating on, and stands cold with it off.
IconStates m134Status(const weapons::M134View& v, double bulletCount, bool unlimitedOn, bool overheatOn);

}  // namespace tarvels::screens
