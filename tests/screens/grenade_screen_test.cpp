// The hand-grenade screen on its real clip: no hand, the fuse field and the
// document's delay it keeps, the gear that takes a burning fuse back, the MENU
// key that does not, the two icons and the exit that ends a countdown.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/grenade_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::GrenadeAll;

struct GrenadeScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(GrenadeAll::kClassName); }
  std::shared_ptr<GrenadeAll> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    auto g = RealScreenTest::open<GrenadeAll>(row(), std::move(prepare));
    h.advance(300);
    return g;
  }
  std::shared_ptr<platform::TextField> field() {
    return find<platform::TextField>(tab2(row(), "grenadeDelayText"));
  }
  // A touch on the fuse field, then the text as the soft keyboard gives it: it replaces the delay shown.
  void typeFuse(const std::string& text) {
    if (!ctl().menuOpen()) h.tap("gear_Settings");
    h.tap(row().settingsMenu + ".settings_tab_02");
    h.tap(tab2(row(), "grenadeDelayText"));
    EXPECT_EQ(h.stage().focus(), field());
    field()->typeText(text);
  }
  // Spoon held, pin pulled, spoon let go, as fingers do it.
  void arm(GrenadeAll& g) {
    auto spoon = *h.input().centreOf(g.name + ".grenade_Spoon");
    h.touchDown(1, spoon.x, spoon.y);
    h.advance(600);
    h.tap(g.name + ".grenade_Pin", 2);
    h.advance(300);
    h.touchUp(1, spoon.x, spoon.y);
  }
};

TEST_F(GrenadeScreenTest, EmptyStoreShowsFiveSecondsAndTheOverlayAtItsOwnPlace) {
  auto g = open();
  EXPECT_EQ(field()->text(), "5");
  EXPECT_EQ(doc->fuse, 5);
  EXPECT_DOUBLE_EQ(g->x, 515);
  EXPECT_DOUBLE_EQ(g->y, 314);
  EXPECT_NEAR(ctl().gunWidth(), 4107.4, 1e-6);
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsGrenade")->x, 55);
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsGrenade")->y, 300);
  EXPECT_FALSE(h.find(row().settingsMenu + ".settings_tab_Options_01.settings_btn_Lefty")->visible);
  EXPECT_FALSE(h.find(row().settingsMenu + ".settings_tab_Options_01.settings_txt_Lefty_Flip")->visible);
  arm(*g);
  EXPECT_EQ(g->fl_SecondsToCountDown, 5);
}

// Left-hand mode stored by another screen: no mirror, the buttons where they
// are placed, and Save leaves the key alone.
TEST_F(GrenadeScreenTest, NoHandIsReadOrWritten) {
  auto g = open([](auto& s) { s.setInt("leftyFlipData", 1); });
  EXPECT_DOUBLE_EQ(g->x, 515);
  EXPECT_GT(g->scaleX, 0);
  EXPECT_DOUBLE_EQ(h.find("gear_Settings")->x, 947.5);
  auto keys = savedKeys(row());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "leftyFlipData"), keys.end());
  EXPECT_EQ(store().getInt("leftyFlipData"), 1);
  std::vector<std::string> expected = {"showHintsData", "dimGearData", "rotate180Data", "delayTimeGrenadeData",
                                       "enableCameraFlashGrenadeData"};
  for (const char* f : {"tightZoomX", "tightZoomFlippedX", "tightZoomY", "tightWidth", "tightHeight",
                        "warningSymbolX", "warningSymbolY"})
    expected.push_back(std::string(f) + "GrenadeData");
  EXPECT_EQ(keys, expected);
}

TEST_F(GrenadeScreenTest, SavedFuseTextCountsAsItsWholeSeconds) {
  struct Case {
    const char* typed;
    const char* fieldAfterSave;  // as typed until the next re-apply
    int stored, counts;
  };
  const Case cases[] = {
      {"12", "12", 12, 12},
      {"007", "007", 7, 7},  // three digits fit
      {"", "", 0, 5},        // an empty field burns the default
      {"0", "0", 0, 5},
      {"999", "999", 999, 999},
      {"4321", "432", 432, 432},  // the field takes three digits at most
      {"1a2", "12", 12, 12},      // digits only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto g = open();
    typeFuse(c.typed);
    h.tap(row().settingsMenu + ".settings_btn_Save");
    EXPECT_EQ(field()->text(), c.fieldAfterSave);
    EXPECT_EQ(store().getInt("delayTimeGrenadeData"), c.stored);
    EXPECT_EQ(doc->fuse, c.counts);
    arm(*g);
    EXPECT_EQ(g->fl_SecondsToCountDown, c.counts);
  }
}

// Each visit to the field starts a new entry: after Save, after the menu shut
// by its gear, after the keyboard put away, the next touch takes the delay shown whole.
TEST_F(GrenadeScreenTest, EveryVisitToTheFuseFieldStartsANewEntry) {
  struct Case {
    const char* how;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"saved", [this] { h.tap(row().settingsMenu + ".settings_btn_Save"); }},
      {"menu shut", [this] { h.tap("gear_Settings"); }},
      {"keyboard put away", [this] { h.services().device.softKeyboardClosed(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto g = open();
    EXPECT_EQ(field()->text(), "5");
    typeFuse("7");
    h.tap(row().settingsMenu + ".settings_btn_Save");
    EXPECT_EQ(store().getInt("delayTimeGrenadeData"), 7);
    h.tap("gear_Settings");
    EXPECT_EQ(field()->text(), "7");
    typeFuse("3");
    EXPECT_EQ(field()->text(), "3");
    c.leave();
    h.advance(300);
    typeFuse("12");
    EXPECT_EQ(field()->text(), "12");
    h.tap(row().settingsMenu + ".settings_btn_Save");
    EXPECT_EQ(store().getInt("delayTimeGrenadeData"), 12);
    arm(*g);
    EXPECT_EQ(g->fl_SecondsToCountDown, 12);
  }
}

TEST_F(GrenadeScreenTest, AStoredFuseThatIsNoWholeSecondsReadsAsFive) {
  struct Case {
    const char* what;
    std::function<void(platform::SettingsStore&)> put;
    const char* shown;
  };
  const Case cases[] = {
      {"12", [](auto& s) { s.setInt("delayTimeGrenadeData", 12); }, "12"},
      {"0", [](auto& s) { s.setInt("delayTimeGrenadeData", 0); }, "5"},
      {"-3", [](auto& s) { s.setInt("delayTimeGrenadeData", -3); }, "5"},
      {"5000", [](auto& s) { s.setInt("delayTimeGrenadeData", 5000); }, "5"},
      {"2.5", [](auto& s) { s.setNumber("delayTimeGrenadeData", 2.5); }, "5"},
      {"a text", [](auto& s) { s.setText("delayTimeGrenadeData", "7"); }, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.put);
    EXPECT_EQ(field()->text(), c.shown);
    EXPECT_EQ(std::to_string(doc->fuse), c.shown);
  }
}

TEST_F(GrenadeScreenTest, ATypedDelayNotSavedGivesWayAtTheNextReApply) {
  auto g = open();
  typeFuse("33");
  h.tap(tab2(row(), "settings_btn_Flash"));
  EXPECT_EQ(field()->text(), "5");
  // "007" saved shows as typed until a re-apply writes it as a number.
  typeFuse("007");
  h.tap(row().settingsMenu + ".settings_btn_Save");
  EXPECT_EQ(field()->text(), "007");
  h.tap("gear_Settings");
  h.tap("gear_Settings");
  EXPECT_EQ(field()->text(), "7");
  (void)g;
}

TEST_F(GrenadeScreenTest, TheGearTakesABurningFuseBackTheMenuKeyLetsItGoOff) {
  auto g = open();
  arm(*g);
  ASSERT_TRUE(g->timerIsActive);
  h.advance(1200);
  h.tap("gear_Settings");
  EXPECT_FALSE(g->timerIsActive);
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 5), 1);
  EXPECT_EQ(icon(row(), 6), 1);
  h.tap("gear_Settings");
  h.advance(600);

  h.clearRecords();
  arm(*g);
  const double armedAt = h.nowMs();
  h.advance(1200);
  h.key(platform::Key::Menu);
  EXPECT_TRUE(g->timerIsActive);
  h.key(platform::Key::Menu);  // closing leaves the count alone
  EXPECT_EQ(g->fl_SecondsToCountDown, 4);
  h.advanceTo(armedAt + 5100);
  EXPECT_GE(played("grenade_ExplosionSound"), 1);
}

TEST_F(GrenadeScreenTest, IconsFollowTheSpoonAndThePin) {
  auto g = open();
  auto spoon = *h.input().centreOf(g->name + ".grenade_Spoon");
  h.touchDown(1, spoon.x, spoon.y);
  h.advance(600);
  EXPECT_EQ(icon(row(), 5), 2);
  EXPECT_EQ(icon(row(), 6), 1);
  h.tap(g->name + ".grenade_Pin", 2);
  h.advance(300);
  EXPECT_EQ(icon(row(), 6), 2);
  h.touchUp(1, spoon.x, spoon.y);
  h.advance(100);
  EXPECT_EQ(icon(row(), 5), 2);
  EXPECT_EQ(icon(row(), 6), 2);
}

// Read literally, the exit leaves the countdown running on a grenade no one sees.
TEST_F(GrenadeScreenTest, LeavingEndsARunningCountdown) {
  auto g = open();
  arm(*g);
  h.advance(1100);
  // The gear would put the grenade back at rest: the MENU key's menu leaves it burning.
  h.key(platform::Key::Menu);
  ASSERT_TRUE(g->timerIsActive);
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  h.clearRecords();
  const int acquiresBefore = doc->acquires;
  h.advance(8000);
  EXPECT_TRUE(h.soundsPlayed().empty());
  EXPECT_EQ(doc->acquires, acquiresBefore);
}

}  // namespace
}  // namespace tarvels::screens::testing
