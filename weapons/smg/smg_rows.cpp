/*
 * Holds the fixed data that sets five submachine guns and the tutorials' puppet apart, with hardly
 * any logic of its own. For each gun a set of engine constants and an effect profile come first,
 * and a row then ties them to a clip factory, touch areas, menus and zoom places. The rows keep
 * addresses of profiles and offer tables, so those are namespace-scope objects that last as long
 * as the program. A field left out of an initialiser keeps the default of its struct, so a line
 * present for one gun and absent for the next is a real difference. Other code reaches the rows
 * through the accessors at the end.
 */
#include "smg_rows.hpp"

#include "aug_all.hpp"
#include "mp5_all.hpp"
#include "mp9_all.hpp"
#include "p90_all.hpp"
#include "smg_all_1p4.hpp"
#include "smg_puppet.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// The automatic weapons whose charging handle racks on its own area; the
// weapon adds its selector and catch areas.
WeaponControls automaticControls(std::vector<TouchAreaPart> own) {
  // The reload area stands alone, while the handle and trigger areas are each paired with the
  // drawing that belongs to them. The role fields below repeat names from this list, so renaming
  // an area means changing it in both places.
  WeaponControls c{.touchAreas = {{"mc_hitbox_Reload"}, {"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                  {"mc_hitbox_Trigger", "mc_Trigger"}},
                   .handle = "mc_hitbox_ChargingHandle",
                   .handleDrawing = "mc_ChargingHandle",
                   .trigger = "mc_hitbox_Trigger",
                   .reload = "mc_hitbox_Reload"};
  // The weapon's own areas go after the three common ones, in the order given. The AUG passes six
  // and ends with nine, the P90 passes one and ends with four.
  c.touchAreas.insert(c.touchAreas.end(), own.begin(), own.end());
  return c;
}

// A submachine gun's accessory panel, below the settings menu; its button
// stands at the same x on every screen.
CompanionEntry panel(const char* cls, const char* slot, double y, const char* storeKey) {
  // The two x values add up to 1024, so they mirror each other about x = 512 for the right-handed
  // and left-handed layouts; move one and the other has to move the opposite way. The height is a
  // parameter because it differs: 448 for the AUG and P90, 484 for the MP5, 445 for the MP9.
  return {.className = cls, .slot = slot, .y = y, .hosted = true, .storeKey = storeKey, .xRight = 767, .xLeft = 257};
}

// What the exit logs for what is left on the stage, on every screen of the family.
constexpr const char* kEverythingOnStage = "removing everything on stage";

// ---------------------------------------------------------------- SMG

constexpr int kSmgRounds = 30;

// Designated initialisers have to follow the order in which the struct declares its fields, so a
// new entry goes in at its declared place, not at the end. The handle's drawing doubles as its
// touch area here, which is why handleArea names mc_ChargingHandle, the same name the row gives as
// its handle. The full magazine comes from kSmgRounds, which the row uses too, so one edit changes
// both. Several sounds are shared: the m4_ names are not this gun's own, and the fire, handle and
// dry-fire names are the ones SMGPuppet uses.
const AutomaticConstants kSmgConstants{
    .chargingHandleTravel = -500,
    .handleHasRod = false,
    .handleArea = "mc_ChargingHandle",
    .hasMagRelease = false,
    .handleNotch = false,
    .handleReturnTime = 0.2,
    .handleDownSounds = false,
    .monitorBeforeReturn = false,
    .returnWithheldWhenJammed = false,
    .boltOpenShort = 0,
    .bulletOffsetToBolt = 1000,
    .stagingHeights = 1.5,
    .stagingBulletRotation = -10,
    .triggerEndsOnRollOut = false,
    .selectorSemiRotation = -22.5,
    .selectorAutoRotation = -45,
    .boltBackTime = 0.025,
    .boltForwardTime = 0.065,
    .jamN = 150,
    .jamBoltDX = 230,
    .jamCaseDX = 120,
    .jamCaseDY = 40,
    .jamCaseRotation = 10,
    .lockForwardAtLastClose = false,
    .normalCapacity = kSmgRounds,
    .setUpCapacity = 0,
    .dropStopsFeed = false,
    .swipeDistance = 30,
    .sounds =
        {
            .fireSound = "SMGFire",
            .fireSilencedSound = "",
            .boltLockForwardSound = "SMGReleaseHandle",
            .boltRackBackSound = "SMGPullHandle",
            .boltReleaseDownSound = "m4_Bolt_Release_Down",
            .boltReleaseUpSound = "",
            .fireSelectSound = "m4_Fire_Select",
            .magEjectSound = "m4_Mag_Eject",
            .magInsertSound = "m4_Mag_Insert",
            .magReleaseButtonSound = "m4_Mag_Release",
            .dryFireSound = "DryFire1911",
        },
};

// Case flight is TwoPhase, so there are two throws, one for a fired case and one for a round
// racked out by hand; the racked one is given the shorter first value, 0.15 against 0.2. The
// puff's third and fourth numbers stand in the ratio 1915.2 / 919.3, about 2.083, and the puffs of
// the other four guns keep that same ratio, so scale both numbers together.
const EffectProfile kSmgEffects{
    .puffs = {{890, -331, 1915.2, 919.3, 200}},
    .recoil = {0.04, 0.2, 90, 60, -1.2, -1.7},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet556Real",
    .fired = throwOf(0.2, -1200, -1500, 276.3, 616, -360, 2),
    .racked = throwOf(0.15, -600, -900, 376.3, 564, -220, 3),
    .chamberSmoke = PortSmoke{.x = -249.2, .y = -171.1, .time = 0.4},
    .torch = TorchRule::Automatic,
};

// The only row here that fills in the selector roles, each pointing at one of the touch areas
// listed above it. It has no companion panel, and so no companion line in its exit log. The last
// two numbers of the tight and wide places keep one ratio, 2131.1 / 1480.4 and 1252.4 / 870 both
// being about 1.44; changing one number alone would give the gun different proportions at the two
// zooms. The digits in the label and the carousel's nameNumber agree, weapon02 with 2, as they do
// in the other guns' rows.
const WeaponRow kSmg{
    .clipClass = SMGAll1p4::kClassName,
    .weapon = "SMG",
    .weaponTag = "SMG",
    .clipSlot = "stage_SMG",
    .cleanup = "killAllEventMonitorsSMG",
    .make = clipFactoryOf<SMGAll1p4>(),
    .controls = {.touchAreas = {{"mc_hitbox_Reload"}, {"mc_ChargingHandle"}, {"mc_hitbox_Trigger", "mc_Trigger"},
                                {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_hitbox_Safe"},
                                {"mc_hitbox_Semi"}, {"mc_hitbox_Auto"},
                                {"mc_hitbox_RearSight", "mc_Rear_Sight_All.mc_Rear_Sight"},
                                {"mc_hitbox_FrontSight", "mc_Front_Sight_All.mc_Front_Sight"},
                                {"flashlightButton1911"}},
                 .handle = "mc_ChargingHandle",
                 .handleDrawing = "mc_ChargingHandle",
                 .trigger = "mc_hitbox_Trigger",
                 .reload = "mc_hitbox_Reload",
                 .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}, {"auto", "mc_hitbox_Auto"}}},
    .frame = 7,
    .label = "weapon02",
    .carousel = {.position = 11, .nameNumber = 2, .defaultName = "KU-84s",
                 .tutorialSet = "tutorial_Visuals_SMG", .tutorialText = "tutorialMsgSMG"},
    .builder = "smgMenuBuild",
    .settingsMenu = "settings_Menu_All_SMG",
    .statusOverlay = "warningSymbolsSMG",
    .options = flickerOptions(),
    .normalCapacity = kSmgRounds,
    .zoomTightAtStart = true,
    .tight = {492, 355, 2131.1, 1480.4},
    .wide = {692.25, 290.65, 1252.4, 870},
    .statusX = 350,
    .exitLog = {.clipChild = "removing all SMG children", .stageChild = kEverythingOnStage},
    // The selector's marks stay readable in the mirrored weapon.
    .mirroredTextParts = {"mc_Receiver.markSafe", "mc_Receiver.markSemi", "mc_Receiver.markAuto"},
    .effects = &kSmgEffects,
    .family = kSmgConstants,
};

// ---------------------------------------------------------------- AUG

constexpr const char* kAugPanel = "acc_AUG_Menu_All";  // its accessory panel's slot
// Feeds normalCapacity in both the constants and the row. The setUpCapacity below is a literal of
// its own and does not follow a change made here.
constexpr int kAugRounds = 30;

// The grip check names its slot through kAugPanel, the constant the row also hands to its panel,
// so the two cannot drift apart. threeAreaSelector is off because the row lists a single fire
// selector area; the SMG and MP5, which list separate safe, semi and auto areas, leave the field
// at its default. The two bolt times add up to 0.05, against 0.09 for the SMG. The bolt release
// shares m4_Bolt_Release_Down with the SMG.
const AutomaticConstants kAugConstants{
    .gripCheckSlot = kAugPanel,
    .chargingHandleTravel = -410,
    .handleHasRod = false,
    .handleReturnTime = 0.2,
    .handleDownSounds = false,
    .monitorBeforeReturn = false,
    .returnWithheldWhenJammed = false,
    .lockForwardOnReturn = true,
    .bulletOffsetToBolt = 250,
    .stagingHeights = 1.5,
    .stagingBulletRotation = -10,
    .threeAreaSelector = false,
    .triggerEndsOnRollOut = false,
    .boltBackTime = 0.015,
    .boltForwardTime = 0.035,
    .jamN = 200,
    .jamBoltDX = 220,
    .jamCaseDX = 120,
    .jamCaseDY = 0,
    .lockForwardAtLastClose = false,
    .normalCapacity = kAugRounds,
    .setUpCapacity = 30,
    .magazineStagingX = -290,
    .magazineStagingY = 580,
    .magazineStagingRotation = -10,
    .magReleaseRotation = 12,
    .icons = kAutomaticWholeRoundIcons,
    .sounds =
        {
            .fireSound = "AUG_Fire",
            .fireSilencedSound = "AUG_Fire_Suppressed",
            .boltLockForwardSound = "AUG_Charging_Handle_Forward",
            .boltRackBackSound = "AUG_Charging_Handle_Back",
            .boltReleaseDownSound = "m4_Bolt_Release_Down",
            .boltReleaseUpSound = "AUG_Charging_Handle_Lock",
            .fireSelectSound = "AUG_Fire_Selector",
            .magEjectSound = "AUG_MagOut",
            .magInsertSound = "AUG_MagIn",
            .magReleaseButtonSound = "AUG_MagRelease",
            .dryFireSound = "AUG_Dry_Fire",
        },
};

// Uses the same case clip as the SMG but throws of its own, and the racked throw passes one more
// argument than the fired one. It is the only profile here that sets suppressedKeepsSmokeStart.
// The fallY of 2000 is given for this gun and the MP9; the others keep the default.
const EffectProfile kAugEffects{
    .puffs = {{1733, -143, 1858.5, 892.1, 400}},
    .recoil = {0.03, 0.2, 100, 60, -1, -1.7},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet556Real",
    .fired = throwOf(0.17, -511, -428, -1247, -871, -120, 1),
    .racked = throwOf(0.14, -388, -342, -892, -694, -60, 2, -20),
    .fallY = 2000,
    .chamberSmoke = PortSmoke{.x = -857.3, .y = -65.5, .time = 0.4},
    .torch = TorchRule::Automatic,
    .suppressedKeepsSmokeStart = true,
};

// A named object and not a temporary, because the row below stores its address. It is filled once,
// by a call made at program start.
const PuppetOffers kAugOffers = AUGAll::puppetOffers();

// The touch areas come from automaticControls, so reload, handle and trigger are already there and
// only the extra ones are written out. Four of those lie inside acc_GrenadeLauncher, which the
// dotted paths reach through the clip; renaming that part breaks all four. The button column's two
// x values add up to 1024, like those of the panel, and so must be moved in opposite directions.
// The zoom places keep the ratio 3190.65 / 2246.05, about 1.42, at both sizes.
const WeaponRow kAug{
    .clipClass = AUGAll::kClassName,
    .weapon = "AUG",
    .weaponTag = "AUG",
    .clipSlot = "stage_AUG",
    .cleanup = "killAllEventMonitorsAUG",
    .make = clipFactoryOf<AUGAll>(),
    .controls = automaticControls({{"mc_hitbox_Fire_Selector", "mc_FireSelector"},
                                   {"mc_hitbox_BoltRelease"},
                                   {"acc_GrenadeLauncher.mc_Tube_Hitbox", "acc_GrenadeLauncher.mc_Tube"},
                                   {"acc_GrenadeLauncher.mc_Release_Hitbox", "acc_GrenadeLauncher.mc_Release"},
                                   {"acc_GrenadeLauncher.mc_Safety_Hitbox", "acc_GrenadeLauncher.mc_Safety"},
                                   {"acc_GrenadeLauncher.mc_Trigger_Hitbox", "acc_GrenadeLauncher.mc_Trigger"}}),
    .offers = &kAugOffers,
    .frame = 23,
    .label = "weapon15",
    .carousel = {.position = 14, .nameNumber = 15, .defaultName = "AUS Gewehr A3",
                 .tutorialSet = "tutorial_Visuals_AUG", .tutorialText = "tutorialMsgAUG"},
    .builder = "AUGMenuBuild",
    .companions = {panel("acc_AUG_Bkgd", kAugPanel, 448, "accMenuActiveAUGData")},
    .settingsMenu = "settings_Menu_All_AUG",
    .statusOverlay = "warningSymbolsAUG",
    .options = flickerOptions(),
    .normalCapacity = kAugRounds,
    .zoomTightAtStart = false,
    .tight = {435, 298, 3190.65, 2246.05},
    .wide = {404, 273, 1655.65, 1165.5},
    .buttonColumnRight = 965.5,
    .buttonColumnLeft = 58.5,
    .statusX = 515,
    .exitLog = {.companionChild = "removing all accys aug children",
                .clipChild = "removing all aug children",
                .stageChild = kEverythingOnStage},
    .clipCleanupInsideCompanionTeardown = true,
    .effects = &kAugEffects,
    .family = kAugConstants,
};

// ---------------------------------------------------------------- P90

constexpr const char* kP90Panel = "acc_P90_Menu_All";  // its accessory panel's slot
// The largest magazine in this family, 50 rounds against 30 for the SMG, AUG and MP9. As with the
// AUG, setUpCapacity repeats the number as a literal.
constexpr int kP90Rounds = 50;

// The magazine release is described by a slide of -12 over 0.1, where the AUG gives a rotation of
// 12, so the two sets of fields are not interchangeable. The grip check uses the same slot
// constant as the row's panel. threeAreaSelector is off to match the one selector area the row
// adds.
const AutomaticConstants kP90Constants{
    .gripCheckSlot = kP90Panel,
    .chargingHandleTravel = -140,
    .handleHasRod = false,
    .handleNotch = false,
    .handleReturnTime = 0.15,
    .handleDownSounds = false,
    .monitorBeforeReturn = false,
    .returnWithheldWhenJammed = false,
    .lockForwardOnReturn = true,
    .bulletOffsetToBolt = 250,
    .stagingBulletRotation = 0,
    .threeAreaSelector = false,
    .triggerEndsOnRollOut = false,
    .boltBackTime = 0.015,
    .boltForwardTime = 0.03,
    .jamN = 250,
    .jamBoltDX = 220,
    .jamCaseDX = 120,
    .jamCaseDY = 0,
    .lockForwardAtLastClose = false,
    .normalCapacity = kP90Rounds,
    .setUpCapacity = 50,
    .magazineStagingX = -291,
    .magazineStagingY = -315,
    .magazineStagingRotation = 0,
    .magReleaseSlide = -12,
    .magReleaseTime = 0.1,
    .magReleasePushDelay = 0.45,  // as the magazine taps down onto its seat
    .icons = kAutomaticWholeRoundIcons,
    .sounds =
        {
            .fireSound = "P90_Fire",
            .fireSilencedSound = "P90_Fire_Suppressed",
            .boltLockForwardSound = "P90_ChargingHandle_Release_Forward",
            .boltRackBackSound = "P90_ChargingHandle_Rack_Back",
            .boltReleaseDownSound = "",
            .boltReleaseUpSound = "",
            .fireSelectSound = "P90_FireSelector",
            .magEjectSound = "P90_Mag_Out",
            .magInsertSound = "P90_Mag_In",
            .magReleaseButtonSound = "P90_MagRelease",
            .dryFireSound = "P90_Dry_Fire",
        },
};

// The only gun here whose cases use DropDown, so it fills in the drop ranges and gives no fired or
// racked throw; switching caseFlight to TwoPhase would need both throws added. The chamber smoke
// lies beneath a named part, so mc_Upper has to remain the name of that part in the clip. Its
// width and height keep the ratio 963.05 / 609.7, about 1.58, the same as the MP9's smoke.
const EffectProfile kP90Effects{
    .puffs = {{783, -80, 1283.5, 616.1, 300}},
    .recoil = {0.025, 0.2, 110, 90, -0.9, -1.4},
    .caseFlight = CaseFlight::DropDown,
    .caseClip = "bullet57",
    .drop = {.dx = -20, .xFrom = -50, .xTo = -400, .yFrom = 800, .yTo = 600, .rotationFrom = -60, .rotationTo = 180},
    .trailFactor = 1,
    .trailDelay = 0.2,
    .chamberSmoke = PortSmoke{.x = -282,
                              .y = -66,
                              .stacking = SmokeStacking::BeneathPart,
                              .time = 0.4,
                              .width = 963.05,
                              .height = 609.7,
                              .part = "mc_Upper"},
    .torch = TorchRule::Automatic,
};

// Kept as a named object for the same reason as kAugOffers: the row holds a pointer to it.
const PuppetOffers kP90Offers = P90All::puppetOffers();

// Adds just the fire selector to the common touch areas. Both zoom places keep the ratio 3690.9 /
// 2418.65, about 1.53, so a change of size has to scale width and height alike. The selector's
// readout is listed among the mirrored text parts by its clip name, which must follow any renaming
// in the drawing.
const WeaponRow kP90{
    .clipClass = P90All::kClassName,
    .weapon = "P90",
    .weaponTag = "P90",
    .clipSlot = "stage_P90",
    .cleanup = "killAllEventMonitorsP90",
    .make = clipFactoryOf<P90All>(),
    .controls = automaticControls({{"mc_hitbox_Fire_Selector", "mc_FireSelector"}}),
    .offers = &kP90Offers,
    .frame = 25,
    .label = "weapon17",
    .carousel = {.position = 9, .nameNumber = 17, .defaultName = "M-90",
                 .tutorialSet = "tutorial_Visuals_P90", .tutorialText = "tutorialMsgP90"},
    .builder = "P90MenuBuild",
    .companions = {panel("acc_P90_Bkgd", kP90Panel, 448, "accMenuActiveP90Data")},
    .settingsMenu = "settings_Menu_All_P90",
    .statusOverlay = "warningSymbolsP90",
    .options = flickerOptions(),
    .normalCapacity = kP90Rounds,
    .zoomTightAtStart = false,
    // Higher than at first drawn, so that left-handed the selector and trigger
    // stand above the status row, which keeps its place for either hand.
    .tight = {343, 300, 3690.9, 2418.65},
    .wide = {435, 370, 2138, 1401.05},
    .buttonColumnRight = 965.5,
    .buttonColumnLeft = 58.5,
    .statusX = 847,
    .exitLog = {.companionChild = "removing all accys p90 children",
                .clipChild = "removing all p90 children",
                .stageChild = kEverythingOnStage},
    .clipCleanupInsideCompanionTeardown = true,
    // The selector's readout stays readable in the mirrored weapon.
    .mirroredTextParts = {"mc_FS_Readout"},
    .effects = &kP90Effects,
    .family = kP90Constants,
};

// ---------------------------------------------------------------- MP5

const AutomaticConstants kMp5Constants{
    .icons = kAutomaticWholeRoundIcons,
    .sounds =
        {
            .fireSound = "MP5_Fire",
            .fireSilencedSound = "MP5_Fire_Suppressed",
            .boltLockForwardSound = "MP5_CH_Forward",
            .boltRackBackSound = "MP5_CH_Back",
            .boltReleaseDownSound = "MP5_CH_Down",
            .boltReleaseUpSound = "MP5_CH_Up",
            .fireSelectSound = "MP5_Fire_Selector",
            .magEjectSound = "MP5_Mag_Out",
            .magInsertSound = "MP5_Mag_In",
            .magReleaseButtonSound = "AUG_MagRelease",
            .dryFireSound = "MP5_Dry_Fire",
        },
};

// The third start value works out at 0.8; since 1.25 is a floating-point number, the division does
// not truncate to zero. Both throws differ from the MP9's in the fourth and fifth arguments alone,
// each of them 200 larger here: 376.3 and 716 against 176.3 and 516 for a fired case.
const EffectProfile kMp5Effects{
    .puffs = {{1150.75, -156, 1547.9, 743, 350}},
    .recoil = {0.03, 0.2, 150, 100, -1, -1.7},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet9mm",
    .fired = throwOf(0.2, -600, -900, 376.3, 716, -360, 2),
    .racked = throwOf(0.15, -500, -570, 376.3, 564, -220, 3),
    .start = {20, 0, 1 / 1.25},
    .trailFactor = 2.5,
    .chamberSmoke = PortSmoke{.x = 150, .y = -126.7, .stacking = SmokeStacking::OnTop},
    .torch = TorchRule::Automatic,
};

// The constants above set nothing but icons and sounds, so the magazine size is read back from
// them and not written again: if the struct's default changes, the row follows. Only the trigger
// is given a role; the handle and reload areas are listed for touches without one. The settings
// menu, status overlay and cleanup names carry no weapon suffix, and the cleanup name is the same
// string as the MP9's, so none of these names can be taken to identify the gun.
const WeaponRow kMp5{
    .clipClass = MP5All::kClassName,
    .weapon = "MP5",
    .weaponTag = "MP5",
    .clipSlot = "stage_MP5",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<MP5All>(),
    .controls = {.touchAreas = {{"mc_hitbox_Reload", "mc_Mag_Release"}, {"mc_hitbox_Safe"}, {"mc_hitbox_Semi"},
                                {"mc_hitbox_Auto"}, {"mc_hitbox_ChargingHandle"},
                                {"mc_hitbox_Trigger", "mc_Trigger"}},
                 .trigger = "mc_hitbox_Trigger"},
    .frame = 26,
    .label = "weapon18",
    .carousel = {.position = 10, .nameNumber = 18, .defaultName = "TP-5",
                 .tutorialSet = "tutorial_Visuals_MP5", .tutorialText = "tutorialMsgMP5"},
    .builder = "MP5MenuBuild",
    .companions = {panel("acc_MP5_Bkgd", "acc_MP5_Menu_All", 484, "accMenuActiveMP5Data")},
    .settingsMenu = "settings_Menu_All",
    .statusOverlay = "warningSymbols",
    .options = flickerOptions(),
    .normalCapacity = kMp5Constants.normalCapacity,
    .zoomTightAtStart = false,
    // Further right than at first drawn, so that the selector and trigger at the
    // back of the receiver stay on the stage at the tight zoom, and the stock
    // pulled out to its end at the wide one.
    .tight = {300, 386, 3828.65, 2634.5},
    .wide = {480, 342, 1932.4, 1329.7},
    .buttonColumnRight = 965.5,
    .buttonColumnLeft = 58.5,
    .statusX = 515,
    .exitLog = {.companionChild = "removing all accys mp5 children",
                .clipChild = "removing all mp5 children",
                .stageChild = kEverythingOnStage},
    .clipCleanupInsideCompanionTeardown = true,
    .mirroredTextParts = {"mc_Receiver.markSafe", "mc_Receiver.markSemi", "mc_Receiver.markAuto"},
    .effects = &kMp5Effects,
    .family = kMp5Constants,
};

// ---------------------------------------------------------------- MP9

constexpr int kMp9Rounds = 30;

// The jam numbers depend on one another. The handle travels 203 and the jammed bolt comes forward
// 128 of that, which leaves 203 - 128 = 75, the value jamClearBack also holds. The stuck round
// sits bulletOffsetToBolt ahead of the bolt, so jamCaseDX is 128 + 115 = 243. Changing the travel,
// the bolt's stop or the offset means working out the others again. The magazine starts at
// setUpCapacity 0, as the SMG's does, while the AUG and P90 start at their full count.
const AutomaticConstants kMp9Constants{
    .chargingHandleTravel = -203,
    .hasMagRelease = false,  // drawn, not moved
    .handleNotch = false,
    .handleReturnTime = 0.2,
    .monitorBeforeReturn = false,
    .returnWithheldWhenJammed = false,
    .boltOpenShort = 0,
    .bulletOffsetToBolt = 115,
    .stagingHeights = 1,
    .stagingBulletRotation = -10,
    .ejectPointDX = 0,
    .feedPointDX = 10,
    .jamClearBack = 75,
    .threeAreaSelector = false,
    .triggerEndsOnRollOut = false,
    .boltBackTime = 0.015,
    .boltForwardTime = 0.03,
    .jamN = 125,
    .jamBoltDX = 128,  // 75 short of closed
    .jamBoltTime = 0.03,
    .jamCaseDX = 243,  // the round ahead of that bolt
    .jamCaseDY = 7,
    .jamCaseRotation = 10,
    .jamCaseTime = 0.04,
    .normalCapacity = kMp9Rounds,
    .setUpCapacity = 0,
    .magazineStagingY = 900,
    .magazineStagingRotation = 0,
    .magazineInsertTime = 0.3,
    .magazineOutFromDrop = false,  // out only once it lies out of view
    .dropStopsFeed = false,
    .swipeOnlyOut = true,
    .liftForgetsSwipe = true,
    // No safe position on its selector: rounds, chambered (handle within 10), jam.
    .icons = kNoSafetyIcons,
    .sounds =
        {
            .fireSound = "mp9_Fire",
            .fireSilencedSound = "mp9_Fire_Silenced",
            .boltLockForwardSound = "mp9_CH_Forward",
            .boltRackBackSound = "mp9_CH_Back",
            .boltReleaseDownSound = "mp9_Bolt_Release",
            .boltReleaseUpSound = "",
            .fireSelectSound = "mp9_FS",
            .magEjectSound = "mp9_Mag_Out",
            .magInsertSound = "mp9_Mag_In",
            .magReleaseButtonSound = "mp9_Mag_Release",
            .dryFireSound = "mp9_Dry_Fire",
        },
};

// Shares the 9 mm case clip with the MP5 but starts it with 0.5 where that gun has 0.8. The
// chamber smoke gives its own width and height; the SMG, AUG and MP5 leave these at their
// defaults.
const EffectProfile kMp9Effects{
    .puffs = {{970, -159, 962.9, 462.2, 220}},
    .recoil = {0.03, 0.2, 140, 70, -1, -1.5},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet9mm",
    .fired = throwOf(0.2, -600, -900, 176.3, 516, -360, 2),
    .racked = throwOf(0.15, -500, -570, 176.3, 364, -220, 3),
    .start = {20, 0, 0.5},
    .fallY = 2000,
    .chamberSmoke = PortSmoke{.x = -115, .y = -81, .width = 863.8, .height = 546.9},
    .torch = TorchRule::Automatic,
};

// The only row here with a grip role, pointing at the vertical grip's touch area. Although it has
// a companion panel, it leaves clipCleanupInsideCompanionTeardown at its default, unlike the AUG,
// P90 and MP5, so its teardown order must not be assumed to match theirs. The button column sits
// at 961 and 63, which again add up to 1024.
const WeaponRow kMp9{
    .clipClass = MP9All::kClassName,
    .weapon = "MP9",
    .weaponTag = "MP9",
    .clipSlot = "stage_MP9",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<MP9All>(),
    .controls = {.touchAreas = {{"mc_hitbox_Reload", "mc_Mag_Release"},
                                {"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                {"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Fire_Selector"},
                                {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_hitbox_Stock"},
                                {"mc_hitbox_VerticalGrip"}},
                 .handle = "mc_hitbox_ChargingHandle",
                 .handleDrawing = "mc_ChargingHandle",
                 .trigger = "mc_hitbox_Trigger",
                 .grip = "mc_hitbox_VerticalGrip",
                 .reload = "mc_hitbox_Reload"},
    .frame = 27,
    .label = "weapon19",
    .carousel = {.position = 8, .nameNumber = 19, .defaultName = "BTP-9",
                 .tutorialSet = "tutorial_Visuals_MP9", .tutorialText = "tutorialMsgMP9"},
    .builder = "mp9MenuBuild",
    .companions = {panel("acc_MP9_Bkgd", "acc_MP9_Menu_All", 445, "accMenuActiveMP9Data")},
    .settingsMenu = "settings_Menu_All_MP9",
    .statusOverlay = "warningSymbolsMP9",
    .options = flickerOptions(),
    .normalCapacity = kMp9Rounds,
    .zoomTightAtStart = true,
    .tight = {320, 277, 3198.85, 2423.4},
    .wide = {364, 272, 2639.9, 2000},
    .buttonColumnRight = 961,
    .buttonColumnLeft = 63,
    .statusX = 615,
    .exitLog = {.companionChild = "removing all accys children",
                .clipChild = "removing all children",
                .stageChild = kEverythingOnStage},
    .effects = &kMp9Effects,
    .family = kMp9Constants,
};

// The tutorials' SMG: a passive clip with no screen.
const WeaponRow kSmgPuppet{
    .clipClass = SMGPuppet::kClassName,
    .weapon = "tutorial SMG puppet",
    .cleanup = "killAllEventMonitorsSMG",
    .make = clipFactoryOf<SMGPuppet>(),
};

// Pointers to the very objects the accessors return, so a row found by walking this list has the
// same address as one asked for by name. The puppet's row is in it too: code that walks the list
// must expect an entry with no screen, builder, effects or constants. A new gun needs a line here
// as well as its accessor.
const WeaponRow* const kRows[] = {&kSmg, &kAug, &kP90, &kMp5, &kMp9, &kSmgPuppet};

}  // namespace

// These accessors hand out references to static objects, so callers never own or free a row and
// may keep the reference. Some rows are filled by function calls at program start, so they must
// not be read from the initialiser of a static object in another source file, where the order is
// not fixed.
const WeaponRow& smgRow() { return kSmg; }
const WeaponRow& augRow() { return kAug; }
const WeaponRow& p90Row() { return kP90; }
const WeaponRow& mp5Row() { return kMp5; }
const WeaponRow& mp9Row() { return kMp9; }
const WeaponRow& smgPuppetRow() { return kSmgPuppet; }
// The span takes its length from the array, so adding a row above needs no count changed here.
std::span<const WeaponRow* const> smgRows() { return kRows; }

}  // namespace tarvels::weapons
