#include "aug_panel.hpp"

#include "slot_rows.hpp"

namespace tarvels::accessories {

namespace {
constexpr const char* kTag = "AUG";
constexpr const char* kSightsKey = "buisEquipedAUGData";
}  // namespace

void registerAUGPanel(screens::CompanionRegistry& registry) {
  registry.addCompanion(AUGPanel::kClassName, panelClassOf<AUGPanel>());
}

const PanelRows& augPanelRows() {
  static const PanelRows rows = [] {
    auto suppressor = suppressorSlot(kTag, false);
    suppressor.colour = swatchRow("suppressorColorEquiped", "suppressorColorEquipedAUGData",
                                  "acc_ColorBoxes_Suppressor", 2);
    return PanelRows{
        .className = AUGPanel::kClassName,
        .clipSlot = "stage_AUG",
        // Beside the board the dropped magazine hangs at the wide zoom.
        .style = {.sideBoardsAbove = true},
        .fitted = {suppressor, lightSlot(kTag), launcherSlot(kTag), opticSlot(kTag, 6), gripSlot(kTag),
                   {.name = "BUIS", .codeField = "buisEquiped", .storeKey = kSightsKey, .part = "acc_Buis_Rear",
                    .button = "acc_Btn_IronSight", .stagingOffset = -600, .secondPart = "acc_Buis_Front",
                    .secondStagingOffset = -1500},
                   bipodSlot(kTag)},
        .fitCouplings = launcherCouplings(),
        .holding = suppressorGripAndBipodHold(),
    };
  }();
  return rows;
}

AUGPanel::AUGPanel(platform::Runtime& rt) : AccessoryPanel(rt, augPanelRows()) {}

bool AUGPanel::clickAllowed(Fitted& s) {
  if (s.row->name != "Optic" && s.row->name != "BUIS") return true;
  return !fitted("Optic").animating && !fitted("BUIS").animating;
}

// The sights up or down: a fitted optic slides to where it now belongs.
void AUGPanel::afterToggle(Fitted& s) {
  if (s.row->name != "BUIS" || initialSetUp) return;
  auto& optic = fitted("Optic");
  if (optic.code == 2) toggleFitted(optic);
}

// At the set-up the sights' stored code decides, since the optic is placed before the sights are read.
double AUGPanel::fittedX(const Fitted& s) const {
  if (s.row->name != "Optic") return s.equipedX;
  const auto& sights = fitted("BUIS");
  const bool up = sights.code == 2 || (settingUp() && readCode(kSightsKey, 2) == 2);
  return up ? kOpticWithSightsX : s.equipedX;
}

}  // namespace tarvels::accessories
