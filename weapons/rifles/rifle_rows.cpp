/*
 * Describes seven rifle screens as constant data. Small builder functions make what two guns of a
 * family share, such as action constants, effects, touch areas and options, and each WeaponRow
 * gathers these with its own labels, zooms and menu names. kRows lists the rows, and rifleRows()
 * hands that list to the registration code. Objects in this file are initialized from top to
 * bottom, so the constants and effects stand above the rows that use them. The accessors are meant
 * to be called once static initialization is over, as they give out references and pointers to
 * these objects.
 */
#include "rifle_rows.hpp"

#include "aks_all.hpp"
#include "m249_all.hpp"
#include "m4_all.hpp"
#include "m4_all_short.hpp"
#include "m700_all.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// ---------------------------------------------------------------- M4 and short M4

constexpr int kM4Rounds = 30;
// Used twice: as the gripCheckSlot in kM4Constants and as the slot of the companion in kM4. Both
// have to name the same slot, or the question about the grip goes to a place where the row puts no
// panel.
constexpr const char* kM4Panel = "acc_M4_Menu_All";  // the M4's accessory panel's slot
// Shared by the M4 and AK rows. The M249 and M700 rows write the same text out as a literal, so a
// change of wording has to be made there too.
constexpr const char* kEverythingOnStage = "removing everything on stage";

// The M4's action; the two differ only in the handle x that frees a jam
// (-530 and -330 with the handle at rest at -200) and in whether a panel is asked about the grip.
AutomaticConstants m4Constants(std::string_view gripCheckSlot, double jamClearBack) {
  // Designated initializers must follow the order in which AutomaticConstants declares its
  // members, and a member left out takes its default. The AK below sets some that are left out
  // here, such as handleArea and the staging position of the magazine. normalCapacity is also set
  // in the weapon rows from the same kM4Rounds, which keeps the two figures equal.
  return {
      .gripCheckSlot = gripCheckSlot,
      .chargingHandleTravel = -430,
      .dragSpeedMultiplier = 1.2,
      .handleHasRod = false,
      .hasMagRelease = false,
      .handleNotch = false,
      .handleReturnTime = 0.2,
      .handleDownSounds = false,
      .monitorBeforeReturn = false,
      .returnWithheldWhenJammed = false,
      .boltOpenShort = 0,
      .bulletOffsetToBolt = 370,
      .stagingHeights = 1.5,
      .stagingBulletRotation = -10,
      .ejectPointDX = 0,
      .feedTime = 0.2,
      .jamClearBack = jamClearBack,
      .selectorSafeRotation = 0,
      .selectorSemiRotation = -90,
      .selectorAutoRotation = -180,
      .boltBackTime = 0.015,
      .boltForwardTime = 0.058,
      .jamN = 175,
      .jamBoltDX = 193,  // the jammed bolt stops at 133, from its open end -60
      .jamBoltTime = 0.03,
      .jamCaseDX = 120,
      .jamCaseDY = 40,
      .jamCaseRotation = 10,
      .lockForwardAtLastClose = false,
      .normalCapacity = kM4Rounds,
      .setUpCapacity = 0,
      .magazineOutFromDrop = false,
      .dropStopsFeed = false,
      .icons = kAutomaticAnyHandleIcons,
      .sounds =
          {
              .fireSound = "m4_Fire",
              .fireSilencedSound = "m4_Fire_Suppressed",
              .boltLockForwardSound = "m4_Bolt_LockForward",
              .boltRackBackSound = "m4_Bolt_RackBack",
              .boltReleaseDownSound = "m4_Bolt_Release_Down",
              .boltReleaseUpSound = "",
              .fireSelectSound = "m4_Fire_Select",
              .magEjectSound = "m4_Mag_Eject",
              .magInsertSound = "m4_Mag_Insert",
              .magReleaseButtonSound = "m4_Mag_Release",
              .dryFireSound = "m4_DryFire",
          },
  };
}

// The second argument is a distance back from the handle's rest, not a position: -200 - 330 gives
// -530 for the full M4, and -200 - 130 gives -330 for the short one.
const AutomaticConstants kM4Constants = m4Constants(kM4Panel, 330);
// The empty view means that no panel is asked about the grip; the short M4's row has no companion
// panel to ask.
const AutomaticConstants kM4ShortConstants = m4Constants({}, 130);

// Takes only the puff and the recoil as parameters, so any other number changed here changes both
// M4s. The rows keep a pointer to the finished profile, which is why the results are stored in
// namespace constants and not built inside the row.
EffectProfile m4Effects(MuzzlePuff puff, RecoilKick recoil) {
  return {
      .puffs = {puff},
      .recoil = recoil,
      .caseFlight = CaseFlight::TwoPhase,
      .caseClip = "bullet556Real",
      .fired = throwOf(0.17, -620, -760, -581.85, -18.25, -120, 1),
      .racked = throwOf(0.14, -420, -460, -93, 190, -60, 2, -20),
      .start = {20, 0, 0.5},
      .fallY = 2000,
      .chamberSmoke = PortSmoke{.x = 5.25, .y = 0.05, .stacking = SmokeStacking::OnTop},
      .torch = TorchRule::Automatic,
  };
}

// The two puffs differ only in their first two numbers, the place of the puff. The third and
// fourth numbers keep a ratio of about 2.08 in every puff of this file, here 1691.5 to 811.9, so
// scale them together.
const EffectProfile kM4Effects = m4Effects({2123, -142, 1691.5, 811.9, 400}, {0.03, 0.2, 140, 80, -1, -1.4});
// The short M4 kicks differently in three of the six recoil numbers: 120 for 140, -1.2 for -1, and
// -1.8 for -1.4.
const EffectProfile kM4ShortEffects = m4Effects({1263.55, -150, 1691.5, 811.9, 400}, {0.03, 0.2, 120, 80, -1.2, -1.8});

// What a finger works on both: the areas of the handle, trigger, selector,
// bolt catch, magazine release and dejammer, and the dust cover itself.
WeaponControls m4Controls(std::vector<TouchAreaPart> own, std::string_view grip = {}) {
  // An entry with two names pairs a touch area with the part it works; an entry with one name
  // stands for itself. The roles set after the list (handle, trigger, reload and the selector
  // positions) repeat area names from it, so renaming an area means changing it in both places.
  // The grip is the exception: its area comes from the caller's own list, and the full M4 passes
  // none.
  WeaponControls c{.touchAreas = {{"mc_hitbox_Reload", "magRelease"},
                                  {"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                  {"mc_hitbox_Trigger", "mc_Trigger"},
                                  {"mc_hitbox_Safe"},
                                  {"mc_hitbox_Semi"},
                                  {"mc_hitbox_Auto"},
                                  {"mc_hitbox_BoltRelease", "mc_BoltRelease"},
                                  {"mc_hitbox_Dejam", "mc_Dejam_Button"},
                                  {"mc_DustCoverAll"}},
                   .handle = "mc_hitbox_ChargingHandle",
                   .handleDrawing = "mc_ChargingHandle",
                   .trigger = "mc_hitbox_Trigger",
                   .grip = grip,
                   .reload = "mc_hitbox_Reload",
                   .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}, {"auto", "mc_hitbox_Auto"}}};
  // The gun's own areas go after the nine shared ones, so the shared order is the same on both
  // guns. The full M4 adds five and ends with 14; the short M4 adds two and ends with 11.
  c.touchAreas.insert(c.touchAreas.end(), own.begin(), own.end());
  return c;
}

// The launcher's areas use dotted names, which lead from the child acc_GrenadeLauncher to a part
// inside it. The companion's xRight and xLeft are mirror images about x = 512: 767 lies 255 to one
// side and 257 lies 255 to the other. The tight and wide zooms keep one ratio of width to height,
// 2318 / 1304.1 and 1494.55 / 840.8 both being about 1.78, so a new width needs a new height. The
// carousel's shortLabel has to equal the label of kM4Short, weapon06s.
const WeaponRow kM4{
    .clipClass = M4All::kClassName,
    .weapon = "M4",
    .weaponTag = "M4V2",
    .clipSlot = "stage_M4",
    .cleanup = "killAllEventMonitorsM4",
    .make = clipFactoryOf<M4All>(),
    .controls = m4Controls({{"mc_Stock_All"},
                            {"acc_GrenadeLauncher.mc_Tube_Hitbox", "acc_GrenadeLauncher.mc_Tube"},
                            {"acc_GrenadeLauncher.mc_Release_Hitbox", "acc_GrenadeLauncher.mc_Release"},
                            {"acc_GrenadeLauncher.mc_Safety_Hitbox", "acc_GrenadeLauncher.mc_Safety"},
                            {"acc_GrenadeLauncher.mc_Trigger_Hitbox", "acc_GrenadeLauncher.mc_Trigger"}}),
    .frame = 11,
    .label = "weapon06",
    .carousel = {.position = 12, .nameNumber = 6, .defaultName = "KT-AR4", .shortLabel = "weapon06s",
                 .tutorialSet = "tutorial_Visuals_M4", .tutorialText = "tutorialMsgM4"},
    .builder = "m4MenuBuild",
    // The accessory panel beside the rifle, below the menu, on the qdGame button.
    .companions = {{.className = "acc_M4_Bkgd",
                    .slot = kM4Panel,
                    .y = 448,
                    .hosted = true,
                    .storeKey = "accMenuActiveM4V2Data",
                    .xRight = 767,
                    .xLeft = 257}},
    .settingsMenu = "settings_Menu_All_M4",
    .statusOverlay = "warningSymbolsM4",
    .options = flickerOptions(),
    .normalCapacity = kM4Rounds,
    .zoomTightAtStart = false,
    // Not as close as 4209.6 wide at 427.5: no drawing of a rifle puts its
    // stock and its launcher within one stage at that zoom.
    .tight = {480.6, 246.05, 2318, 1304.1},
    .wide = {427.25, 241.6, 1494.55, 840.8},
    .statusX = 466,
    .exitLog = {.companionChild = "removing all accys aug children",
                .clipChild = "removing all M4 Full Lenght children",
                .stageChild = kEverythingOnStage},
    .performanceNoteFollowsTorch = true,
    .effects = &kM4Effects,
    .family = kM4Constants,
};

// Shares the cleanup name and the status overlay with the full M4, but has its own clip class,
// menus, effects and constants. The vertical grip's area appears twice on purpose: once in the
// list, so that it is a touch area, and once as the grip role. No carousel entry is given; the
// full M4's entry refers to this row through its shortLabel.
const WeaponRow kM4Short{
    .clipClass = M4AllShort::kClassName,
    .weapon = "M4 short",
    .weaponTag = "M4ShortV2",
    .clipSlot = "stage_M4_Short",
    .cleanup = "killAllEventMonitorsM4",
    .make = clipFactoryOf<M4AllShort>(),
    .controls = m4Controls({{"mc_hitbox_RearSight", "mc_Rear_Sight_All.mc_Rear_Sight"}, {"mc_hitbox_VerticalGrip"}},
                           "mc_hitbox_VerticalGrip"),
    .drawing = M4AllShort::kSymbol,
    .frame = 12,
    .label = "weapon06s",
    .builder = "m4ShortMenuBuild",
    .settingsMenu = "settings_Menu_All_M4_Short",
    .statusOverlay = "warningSymbolsM4",
    .options = flickerOptions(),
    .normalCapacity = kM4Rounds,
    .tight = {304.1, 258.15, 2194, 1867.65},
    .wide = {344.2, 233.4, 1599.3, 1361.45},
    .statusX = 331,
    .exitLog = {.clipChild = "removing all M4Short children", .stageChild = kEverythingOnStage},
    .performanceNoteFollowsTorch = true,
    .effects = &kM4ShortEffects,
    .family = kM4ShortConstants,
};

// ---------------------------------------------------------------- AK and short AK

constexpr int kAkRounds = 30;

// Used by both AK rows, so a change here reaches both guns. A jam leaves the handle and bolt at
// -450 + 320 = -130, which is the 130 short of rest noted below. The selector turns from safe at 0
// through auto at 11 to semi at 20, so auto lies in the middle, whereas on the M4 it is the far
// end. handleArea has to match the handle named in akControls().
const AutomaticConstants kAkConstants{
    .chargingHandleTravel = -450,
    .handleHasRod = false,
    .handleArea = "mc_ChargingHandle",
    .hasMagRelease = false,  // its lever turns by the AK's own steps
    .handleNotch = false,
    .handleReturnTime = 0.2,
    .handleDownSounds = false,
    .returnWithheldWhenJammed = false,
    .boltOpenShort = 0,
    .bulletOffsetToBolt = 130,
    .stagingHeights = 1.5,
    .stagingBulletRotation = -10,
    .ejectPointDX = 0,
    .rackBackWindow = 60,
    .rackHomeWindow = 20,
    .triggerEndsOnRollOut = false,
    .selectorSafeRotation = 0,
    .selectorSemiRotation = 20,
    .selectorAutoRotation = 11,
    .boltBackTime = 0.025,
    .boltForwardTime = 0.065,
    .jamN = 250,
    .jamBoltDX = 320,  // handle and bolt 130 short of rest
    .jamCaseDX = 170,  // from the chamber round's x
    .jamCaseDY = 0,
    .jamCaseRotation = 10,
    .lockForwardAtLastClose = false,
    .normalCapacity = kAkRounds,
    .setUpCapacity = 0,
    .magazineStagingX = 359.2,
    .magazineStagingY = 571.85,
    .magazineStagingRotation = -22,
    .magazineOutFromDrop = false,
    .dropStopsFeed = false,
    .swipeDistance = 30,
    .swipeWindow = 30,
    .sounds =
        {
            .fireSound = "ak_Fire",
            .fireSilencedSound = "",
            .boltLockForwardSound = "ak_Bolt_Forward",
            .boltRackBackSound = "ak_Bolt_Back",
            .boltReleaseDownSound = "",
            .boltReleaseUpSound = "",
            .fireSelectSound = "ak_Fire_Selector",
            .magEjectSound = "ak_Mag_Out",
            .magInsertSound = "ak_Mag_In",
            .magReleaseButtonSound = "ak_Mag_Release",
            .dryFireSound = "ak_Dry_Fire",
            .chargingHandleGrabSound = "ak_ChargingHandleGrab",
        },
};

// The AK's effects; the short AK differs only in its puff.
EffectProfile akEffects(MuzzlePuff puff) {
  // Unlike the M4's profile, this one leaves the stacking of the chamber smoke at its default. The
  // recoil is written here and not passed in, so both AKs always share it.
  return {.puffs = {puff},
          .recoil = {0.04, 0.2, 117, 65, -1.2, -2},  // steadier with the stock unfolded
          .caseFlight = CaseFlight::TwoPhase,
          .caseClip = "bullet762",
          .fired = throwOf(0.2, -500, -800, 376.3, 716, -360, 2),
          .racked = throwOf(0.15, -400, -470, 376.3, 564, -220, 3),
          .start = {20, 0, 0.5},
          .fallY = 1000,
          .chamberSmoke = PortSmoke{.x = -217.25, .y = 92.6},
          .torch = TorchRule::Automatic};
}
// The first number follows the length of the gun, 1382 here and 997 for the short AK, while the
// second stays at -16.
const EffectProfile kAkEffects = akEffects({1382, -16, 1204.3, 578.1, 300});
// The puff is the full AK's at about 0.71 of its size: 861 / 1204.3 and 413.3 / 578.1 give the
// same factor, which keeps its shape.
const EffectProfile kAkShortEffects = akEffects({997, -16, 861, 413.3, 200});

// The charging handle has no separate hit area: mc_ChargingHandle is the touch area, the handle
// and the handle's drawing at once. Both AK rows call this, so an area added here must exist in
// both clips.
WeaponControls akControls() {
  return {.touchAreas = {{"mc_hitbox_Reload", "mc_MagRelease"}, {"mc_ChargingHandle"},
                         {"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Safe"}, {"mc_hitbox_Auto"},
                         {"mc_hitbox_Semi"}, {"mc_hitbox_StockFold", "mc_Folding_Stock_Button"}},
          .handle = "mc_ChargingHandle",
          .handleDrawing = "mc_ChargingHandle",
          .trigger = "mc_hitbox_Trigger",
          .reload = "mc_hitbox_Reload",
          .selector = {{"safe", "mc_hitbox_Safe"}, {"auto", "mc_hitbox_Auto"}, {"semi", "mc_hitbox_Semi"}}};
}

// wideFolded is a second wide view for the folded stock, and moves the first number from 452 to
// 244. All three zooms keep a ratio of width to height of about 0.858, as in 2947 / 3434, so scale
// both numbers together. This is the only row that sets logsLaunchState.
const WeaponRow kAk{
    .clipClass = AKSAll::kClassName,
    .weapon = "AK",
    .weaponTag = "AKS",
    .clipSlot = "stage_AK",
    .cleanup = "killAllEventMonitorsAKS",
    .make = clipFactoryOf<AKSAll>(),
    .controls = akControls(),
    .frame = 13,
    .label = "weapon07",
    .carousel = {.position = 13, .nameNumber = 7, .defaultName = "AssaultKing-4T7", .shortLabel = "weapon07s",
                 .tutorialSet = "tutorial_Visuals_AKS", .tutorialText = "tutorialMsgAK"},
    .builder = "aksMenuBuild",
    .settingsMenu = "settings_Menu_All_AKS",
    .statusOverlay = "warningSymbolsAKS",
    .options = flickerOptions(),
    .normalCapacity = kAkRounds,
    .zoomTightAtStart = false,
    // Not as close as 5489.315 wide: at that zoom the stock's hinge and the
    // magazine cannot both lie on the stage, whatever the drawing.
    .tight = {400, 200, 2947, 3434},
    .wide = {452, 210, 1669.785, 1945.775},
    .wideFolded = ZoomPreset{244, 189, 1740.45, 2028.1},
    .statusX = 301,
    .exitLog = {.clipChild = "removing all AK full size children", .stageChild = kEverythingOnStage},
    .performanceNoteFollowsTorch = true,
    .logsLaunchState = true,
    .effects = &kAkEffects,
    .family = kAkConstants,
};

// Takes the full AK's constants and controls unchanged; what sets it apart is its clip class,
// effects, menus, zooms and status overlay. Its zooms keep their own ratio of width to height,
// about 0.699 in all three, so the full AK's figures cannot simply be copied here.
const WeaponRow kAkShort{
    .clipClass = AKSAllShort::kClassName,
    .weapon = "AK short",
    .weaponTag = "AKSShort",
    .clipSlot = "stage_AK_Short",
    .cleanup = "killAllEventMonitorsAKS",
    .make = clipFactoryOf<AKSAllShort>(),
    .controls = akControls(),
    .frame = 14,
    .label = "weapon07s",
    .builder = "aksShortMenuBuild",
    .settingsMenu = "settings_Menu_All_AKS_Short",
    .statusOverlay = "warningSymbolsAKSShort",
    .options = flickerOptions(),
    .normalCapacity = kAkRounds,
    .tight = {358.25, 177.75, 2884.31, 4128.02},
    .wide = {593.5, 222.65, 1755.39, 2512.32},
    .wideFolded = ZoomPreset{346.85, 145.2, 1957.95, 2802.1},
    .statusX = 301,
    .exitLog = {.clipChild = "removing all AK short children", .stageChild = kEverythingOnStage},
    .performanceNoteFollowsTorch = true,
    .effects = &kAkShortEffects,
    .family = kAkConstants,
};

// ---------------------------------------------------------------- M249 and short M249

// Both belt-fed guns drop each case beneath the dust cover with a link thrown
// from the feed tray; only the muzzle puff's x differs.
EffectProfile m249Effects(double puffX) {
  // With DropDown the case is described by drop and dropBeneath, and the fired and racked throws
  // that the other rifles set are left out. Each From and To pair gives the two ends of a range,
  // and From may be the larger one, as in 950 to 0 for the case's x. The link has its own place,
  // width and ranges, so it can be tuned without touching the case.
  return {
      .puffs = {{puffX, -74, 1389.9, 667.2, 400}},
      .recoil = {0.02, 0.2, 120, 80, -0.8, -1.2},
      .caseFlight = CaseFlight::DropDown,
      .caseClip = "bullet556Real",
      .drop = {.dx = 0,
               .dy = 70,
               .xFrom = 950,
               .xTo = 0,
               .yFrom = 600,
               .yTo = 800,
               .rotationFrom = -100,
               .rotationTo = 120},
      .dropBeneath = "mc_DustCoverAll",
      .link = BeltLink{.clip = "m249_556_Link_Angled",
                       .x = 422,
                       .y = -143,
                       .width = 92,
                       .xFrom = 850,
                       .xTo = 100,
                       .yFrom = 600,
                       .yTo = 800,
                       .rotationFrom = -720,
                       .rotationTo = 720},
      .trailFactor = 1,
      .trailDelay = 0.1,
      .chamberSmoke = PortSmoke{.x = 5.25,
                                .y = 0.05,
                                .stacking = SmokeStacking::AboveReceiver,
                                .targetX0 = 600,
                                .targetX1 = 100,
                                .targetY0 = -250,
                                .targetY1 = -100,
                                .time = 0.5},
      .torch = TorchRule::Automatic,
  };
}

// The lambda runs once, at initialization, so that one more member can be set on the shared
// profile while the result stays const. Only the full gun gets traceTrailPuffs; setting it in
// m249Effects() would switch it on for the short gun as well.
const EffectProfile kM249Effects = [] {
  EffectProfile p = m249Effects(1730);
  p.traceTrailPuffs = true;
  return p;
}();
const EffectProfile kM249ShortEffects = m249Effects(1072);

// The defaults of M249Build describe the full gun, so a changed default changes this gun and any
// member that the short build below does not set.
const M249Build kM249Build{};
// The two part flags have to agree with m249Areas(false), which lists the light and the vertical
// grip and leaves out the bipod and the carry handle.
const M249Build kM249ShortBuild{.bipodAndCarryHandle = false,
                                .lightAndVerticalGrip = true,
                                .heatSmokeX = 365,
                                .heatSmokeY = 44,
                                .boxTouchEndsCoverDrag = false};

// Six areas are common to both guns and two more depend on the flag, so either gun ends with
// eight. The flag is chosen by the row, separately from the M249Build it names, and the two have
// to describe the same gun.
std::vector<TouchAreaPart> m249Areas(bool full) {
  std::vector<TouchAreaPart> a = {{"mc_hitbox_ChargingHandle", "mc_ChargingHandle"},
                                  {"hitbox_CoverButton"},
                                  {"mc_hitbox_Fire_Selector", "mc_FireSelector"},
                                  {"mc_hitbox_Trigger", "mc_Trigger"},
                                  {"mc_Magazine_All"},
                                  {"mc_DustCoverAll"}};
  if (full) {
    a.push_back({"mc_hitbox_Bipod", "mc_Bipod"});
    a.push_back({"mc_Carry_Handle"});
  } else {
    a.push_back({"hitbox_Laser", "mc_Light"});
    a.push_back({"mc_hitbox_VerticalGrip", "mc_VerticalGrip"});
  }
  return a;
}

// Passes the flag on to m249Areas(), so the grip role names the vertical grip's area exactly when
// that area is in the list. The belt is given as a role only and is not among the touch areas.
WeaponControls m249Controls(bool full) {
  return {.touchAreas = m249Areas(full),
          .handle = "mc_hitbox_ChargingHandle",
          .handleDrawing = "mc_ChargingHandle",
          .trigger = "mc_hitbox_Trigger",
          .grip = full ? "" : "mc_hitbox_VerticalGrip",
          .belt = "mc_MagazineRound",
          // One tap area switches between the two positions.
          .selector = {{"safe", "mc_hitbox_Fire_Selector"}, {"auto", "mc_hitbox_Fire_Selector"}}};
}

// The flicker screens' rows with the overheat row, applied after the smoke.
std::vector<OptionRow> m249Options() {
  // Starts from a copy of the shared rows, so the M4 and AK options are not affected.
  std::vector<OptionRow> rows = flickerOptions();
  // Relies on two things: flickerOptions() returns at least one row, since end() - 1 does not
  // exist for an empty vector, and the accelerometer is its last row. With rows A, B,
  // accelerometer the result is A, B, overheat, accelerometer; a row added after the accelerometer
  // would put the overheat row in the wrong place.
  rows.insert(rows.end() - 1, {Option::SimulateOverheat, 1});  // before the accelerometer
  return rows;
}

// Uses the same clip class and factory as the short gun; kM249Build and the class name tell the
// two apart. Tight is about 2.4 times as wide as wide, 4710.25 against 1959.5, with the ratio of
// width to height kept at about 1.42.
const WeaponRow kM249{
    .clipClass = M249All::kClassName,
    .weapon = "M249",
    .weaponTag = "M249",
    .clipSlot = "stage_m249",
    .cleanup = "killAllEventMonitorsM249",
    .make = clipFactoryOf<M249All>(),
    .controls = m249Controls(true),
    .frame = 15,
    .label = "weapon08",
    .carousel = {.position = 15, .nameNumber = 8, .defaultName = "SWARM-249", .shortLabel = "weapon08s",
                 .tutorialSet = "tutorial_Visuals_LMG249", .tutorialText = "tutorialMsgLMG249"},
    .builder = "m249MenuBuild",
    .settingsMenu = "settings_Menu_All_M249",
    .statusOverlay = "warningSymbolsM249",
    .options = m249Options(),
    .normalCapacity = 200,
    .zoomTightAtStart = false,
    .tight = {228.05, 266.4, 4710.25, 3315.75},
    .wide = {357.75, 267.8, 1959.5, 1379.4},
    .statusX = 390,
    .exitLog = {.clipChild = "removing all M249 Full children", .stageChild = "removing everything on stage"},
    .performanceNoteFollowsTorch = true,
    .effects = &kM249Effects,
    .family = kM249Build,
};

// The same screen with its own keys and opening tight; the status row is the full gun's.
const PuppetOffers kM249Offers = M249All::puppetOffers();

// Made by the same M249All factory as the full gun but registered under kShortClassName. It is the
// only row to set offers, and it holds a pointer, so kM249Offers has to be a namespace object that
// lives as long as the row. m249Controls(false) and kM249ShortBuild must be changed together.
const WeaponRow kM249Short{
    .clipClass = M249All::kShortClassName,
    .weapon = "M249 short",
    .weaponTag = "M249Short",
    .clipSlot = "stage_m249_Short",
    .cleanup = "killAllEventMonitorsM249",
    .make = clipFactoryOf<M249All>(),
    .controls = m249Controls(false),
    .offers = &kM249Offers,
    .frame = 16,
    .label = "weapon08s",
    .builder = "m249ShortMenuBuild",
    .settingsMenu = "settings_Menu_All_M249_Short",
    .statusOverlay = "warningSymbolsM249",
    .options = m249Options(),
    .normalCapacity = 200,
    .zoomTightAtStart = true,
    .tight = {195, 263, 3901.8, 2746.65},
    .wide = {367, 256, 3006.85, 2116.65},
    .statusX = 304,
    .exitLog = {.clipChild = "removing all M249 Short children", .stageChild = "removing everything on stage"},
    .performanceNoteFollowsTorch = true,
    .effects = &kM249ShortEffects,
    .family = kM249ShortBuild,
};

// ---------------------------------------------------------------- M700

// Its recoil is always the steadier one; the flash steps one still frame a shot.
const EffectProfile kM700Effects{
    .puffs = {{590.9, -60, 1756.4, 843.1, 300}},
    .recoil = {0.04, 0.2, 90, 90, -1.2, -1.2},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet300",
    .fired = throwOf(0.2, -400, -600, 276.3, 516, -240, 2),
    .racked = throwOf(0.15, -400, -470, 250, 350, -190, 3),
    .start = {50, -20, 0},
    .trailFactor = 1,
    .chamberSmoke = PortSmoke{.x = -433.05, .y = 62.9, .stacking = SmokeStacking::AtBolt, .time = 0.6},
    .torch = TorchRule::SingleShot,
    .flashSteps = true,
};

// Sets no family constants and no handle role, though the charging handle is still a touch area.
// The selector has only safe and semi. The left and right positions are mirrored about x = 512:
// the companion's 819.5 and 204.5 each lie 307.5 away, and the button column's 967.5 and 56.5 each
// lie 455.5 away, so move both of a pair. There is no shortLabel, as this rifle has no short
// version among the rows.
const WeaponRow kM700{
    .clipClass = M700All::kClassName,
    .weapon = "M700",
    .weaponTag = "M700",
    .clipSlot = "stage_M700",
    .cleanup = "killAllEventMonitorsM700",
    .make = clipFactoryOf<M700All>(),
    .controls = {.touchAreas = {{"mc_hitbox_Charging_Handle", "mc_ChargingHandle"}, {"mc_hitbox_Reload"},
                                {"mc_hitbox_Trigger", "mc_Trigger"}, {"mc_hitbox_Safe", "mc_FireSelector"},
                                {"mc_hitbox_Semi"}},
                 .trigger = "mc_hitbox_Trigger",
                 .reload = "mc_hitbox_Reload",
                 .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}}},
    .frame = 17,
    .label = "weapon09",
    .carousel = {.position = 16, .nameNumber = 9, .defaultName = "KT-724",
                 .tutorialSet = "tutorial_Visuals_BoltRifle", .tutorialText = "tutorialMsgBoltRifle"},
    .builder = "m700MenuBuild",
    // The steady-shot target game stands beside the rifle, under the menu, on its own button.
    .companions = {{.className = "targetAll",
                    .slot = "steadyShot_All",
                    .y = 381.45,
                    .hosted = true,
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
    // The clip goes whole: no line for each of its children.
    .exitLog = {.stageChild = "removing everything on stage"},
    .effects = &kM700Effects,
};

// A row defined above reaches the registry only if its address is listed here. The frame numbers
// run from 11 to 17 in this same order, without repeats, so a new row needs a frame of its own.
const WeaponRow* const kRows[] = {&kM4, &kM4Short, &kAk, &kAkShort, &kM249, &kM249Short, &kM700};

}  // namespace

// The four accessors give direct access to the M4 and AK rows, which are otherwise hidden in the
// unnamed namespace. The M249 and M700 rows can be reached only through rifleRows(). The
// references stay valid until the program's static objects are destroyed.
const WeaponRow& m4Row() { return kM4; }
const WeaponRow& m4ShortRow() { return kM4Short; }
const WeaponRow& akRow() { return kAk; }
const WeaponRow& akShortRow() { return kAkShort; }

// The span views kRows itself and copies nothing, so the caller may keep it but does not own the
// rows. Its length follows the array, which leaves no count to update when a row is added.
std::span<const WeaponRow* const> rifleRows() { return kRows; }

}  // namespace tarvels::weapons
