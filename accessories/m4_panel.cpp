#include "m4_panel.hpp"

#include "slot_rows.hpp"

namespace tarvels::accessories {

namespace {
constexpr const char* kTag = "M4";
}  // namespace

void registerM4Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(M4Panel::kClassName, panelClassOf<M4Panel>());
}

const PanelRows& m4PanelRows() {
  static const PanelRows rows{
      .className = M4Panel::kClassName,
      .clipSlot = "stage_M4",
      // At the tight zoom the magazine hangs under the panel's x, seated and
      // dropped: the board beside it, the swatch boards past it.
      .style = {.boardShift = 61, .sideBoardsGap = 155},
      .fitted = {suppressorSlot(kTag, true), lightSlot(kTag), launcherSlot(kTag), opticSlot(kTag, 7),
                 gripSlot(kTag),
                 {.name = "BUIS", .codeField = "buisEquiped", .storeKey = "buisEquipedM4Data", .part = "acc_Buis_Rear",
                  .button = "acc_Btn_IronSight", .stagingOffset = -600},
                 bipodSlot(kTag)},
      .fitCouplings = launcherCouplings(),
      .holding = suppressorGripAndBipodHold(),
  };
  return rows;
}

M4Panel::M4Panel(platform::Runtime& rt) : AccessoryPanel(rt, m4PanelRows()) {}

bool M4Panel::opticShowsSeven() const { return fitted("Optic").colour == kOpticWithoutSight; }

// Fitting one of the optic seven and the rear sight by its button takes the other off first.
void M4Panel::beforeClickedToggle(Fitted& s) {
  if (s.code != 2 || !opticShowsSeven()) return;
  if (s.row->name == "Optic") clearSlot(fitted("BUIS"));
  if (s.row->name == "BUIS") clearSlot(fitted("Optic"));
}

// Choosing the seventh for a fitted optic takes the rear sight off; an optic
// that is off only keeps the choice for when it goes on.
void M4Panel::colourChosen(Fitted& s) {
  if (s.row->name == "Optic" && s.code == 2 && opticShowsSeven()) clearSlot(fitted("BUIS"));
}

}  // namespace tarvels::accessories
