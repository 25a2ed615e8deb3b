#pragma once
// What the link's tests do to reach a linked M134: the walk from the start to
// its screen, and its link row turned on.
#include "platform/harness/harness.hpp"

namespace tarvels::app::testing {

// From the start to the M134 screen: four steps left of the derringer.
inline void walkToM134(platform::Harness& h) {
  h.advanceTo(3000);
  h.tap("homeSelectTarvel");
  h.advance(3000);
  for (int i = 0; i < 4; ++i) {
    h.tap("selecitonLeftArrow");
    h.advance(700);
  }
  h.tap("selectionWeaponImgAll");
  h.advance(1500);
}

// The screen's link row on, through its settings menu, and saved.
inline void linkRowOnM134(platform::Harness& h) {
  h.tap("gear_Settings");
  h.tap("settings_Menu_All_M134.settings_tab_02");
  h.tap("settings_Menu_All_M134.settings_tab_Options_02.settings_btn_MultiDevice");
  h.tap("settings_Menu_All_M134.settings_btn_Save");
  h.advance(300);
}

}  // namespace tarvels::app::testing
