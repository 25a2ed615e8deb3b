#include "screen_table.hpp"

#include <algorithm>
#include <array>

#include "weapons/core/weapon_registry.hpp"

namespace tarvels::app {
namespace {

using weapons::Option;
using weapons::OptionRow;

// The switches of the home settings menu that reach a weapon not built yet:
// the options its screen will have among the torch, flicker and smoke.
const std::vector<OptionRow> kTorch = {{Option::EnableCameraFlash, 2}};
const std::vector<OptionRow> kTorchSmoke = {{Option::EnableCameraFlash, 2}, {Option::SmokeEffects, 2}};
const std::vector<OptionRow> kTorchFlickerSmoke = {
    {Option::EnableCameraFlash, 2}, {Option::EnableFlickerFlash, 2}, {Option::SmokeEffects, 2}};

// A companion placed directly below the settings menu.
weapons::CompanionEntry below(const char* cls, const char* slot, double y) {
  return {.className = cls, .slot = slot, .y = y};
}

// The weapons whose families are still to come, with what the shell's frame
// needs to place a clip and its companions once one is made; a family's
// registered row takes over from its stand-in by label.
const WeaponScreenRow kStandIns[] = {
    {.clipClass = "grenadeAll", .weapon = "hand grenade", .weaponTag = "Grenade", .clipSlot = "stage_grenade",
     .frame = 8, .label = "weapon03", .settingsMenu = "settings_Menu_All_Grenade", .options = kTorch},
    {.clipClass = "shottypump_ShottyAll", .weapon = "pump shotgun", .weaponTag = "Shotty",
     .clipSlot = "stage_Shotty", .frame = 10, .label = "weapon05", .settingsMenu = "settings_Menu_All_Shotty",
     .options = kTorchSmoke},
    {.clipClass = "m4_All", .weapon = "M4", .weaponTag = "M4V2", .clipSlot = "stage_M4", .frame = 11,
     .label = "weapon06", .companions = {below("acc_M4_Bkgd", "acc_M4_Menu_All", 448)},
     .settingsMenu = "settings_Menu_All_M4", .options = kTorchFlickerSmoke},
    {.clipClass = "m4_All_short", .weapon = "M4 short", .weaponTag = "M4ShortV2", .clipSlot = "stage_M4_Short",
     .frame = 12, .label = "weapon06s", .settingsMenu = "settings_Menu_All_M4_Short",
     .options = kTorchFlickerSmoke},
    {.clipClass = "aks_All", .weapon = "AK", .weaponTag = "AKS", .clipSlot = "stage_AK", .frame = 13,
     .label = "weapon07", .settingsMenu = "settings_Menu_All_AKS", .options = kTorchFlickerSmoke},
    {.clipClass = "aks_All_short", .weapon = "AK short", .weaponTag = "AKSShort", .clipSlot = "stage_AK_Short",
     .frame = 14, .label = "weapon07s", .settingsMenu = "settings_Menu_All_AKS_Short",
     .options = kTorchFlickerSmoke},
    {.clipClass = "m249_All", .weapon = "M249", .weaponTag = "M249", .clipSlot = "stage_m249", .frame = 15,
     .label = "weapon08", .settingsMenu = "settings_Menu_All_M249", .options = kTorchFlickerSmoke},
    {.clipClass = "m249_All_short", .weapon = "M249 short", .weaponTag = "M249Short",
     .clipSlot = "stage_m249_Short", .frame = 16, .label = "weapon08s",
     .settingsMenu = "settings_Menu_All_M249_Short", .options = kTorchFlickerSmoke},
    {.clipClass = "m700_All", .weapon = "M700", .weaponTag = "M700", .clipSlot = "stage_M700", .frame = 17,
     .label = "weapon09", .companions = {below("targetAll", "steadyShot_All", 381.45)},
     .settingsMenu = "settings_Menu_All_M700", .options = kTorchSmoke},
    {.clipClass = "crossbow_All", .weapon = "crossbow", .weaponTag = "Crossbow", .clipSlot = "stage_Crossbow",
     .frame = 24, .label = "weapon16", .fps = 30,
     .companions = {{.className = "crossbow_Game_Art_All", .slot = "crossbow_Game_All",
                     .placement = CompanionPlacement::AboveClip, .x = 512, .y = 290, .width = 1090.2,
                     .height = 977.3, .hidden = true, .transparent = true},
                    {.className = "crossbow_Game_Controls_All", .slot = "game_Menu_Crossbow_All",
                     .placement = CompanionPlacement::AbovePrevious, .x = 246, .y = 74, .hidden = true}},
     .settingsMenu = "settings_Menu_All_Crossbow"},
    {.clipClass = "rpg7_All", .weapon = "RPG-7", .weaponTag = "RPG7", .clipSlot = "stage_RPG7", .frame = 29,
     .label = "weapon21", .companions = {below("acc_RPG7_Bkgd", "acc_RPG7_Menu_All", 445)},
     .settingsMenu = "settings_Menu_All", .options = kTorchSmoke},
};

constexpr std::array<CarouselRow, 22> kCarousel = {{
    {1, "derringer", "weapon13", "", 13, "Deejay", "tutorial_Visuals_Derringer", "tutorialMsgDerringer"},
    {2, "1911 pistol", "weapon01", "", 1, "Trouble Maker", "tutorial_Visuals_Pistol", "tutorialMsgPistol"},
    {3, "Glock 23", "weapon12", "", 12, "G-23FA", "tutorial_Visuals_Glock23", "tutorialMsgPistolHammerless"},
    {4, "M9", "weapon10", "", 10, "KT-9MM", "tutorial_Visuals_M9", "tutorialMsgPistol"},
    {5, "Kimber 1911", "weapon14", "", 14, "KT-19.45", "tutorial_Visuals_1911Kim", "tutorialMsgPistol"},
    {6, "Desert Eagle", "weapon11", "", 11, "Desolate  Falcon .50", "tutorial_Visuals_Deagle", "tutorialMsgPistol"},
    {7, "revolver", "weapon04", "", 4, "eVolver RR28", "tutorial_Visuals_Revolver", "tutorialMsgRevolver"},
    {8, "MP9", "weapon19", "", 19, "BTP-9", "tutorial_Visuals_MP9", "tutorialMsgMP9"},
    {9, "P90", "weapon17", "", 17, "M-90", "tutorial_Visuals_P90", "tutorialMsgP90"},
    {10, "MP5", "weapon18", "", 18, "TP-5", "tutorial_Visuals_MP5", "tutorialMsgMP5"},
    {11, "SMG", "weapon02", "", 2, "KU-84s", "tutorial_Visuals_SMG", "tutorialMsgSMG"},
    {12, "M4", "weapon06", "weapon06s", 6, "KT-AR4", "tutorial_Visuals_M4", "tutorialMsgSMG"},
    {13, "AK", "weapon07", "weapon07s", 7, "AssaultKing-4T7", "tutorial_Visuals_AKS", "tutorialMsgAK"},
    {14, "AUG", "weapon15", "", 15, "AUS Gewehr A3", "tutorial_Visuals_AUG", "tutorialMsgAUG"},
    {15, "M249", "weapon08", "weapon08s", 8, "SWARM-249", "tutorial_Visuals_LMG249", "tutorialMsgLMG249"},
    {16, "M700", "weapon09", "", 9, "KT-724", "tutorial_Visuals_BoltRifle", "tutorialMsgBoltRifle"},
    {17, "crossbow", "weapon16", "", 16, "Crossbow", "tutorial_Visuals_Crossbow", "tutorialMsgCrossbow"},
    {18, "pump shotgun", "weapon05", "", 5, "Thunder 12G", "tutorial_Visuals_Shotty", "tutorialMsgShotty"},
    {19, "M134", "weapon20", "", 20, "Mini-134", "tutorial_Visuals_M134", "tutorialMsgM134"},
    {20, "RPG-7", "weapon21", "", 21, "RRL-7", "tutorial_Visuals_RPG7", "tutorialMsgRPG7"},
    {21, "C4 charge", "weapon22", "", 22, "C4 Explosive", "tutorial_Visuals_C4", "tutorialMsgC4"},
    {22, "hand grenade", "weapon03", "", 3, "BoltHead HB", "tutorial_Visuals_Grenade", "tutorialMsgGrenade"},
}};

}  // namespace

std::vector<const WeaponScreenRow*> weaponScreens() {
  std::vector<const WeaponScreenRow*> rows;
  for (const auto* r : weapons::weaponRows())
    if (r->hasScreen()) rows.push_back(r);
  for (const auto& s : kStandIns)
    if (std::none_of(rows.begin(), rows.end(), [&](const WeaponScreenRow* r) { return r->label == s.label; }))
      rows.push_back(&s);
  std::sort(rows.begin(), rows.end(), [](const WeaponScreenRow* a, const WeaponScreenRow* b) { return a->frame < b->frame; });
  return rows;
}

const WeaponScreenRow* weaponScreenByLabel(std::string_view label) {
  for (const auto* r : weaponScreens())
    if (r->label == label) return r;
  return nullptr;
}

int frameOfScreenLabel(std::string_view label) {
  if (label == kHome) return 3;
  if (label == kWeaponSelect) return 4;
  if (label == kTutorials) return 5;
  if (auto* r = weaponScreenByLabel(label)) return r->frame;
  return 0;
}

std::span<const CarouselRow> carousel() { return kCarousel; }

const CarouselRow& carouselAt(int position) {
  position = std::clamp(position, 1, static_cast<int>(kCarousel.size()));
  return kCarousel[static_cast<std::size_t>(position - 1)];
}

}  // namespace tarvels::app
