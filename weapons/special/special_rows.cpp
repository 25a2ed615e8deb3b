#include "special_rows.hpp"

#include "c4_all.hpp"
#include "crossbow_all.hpp"
#include "grenade_all.hpp"
#include "m134_all.hpp"
#include "rpg7_all.hpp"
#include "shottypump_all.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// What the exit logs for what is left on the stage.
constexpr const char* kEverythingOnStage = "removing everything on stage";

// Every ejection is hand-racked; the fired set stands for completeness of the profile.
const EffectProfile kShotgunEffects{
    .puffs = {{716, -123, 3532.1, 1695.4, 300}},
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

const PuppetOffers kShotgunOffers = ShottypumpShottyAll::puppetOffers();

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
    .offers = &kShotgunOffers,
    .frame = 10,
    .label = "weapon05",
    .carousel = {.position = 18, .nameNumber = 5, .defaultName = "Thunder 12G",
                 .tutorialSet = "tutorial_Visuals_Shotty", .tutorialText = "tutorialMsgShotty"},
    .builder = "shottyMenuBuild",
    .settingsMenu = "settings_Menu_All_Shotty",
    .statusOverlay = "warningSymbolsShotty",
    .options = {{Option::UnlimitedAmmo, 2},
                {Option::EnableCameraFlash, 2},
                {Option::SimulateActionRelease, 2},
                {Option::SmokeEffects, 2},
                {Option::UseAccelerometer, 1}},
    .tight = {506, 400, 2558.4, 1428.18},
    .wide = {650.5, 328.5, 1560, 870.81},
    .wideFolded = ZoomPreset{521, 332, 1600, 893.15},
    .statusX = 536,
    .exitLog = {.stageChild = kEverythingOnStage},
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
    .frame = 8,
    .label = "weapon03",
    .carousel = {.position = 22, .nameNumber = 3, .defaultName = "BoltHead HB",
                 .tutorialSet = "tutorial_Visuals_Grenade", .tutorialText = "tutorialMsgGrenade"},
    .builder = "grenadeMenuBuild",
    .settingsMenu = "settings_Menu_All_Grenade",
    .statusOverlay = "warningSymbolsGrenade",
    .options = {{Option::EnableCameraFlash, 2}},
    .tight = {515, 314, 2 * 2053.7, 2 * 1653.1},
    .wide = {531, 304, 2 * 1313.15, 2 * 1057},
    .statusX = 55,
    .statusY = 300,
    .exitLog = {.stageChild = kEverythingOnStage},
    // No hand, a fuse of the user's choosing, and the gear takes the grenade back from a burning fuse.
    .handless = true,
    .fuseDelayField = true,
    .gearResetsWeapon = true,
};

// The front blast out of the muzzle, then the rear blast, mirrored, out of the
// back of the tube; both at full alpha.
const EffectProfile kRpg7Effects{
    .puffs = {{1747, -795, 2834.8, 1360.7, 500, 1.0}, {-412, -790, 1901.7, 912.8, -500, 1.0, true}},
    .recoil = {0.04, 0.2, 90, 90, -1.5, -1.5},
    .flashAlpha = 0.75,
};

const PuppetOffers kRpg7Offers = Rpg7All::puppetOffers();

const WeaponRow kRpg7{
    .clipClass = Rpg7All::kClassName,
    .weapon = "RPG-7",
    .weaponTag = "RPG7",
    .clipSlot = "stage_RPG7",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<Rpg7All>(),
    .controls = {.touchAreas = {{"mc_Rocket"}, {"mc_Charge"}, {"hitbox_Hammer", "mc_Hammer"},
                                {"hitbox_Trigger", "mc_Trigger"}, {"hitbox_Safety"},
                                {"hitbox_Front_Sight", "mc_Front_Sight"}, {"hitbox_Rear_Sight", "mc_Rear_Sight"}},
                 .trigger = "hitbox_Trigger"},
    .offers = &kRpg7Offers,
    .frame = 29,
    .label = "weapon21",
    .carousel = {.position = 20, .nameNumber = 21, .defaultName = "RRL-7",
                 .tutorialSet = "tutorial_Visuals_RPG7", .tutorialText = "tutorialMsgRPG7"},
    .builder = "rpg7MenuBuild",
    .companions = {{.className = "acc_RPG7_Bkgd",
                    .slot = "acc_RPG7_Menu_All",
                    .y = 445,
                    .hosted = true,
                    .storeKey = "accMenuActiveRPG7Data",
                    .xRight = 767,
                    .xLeft = 257}},
    // The instance name the MP5's menu bears too.
    .settingsMenu = "settings_Menu_All",
    .statusOverlay = "warningSymbolsRPG7",
    .options = {{Option::EnableCameraFlash, 2}, {Option::AutoReload, 2}, {Option::SmokeEffects, 2}},
    .tight = {285, 345, 4949.65, 4075.5},
    .wide = {548, 290, 1723.65, 1419.25},
    .buttonColumnRight = 961,
    .buttonColumnLeft = 63,
    .statusX = 615,
    .exitLog = {.stageChild = kEverythingOnStage},
    .effects = &kRpg7Effects,
};

// No flash, smoke or torch: only the kick, eased in and springing back.
const EffectProfile kCrossbowEffects{
    .recoil = {0.2, 0.3, 60, 60, -1, -1, platform::Ease::QuadIn, platform::Ease::BackOut},
    .torch = TorchRule::None,
};

const PuppetOffers kCrossbowOffers = CrossbowAll::puppetOffers();

const WeaponRow kCrossbow{
    .clipClass = CrossbowAll::kClassName,
    .weapon = "crossbow",
    .weaponTag = "Crossbow",
    .clipSlot = "stage_Crossbow",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<CrossbowAll>(),
    // The trigger is in the side view, shown once an arrow is locked.
    .controls = {.touchAreas = {{"mc_Top_View.mc_hitbox_ChargingHandle", "mc_Top_View.mc_Bow"}},
                 .trigger = "mc_Profile_View.mc_hitbox_Trigger"},
    .offers = &kCrossbowOffers,
    .frame = 24,
    .label = "weapon16",
    .carousel = {.position = 17, .nameNumber = 16, .defaultName = "Crossbow",
                 .tutorialSet = "tutorial_Visuals_Crossbow", .tutorialText = "tutorialMsgCrossbow"},
    .fps = 30,
    .builder = "crossbowMenuBuild",
    // The balloon game: its picture over the weapon, its controls above it, both
    // hidden until the game starts; it has no place of its own per hand.
    .companions = {{.className = "crossbow_Game_Art_All",
                    .slot = "crossbow_Game_All",
                    .placement = CompanionPlacement::AboveClip,
                    .x = 512,
                    .y = 290,
                    .width = 1090.2,
                    .height = 977.3,
                    .hidden = true,
                    .transparent = true,
                    .hosted = true},
                   {.className = "crossbow_Game_Controls_All",
                    .slot = "game_Menu_Crossbow_All",
                    .placement = CompanionPlacement::AbovePrevious,
                    .x = 246,
                    .y = 74,
                    .hidden = true}},
    .settingsMenu = "settings_Menu_All_Crossbow",
    .statusOverlay = "warningSymbolsCrossbow",
    .options = {{Option::SimulateSafety, 1}, {Option::AutoReload, 2}},
    .zoomTightAtStart = false,
    .tight = {178, 294, 3072.05, 1302.4},
    .wide = {352, 292, 2125, 900.9},
    .buttonColumnRight = 962,
    .buttonColumnLeft = 62,
    .statusX = 512,
    .exitLog = {.stageChild = kEverythingOnStage},
    .effects = &kCrossbowEffects,
};

// No firing effects, hand or ammunition: the blast and its torch are the
// clip's own. Swiping the charge away is what starts it all.
const PuppetOffers kC4Offers = C4All::puppetOffers();

const WeaponRow kC4{
    .clipClass = C4All::kClassName,
    .weapon = "C4 charge",
    .weaponTag = "C4",
    .clipSlot = "stage_C4",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<C4All>(),
    .controls = {.touchAreas = {{"mc_Charge"}}, .trigger = "mc_Charge"},
    .offers = &kC4Offers,
    .frame = 30,
    .label = "weapon22",
    .carousel = {.position = 21, .nameNumber = 22, .defaultName = "C4 Explosive",
                 .tutorialSet = "tutorial_Visuals_C4", .tutorialText = "tutorialMsgC4"},
    .builder = "c4MenuBuild",
    .clipY = 290.0,
    // A linked device locks, arms, opens, shuts and fires the charge.
    .linkCommands = {LinkCommand::LockC4, LinkCommand::ActivateC4, LinkCommand::SemiC4, LinkCommand::SafeC4,
                     LinkCommand::ExplodeC4},
    .settingsMenu = "settings_Menu_All_C4",
    .statusOverlay = "warningSymbols",
    .options = {{Option::EnableCameraFlash, 2}, {Option::MultiDevice, 2}},
    .tight = {510, 282, 7403.3, 3096.8},
    .wide = {460, 282, 5559.5, 2325.6},
    .statusX = 55,
    .statusY = 300,
    .exitLog = {.stageChild = kEverythingOnStage},
    .performanceNoteFollowsTorch = true,
    .performanceNoteKeptWithoutTorch = true,
    .handless = true,
};

// ---------------------------------------------------------------- M134

// The puff's x follows the barrel layout (1350 long, 880 short); cases, links
// and chamber smoke are the clip's own flights; the torch is the clip's rule.
const EffectProfile kM134Effects{
    .puffs = {{1350, 100, 1399.15 / 1.7, 0, 300}},
    .puffBelowFlash = true,
    .recoil = {M134All::kKick, M134All::kKick, 320, 320, -0.3, -0.3},
    .torch = TorchRule::OwnRule,
};

const PuppetOffers kM134Offers = M134All::puppetOffers();

const WeaponRow kM134{
    .clipClass = M134All::kClassName,
    .weapon = "M134",
    .weaponTag = "M134",
    .clipSlot = "stage_m134",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<M134All>(),
    // The belt is swiped on its track; it waits out of the gun at first, so
    // the track's area is its own drawing.
    .controls = {.touchAreas = {{"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Safety", "mc_Safety"},
                                {"mc_hitbox_Track"}},
                 .trigger = "mc_hitbox_Trigger"},
    .offers = &kM134Offers,
    .frame = 28,
    .label = "weapon20",
    .carousel = {.position = 19, .nameNumber = 20, .defaultName = "Mini-134",
                 .tutorialSet = "tutorial_Visuals_M134", .tutorialText = "tutorialMsgM134"},
    .builder = "m134MenuBuild",
    // A linked device works the trigger, the belt and the safety.
    .linkCommands = {LinkCommand::M134Fire, LinkCommand::M134StopFire, LinkCommand::M134Unload,
                     LinkCommand::M134Reload, LinkCommand::M134SafetyOff, LinkCommand::M134SafetyOn},
    // The accessory panel beside the gun, under the menu, on the qdGame button.
    .companions = {{.className = "acc_M134_Bkgd",
                    .slot = "acc_M134_Menu_All",
                    .y = 445,
                    .hosted = true,
                    .storeKey = "accMenuActiveM134Data",
                    .xRight = 767,
                    .xLeft = 257}},
    .settingsMenu = "settings_Menu_All_M134",
    .statusOverlay = "warningSymbols",
    // No jams and no accelerometer; spent cases and links on by default.
    .options = {{Option::UnlimitedAmmo, 2},
                {Option::EnableCameraFlash, 2},
                {Option::EnableFlickerFlash, 2},
                {Option::SpentAmmo, 1},
                {Option::AutoReload, 2},
                {Option::SmokeEffects, 2},
                {Option::SimulateOverheat, 2},
                {Option::MultiDevice, 2}},
    .normalCapacity = 2000,
    .zoomTightAtStart = false,
    .tight = {546, 209, 2684.8, 2892.15},
    .wide = {298, 135, 1491.55, 1606.8},
    .buttonColumnRight = 961,
    .buttonColumnLeft = 63,
    .statusX = 615,
    .exitSilencesChannels = true,
    .effects = &kM134Effects,
};

const WeaponRow* const kRows[] = {&kShotgun, &kGrenade, &kRpg7, &kCrossbow, &kC4, &kM134};

}  // namespace

std::span<const WeaponRow* const> specialRows() { return kRows; }

}  // namespace tarvels::weapons
