#include "rifle_rows.hpp"

#include "m700_all.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// ---------------------------------------------------------------- M700

// Its recoil is always the steadier one; the flash steps one still frame a shot.
const EffectProfile kM700Effects{
    .puffs = {{2340.9, -60, 1756.4, 843.1, 300}},
    .recoil = {0.04, 0.2, 90, 90, -1.2, -1.2},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet300",
    .fired = throwOf(0.2, -400, -600, 276.3, 516, -240, 2),
    .racked = throwOf(0.15, -400, -470, 250, 350, -190, 3),
    .start = {50, -20, 0},
    .trailFactor = 1,
    .chamberSmoke = PortSmoke{.x = -273.05, .y = 62.9, .stacking = SmokeStacking::AtBolt, .time = 0.6},
    .torch = TorchRule::SingleShot,
    .flashSteps = true,
};

const WeaponRow kM700{
    .clipClass = M700All::kClassName,
    .weapon = "M700",
    .weaponTag = "M700",
    .clipSlot = "stage_M700",
    .cleanup = "killAllEventMonitorsM700",
    .make = clipFactoryOf<M700All>(),
    .controls = {.touchAreas = {{"mc_hitbox_Charging_Handle", "mc_ChargingHandle"}, {"mc_hitbox_Reload"},
                                {"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Safe"}, {"mc_hitbox_Semi"}},
                 .trigger = "mc_hitbox_Trigger",
                 .reload = "mc_hitbox_Reload",
                 .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}}},
    .normalCapacity = 5,
    .tight = {542, 340, 4560.3, 1892.7},
    .wide = {356, 200, 1293.9, 537},
    .buttonColumnRight = 967.5,
    .buttonColumnLeft = 56.5,
    .effects = &kM700Effects,
};

const WeaponRow* const kRows[] = {&kM700};

}  // namespace

std::span<const WeaponRow* const> rifleRows() { return kRows; }

}  // namespace tarvels::weapons
