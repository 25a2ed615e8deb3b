/*
 * Describes the stocks, forends and fitted parts as a static table, and adds the rule that ties
 * the light and the grip to forend 2. The table's coupling handles a change of forend,
 * clickAllowed refuses a click that breaks the rule, and afterFittedClick answers it with the
 * warning readout. setUpOwnLast applies the same rule to stored values when the panel opens. In
 * these codes 2 means fitted for a part, but the second forend for the choice.
 */
#include "mp5_panel.hpp"

namespace tarvels::accessories {

namespace {
// The choice row, the coupling and the choice() lookups share this name, so they have to change
// together.
constexpr const char* kForend = "forendEquiped";

// Builds a colour row whose swatches are numbered from 1: n = 6 gives acc_Btn_01 to acc_Btn_06.
// The fixed zero keeps names two digits wide only up to n = 9.
ColourRow swatches(const char* field, const char* key, const char* board, int n) {
  ColourRow c{.codeField = field, .storeKey = key, .board = board, .swatches = {}};
  for (int i = 1; i <= n; ++i) c.swatches.push_back("acc_Btn_0" + std::to_string(i));
  return c;
}
}  // namespace

void registerMP5Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(MP5Panel::kClassName, panelClassOf<MP5Panel>());
}

const PanelRows& mp5PanelRows() {
  static const PanelRows rows{
      .className = MP5Panel::kClassName,
      .clipSlot = "stage_MP5",
      .choices =
          {
              {.codeField = "stockEquiped", .storeKey = "stockEquipedMP5Data", .part = "mc_Stocks",
               .buttons = {"acc_Stock_01", "acc_Stock_02", "acc_Stock_03", "acc_Stock_04"},
               .selectBox = "acc_Stock_Select_Box"},
              {.codeField = kForend, .storeKey = "forendEquipedMP5Data", .part = "mc_Receiver.mc_Forend",
               .buttons = {"acc_Forend_01", "acc_Forend_02"}, .selectBox = "acc_Forend_Select_Box"},
          },
      .fitted =
          {
              {.name = "Suppressor", .codeField = "suppressorEquiped", .storeKey = "suppressorEquipedMP5Data",
               .part = "acc_Suppressor", .button = "acc_Btn_Suppressor", .stagingOffset = 600, .screws = true,
               .effects = {.silencer = true, .stopsSmokeOnFit = true, .checksHold = true}},
              {.name = "Flashlight", .codeField = "light01Equiped", .storeKey = "light01EquipedMP5Data",
               .part = "acc_Flashlight", .button = "acc_Btn_Light", .stagingOffset = 600,
               .effects = {.light = "acc_Flashlight.acc_Flashlight01_All"},
               .colour = swatches("flashlightColorEquiped", "flashlightColorEquipedMP5Data",
                                  "acc_ColorBoxes_Flashlight", 2)},
              {.name = "Optic", .codeField = "opticEquiped", .storeKey = "opticEquipedMP5Data",
               .part = "acc_Optics_All", .button = "acc_Btn_Optic", .stagingOffset = -600,
               .colour = swatches("opticColorEquiped", "opticColorEquipedMP5Data", "acc_ColorBoxes_Optics", 6)},
              {.name = "Grip", .codeField = "gripEquiped", .storeKey = "gripEquipedMP5Data", .part = "acc_Grip",
               .button = "acc_Btn_Grip", .stagingOffset = 600, .effects = {.checksHold = true},
               .colour = swatches("gripColorEquiped", "gripColorEquipedMP5Data", "acc_ColorBoxes_Grip", 2)},
          },
      // Forend 1 takes the grip off, then the light (whose slide-off sound starts last).
      .couplings = {{.choice = kForend, .value = 1, .forcesOff = {"Grip", "Flashlight"}}},
      .holding = HoldingRule{.fittedTerms = {"Suppressor"}, .gripSlot = "Grip"},
  };
  return rows;
}

MP5Panel::MP5Panel(platform::Runtime& rt) : AccessoryPanel(rt, mp5PanelRows()) {
  acc_Readout_01 = part("acc_Readout_01");
}

bool MP5Panel::needsForend2(const Fitted& s) const { return s.row->name == "Flashlight" || s.row->name == "Grip"; }

// Parts outside the rule pass at once; the light and the grip pass only while the forend's code is
// 2.
bool MP5Panel::clickAllowed(Fitted& s) { return !needsForend2(s) || choice(kForend).code == 2; }

// Tests the forend again instead of being told of the refusal. With forend 1 a click on the light
// or the grip gives the warning; with forend 2 it gives none.
void MP5Panel::afterFittedClick(Fitted& s) {
  if (needsForend2(s) && choice(kForend).code != 2) tweenInWarning01();
}

// A store that holds the light or the grip fitted with forend 1 (written by
// other means) opens with them off, since their own buttons could not take them off.
void MP5Panel::setUpOwnLast() {
  // Forend 2 permits both parts, so the stored state stands as it is.
  if (choice(kForend).code == 2) return;
  for (const char* name : {"Grip", "Flashlight"}) {
    auto& s = fitted(name);
    if (s.code != 2) continue;
    // The code changes before setUpFitted so that the part is set up as off, and the key is
    // written after it so that the next opening reads the same state.
    s.code = 1;
    setUpFitted(s);
    writeKey(s.row->storeKey, 1);
  }
  // The grip counts towards the hold and may just have been taken off, so the hold is worked out
  // again after the loop.
  checkForStageHoldingGrip();
}

// A new warning starts the 3 s cycle again from wherever the readout stands.
void MP5Panel::tweenInWarning01() {
  // Tweens left from an earlier warning would otherwise go on moving the readout against the new
  // one.
  scope_.tweens().killTweensOf(acc_Readout_01.get());
  slideBoardOut(acc_Readout_01, [this] { tweenOutWarning01(); });
}

// The middle step of the chain: the slide out ends by calling this, and the slide back ends by
// hiding the readout.
void MP5Panel::tweenOutWarning01() { slideBoardBack(acc_Readout_01, [this] { warning01Invisible(); }, 1); }

void MP5Panel::warning01Invisible() { acc_Readout_01->visible = false; }

}  // namespace tarvels::accessories
