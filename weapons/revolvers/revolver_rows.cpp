/*
 * Holds the fixed descriptions of two handguns, tying each to its clip class and factory, touch
 * areas, menu entries, screen placement and effects. Each row points to an effect profile and a
 * set of puppet offers that are separate constants here, so these must live as long as the row.
 * The constants are private to this file; other code reaches them through the three functions at
 * the end, which hand out references and a span, not copies.
 */
#include "revolver_rows.hpp"

#include "derringer_all.hpp"
#include "revolver_all.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

const EffectProfile kRevolverEffects{
    .puffs = {{730, -359, 2268.6, 1088.9, 200}},
    .recoil = {0.1, 0.2, 30, 30, -3, -3},
    .flashHidesAtTurn = true,
};

// Built once at start-up; the row keeps just the address.
const PuppetOffers kRevolverOffers = RevolverAll::puppetOffers();

// The fields must stand in the order in which WeaponRow declares them, and one that is left out
// takes its default. A dotted name leads to a part inside another part, as with the ejector rod in
// the cylinder arm.
const WeaponRow kRevolver{
    .clipClass = RevolverAll::kClassName,
    .weapon = "revolver",
    .weaponTag = "Revolver",
    .clipSlot = "stage_revolver",
    .cleanup = "killAllEventMonitorsRevolver",
    .make = clipFactoryOf<RevolverAll>(),
    .controls = {.touchAreas = {{"revolver_ReloadButton"}, {"revolver_Hammer_Hit"}, {"revolver_Trigger_Hit"},
                                {"revolver_ArmAndCylinder.revolver_EjectorRod"}},
                 .trigger = "revolver_Trigger_Hit"},
    .offers = &kRevolverOffers,
    .frame = 9,
    .label = "weapon04",
    .carousel = {.position = 7, .nameNumber = 4, .defaultName = "eVolver RR28",
                 .tutorialSet = "tutorial_Visuals_Revolver", .tutorialText = "tutorialMsgRevolver"},
    .fps = 30,
    .builder = "revolverMenuBuild",
    .settingsMenu = "settings_Menu_All_Revolver",
    .statusOverlay = "warningSymbolsRevolver",
    .options = noJamOptions(),
    .normalCapacity = 0,
    .tight = {440, 400, 3140.93, 1609.4},
    .wide = {483, 292, 1966.965, 1007.89},
    .statusX = 700,
    .mirroredTextParts = {"revolver_Speed_All.revolver_Speed_Btn_All"},
    .effects = &kRevolverEffects,
};

// The upper barrel's puff, then the lower's.
const EffectProfile kDerringerEffects{
    .puffs = {{498.95, -229, 3001.7, 1440.8, 300}, {498.95, -76, 3001.7, 1440.8, 300}},
    .recoil = {0.05, 0.4, 30, 18, -4, -8},
};

const PuppetOffers kDerringerOffers = DerringerAll::puppetOffers();

// The name number goes with the label, 13 with "weapon13" as 4 goes with "weapon04", while the
// frame and the carousel position are numbered separately.
const WeaponRow kDerringer{
    .clipClass = DerringerAll::kClassName,
    .weapon = "derringer",
    .weaponTag = "Derringer",
    .clipSlot = "stage_Derringer",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<DerringerAll>(),
    .controls = {.touchAreas = {{"mc_Barrels"}, {"mc_Barrels.mc_Ejector_Rod"}, {"mc_hitbox_Lever"},
                                {"mc_hitbox_Hammer"}, {"mc_hitbox_Safety"}, {"mc_hitbox_Trigger"}},
                 .trigger = "mc_hitbox_Trigger"},
    .offers = &kDerringerOffers,
    .frame = 21,
    .label = "weapon13",
    .carousel = {.position = 1, .nameNumber = 13, .defaultName = "Deejay",
                 .tutorialSet = "tutorial_Visuals_Derringer", .tutorialText = "tutorialMsgDerringer"},
    .builder = "DerringerMenuBuild",
    .settingsMenu = "settings_Menu_All_Derringer",
    .statusOverlay = "warningSymbolsDerringer",
    .options = noJamOptions(),
    .normalCapacity = 0,
    .tight = {587, 368, 2109.66, 1621.8},
    .wide = {575, 311, 1587.66, 1220.58},
    .buttonColumnRight = 967.5,
    .buttonColumnLeft = 56.5,
    .statusX = 748,
    .restYFollowsRestX = true,
    .effects = &kDerringerEffects,
};

// A new row has to be entered here to appear in revolverRows; the span takes its length from this
// array.
const WeaponRow* const kRows[] = {&kRevolver, &kDerringer};

}  // namespace

const WeaponRow& revolverRow() { return kRevolver; }
const WeaponRow& derringerRow() { return kDerringer; }
std::span<const WeaponRow* const> revolverRows() { return kRows; }

}  // namespace tarvels::weapons
