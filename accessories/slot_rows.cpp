/*
 * Builds the shared rows as plain values, so a panel can take one and alter its copy. Fields left
 * unnamed keep the defaults in panel_rows.hpp. The couplings and the holding rule refer to slots
 * by name, so those strings must match the names given in the slot functions.
 */
#include "slot_rows.hpp"

namespace tarvels::accessories {

ColourRow swatchRow(const std::string& codeField, const std::string& storeKey, const std::string& board, int n) {
  ColourRow c{.codeField = codeField, .storeKey = storeKey, .board = board, .swatches = {}};
  // Counted from 1, so n = 2 gives acc_Btn_01 and acc_Btn_02; n = 0 leaves the board without
  // swatches. The zero is fixed text, not padding: 10 would give acc_Btn_010.
  for (int i = 1; i <= n; ++i) c.swatches.push_back("acc_Btn_0" + std::to_string(i));
  return c;
}

FittedSlot suppressorSlot(const std::string& tag, bool stopsSmoke) {
  return {.name = "Suppressor", .codeField = "suppressorEquiped", .storeKey = "suppressorEquiped" + tag + "Data",
          .part = "acc_Suppressor", .button = "acc_Btn_Suppressor", .stagingOffset = 600, .screws = true,
          .effects = {.silencer = true, .stopsSmokeOnFit = stopsSmoke, .checksHold = true}};
}

FittedSlot lightSlot(const std::string& tag) {
  return {.name = "Flashlight", .codeField = "light01Equiped", .storeKey = "light01Equiped" + tag + "Data",
          .part = "acc_Flashlight01_All", .button = "acc_Btn_Light", .stagingOffset = 600,
          .effects = {.light = "acc_Flashlight01_All"}};
}

// The negative offset stages the optic on the opposite side of its fitted x from the other slots
// here. `choices` sets only the number of swatches.
FittedSlot opticSlot(const std::string& tag, int choices) {
  return {.name = "Optic", .codeField = "opticEquiped", .storeKey = "opticEquiped" + tag + "Data",
          .part = "acc_Optics_All", .button = "acc_Btn_Optic", .stagingOffset = -600,
          .colour = swatchRow("opticColorEquiped", "opticColorEquiped" + tag + "Data", "acc_ColorBoxes_Optics",
                              choices)};
}

FittedSlot launcherSlot(const std::string& tag) {
  return {.name = "GrenadeLauncher", .codeField = "grenadeLauncherEquiped",
          .storeKey = "grenadeLauncherEquiped" + tag + "Data", .part = "acc_GrenadeLauncher",
          .button = "acc_Btn_GrenadeLauncher", .stagingOffset = 600, .effects = {.closesLauncherTube = true}};
}

FittedSlot gripSlot(const std::string& tag) {
  return {.name = "Grip", .codeField = "gripEquiped", .storeKey = "gripEquiped" + tag + "Data", .part = "acc_Grip",
          .button = "acc_Btn_Grip", .stagingOffset = 600, .effects = {.checksHold = true},
          .colour = swatchRow("gripColorEquiped", "gripColorEquiped" + tag + "Data", "acc_ColorBoxes_Grip", 2)};
}

FittedSlot bipodSlot(const std::string& tag) {
  return {.name = "Bipod", .codeField = "bipodEquiped", .storeKey = "bipodEquiped" + tag + "Data",
          .part = "acc_Bipod", .button = "acc_Btn_Bipod", .stagingOffset = 600};
}

// The launcher leaves no room for the light, the grip or the bipod, nor the
// light for the bipod. Only the light and the bipod part in the start's re-apply.
std::vector<FitCoupling> launcherCouplings() {
  // Each row works one way, so an exclusion is written from both sides. Grip and Bipod do not name
  // each other, nor do Grip and Flashlight, so those pairs can be fitted together. `true` marks
  // the light and bipod pair, cleared in the quiet period too.
  return {
      {.slot = "Flashlight", .clears = {{"GrenadeLauncher"}, {"Bipod", true}}},
      {.slot = "GrenadeLauncher", .clears = {{"Flashlight"}, {"Grip"}, {"Bipod"}}},
      {.slot = "Grip", .clears = {{"GrenadeLauncher"}}},
      {.slot = "Bipod", .clears = {{"Flashlight", true}, {"GrenadeLauncher"}}},
  };
}

// The leg's rotation must be above 10: at 10 the bipod does not count as steadying the weapon, at
// 11 it does.
HoldingRule suppressorGripAndBipodHold() {
  return {.fittedTerms = {"Suppressor"},
          .gripSlot = "Grip",
          .partTerms = {{.slot = "Bipod", .part = "acc_Bipod.acc_Bipod_Leg_02", .minRotation = 10}}};
}

}  // namespace tarvels::accessories
