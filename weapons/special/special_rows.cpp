#include "special_rows.hpp"

#include "crossbow_all.hpp"
#include "rpg7_all.hpp"
#include "weapons/effects/effect_profile.hpp"

namespace tarvels::weapons {
namespace {

// The front blast out of the muzzle, then the rear blast, mirrored, out of the
// back of the tube; both at full alpha.
const EffectProfile kRpg7Effects{
    .puffs = {{547, -25, 2834.8, 1360.7, 500, 1.0}, {-1612, -20, 1901.7, 912.8, -500, 1.0, true}},
    .recoil = {0.04, 0.2, 90, 90, -1.5, -1.5},
    .flashAlpha = 0.75,
};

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
    .effects = &kRpg7Effects,
};

// No flash, smoke or torch: only the kick, eased in and springing back.
const EffectProfile kCrossbowEffects{
    .recoil = {0.2, 0.3, 60, 60, -1, -1, platform::Ease::QuadIn, platform::Ease::BackOut},
    .torch = TorchRule::None,
};

const WeaponRow kCrossbow{
    .clipClass = CrossbowAll::kClassName,
    .weapon = "crossbow",
    .weaponTag = "Crossbow",
    .clipSlot = "stage_Crossbow",
    .cleanup = "killAllEventMonitors",
    .make = clipFactoryOf<CrossbowAll>(),
    .controls = {.touchAreas = {{"mc_Top_View.mc_hitbox_ChargingHandle", "mc_Top_View.mc_Bow"}}},
    .fps = 30,
    .effects = &kCrossbowEffects,
};

const WeaponRow* const kRows[] = {&kRpg7, &kCrossbow};

}  // namespace

std::span<const WeaponRow* const> specialRows() { return kRows; }

}  // namespace tarvels::weapons
