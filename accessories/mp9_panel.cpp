/*
 * Builds the part table from shared slot rows plus a stock row of its own, and adds one step after
 * a toggle, which folds a stock that comes off unfolded.
 */
#include "mp9_panel.hpp"

#include "slot_rows.hpp"

namespace tarvels::accessories {

namespace {
// Passed to each shared slot builder to tell this weapon's rows apart.
constexpr const char* kTag = "MP9";
}  // namespace

void registerMP9Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(MP9Panel::kClassName, panelClassOf<MP9Panel>());
}

const PanelRows& mp9PanelRows() {
  static const PanelRows rows{
      .className = MP9Panel::kClassName,
      .clipSlot = "stage_MP9",
      .fitted = {suppressorSlot(kTag, true), lightSlot(kTag),
                 {.name = "Stock", .codeField = "stockEquiped", .storeKey = "stockEquipedMP9Data", .part = "mc_Stock",
                  .button = "acc_Btn_Stock", .stagingOffset = -600, .effects = {.tapArea = "mc_hitbox_Stock"}},
                 opticSlot(kTag, 6)},
      .holding = HoldingRule{.fittedTerms = {"Suppressor"}},
  };
  return rows;
}

MP9Panel::MP9Panel(platform::Runtime& rt) : AccessoryPanel(rt, mp9PanelRows()) {}

// Acts only when the stock has just gone off, code 1, and has a clip to ask. A stock already on
// the frame labelled "first" is left alone.
void MP9Panel::afterToggle(Fitted& s) {
  if (s.row->name != "Stock" || s.code != 1 || !s.partClip) return;
  if (s.partClip->currentFrameLabel() != "first") clip()->foldStock();
}

}  // namespace tarvels::accessories
