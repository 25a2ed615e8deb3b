#pragma once
#include <string>

#include "panel_rows.hpp"

namespace tarvels::accessories {

// Rows that several panels share, written once: the store keys end in the
// weapon's tag (suppressorEquipedAUGData).

// A swatch board `board` of n swatches acc_Btn_01 ...
ColourRow swatchRow(const std::string& codeField, const std::string& storeKey, const std::string& board, int n);

// The suppressor screwed on at +600; it suppresses and holds the weapon.
FittedSlot suppressorSlot(const std::string& tag, bool stopsSmoke);
// The light widget acc_Flashlight01_All slid on at +600.
FittedSlot lightSlot(const std::string& tag);
// The optic acc_Optics_All slid on at -600, its choices on acc_ColorBoxes_Optics.
FittedSlot opticSlot(const std::string& tag, int choices);

// The rifles' under-barrel set: a launcher, a grip in two colours, a bipod
// whose deployed legs steady the weapon, and the exclusions among them and the light.
FittedSlot launcherSlot(const std::string& tag);
FittedSlot gripSlot(const std::string& tag);
FittedSlot bipodSlot(const std::string& tag);
std::vector<FitCoupling> launcherCouplings();
HoldingRule suppressorGripAndBipodHold();

}  // namespace tarvels::accessories
