// The pump-shotgun screen on its real clip: the stock that is the unlimited
// option, the folded wide layout, the action-release lock, the icons and Save.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/shottypump_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::ShottypumpShottyAll;

struct ShotgunScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(ShottypumpShottyAll::kClassName); }
  std::shared_ptr<ShottypumpShottyAll> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    return RealScreenTest::open<ShottypumpShottyAll>(row(), std::move(prepare));
  }
  static void unlimitedOn(platform::SettingsStore& s) { s.setInt("unlimitedAmmoShottyData", 1); }
  // The stock's turn and the settling layout are over.
  void settle() { h.advance(1700); }
};

TEST_F(ShotgunScreenTest, TheFirstVisitFoldsTheStockWithAnEmptyTube) {
  auto g = open();
  EXPECT_TRUE(g->stockIsAnimating);
  h.advance(300);
  EXPECT_DOUBLE_EQ(g->x, 506);
  EXPECT_DOUBLE_EQ(g->y, 400);
  EXPECT_NEAR(ctl().gunWidth(), 2558.4, 1e-6);
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsShotty")->x, 536);
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut"}) EXPECT_DOUBLE_EQ(h.find(b)->x, 947.5) << b;
  settle();
  EXPECT_TRUE(g->stockIsFolded);
  EXPECT_FALSE(g->stockIsAnimating);
  EXPECT_EQ(g->shellsInTube, 0);
  EXPECT_EQ(icon(row(), 2), 1);
  EXPECT_EQ(countText(row()), "");
  EXPECT_EQ(icon(row(), 3), 1);
  h.tap("gear_Settings");
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_UnlimitedAmmo")), 1);
  EXPECT_TRUE(g->enableAccelerometer);
}

TEST_F(ShotgunScreenTest, UnlimitedStoredOnKeepsTheStockOpenWithAShellChambered) {
  auto g = open(unlimitedOn);
  settle();
  EXPECT_FALSE(g->stockIsFolded);
  EXPECT_EQ(g->shellsInTube, 4);
  EXPECT_EQ(icon(row(), 1), 1);
  EXPECT_EQ(icon(row(), 2), 2);
  EXPECT_EQ(countText(row()), "");
  EXPECT_EQ(icon(row(), 3), 2);
  // Off the safety, icon 01 turns ready.
  h.tap(g->name + ".mc_hitbox_Fire_Selector");
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 1), 2);
}

// Read literally, a Save during the turn stores the stock as it was, and the
// next visit turns it back: the turn's target is what the user chose.
TEST_F(ShotgunScreenTest, ASaveDuringTheStocksTurnStoresWhereItIsHeading) {
  struct Case {
    bool startUnlimited;
    int stored;
  };
  for (const Case& c : {Case{true, 2}, Case{false, 1}}) {
    SCOPED_TRACE(c.startUnlimited);
    auto g = open(c.startUnlimited ? unlimitedOn : nullptr);
    settle();
    pressOption(row(), "settings_btn_UnlimitedAmmo");
    EXPECT_TRUE(g->stockIsAnimating);
    h.advance(200);
    h.tap(row().settingsMenu + ".settings_btn_Save");
    EXPECT_EQ(store().getInt("unlimitedAmmoShottyData"), c.stored);
    settle();
    EXPECT_EQ(g->stockIsFolded, c.startUnlimited);
    // The next visit keeps the stock where the turn left it.
    auto next = RealScreenTest::open<ShottypumpShottyAll>(row(), [&](auto& s) { s.setInt("unlimitedAmmoShottyData", c.stored); });
    settle();
    EXPECT_EQ(next->stockIsFolded, c.startUnlimited);
  }
}

TEST_F(ShotgunScreenTest, TheStockTurnedByItsKnobCarriesTheOption) {
  auto g = open(unlimitedOn);
  settle();
  h.tap(g->name + ".shottypump_StockKnob");
  settle();
  ASSERT_TRUE(g->stockIsFolded);
  EXPECT_EQ(ctl().settings().option(Option::UnlimitedAmmo), 2);
  h.tap("gear_Settings");
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_UnlimitedAmmo")), 1);
  h.tap(row().settingsMenu + ".settings_btn_Save");
  EXPECT_EQ(store().getInt("unlimitedAmmoShottyData"), 2);
}

TEST_F(ShotgunScreenTest, WideWithTheStockFoldedUsesAndSavesOnlyTheFoldedSet) {
  auto g = open();
  settle();
  h.tap("zoomOut");
  h.advance(300);
  EXPECT_DOUBLE_EQ(g->x, 521);
  EXPECT_DOUBLE_EQ(g->y, 332);
  EXPECT_NEAR(ctl().gunWidth(), 1600, 1e-6);
  auto keys = savedKeys(row());
  for (const char* f : {"wideZoomXFolded", "wideZoomFlippedXFolded", "wideZoomYFolded", "wideWidthFolded",
                        "wideHeightFolded"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::string(f) + "ShottyData"), keys.end()) << f;
  EXPECT_FALSE(store().has("wideZoomXShottyData"));
  EXPECT_FALSE(store().has("tightZoomXShottyData"));
  // Unfolded, the same zoom takes the plain wide set.
  auto open2 = RealScreenTest::open<ShottypumpShottyAll>(row(), unlimitedOn);
  settle();
  h.tap("zoomOut");
  h.advance(300);
  EXPECT_DOUBLE_EQ(open2->x, 650.5);
  EXPECT_NEAR(ctl().gunWidth(), 1560, 1e-6);
}

TEST_F(ShotgunScreenTest, ALeftHandedWideSaveWritesTheMirroredX) {
  auto g = open([](auto& s) {
    unlimitedOn(s);
    s.setInt("leftyFlipData", 1);
  });
  settle();
  h.tap("zoomOut");
  h.advance(300);
  EXPECT_DOUBLE_EQ(g->x, 1024 - 650.5);
  EXPECT_DOUBLE_EQ(h.find("gear_Settings")->x, 76.5);
  h.tap("gear_Settings");
  g->x -= 40;  // dragged
  h.tap(row().settingsMenu + ".settings_btn_Save");
  EXPECT_DOUBLE_EQ(store().getNumber("wideZoomFlippedXShottyData").value_or(0), 1024 - 650.5 - 40);
  EXPECT_DOUBLE_EQ(store().getNumber("wideZoomXShottyData").value_or(0), 650.5);
  EXPECT_FALSE(store().has("wideZoomXFoldedShottyData"));
}

// Read literally, every application of the settings locks a closed pump again,
// also one a shot has just freed: only switching the option on locks it.
TEST_F(ShotgunScreenTest, ActionReleaseLocksAClosedPumpOnceWhenSwitchedOn) {
  auto g = open(unlimitedOn);
  settle();
  ASSERT_DOUBLE_EQ(g->shottypump_Action->x, g->actionClosedX);
  pressOption(row(), "settings_btn_SimulateActionRls");
  EXPECT_TRUE(g->simulateActionRelease);
  EXPECT_TRUE(g->actionReleaseEngaged);
  // Freed as a shot frees it, then the settings applied again: a zoom and a row tap.
  g->releaseAction();
  h.tap(row().settingsMenu + ".settings_btn_Save");
  h.tap("zoomOut");
  h.advance(300);
  pressOption(row(), "settings_btn_Smoke");
  EXPECT_FALSE(g->actionReleaseEngaged);
  // Off turns a locked lever back free.
  g->lockAction();
  ASSERT_TRUE(g->actionReleaseEngaged);
  pressOption(row(), "settings_btn_SimulateActionRls");
  EXPECT_FALSE(g->simulateActionRelease);
  EXPECT_FALSE(g->actionReleaseEngaged);
  h.advance(300);
  EXPECT_DOUBLE_EQ(g->shottypump_ActionRelease->rotation(), 30);
}

TEST_F(ShotgunScreenTest, ActionReleaseStoredOnLocksAtTheBuild) {
  auto g = open([](auto& s) {
    unlimitedOn(s);
    s.setInt("simulateActionReleaseShottyData", 1);
  });
  EXPECT_TRUE(g->actionReleaseEngaged);
}

TEST_F(ShotgunScreenTest, SaveWritesTheRowsKeysInOrderWithOneFlush) {
  open();
  settle();
  int flushes = 0;
  auto keys = savedKeys(row(), &flushes);
  std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
  for (const char* f : {"unlimitedAmmo", "enableCameraFlash", "simulateActionRelease", "smokeEffects",
                        "useAccelerometer", "tightZoomX", "tightZoomFlippedX", "tightZoomY", "tightWidth",
                        "tightHeight", "warningSymbolX", "warningSymbolY"})
    expected.push_back(std::string(f) + "ShottyData");
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(flushes, 1);
}

TEST_F(ShotgunScreenTest, TheExitCleansTheClipBeforeItsChildrenGo) {
  auto g = open();
  settle();
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_EQ(g->numChildren(), 0);
  EXPECT_FALSE(g->pumpTimer && g->pumpTimer->running());
}

// One frame into a shot, in either hand, with the stock folded (shells taken
// from it and racked in) or open (unlimited, one chambered): the flash shows
// at the stage's edge at the tight zoom and wholly on the stage at the wide one.
TEST_F(ShotgunScreenTest, EachShotsFlashShowsOnTheStageInEitherHandFoldedOrNot) {
  const platform::Rect stage = platform::Rect::of(0, 0, 1024, 600);
  auto centre = [](const platform::DisplayObject& o) {
    auto b = o.getBounds(nullptr);
    return platform::Point{b.x + b.w / 2, b.y + b.h / 2};
  };
  for (bool left : {false, true})
    for (bool folded : {false, true})
      for (bool wide : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (left ? "left hand" : "right hand") << (folded ? ", folded" : ", open")
                                          << (wide ? ", wide" : ", tight"));
        auto g = open([&](auto& s) {
          s.setInt("leftyFlipData", left ? 1 : 2);
          if (!folded) unlimitedOn(s);
        });
        settle();
        if (wide) {
          h.tap("zoomOut");
          h.advance(600);
        }
        if (folded) {
          h.tap(g->name + ".shottypump_StockAll.shottypump_ShellGroup.shottypump_ShellStock01");
          h.advance(800);
          auto pump = centre(*g->shottypump_Action);
          double travel = g->localToGlobal({g->actionOpenX, 0}).x - g->localToGlobal({g->actionClosedX, 0}).x;
          dragAlong(2, pump, travel);
          h.advance(300);
          dragAlong(2, centre(*g->shottypump_Action), -travel);
          h.advance(300);
        }
        h.tap(g->name + ".mc_hitbox_Fire_Selector");
        auto trigger = centre(*g->shottypump_Trigger);
        h.touchDown(1, trigger.x, trigger.y);
        h.advance(16);
        ASSERT_GT(g->mc_FireBurst->alpha, 0) << "no shot";
        auto flash = g->mc_FireBurst->getBounds(nullptr);
        h.touchUp(1, trigger.x, trigger.y);
        if (wide)
          EXPECT_TRUE(stage.contains({flash.x, flash.y}) && stage.contains({flash.right(), flash.bottom()}))
              << flash.x << " to " << flash.right();
        else
          EXPECT_TRUE(stage.intersects(flash)) << flash.x << " to " << flash.right();
      }
}

}  // namespace
}  // namespace tarvels::screens::testing
