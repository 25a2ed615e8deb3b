#include "p90_panel.hpp"

#include "slot_rows.hpp"

namespace tarvels::accessories {

namespace {
constexpr const char* kTag = "P90";
constexpr const char* kSightsKey = "buisEquipedP90Data";
}  // namespace

void registerP90Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(P90Panel::kClassName, panelClassOf<P90Panel>());
}

const PanelRows& p90PanelRows() {
  static const PanelRows rows = [] {
    auto suppressor = suppressorSlot(kTag, true);
    suppressor.colour = swatchRow("suppressorColorEquiped", "suppressorColorEquipedP90Data",
                                  "acc_ColorBoxes_Suppressor", 3);
    auto light = lightSlot(kTag);
    light.reappliedAtOnce = true;
    return PanelRows{
        .className = P90Panel::kClassName,
        .clipSlot = "stage_P90",
        .choices = {{.codeField = "bodyColorEquiped", .storeKey = "bodyColorEquipedP90Data", .part = "mc_Receiver",
                     .buttons = {"acc_BodyColor_01", "acc_BodyColor_02", "acc_BodyColor_03"},
                     .selectBox = "acc_Swatch_Select_Box", .alsoParts = {"mc_Forend"}}},
        .fitted = {suppressor, light, opticSlot(kTag, 8),
                   {.name = "BUIS", .codeField = "buisEquiped", .storeKey = kSightsKey, .part = "acc_Buis_Rear",
                    .button = "acc_Btn_IronSight", .stagingOffset = -600, .reappliedAtOnce = true,
                    .secondPart = "acc_Buis_Front", .secondStagingOffset = -1500}},
        // The sights' button takes a fitted optic off; the optic, also in the
        // start's re-apply, takes the sights off.
        .fitCouplings = {{.slot = "Optic", .clears = {{"BUIS", true}}}, {.slot = "BUIS", .clears = {{"Optic"}}}},
        .holding = HoldingRule{.fittedTerms = {"Suppressor"}},
    };
  }();
  return rows;
}

P90Panel::P90Panel(platform::Runtime& rt) : AccessoryPanel(rt, p90PanelRows()) {}

bool P90Panel::clickAllowed(Fitted& s) {
  if (s.row->name != "Optic" && s.row->name != "BUIS") return true;
  return !fitted("Optic").animating && !fitted("BUIS").animating;
}

// The optic's fitting may have taken the sights off.
void P90Panel::afterToggle(Fitted& s) {
  if (s.row->name == "BUIS" || s.row->name == "Optic") setUpUpper();
}

void P90Panel::colourChosen(Fitted& s) {
  if (s.row->name == "Optic") setUpUpper();
}

// A store holding both opens with the optic clear of the sights; its re-apply
// then takes the sights off and slides it to its own place.
double P90Panel::fittedX(const Fitted& s) const {
  if (s.row->name == "Optic" && settingUp() && readCode(kSightsKey, 2) == 2) return kOpticWithSightsX;
  return s.equipedX;
}

void P90Panel::setUpUpper() {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  const int frame = fitted("BUIS").code == 2 || fitted("Optic").colour != 1 ? 2 : 1;
  c->part<platform::MovieClip>("mc_Upper")->gotoAndStop(frame);
  writeKey(kUpperKey, frame);
}

}  // namespace tarvels::accessories
