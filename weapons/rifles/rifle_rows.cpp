#include "rifle_rows.hpp"

#include "aks_all.hpp"
#include "m700_all.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// ---------------------------------------------------------------- AK and short AK

constexpr int kAkRounds = 30;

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
const EffectProfile kAkEffects = akEffects({1812, -16, 1204.3, 578.1, 300});
const EffectProfile kAkShortEffects = akEffects({997, -16, 861, 413.3, 200});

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

const WeaponRow kAk{
    .clipClass = AKSAll::kClassName,
    .weapon = "AK",
    .weaponTag = "AKS",
    .clipSlot = "stage_AK",
    .cleanup = "killAllEventMonitorsAKS",
    .make = clipFactoryOf<AKSAll>(),
    .controls = akControls(),
    .normalCapacity = kAkRounds,
    .tight = {520, 300, 1700, 700},
    .wide = {512, 300, 1020, 420},
    .effects = &kAkEffects,
    .family = kAkConstants,
};

const WeaponRow kAkShort{
    .clipClass = AKSAllShort::kClassName,
    .weapon = "AK short",
    .weaponTag = "AKSShort",
    .clipSlot = "stage_AK_Short",
    .cleanup = "killAllEventMonitorsAKS",
    .make = clipFactoryOf<AKSAllShort>(),
    .controls = akControls(),
    .normalCapacity = kAkRounds,
    .tight = {520, 300, 1300, 700},
    .wide = {512, 300, 780, 420},
    .effects = &kAkShortEffects,
    .family = kAkConstants,
};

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

const WeaponRow* const kRows[] = {&kAk, &kAkShort, &kM700};

}  // namespace

const WeaponRow& akRow() { return kAk; }
const WeaponRow& akShortRow() { return kAkShort; }

std::span<const WeaponRow* const> rifleRows() { return kRows; }

}  // namespace tarvels::weapons
