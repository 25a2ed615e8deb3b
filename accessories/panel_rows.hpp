#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarvels::accessories {

// The data of an accessory panel: its slots, couplings, holding rule and
// set-up timing. Every name is written out, since the system's names are not
// regular (the MP5 light is light01Equiped with flashlight01Animating and
// flashlightColorEquiped); the framework's steps are written once and read them.

// A swatch board of a fitted slot: the chosen colour is the frame the part shows.
struct ColourRow {
  std::string codeField;  // flashlightColorEquiped (for logs)
  std::string storeKey;   // flashlightColorEquipedMP5Data
  std::string board;      // acc_ColorBoxes_Flashlight, on the panel
  std::vector<std::string> swatches;  // on the board, choice 1 first
  std::string selectBox = "acc_Swatch_Select_Box";  // on the board
};

// What a fitted slot does to the weapon clip besides moving its part.
struct SlotEffects {
  bool silencer = false;         // the clip's silencerEquiped follows the slot (at set-up and end steps)
  bool holdsGrip = false;        // the clip's holdingGrip follows the slot too (no holding check)
  bool stopsSmokeOnFit = false;  // the clip's barrel smoke ends as the part starts going on
  bool playsOwnFrames = false;   // the part's own frames play while it slides
  bool checksHold = false;       // the holding check runs after its set-up and end steps
  bool closesLauncherTube = false;  // a launcher whose open tube is run shut as it goes
  std::string light{};           // the light or laser widget it carries (path in the clip)
  std::string tapArea{};         // a touch area of the clip that works only while the part is on
};

// An accessory that is on or off (EquipCode 1 off, 2 on).
struct FittedSlot {
  std::string name;       // the part's operation name: toggleSuppressor, stopSuppressorActivity
  std::string codeField;  // suppressorEquiped
  std::string storeKey;   // suppressorEquipedMP5Data
  std::string part;       // path in the weapon clip: acc_Suppressor
  std::string button;     // on the panel, frames "active" and "deactive"
  double stagingOffset = 600;  // staging x = fitted x + this, in the clip's units
  bool screws = false;    // screw-on / screw-off sounds, else slide-on / slide-off
  SlotEffects effects{};
  std::optional<ColourRow> colour{};
  bool reappliedAtStart = true;  // its change runs again, silently, in the start's re-apply
  bool reappliedAtOnce = false;  // that re-apply runs within the set-up, not 0.1 s later
  // A second part moved with the first, by its own offset; the first's slide ends the slot.
  std::string secondPart{};
  double secondStagingOffset = 0;
};

// One of n choices; the number chosen is the frame a part of the clip shows.
struct ChoiceSlot {
  std::string codeField;  // stockEquiped
  std::string storeKey;   // stockEquipedMP5Data
  std::string part;       // path in the weapon clip: mc_Stocks
  std::vector<std::string> buttons;  // on the panel, choice 1 first
  std::string selectBox;  // on the panel
  std::vector<std::string> alsoParts{};  // more parts showing the same frame
  // No frame: choice 2 is the clip's short version, choice 1 its long one.
  bool setsShortVersion = false;
};

// A choice that forces fitted slots off: choosing `value` of `choice` sets
// each of `forcesOff` (in this order) to 1 and runs its change.
struct Coupling {
  std::string choice;  // a ChoiceSlot's codeField
  int value = 1;
  std::vector<std::string> forcesOff;  // FittedSlot names
};

// Fitting `slot` (by its button or the start's re-apply) clears each of
// `clears` that is fitted, in this order: its code becomes 1 and its toggle
// runs. Outside the quiet period only, unless the cleared slot says otherwise.
struct FitCoupling {
  struct Cleared {
    std::string slot;
    bool inQuietPeriod = false;
  };
  std::string slot;
  std::vector<Cleared> clears;
};

// A fitted slot whose part, in a given state, steadies the weapon: the
// rotation of `part` (a path in the clip) above `minRotation`.
struct PartTerm {
  std::string slot;
  std::string part;
  double minRotation = 0;
};

// The clip's holdingGrip as the panel's holding check computes it: the
// panel's own terms (fitted slots that steady the weapon), mirrored into the
// grip widget's gripAlreadyHeld, or a finger on the fitted grip. Without a
// grip slot the clip takes the terms as it holds them (holdFromPanel).
struct HoldingRule {
  std::vector<std::string> fittedTerms;  // FittedSlot names
  std::string gripSlot{};                // the FittedSlot whose widget a finger holds ("" none)
  std::vector<PartTerm> partTerms{};
};

enum class StartReapply { Never, AtTenthOfASecond };

// How a panel's set-up runs and how its parts slide.
struct PanelStyle {
  bool fades = true;         // parts fade with their slides and rest at alpha 0
  bool quietPeriod = true;   // no slide sounds until 0.12 s after the set-up
  StartReapply reapply = StartReapply::AtTenthOfASecond;
  // Side boards rise over the board's inner end instead of standing beside
  // it, where the weapon leaves no room beside the board (a dropped magazine).
  bool sideBoardsAbove = false;
  // The board and its buttons stand this far from the panel's x toward the
  // stage's edge (right-handed to the right), where the weapon leaves room
  // only there (a magazine under the panel's x); the side boards follow.
  double boardShift = 0;
  // Side boards beside the board stand this far off its inner end, clear of a
  // part the weapon hangs there (a dropped magazine).
  double sideBoardsGap = 0;
};

struct PanelRows {
  std::string className;  // acc_MP5_Bkgd: also its drawing
  std::string clipSlot;   // stage_MP5
  PanelStyle style{};
  std::vector<ChoiceSlot> choices{};  // set up first, in this order
  std::vector<FittedSlot> fitted{};   // then these
  std::vector<Coupling> couplings{};
  std::vector<FitCoupling> fitCouplings{};
  std::optional<HoldingRule> holding{};
};

}  // namespace tarvels::accessories
