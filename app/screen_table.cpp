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
      {6, "weapon01", "1911 pistol", "Pistol", 60, "pistolMenuBuild", "pistol1911All_1p4", "stage_Pistol", {}, V{}, "settings_Menu_All_Pistol", "warningSymbolsPistol"},
      {7, "weapon02", "SMG", "SMG", 60, "smgMenuBuild", "smg_All_1p4", "stage_SMG", {}, V{}, "settings_Menu_All_SMG", "warningSymbolsSMG"},
      {8, "weapon03", "hand grenade", "Grenade", 60, "grenadeMenuBuild", "grenadeAll", "stage_grenade", {}, V{}, "settings_Menu_All_Grenade", "warningSymbolsGrenade"},
      {9, "weapon04", "revolver", "Revolver", 30, "revolverMenuBuild", "revolverAll", "stage_revolver", {}, V{}, "settings_Menu_All_Revolver", "warningSymbolsRevolver"},
      {10, "weapon05", "pump shotgun", "Shotty", 60, "shottyMenuBuild", "shottypump_ShottyAll", "stage_Shotty", {}, V{}, "settings_Menu_All_Shotty", "warningSymbolsShotty"},
      {11, "weapon06", "M4", "M4V2", 60, "m4MenuBuild", "m4_All", "stage_M4", {}, V{below("acc_M4_Bkgd", "acc_M4_Menu_All", 448)}, "settings_Menu_All_M4", "warningSymbolsM4"},
      {12, "weapon06s", "M4 short", "M4ShortV2", 60, "m4ShortMenuBuild", "m4_All_short", "stage_M4_Short", {}, V{}, "settings_Menu_All_M4_Short", "warningSymbolsM4"},
      {13, "weapon07", "AK", "AKS", 60, "aksMenuBuild", "aks_All", "stage_AK", {}, V{}, "settings_Menu_All_AKS", "warningSymbolsAKS"},
      {14, "weapon07s", "AK short", "AKSShort", 60, "aksShortMenuBuild", "aks_All_short", "stage_AK_Short", {}, V{}, "settings_Menu_All_AKS_Short", "warningSymbolsAKSShort"},
      {15, "weapon08", "M249", "M249", 60, "m249MenuBuild", "m249_All", "stage_m249", {}, V{}, "settings_Menu_All_M249", "warningSymbolsM249"},
      {16, "weapon08s", "M249 short", "M249Short", 60, "m249ShortMenuBuild", "m249_All_short", "stage_m249_Short", {}, V{}, "settings_Menu_All_M249_Short", "warningSymbolsM249"},
      {17, "weapon09", "M700", "M700", 60, "m700MenuBuild", "m700_All", "stage_M700", {}, V{below("targetAll", "steadyShot_All", 381.45)}, "settings_Menu_All_M700", "warningSymbolsM700"},
      {18, "weapon10", "M9", "M9", 60, "M9MenuBuild", "M9_All", "stage_M9", {}, V{below("QDGameAll", "QD_Game_All", 381.45)}, "settings_Menu_All_M9", "warningSymbolsM9"},
      {19, "weapon11", "Desert Eagle", "DeagleV2", 60, "deagleMenuBuild", "Deagle_All", "stage_Deagle", {}, V{below("FoFGameAll", "FoF_Game_All", 381.45)}, "settings_Menu_All_M9", "warningSymbolsDeagle"},
      {20, "weapon12", "Glock 23", "Glock23", 60, "glock23MenuBuild", "Glock23_All", "stage_Glock23", {}, V{below("acc_Glock23_Bkgd", "acc_Menu_All", 448)}, "settings_Menu_All_Glock23", "warningSymbolsGlock23"},
      {21, "weapon13", "derringer", "Derringer", 60, "DerringerMenuBuild", "derringer_All", "stage_Derringer", {}, V{}, "settings_Menu_All_Derringer", "warningSymbolsDerringer"},
      {22, "weapon14", "Kimber 1911", "Kim1911", 60, "Kim1911MenuBuild", "kim1911_All", "stage_1911Kimber", {}, V{below("acc_Kim1911_Bkgd", "acc_Menu_Kim1911_All", 448)}, "settings_Menu_All_Kim1911", "warningSymbolsKimber1911"},
      {23, "weapon15", "AUG", "AUG", 60, "AUGMenuBuild", "AUG_All", "stage_AUG", {}, V{below("acc_AUG_Bkgd", "acc_AUG_Menu_All", 448)}, "settings_Menu_All_AUG", "warningSymbolsAUG"},
      {24, "weapon16", "crossbow", "Crossbow", 30, "crossbowMenuBuild", "crossbow_All", "stage_Crossbow", {}, V{crossbowArt, crossbowControls}, "settings_Menu_All_Crossbow", "warningSymbolsCrossbow"},
      {25, "weapon17", "P90", "P90", 60, "P90MenuBuild", "P90_All", "stage_P90", {}, V{below("acc_P90_Bkgd", "acc_P90_Menu_All", 448)}, "settings_Menu_All_P90", "warningSymbolsP90"},
      {26, "weapon18", "MP5", "MP5", 60, "MP5MenuBuild", "MP5_All", "stage_MP5", {}, V{below("acc_MP5_Bkgd", "acc_MP5_Menu_All", 484)}, "settings_Menu_All", "warningSymbols"},
      {27, "weapon19", "MP9", "MP9", 60, "mp9MenuBuild", "mp9_All", "stage_MP9", {}, V{below("acc_MP9_Bkgd", "acc_MP9_Menu_All", 445)}, "settings_Menu_All_MP9", "warningSymbolsMP9"},
      {28, "weapon20", "M134", "M134", 60, "m134MenuBuild", "m134_All", "stage_m134", {}, V{below("acc_M134_Bkgd", "acc_M134_Menu_All", 445)}, "settings_Menu_All_M134", "warningSymbols", true},
      {29, "weapon21", "RPG-7", "RPG7", 60, "rpg7MenuBuild", "rpg7_All", "stage_RPG7", {}, V{below("acc_RPG7_Bkgd", "acc_RPG7_Menu_All", 445)}, "settings_Menu_All", "warningSymbolsRPG7"},
      {30, "weapon22", "C4 charge", "C4", 60, "c4MenuBuild", "c4_All", "stage_C4", 290.0, V{}, "settings_Menu_All_C4", "warningSymbols", true},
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
