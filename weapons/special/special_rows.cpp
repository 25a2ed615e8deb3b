#include "special_rows.hpp"

#include "grenade_all.hpp"
#include "shottypump_all.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// Every ejection is hand-racked; the fired set stands for completeness of the profile.
const EffectProfile kShotgunEffects{
    .puffs = {{846, -123, 3532.1, 1695.4, 300}},
    .recoil = {0.1, 0.2, 26, 26, -2, -2},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "shottypumpProfileShell",
    .fired = throwOf(0.2, -950, -621, -383, 259, -160, 2),
    .racked = throwOf(0.2, -950, -621, -383, 259, -160, 3),
    .startAtShellPart = true,
    .trailFactor = 2,
    .chamberSmoke = PortSmoke{.x = -559, .y = -68, .stacking = SmokeStacking::OnTop},
    .torch = TorchRule::PumpShotgun,
};

const WeaponRow kShotgun{
    .clipClass = ShottypumpShottyAll::kClassName,
    .weapon = "pump shotgun",
    .weaponTag = "Shotty",
    .clipSlot = "stage_Shotty",
    .cleanup = "killAllEventMonitorsShotty",
    .make = clipFactoryOf<ShottypumpShottyAll>(),
    .controls = {.touchAreas = {{"shottypump_Action"},
                                {"shottypump_StockKnob"},
                                {"shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock01"},
                                {"shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock02"},
                                {"shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock03"},
                                {"shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock04"},
                                {"shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock05"},
                                {"hitzone_Trigger", "shottypump_Trigger"},
                                {"hitzone_ActionRelease", "shottypump_ActionRelease"},
                                {"mc_hitbox_Fire_Selector", "mc_FireSelector"}},
                 .trigger = "hitzone_Trigger"},
    .builder = "shottyMenuBuild",
    .settingsMenu = "settings_Menu_All_Shotty",
    .statusOverlay = "warningSymbolsShotty",
    .effects = &kShotgunEffects,
};

// No firing effects: the blast and its half-second torch are the clip's own.
const WeaponRow kGrenade{
    .clipClass = GrenadeAll::kClassName,
    .weapon = "hand grenade",
    .weaponTag = "Grenade",
    .clipSlot = "stage_grenade",
    .cleanup = "killAllEventMonitorsGrenade",
    .make = clipFactoryOf<GrenadeAll>(),
    // Letting go of the spoon is what sets the grenade off.
    .controls = {.touchAreas = {{"grenade_Spoon"}, {"grenade_Pin"}}, .trigger = "grenade_Spoon"},
    .builder = "grenadeMenuBuild",
    .settingsMenu = "settings_Menu_All_Grenade",
    .statusOverlay = "warningSymbolsGrenade",
};

const WeaponRow* const kRows[] = {&kShotgun, &kGrenade};

}  // namespace

std::span<const WeaponRow* const> specialRows() { return kRows; }

}  // namespace tarvels::weapons
