/*
 * Describes two panels that choose between a long and a short version of their weapon, and
 * registers both with the screens. The behaviour comes from AccessoryPanel, which reads these
 * tables; the RPG7 panel adds one fitted slot.
 */
#include "barrel_panels.hpp"

namespace tarvels::accessories {

namespace {
ChoiceSlot lengthChoice(const std::string& tag) {
  // part stays empty because setsShortVersion makes setUp skip the part lookup and tell the clip
  // instead. The tag M134 gives the key bodyColorEquipedM134Data.
  return {.codeField = "bodyColorEquiped", .storeKey = "bodyColorEquiped" + tag + "Data", .part = "",
          .buttons = {"acc_BodyColor_01", "acc_BodyColor_02"}, .selectBox = "acc_Swatch_Select_Box",
          .setsShortVersion = true};
}
}  // namespace

void registerM134Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(M134Panel::kClassName, panelClassOf<M134Panel>());
}

void registerRPG7Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(RPG7Panel::kClassName, panelClassOf<RPG7Panel>());
}

const PanelRows& m134PanelRows() {
  // Static, since the panel keeps a reference to the table.
  static const PanelRows rows{
      .className = M134Panel::kClassName,
      .clipSlot = "stage_m134",
      .style = {.quietPeriod = false, .reapply = StartReapply::Never},
      .choices = {lengthChoice("M134")},
  };
  return rows;
}

const PanelRows& rpg7PanelRows() {
  static const PanelRows rows{
      .className = RPG7Panel::kClassName,
      .clipSlot = "stage_RPG7",
      .choices = {lengthChoice("RPG7")},
      .fitted = {{.name = "Stock", .codeField = "stockEquiped", .storeKey = "stockEquipedRPG7Data",
                  .part = "mc_Scope", .button = "acc_Btn_Stock", .stagingOffset = -600}},
  };
  return rows;
}

M134Panel::M134Panel(platform::Runtime& rt) : AccessoryPanel(rt, m134PanelRows()) {}

RPG7Panel::RPG7Panel(platform::Runtime& rt) : AccessoryPanel(rt, rpg7PanelRows()) {}

}  // namespace tarvels::accessories
