#include "screen_table.hpp"

#include <algorithm>
#include <array>

namespace tarvels::app {
namespace {

CompanionRow below(std::string_view cls, std::string_view slot, double y) {
  CompanionRow c;
  c.className = cls;
  c.slot = slot;
  c.y = y;
  return c;
}

std::vector<WeaponScreenRow> buildWeaponScreens() {
  using V = std::vector<CompanionRow>;
  CompanionRow crossbowArt;
  crossbowArt.className = "crossbow_Game_Art_All";
  crossbowArt.slot = "crossbow_Game_All";
  crossbowArt.placement = CompanionPlacement::AboveClip;
  crossbowArt.x = 512;
  crossbowArt.y = 290;
  crossbowArt.width = 1090.2;
  crossbowArt.height = 977.3;
  crossbowArt.hidden = true;
  crossbowArt.transparent = true;
  CompanionRow crossbowControls;
  crossbowControls.className = "crossbow_Game_Controls_All";
  crossbowControls.slot = "game_Menu_Crossbow_All";
  crossbowControls.placement = CompanionPlacement::AbovePrevious;
  crossbowControls.x = 246;
  crossbowControls.y = 74;
  crossbowControls.hidden = true;

  return {
      {.frame = 6, .label = "weapon01", .weapon = "1911 pistol", .weaponTag = "Pistol", .fps = 60,
       .builder = "pistolMenuBuild", .clipClass = "pistol1911All_1p4", .clipSlot = "stage_Pistol",
       .settingsMenu = "settings_Menu_All_Pistol", .statusRow = "warningSymbolsPistol"},
      {.frame = 7, .label = "weapon02", .weapon = "SMG", .weaponTag = "SMG", .fps = 60,
       .builder = "smgMenuBuild", .clipClass = "smg_All_1p4", .clipSlot = "stage_SMG",
       .settingsMenu = "settings_Menu_All_SMG", .statusRow = "warningSymbolsSMG"},
      {.frame = 8, .label = "weapon03", .weapon = "hand grenade", .weaponTag = "Grenade", .fps = 60,
       .builder = "grenadeMenuBuild", .clipClass = "grenadeAll", .clipSlot = "stage_grenade",
       .settingsMenu = "settings_Menu_All_Grenade", .statusRow = "warningSymbolsGrenade"},
      {.frame = 9, .label = "weapon04", .weapon = "revolver", .weaponTag = "Revolver", .fps = 30,
       .builder = "revolverMenuBuild", .clipClass = "revolverAll", .clipSlot = "stage_revolver",
       .settingsMenu = "settings_Menu_All_Revolver", .statusRow = "warningSymbolsRevolver"},
      {.frame = 10, .label = "weapon05", .weapon = "pump shotgun", .weaponTag = "Shotty", .fps = 60,
       .builder = "shottyMenuBuild", .clipClass = "shottypump_ShottyAll", .clipSlot = "stage_Shotty",
       .settingsMenu = "settings_Menu_All_Shotty", .statusRow = "warningSymbolsShotty"},
      {.frame = 11, .label = "weapon06", .weapon = "M4", .weaponTag = "M4V2", .fps = 60,
       .builder = "m4MenuBuild", .clipClass = "m4_All", .clipSlot = "stage_M4",
       .companions = V{below("acc_M4_Bkgd", "acc_M4_Menu_All", 448)}, .settingsMenu = "settings_Menu_All_M4",
       .statusRow = "warningSymbolsM4"},
      {.frame = 12, .label = "weapon06s", .weapon = "M4 short", .weaponTag = "M4ShortV2", .fps = 60,
       .builder = "m4ShortMenuBuild", .clipClass = "m4_All_short", .clipSlot = "stage_M4_Short",
       .settingsMenu = "settings_Menu_All_M4_Short", .statusRow = "warningSymbolsM4"},
      {.frame = 13, .label = "weapon07", .weapon = "AK", .weaponTag = "AKS", .fps = 60,
       .builder = "aksMenuBuild", .clipClass = "aks_All", .clipSlot = "stage_AK",
       .settingsMenu = "settings_Menu_All_AKS", .statusRow = "warningSymbolsAKS"},
      {.frame = 14, .label = "weapon07s", .weapon = "AK short", .weaponTag = "AKSShort", .fps = 60,
       .builder = "aksShortMenuBuild", .clipClass = "aks_All_short", .clipSlot = "stage_AK_Short",
       .settingsMenu = "settings_Menu_All_AKS_Short", .statusRow = "warningSymbolsAKSShort"},
      {.frame = 15, .label = "weapon08", .weapon = "M249", .weaponTag = "M249", .fps = 60,
       .builder = "m249MenuBuild", .clipClass = "m249_All", .clipSlot = "stage_m249",
       .settingsMenu = "settings_Menu_All_M249", .statusRow = "warningSymbolsM249"},
      {.frame = 16, .label = "weapon08s", .weapon = "M249 short", .weaponTag = "M249Short", .fps = 60,
       .builder = "m249ShortMenuBuild", .clipClass = "m249_All_short", .clipSlot = "stage_m249_Short",
       .settingsMenu = "settings_Menu_All_M249_Short", .statusRow = "warningSymbolsM249"},
      {.frame = 17, .label = "weapon09", .weapon = "M700", .weaponTag = "M700", .fps = 60,
       .builder = "m700MenuBuild", .clipClass = "m700_All", .clipSlot = "stage_M700",
       .companions = V{below("targetAll", "steadyShot_All", 381.45)},
       .settingsMenu = "settings_Menu_All_M700", .statusRow = "warningSymbolsM700"},
      {.frame = 18, .label = "weapon10", .weapon = "M9", .weaponTag = "M9", .fps = 60,
       .builder = "M9MenuBuild", .clipClass = "M9_All", .clipSlot = "stage_M9",
       .companions = V{below("QDGameAll", "QD_Game_All", 381.45)}, .settingsMenu = "settings_Menu_All_M9",
       .statusRow = "warningSymbolsM9"},
      {.frame = 19, .label = "weapon11", .weapon = "Desert Eagle", .weaponTag = "DeagleV2", .fps = 60,
       .builder = "deagleMenuBuild", .clipClass = "Deagle_All", .clipSlot = "stage_Deagle",
       .companions = V{below("FoFGameAll", "FoF_Game_All", 381.45)}, .settingsMenu = "settings_Menu_All_M9",
       .statusRow = "warningSymbolsDeagle"},
      {.frame = 20, .label = "weapon12", .weapon = "Glock 23", .weaponTag = "Glock23", .fps = 60,
       .builder = "glock23MenuBuild", .clipClass = "Glock23_All", .clipSlot = "stage_Glock23",
       .companions = V{below("acc_Glock23_Bkgd", "acc_Menu_All", 448)},
       .settingsMenu = "settings_Menu_All_Glock23", .statusRow = "warningSymbolsGlock23"},
      {.frame = 21, .label = "weapon13", .weapon = "derringer", .weaponTag = "Derringer", .fps = 60,
       .builder = "DerringerMenuBuild", .clipClass = "derringer_All", .clipSlot = "stage_Derringer",
       .settingsMenu = "settings_Menu_All_Derringer", .statusRow = "warningSymbolsDerringer"},
      {.frame = 22, .label = "weapon14", .weapon = "Kimber 1911", .weaponTag = "Kim1911", .fps = 60,
       .builder = "Kim1911MenuBuild", .clipClass = "kim1911_All", .clipSlot = "stage_1911Kimber",
       .companions = V{below("acc_Kim1911_Bkgd", "acc_Menu_Kim1911_All", 448)},
       .settingsMenu = "settings_Menu_All_Kim1911", .statusRow = "warningSymbolsKimber1911"},
      {.frame = 23, .label = "weapon15", .weapon = "AUG", .weaponTag = "AUG", .fps = 60,
       .builder = "AUGMenuBuild", .clipClass = "AUG_All", .clipSlot = "stage_AUG",
       .companions = V{below("acc_AUG_Bkgd", "acc_AUG_Menu_All", 448)},
       .settingsMenu = "settings_Menu_All_AUG", .statusRow = "warningSymbolsAUG"},
      {.frame = 24, .label = "weapon16", .weapon = "crossbow", .weaponTag = "Crossbow", .fps = 30,
       .builder = "crossbowMenuBuild", .clipClass = "crossbow_All", .clipSlot = "stage_Crossbow",
       .companions = V{crossbowArt, crossbowControls}, .settingsMenu = "settings_Menu_All_Crossbow",
       .statusRow = "warningSymbolsCrossbow"},
      {.frame = 25, .label = "weapon17", .weapon = "P90", .weaponTag = "P90", .fps = 60,
       .builder = "P90MenuBuild", .clipClass = "P90_All", .clipSlot = "stage_P90",
       .companions = V{below("acc_P90_Bkgd", "acc_P90_Menu_All", 448)},
       .settingsMenu = "settings_Menu_All_P90", .statusRow = "warningSymbolsP90"},
      {.frame = 26, .label = "weapon18", .weapon = "MP5", .weaponTag = "MP5", .fps = 60,
       .builder = "MP5MenuBuild", .clipClass = "MP5_All", .clipSlot = "stage_MP5",
       .companions = V{below("acc_MP5_Bkgd", "acc_MP5_Menu_All", 484)}, .settingsMenu = "settings_Menu_All",
       .statusRow = "warningSymbols"},
      {.frame = 27, .label = "weapon19", .weapon = "MP9", .weaponTag = "MP9", .fps = 60,
       .builder = "mp9MenuBuild", .clipClass = "mp9_All", .clipSlot = "stage_MP9",
       .companions = V{below("acc_MP9_Bkgd", "acc_MP9_Menu_All", 445)},
       .settingsMenu = "settings_Menu_All_MP9", .statusRow = "warningSymbolsMP9"},
      {.frame = 28, .label = "weapon20", .weapon = "M134", .weaponTag = "M134", .fps = 60,
       .builder = "m134MenuBuild", .clipClass = "m134_All", .clipSlot = "stage_m134",
       .companions = V{below("acc_M134_Bkgd", "acc_M134_Menu_All", 445)},
       .settingsMenu = "settings_Menu_All_M134", .statusRow = "warningSymbols", .linkTarget = true},
      {.frame = 29, .label = "weapon21", .weapon = "RPG-7", .weaponTag = "RPG7", .fps = 60,
       .builder = "rpg7MenuBuild", .clipClass = "rpg7_All", .clipSlot = "stage_RPG7",
       .companions = V{below("acc_RPG7_Bkgd", "acc_RPG7_Menu_All", 445)},
       .settingsMenu = "settings_Menu_All", .statusRow = "warningSymbolsRPG7"},
      {.frame = 30, .label = "weapon22", .weapon = "C4 charge", .weaponTag = "C4", .fps = 60,
       .builder = "c4MenuBuild", .clipClass = "c4_All", .clipSlot = "stage_C4", .clipY = 290.0,
       .settingsMenu = "settings_Menu_All_C4", .statusRow = "warningSymbols", .linkTarget = true},
  };
}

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

const std::vector<WeaponScreenRow>& weaponScreens() {
  static const std::vector<WeaponScreenRow> rows = buildWeaponScreens();
  return rows;
}

const WeaponScreenRow* weaponScreenByLabel(std::string_view label) {
  for (const auto& r : weaponScreens())
    if (r.label == label) return &r;
  return nullptr;
}

const WeaponScreenRow* weaponScreenByFrame(int frame) {
  if (frame < kFirstWeaponFrame || frame > kFrameCount) return nullptr;
  return &weaponScreens()[static_cast<std::size_t>(frame - kFirstWeaponFrame)];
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
