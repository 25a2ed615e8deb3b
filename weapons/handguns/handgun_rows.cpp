/*
 * Builds the constant rows that describe the handguns: the clip to make, its touch areas, carousel
 * entry, menus, magazine size and firing effects. Each row with a screen points at the effect
 * profile defined just above it, and clip constructors such as the Kimber's receive the row and
 * take the profile from it. Two helpers produce control layouts that two pistols each share, and a
 * third fills in a companion panel. The rows are private here; callers reach the same objects
 * through the accessors at the bottom or walk them as a list.
 */
#include "handgun_rows.hpp"

#include "deagle_all.hpp"
#include "glock23_all.hpp"
#include "kimber_1911.hpp"
#include "m9_all.hpp"
#include "pistol_1911.hpp"
#include "pistol_1911_puppet.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// The 1911 and the Kimber: the slide is the handle; areas of their own for the
// selector, the hammer and the light (none for the Kimber's, an accessory its
// panel fits, so not there on a fresh screen).
WeaponControls slide1911Controls(std::string_view lightSwitch) {
  // Eight areas are listed before a light switch is added. The trigger, reload and selector
  // entries repeat names from touchAreas, so a renamed hitbox has to change in both places.
  WeaponControls c{.touchAreas = {{"mc_hitbox_Reload"}, {"mc_MagWipe_HitBox"}, {"mc_hitbox_BoltRelease", "mc_BoltRelease"},
                                  {"mc_hitbox_Safe"}, {"mc_hitbox_Semi"}, {"mc_hitbox_Auto"},
                                  {"mc_hitbox_CockingHandle", "mc_CockingHandle"}, {"mc_hitbox_Trigger", "mc_Trigger"}},
          .handle = "mc_ChargingHandle",
          .handleDrawing = "mc_ChargingHandle",
          .trigger = "mc_hitbox_Trigger",
          .reload = "mc_hitbox_Reload",
          .selector = {{"safe", "mc_hitbox_Safe"}, {"semi", "mc_hitbox_Semi"}, {"auto", "mc_hitbox_Auto"}}};
  // The 1911 passes "flashlightButton1911" and ends with nine areas; the Kimber passes an empty
  // view and keeps eight.
  if (!lightSwitch.empty()) c.touchAreas.push_back({lightSwitch});
  return c;
}

// The M9 and the Desert Eagle: the slide takes the rack on its own area and
// carries the safety's two areas.
WeaponControls gen2SafetyControls() {
  // Seven areas and two modes, with no "auto" position. The safety areas are addressed through
  // mc_ChargingHandle because they sit inside the slide clip and travel with it. The area that
  // takes the rack and the slide drawing are separate children of that clip, unlike in
  // slide1911Controls, where one clip serves as both.
  return {.touchAreas = {{"mc_hitbox_Reload", "magRelease"}, {"mc_MagWipe_HitBox"},
                         {"mc_hitbox_BoltRelease", "mc_BoltRelease"}, {"mc_ChargingHandle.mc_hitbox_Safe"},
                         {"mc_ChargingHandle.mc_hitbox_Semi"}, {"mc_hitbox_CockingHandle", "mc_CockingHandle"},
                         {"mc_hitbox_Trigger", "mc_Trigger"}},
          .handle = "mc_ChargingHandle.mc_Slide_Hitbox",
          .handleDrawing = "mc_ChargingHandle.mc_Slide",
          .trigger = "mc_hitbox_Trigger",
          .reload = "mc_hitbox_Reload",
          .selector = {{"safe", "mc_ChargingHandle.mc_hitbox_Safe"}, {"semi", "mc_ChargingHandle.mc_hitbox_Semi"}}};
}

// A pistol's accessory panel or game beside it, below the settings menu.
CompanionEntry beside(const char* cls, const char* slot, double y, const char* storeKey, double xRight, double xLeft) {
  // The two x values are the panel's places for the two sides of the screen. In the rows below
  // each pair adds up to 1024 (819.5 + 204.5, 780 + 244, 767 + 257), so the places mirror each
  // other about x = 512; moving one means moving the other by the same amount the opposite way.
  // Both are plain doubles at the end of the list, so swapping them still compiles.
  return {.className = cls, .slot = slot, .y = y, .hosted = true, .storeKey = storeKey, .xRight = xRight,
          .xLeft = xLeft};
}

const EffectProfile kPistolEffects{
    .puffs = {{440, -346, 2169.2, 1041.2, 300}},
    .recoil = {0.04, 0.2, 108, 72, -1.2, -1.7},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet45ACP",
    .fired = throwOf(0.2, -746, -910, -672, 10, -360, 2),
    .racked = throwOf(0.15, -710, -620, -555, -188, -220, 3),
    .start = {0, -30, 0},
    .chamberSmoke = PortSmoke{.x = -578.2, .y = -344.9},
};

// The label and carousel.nameNumber carry the same number, here "weapon01" and 1, and the other
// screen rows follow suit. The carousel position is independent of it: this pistol is number 1 but
// stands at position 2.
const WeaponRow kPistol{
    .clipClass = Pistol1911::kClassName,
    .weapon = "1911 pistol",
    .weaponTag = "Pistol",
    .clipSlot = "stage_Pistol",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<Pistol1911>(),
    .controls = slide1911Controls("flashlightButton1911"),
    .frame = 6,
    .label = "weapon01",
    .carousel = {.position = 2, .nameNumber = 1, .defaultName = "Trouble Maker",
                 .tutorialSet = "tutorial_Visuals_Pistol", .tutorialText = "tutorialMsgPistol"},
    .builder = "pistolMenuBuild",
    .settingsMenu = "settings_Menu_All_Pistol",
    .statusOverlay = "warningSymbolsPistol",
    .options = standardOptions(),
    .normalCapacity = 7,
    .tight = {595, 375, 2133.42, 2681.04},
    .wide = {600.35, 295.95, 1407, 1768.2},
    .statusX = 698.1,
    .effects = &kPistolEffects,
};

// The fired and racked throws have the same figures as the Glock 23's, but each profile holds its
// own copy, so tuning one pistol leaves the other as it was.
const EffectProfile kM9Effects{
    .puffs = {{466, -381, 2380, 1142.4, 200}},
    .recoil = {0.04, 0.2, 96, 48, -1.5, -2.5},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet9mmHP",
    .fired = throwOf(0.2, -906, -770, -559, -105, -360, 2),
    .racked = throwOf(0.15, -680, -560, -811, -144, -220, 3),
    .chamberSmoke = PortSmoke{.x = -578.2, .y = -344.9},
};

// The companion here is a game rather than an accessory panel, and it uses the same y, 381.45, as
// the Desert Eagle's game; the accessory panels sit at 448.
const WeaponRow kM9{
    .clipClass = M9All::kClassName,
    .weapon = "M9",
    .weaponTag = "M9",
    .clipSlot = "stage_M9",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<M9All>(),
    .controls = gen2SafetyControls(),
    .frame = 18,
    .label = "weapon10",
    .carousel = {.position = 4, .nameNumber = 10, .defaultName = "KT-9MM",
                 .tutorialSet = "tutorial_Visuals_M9", .tutorialText = "tutorialMsgPistol"},
    .builder = "M9MenuBuild",
    .companions = {beside("QDGameAll", "QD_Game_All", 381.45, "qdGameActiveData", 819.5, 204.5)},
    .settingsMenu = "settings_Menu_All_M9",
    .statusOverlay = "warningSymbolsM9",
    .options = standardOptions(),
    .normalCapacity = 15,
    .tight = {636, 370, 2202.3, 2767.56},
    .wide = {606, 271, 1406.7, 1767.72},
    .statusX = 496,
    .mirroredTextParts = {"mc_ChargingHandle.mc_Slide.engraving"},
    .effects = &kM9Effects,
};

const EffectProfile kDeagleEffects{
    .puffs = {{709, -380, 2067.1, 992.2, 300}},
    .recoil = {0.05, 0.4, 30, 20, -4, -8},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet50AE",
    .fired = throwOf(0.2, -906, -770, -359, -55, -360, 2),
    .racked = throwOf(0.15, -680, -560, -411, -244, -220, 3),
    .chamberSmoke = PortSmoke{.x = -803, .y = -252.4},
};

// The companion's slot name must stay equal to DeagleAll::kGameSlot, because reportShot looks the
// game up by that name and reports nothing when it finds no such game there. The capacity of 7 is
// also written in DeagleAll::applyDefaults, so the two have to change together.
const WeaponRow kDeagle{
    .clipClass = DeagleAll::kClassName,
    .weapon = "Desert Eagle",
    .weaponTag = "DeagleV2",
    .clipSlot = "stage_Deagle",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<DeagleAll>(),
    .controls = gen2SafetyControls(),
    .frame = 19,
    .label = "weapon11",
    .carousel = {.position = 6, .nameNumber = 11, .defaultName = "Desolate  Falcon .50",
                 .tutorialSet = "tutorial_Visuals_Deagle", .tutorialText = "tutorialMsgPistol"},
    .builder = "deagleMenuBuild",
    .companions = {beside("FoFGameAll", "FoF_Game_All", 381.45, "fofGameActiveData", 780, 244)},
    // The Desert Eagle's screen shares the M9's settings menu.
    .settingsMenu = "settings_Menu_All_M9",
    .statusOverlay = "warningSymbolsDeagle",
    .options = standardOptions(),
    .normalCapacity = 7,
    .tight = {565, 360, 1938.5, 1833.75},
    .wide = {540, 274, 1394.85, 1319.45},
    .statusX = 748,
    .mirroredTextParts = {"mc_ChargingHandle.mc_Slide.engraving", "mc_LowerFrame01.caliberMark"},
    .effects = &kDeagleEffects,
};

// Of the profiles here, this one alone sets startOffSlide and an automatic torch rule; the others
// leave both at their defaults. The clip works with the torch rule at the end of a cycle: it calls
// turnOffFlashForMode unless automatic fire has already chained into the next shot.
const EffectProfile kGlock23Effects{
    .puffs = {{636, -370, 2281.3, 1095, 400}},
    .recoil = {0.02, 0.15, 70, 50, -2, -3},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet40cal",
    .fired = throwOf(0.2, -906, -770, -559, -105, -360, 2),
    .racked = throwOf(0.15, -680, -560, -811, -144, -220, 3),
    .startOffSlide = CaseStart{0, 0, 2, -30, -1},
    .chamberSmoke = PortSmoke{.x = -578.2, .y = -344.9},
    .torch = TorchRule::Automatic,
};

// The controls are written out in place because neither helper fits: this pistol has no hammer
// area and no "safe" position, and its "auto" area lies on the slide. The clip agrees, starting in
// "semi" and firing without a cocked hammer. The capacity of 15 matches
// Glock23All::kStandardMagazine; with the panel's magazine 2 the clip uses 31 instead.
const WeaponRow kGlock23{
    .clipClass = Glock23All::kClassName,
    .weapon = "Glock 23",
    .weaponTag = "Glock23",
    .clipSlot = "stage_Glock23",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<Glock23All>(),
    .controls = {.touchAreas = {{"mc_hitbox_Reload", "magRelease"}, {"mc_MagWipe_HitBox"},
                                {"mc_hitbox_BoltRelease", "mc_BoltRelease"},
                                {"mc_ChargingHandle.mc_hitbox_Semi", "mc_ChargingHandle.mc_FireSelector"},
                                {"mc_ChargingHandle.mc_hitbox_Auto"}, {"mc_hitbox_Trigger", "mc_Trigger"}},
                 .handle = "mc_ChargingHandle.mc_Slide_Hitbox",
                 .handleDrawing = "mc_ChargingHandle.mc_Slide",
                 .trigger = "mc_hitbox_Trigger",
                 .reload = "mc_hitbox_Reload",
                 .selector = {{"semi", "mc_ChargingHandle.mc_hitbox_Semi"},
                              {"auto", "mc_ChargingHandle.mc_hitbox_Auto"}}},
    .frame = 20,
    .label = "weapon12",
    .carousel = {.position = 3, .nameNumber = 12, .defaultName = "G-23FA",
                 .tutorialSet = "tutorial_Visuals_Glock23", .tutorialText = "tutorialMsgPistolHammerless"},
    .builder = "glock23MenuBuild",
    .companions = {beside("acc_Glock23_Bkgd", "acc_Menu_All", 448, "accMenuActiveGlock23Data", 767, 257)},
    .settingsMenu = "settings_Menu_All_Glock23",
    .statusOverlay = "warningSymbolsGlock23",
    .options = flickerOptions(),
    .normalCapacity = 15,
    .tight = {587, 350, 3265.1, 2421.85},
    .wide = {479, 270, 2078.2, 1541.45},
    .statusX = 515,
    .mirroredTextParts = {"mc_ChargingHandle.mc_Slide.engraving"},
    .effects = &kGlock23Effects,
};

const EffectProfile kKim1911Effects{
    .puffs = {{980, -267, 2717.8, 1304.5, 300}},
    .recoil = {0.04, 0.2, 70, 50, -1.7, -2.2},
    .caseFlight = CaseFlight::TwoPhase,
    .caseClip = "bullet45ACP",
    .fired = throwOf(0.2, -906, -770, -359, 105, -360, 2),
    .racked = throwOf(0.15, -680, -560, -511, 144, -220, 3),
    .start = {0, 0, 1},
    .chamberSmoke = PortSmoke{.x = -632, .y = -298},
};

// The empty light switch leaves the light out of the touch areas, since it is an accessory. The
// mirrored text path names the container that holds the three engraving fields the Kimber clip
// looks up, so it must follow that container if the artwork is renamed.
const WeaponRow kKim1911{
    .clipClass = Kimber1911::kClassName,
    .weapon = "Kimber 1911",
    .weaponTag = "Kim1911",
    .clipSlot = "stage_1911Kimber",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<Kimber1911>(),
    .controls = slide1911Controls({}),
    .frame = 22,
    .label = "weapon14",
    .carousel = {.position = 5, .nameNumber = 14, .defaultName = "KT-19.45",
                 .tutorialSet = "tutorial_Visuals_1911Kim", .tutorialText = "tutorialMsgPistol"},
    .builder = "Kim1911MenuBuild",
    .companions = {beside("acc_Kim1911_Bkgd", "acc_Menu_Kim1911_All", 448, "accMenuActiveKim1911Data", 767, 257)},
    .settingsMenu = "settings_Menu_All_Kim1911",
    .statusOverlay = "warningSymbolsKimber1911",
    .options = standardOptions(),
    .normalCapacity = 8,
    .tight = {451, 276, 2678.7, 2167.65},
    .wide = {397, 244, 1874.3, 1516.85},
    .statusX = 483.55,
    .mirroredTextParts = {"mc_ChargingHandle.mc_Slide_Text_All"},
    .performanceNoteFollowsTorch = true,
    .effects = &kKim1911Effects,
};

// The tutorials' 1911: a passive clip with no screen.
const WeaponRow kPistolPuppet{
    .clipClass = Pistol1911Puppet::kClassName,
    .weapon = "tutorial 1911 puppet",
    .cleanup = "killAllEventMonitorsPistol",
    .make = clipFactoryOf<Pistol1911Puppet>(),
};

// The list holds addresses, not copies, and its order is not the carousel's: the Kimber comes
// second here but has position 5. The tutorial puppet is included although its row sets no screen,
// controls or effects, so a loop that needs those has to allow for their defaults. A new handgun
// must be added here as well as given an accessor, or list walkers will miss it.
const WeaponRow* const kRows[] = {&kPistol, &kKim1911, &kM9, &kDeagle, &kGlock23, &kPistolPuppet};

}  // namespace

// The control layouts are built by ordinary functions, so the rows are filled in during static
// initialisation. Read them once the program is running, not from another source file's static
// initialiser, where the order is not fixed.
const WeaponRow& pistolRow() { return kPistol; }
const WeaponRow& m9Row() { return kM9; }
const WeaponRow& deagleRow() { return kDeagle; }
const WeaponRow& glock23Row() { return kGlock23; }
const WeaponRow& kim1911Row() { return kKim1911; }
const WeaponRow& pistolPuppetRow() { return kPistolPuppet; }
// The span views a static array, so it stays valid for the whole run, and its pointers lead to the
// same objects the accessors above return.
std::span<const WeaponRow* const> handgunRows() { return kRows; }

}  // namespace tarvels::weapons
