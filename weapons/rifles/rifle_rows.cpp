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
    .frame = 17,
    .label = "weapon09",
    .builder = "m700MenuBuild",
    // The steady-shot target game stands beside the rifle, under the menu, on its own button.
    .companions = {{.className = "targetAll",
                    .slot = "steadyShot_All",
                    .y = 381.45,
                    .kind = CompanionKind::SteadyShotGame,
                    .storeKey = "steadyShotGameActiveData",
                    .xRight = 819.5,
                    .xLeft = 204.5,
                    .button = "hybGame"}},
    .settingsMenu = "settings_Menu_All_M700",
    .statusOverlay = "warningSymbolsM700",
    // The rifle never jams, and has no pulsating torch.
    .options = noJamOptions(),
    .normalCapacity = 5,
    .tight = {542, 340, 4560.3, 1892.7},
    .wide = {356, 200, 1293.9, 537},
    .buttonColumnRight = 967.5,
    .buttonColumnLeft = 56.5,
    .statusX = 406,
    .status = StatusRule::M700,
    .start = StartAction::OpenBolt,
    // The clip goes whole: no line for each of its children.
    .exitLog = {.stageChild = "removing everything on stage"},
    .effects = &kM700Effects,
};

const WeaponRow* const kRows[] = {&kM700};

}  // namespace

std::span<const WeaponRow* const> rifleRows() { return kRows; }

}  // namespace tarvels::weapons
