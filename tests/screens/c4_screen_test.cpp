// The C4 screen on its real clip: no hand, the torch and link rows, the three
// icons worked by touches on the charge and the detonator, and Save.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/c4_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::C4All;

struct C4ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(C4All::kClassName); }
  std::shared_ptr<C4All> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    auto c = RealScreenTest::open<C4All>(row(), std::move(prepare));
    h.advance(300);
    return c;
  }
  std::string part(const C4All& c, const std::string& p) { return c.name + "." + p; }
  std::vector<std::string> layoutKeys(const char* set) {
    std::vector<std::string> keys;
    for (const char* f : {"ZoomX", "ZoomFlippedX", "ZoomY", "Width", "Height"})
      keys.push_back(std::string(set) + f + "C4Data");
    return keys;
  }
};

TEST_F(C4ScreenTest, TheBuildPlacesTheChargeAndTheIconsByThePresetsOrTheStore) {
  auto c = open();
  EXPECT_DOUBLE_EQ(c->x, 510);
  EXPECT_DOUBLE_EQ(c->y, 282);
  EXPECT_NEAR(ctl().gunWidth(), 7403.3, 1e-6);
  EXPECT_NEAR(c->height(), 3096.8, 1e-6);
  EXPECT_DOUBLE_EQ(h.find("warningSymbols")->x, 55);
  EXPECT_DOUBLE_EQ(h.find("warningSymbols")->y, 300);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(icon(row(), i), 1) << i;
  h.tap("gear_Settings");
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_Flash")), 1);
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_MultiDevice")), 1);
  EXPECT_FALSE(c->enableCameraFlash);

  auto stored = open([](auto& s) {
    s.setNumber("tightZoomXC4Data", 400);
    s.setNumber("tightZoomFlippedXC4Data", 624);
    s.setNumber("tightZoomYC4Data", 250);
    s.setNumber("tightWidthC4Data", 6000);
    s.setNumber("tightHeightC4Data", 2500);
    s.setNumber("warningSymbolXC4Data", 70);
    s.setNumber("warningSymbolYC4Data", 420);
    s.setInt("enableCameraFlashC4Data", 1);
  });
  EXPECT_DOUBLE_EQ(stored->x, 400);
  EXPECT_DOUBLE_EQ(stored->y, 250);
  EXPECT_NEAR(ctl().gunWidth(), 6000, 1e-6);
  EXPECT_DOUBLE_EQ(h.find("warningSymbols")->y, 420);
  EXPECT_TRUE(stored->enableCameraFlash);
}

// Left-hand mode stored by another screen: the charge is never mirrored, the
// buttons stay where they are placed, and Save leaves the key alone.
TEST_F(C4ScreenTest, NoHandIsReadOrWrittenAndSaveWritesItsKeysInOrder) {
  auto c = open([](auto& s) { s.setInt("leftyFlipData", 1); });
  EXPECT_DOUBLE_EQ(c->x, 510);
  EXPECT_GT(c->scaleX, 0);
  for (const char* b : {"gear_Settings", "zoomOut"}) EXPECT_DOUBLE_EQ(h.find(b)->x, 947.5) << b;
  EXPECT_FALSE(h.find(row().settingsMenu + ".settings_tab_Options_01.settings_btn_Lefty")->visible);
  EXPECT_FALSE(h.find(row().settingsMenu + ".settings_tab_Options_01.settings_txt_Lefty_Flip")->visible);
  int flushes = 0;
  auto keys = savedKeys(row(), &flushes);
  std::vector<std::string> expected = {"showHintsData", "dimGearData", "rotate180Data", "enableCameraFlashC4Data",
                                       "enableMultiLinkC4Data"};
  for (const auto& k : layoutKeys("tight")) expected.push_back(k);
  for (const char* k : {"warningSymbolXC4Data", "warningSymbolYC4Data"}) expected.push_back(k);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(store().getInt("leftyFlipData"), 1);
}

// Save while wide takes x, y, width and height from the charge; the mirrored x
// is never the charge's but stage width - 460, or the value the store gave.
TEST_F(C4ScreenTest, SaveWhileWideKeepsTheMirroredXOfThePresetOrTheStore) {
  struct Case {
    const char* what;
    std::function<void(platform::SettingsStore&)> put;
    double mirrored;
  };
  const double stageWidth = h.stage().stageWidth;
  const Case cases[] = {
      {"preset", nullptr, stageWidth - 460},
      {"stored", [](auto& s) {
         s.setNumber("wideZoomXC4Data", 470);
         s.setNumber("wideZoomFlippedXC4Data", 333);
         s.setNumber("wideZoomYC4Data", 290);
         s.setNumber("wideWidthC4Data", 5559.5);
         s.setNumber("wideHeightC4Data", 2325.6);
       }, 333},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = open(k.put);
    h.tap("zoomOut");
    h.advance(400);
    EXPECT_NEAR(ctl().gunWidth(), 5559.5, 1e-6);
    const double x = c->x;
    auto keys = savedKeys(row());  // the keys whose values change
    if (!k.put) {
      ASSERT_GE(keys.size(), 10u);
      EXPECT_EQ(std::vector<std::string>(keys.begin() + 5, keys.begin() + 10), layoutKeys("wide"));
    }
    EXPECT_DOUBLE_EQ(store().getNumber("wideZoomXC4Data").value_or(-1), x);
    EXPECT_DOUBLE_EQ(store().getNumber("wideZoomFlippedXC4Data").value_or(-1), k.mirrored);
    EXPECT_NEAR(store().getNumber("wideWidthC4Data").value_or(-1), 5559.5, 1e-6);
  }
}

TEST_F(C4ScreenTest, TheTorchRowSwapsThePerformanceNoteWhereThereIsATorch) {
  auto c = open();
  pressOption(row(), "settings_btn_Flash");
  EXPECT_TRUE(c->enableCameraFlash);
  EXPECT_FALSE(h.find(tab2(row(), "settings_txt_Performance"))->visible);
  pressOption(row(), "settings_btn_Flash");
  EXPECT_FALSE(c->enableCameraFlash);
  EXPECT_TRUE(h.find(tab2(row(), "settings_txt_Performance"))->visible);

  // No torch: its row and label are hidden, the note stays as placed.
  doc->hasTorch = false;
  open();
  EXPECT_FALSE(h.find(tab2(row(), "settings_btn_Flash"))->visible);
  EXPECT_FALSE(h.find(tab2(row(), "settings_txt_Flash"))->visible);
  EXPECT_TRUE(h.find(tab2(row(), "settings_txt_Performance"))->visible);
}

// Each icon follows the clip as fingers work it; the reset after the blast
// turns all three back.
TEST_F(C4ScreenTest, TheIconsFollowTheChargeTheCoverAndTheToggle) {
  auto c = open();
  h.drag(1, part(*c, "mc_Charge"), 80, 0, 200);
  h.advance(1500);
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 1), 2);
  EXPECT_EQ(icon(row(), 2), 1);
  EXPECT_EQ(icon(row(), 3), 1);
  h.drag(2, part(*c, "mc_Detonator.hitbox_Toggle"), 0, -40, 200);
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 3), 2);
  h.slide(3, part(*c, "mc_Detonator.mc_hitbox_Safe"), part(*c, "mc_Detonator.mc_hitbox_Semi"), 200);
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 2), 2);
  h.clearRecords();
  h.tap(part(*c, "mc_Detonator.hitbox_Fire"), 4);
  EXPECT_EQ(played("c4_Explosion"), 1);
  h.advance(1000);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(icon(row(), i), 1) << i;
}

TEST_F(C4ScreenTest, TheMenuKeepsFingersOffTheChargeAndBackWithTheMenuShutDoesNothing) {
  auto c = open();
  h.tap("gear_Settings");
  h.drag(1, part(*c, "mc_Charge"), 80, 0, 200);
  EXPECT_FALSE(c->chargeDropped);
  h.tap("gear_Settings");
  h.advance(400);
  h.key(platform::Key::Back);
  EXPECT_EQ(doc->leaves, 0);
  h.drag(1, part(*c, "mc_Charge"), 80, 0, 200);
  EXPECT_TRUE(c->chargeDropped);
}

// The link row puts the charge on the link at the press, is stored by Save
// after the torch row, and comes back on at the next entry.
TEST_F(C4ScreenTest, TheLinkRowTakesEffectAtThePressAndIsKeptBySave) {
  auto c = open();
  EXPECT_FALSE(c->mollrakeEnabled);
  pressOption(row(), "settings_btn_MultiDevice");
  EXPECT_TRUE(c->mollrakeEnabled);
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_MultiDevice")), 2);
  EXPECT_TRUE(doc->linkOptions.back());
  h.tap(row().settingsMenu + ".settings_btn_Save");
  EXPECT_EQ(store().getInt("enableMultiLinkC4Data"), 1);
  auto again = open([](auto& s) { s.setInt("enableMultiLinkC4Data", 1); });
  EXPECT_TRUE(again->mollrakeEnabled);
  EXPECT_TRUE(doc->linkOptions.back());
}

}  // namespace
}  // namespace tarvels::screens::testing
