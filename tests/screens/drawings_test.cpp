/*
 * Builds the drawing of each handgun, revolver, SMG and rifle screen straight from its symbol and
 * checks it against that weapon's row, without opening the screen or running a controller. The row
 * supplies the menu, overlay and companion button names and the option list; the other names are
 * fixed here. Drawings must be loaded before any symbol is looked up.
 */
#include <gtest/gtest.h>

#include "screen_fixture.hpp"
#include "screens/weapon_menu_config.hpp"
#include "weapons/rifles/rifle_rows.hpp"

namespace tarvels::screens {
namespace {

using platform::MovieClip;

// Every screen's drawing carries the instances its controller binds.
TEST(ScreenDrawings, LayoutsHoldWhatTheControllersBind) {
  platform::Harness h;
  testing::loadScreenDrawings(h.runtime());
  // Only load errors that mention "screens_" fail the test; errors from other drawings are ignored
  // here.
  for (const auto& e : h.services().loadErrors()) EXPECT_EQ(e.find("screens_"), std::string::npos) << e;
  std::vector<const WeaponMenuConfig*> rows;
  for (auto family : {weapons::handgunRows(), weapons::revolverRows(), weapons::smgRows(), weapons::rifleRows()})
    for (const auto* row : family)
      if (row->hasScreen()) rows.push_back(row);
  for (const auto* row : rows) {
    SCOPED_TRACE(row->label);
    auto def = h.runtime().symbols.findShared("layout_" + row->label);
    // A missing layout ends the whole test, so later rows go unchecked, while a failed EXPECT lets
    // the loop go on.
    ASSERT_TRUE(def);
    auto layout = std::make_shared<MovieClip>(h.runtime(), def);
    std::vector<std::string> placed = {row->settingsMenu, row->statusOverlay, "gear_Settings", "zoomIn",
                                       "zoomOut", "lockOutOverlay"};
    // The companion's button is required only where the row says the companion is hosted.
    if (row->companion().hosted) placed.push_back(row->companion().button);
    for (const auto& n : placed) EXPECT_TRUE(layout->getChildByName(n)) << n;
    // The menu stands above everything else placed.
    EXPECT_EQ(layout->getChildIndex(layout->getChildByName(row->settingsMenu).get()), layout->numChildren() - 1);

    auto menu = layout->part<MovieClip>(row->settingsMenu);
    for (const char* n : {"settings_tab_01", "settings_tab_02", "settings_btn_Save", "settings_btn_Cancel",
                          "settings_btn_Back"})
      EXPECT_TRUE(menu->part(n));
    for (const char* tab : {"settings_tab_01", "settings_tab_02"}) {
      auto t = menu->part<MovieClip>(tab);
      // Each tab needs both labels, and a label counts as found only if its frame is above 0.
      EXPECT_GT(t->frameOfLabel("Active"), 0);
      EXPECT_GT(t->frameOfLabel("Deactive"), 0);
    }
    auto page1 = menu->part<MovieClip>("settings_tab_Options_01");
    for (const char* n : {"settings_btn_Hints", "settings_btn_Dim", "settings_btn_Lefty", "settings_btn_ScaleUp",
                          "settings_btn_ScaleDown", "settings_btn_rotation_01", "settings_btn_rotation_04",
                          "rotationOption01txt", "settings_txt_Lefty_Flip", "settings_art_Message"})
      EXPECT_TRUE(page1->part(n)) << n;
    auto page2 = menu->part<MovieClip>("settings_tab_Options_02");
    for (const auto& o : row->options) {
      auto b = page2->part<MovieClip>(std::string(optionInfo(o.option).button));
      // An option button shows its state by frame: in the crossbow screen's test, simulated safety
      // on is frame 2 and auto reload off is frame 1.
      EXPECT_EQ(b->totalFrames(), 2);
    }
    // Rows a screen lacks are not drawn either.
    EXPECT_EQ(page2->getChildByName("settings_btn_Jams") != nullptr, row->hasOption(Option::SimulateJams));
    EXPECT_TRUE(page2->part("settings_txt_Performance"));

    auto overlay = layout->part<MovieClip>(row->statusOverlay);
    auto rounds = overlay->part<MovieClip>("warningSymbol02");
    // The icon needs two frames and, inside it, the text field for the count.
    EXPECT_EQ(rounds->totalFrames(), 2);
    EXPECT_TRUE(rounds->part<platform::TextField>("bulletCount_txt"));
  }
}

}  // namespace
}  // namespace tarvels::screens
