// The crossbow screen on its real clip: the wide opening, the two tab-2
// options, Save's order and its automatic draw, the icons from the bow's
// state, and the balloon game's switch worked on the real game, noting its calls.
#include "games/crossbow_game_art_all.hpp"
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/crossbow_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::CrossbowAll;
using Calls = std::vector<std::string>;

// The real balloon game, noting in their order the calls made on it once it
// is set up (what its own set-up and teardown call are its own).
struct RecordingCrossbowGame : games::crossbow_Game_Art_All {
  using crossbow_Game_Art_All::crossbow_Game_Art_All;
  Calls calls;

  void startGame() override { note("startGame", [&] { crossbow_Game_Art_All::startGame(); }); }
  void stopGame() override { note("stopGame", [&] { crossbow_Game_Art_All::stopGame(); }); }
  void clearGame() override { note("clearGame", [&] { crossbow_Game_Art_All::clearGame(); }); }
  void switchToBowTopView() override {
    note("switchToBowTopView", [&] { crossbow_Game_Art_All::switchToBowTopView(); });
  }
  void updateArrowDepartureParameters() override {
    note("updateArrowDepartureParameters", [&] { crossbow_Game_Art_All::updateArrowDepartureParameters(); });
  }

 protected:
  void onSetUp() override {
    crossbow_Game_Art_All::onSetUp();
    recording_ = true;
  }
  void onTeardown() override {
    ++depth_;
    crossbow_Game_Art_All::onTeardown();
    --depth_;
  }
  void setGameActive(bool v) override {
    note(v ? "gameActive=true" : "gameActive=false", [&] { crossbow_Game_Art_All::setGameActive(v); });
  }
  void setControlsShown(bool v) override {
    note(v ? "controls shown" : "controls hidden", [&] { crossbow_Game_Art_All::setControlsShown(v); });
  }

 private:
  // Only the outermost call is the screen's: what the game calls inside it is its own.
  template <class F>
  void note(const char* what, F base) {
    const bool outer = recording_ && depth_ == 0;
    if (outer) calls.push_back(what);
    ++depth_;
    base();
    --depth_;
  }
  bool recording_ = false;
  int depth_ = 0;
};

struct CrossbowScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(CrossbowAll::kClassName); }
  std::shared_ptr<CrossbowAll> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    game.reset();
    auto c = RealScreenTest::open<CrossbowAll>(row(), std::move(prepare), [this](const std::string& cls) {
      if (cls != games::crossbow_Game_Art_All::kClassName) return std::shared_ptr<Companion>();
      game = std::make_shared<RecordingCrossbowGame>(h.runtime());
      return std::shared_ptr<Companion>(game);
    });
    EXPECT_EQ(companionIn<RecordingCrossbowGame>(row().companion().slot), game);
    return c;
  }
  double x(const std::string& n) { return h.find(n)->x; }
  double alpha(const std::string& n) { return h.find(n)->alpha; }
  void expectButtons(double xAt, double a) {
    for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"}) {
      EXPECT_DOUBLE_EQ(x(b), xAt) << b;
      EXPECT_DOUBLE_EQ(alpha(b), a) << b;
    }
  }
  static void autoReloadOn(platform::SettingsStore& s) { s.setInt("autoReloadCrossbowData", 1); }
  long draws() { return played("crossbow_Draw_Full_Auto"); }

  std::shared_ptr<RecordingCrossbowGame> game;
};

TEST_F(CrossbowScreenTest, AnEmptyStoreOpensWideWithTheSafetySimulatedAndTheGameStopped) {
  auto c = open();
  at(300);
  EXPECT_FALSE(ctl().zoomedOnGun());
  EXPECT_DOUBLE_EQ(c->x, 352);
  EXPECT_DOUBLE_EQ(c->y, 292);
  EXPECT_NEAR(ctl().gunWidth(), 2125, 1e-6);
  EXPECT_NEAR(ctl().gunHeight(), 900.9, 0.5);
  EXPECT_DOUBLE_EQ(x("warningSymbolsCrossbow"), 512);
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsCrossbow")->y, 540);
  expectButtons(962, 1);
  EXPECT_EQ(game->crossbowGameActive(), 1);
  EXPECT_TRUE(game->calls.empty());
  EXPECT_TRUE(game->showHints);
  EXPECT_TRUE(c->simulateSafety);
  EXPECT_FALSE(c->autoReload);
  // Never stored: the entry writes nothing of the game.
  EXPECT_FALSE(store().has(row().companion().storeKey));
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_02");
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_SimulateSafety")), 2);
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_AutoReload")), 1);
  // The tight set, when zoomed in.
  h.tap(row().settingsMenu + ".settings_btn_Cancel");
  h.tap("zoomIn");
  h.advance(300);
  EXPECT_DOUBLE_EQ(c->x, 178);
  EXPECT_DOUBLE_EQ(c->y, 294);
  EXPECT_NEAR(ctl().gunWidth(), 3072.05, 1e-6);
}

TEST_F(CrossbowScreenTest, AStoredStoreIsAppliedOverTheClipsDefaults) {
  auto c = open([](auto& s) {
    s.setInt("simulateSafetyCrossbowData", 2);
    autoReloadOn(s);
    s.setInt("leftyFlipData", 1);
    s.setInt("showHintsData", 2);
    s.setNumber("warningSymbolXCrossbowData", 300);
    s.setNumber("warningSymbolYCrossbowData", 500);
  });
  at(300);
  EXPECT_FALSE(c->simulateSafety);
  EXPECT_TRUE(c->autoReload);
  EXPECT_DOUBLE_EQ(c->x, 1024 - 352);
  EXPECT_LT(c->scaleX, 0);
  expectButtons(62, 1);
  EXPECT_FALSE(game->showHints);
  EXPECT_FALSE(h.find("warningSymbolsCrossbow")->visible);
  EXPECT_DOUBLE_EQ(x("warningSymbolsCrossbow"), 1024 - 300) << "the right hand's place, mirrored";
  // The game has no place per hand: it stays at its entry's.
  EXPECT_DOUBLE_EQ(game->x, *row().companions.front().x);
  EXPECT_FALSE(game->leftyFlip);
  // The clip's own set-up draws the bow a second in.
  at(1100);
  EXPECT_EQ(draws(), 1);
}

TEST_F(CrossbowScreenTest, SaveWritesTheRowsKeysInOrderWithOneFlush) {
  open();
  at(300);
  expectSaveWrites(row(), {"simulateSafety", "autoReload", "wideZoomX", "wideZoomFlippedX", "wideZoomY", "wideWidth",
                           "wideHeight", "warningSymbolX", "warningSymbolY"});
}

// Save with auto reload on draws a bow waiting at rest in its top view, and
// only such a bow: read literally it would draw again over a drawn bow and
// throw a locked arrow off the track.
TEST_F(CrossbowScreenTest, SaveWithAutoReloadDrawsOnlyABowAtRest) {
  auto c = open();
  at(1500);
  ASSERT_FALSE(c->isCocked);
  pressOption(row(), "settings_btn_AutoReload");
  EXPECT_TRUE(c->autoReload);
  h.tap(row().settingsMenu + ".settings_btn_Save");
  EXPECT_EQ(draws(), 1);
  // Halfway through the draw, then drawn, then with the arrow locked: no second draw.
  h.advance(100);
  save(row());
  EXPECT_EQ(draws(), 1);
  h.advance(3000);
  ASSERT_TRUE(c->isCocked);
  save(row());
  h.advance(3000);
  EXPECT_EQ(draws(), 1);
  // Side on, the top view is hidden: no call either.
  ASSERT_TRUE(c->sideView);
  save(row());
  EXPECT_EQ(draws(), 1);
  // Switched off, a Save draws nothing.
  auto rest = open();
  at(1500);
  save(row());
  EXPECT_EQ(draws(), 0);
  EXPECT_FALSE(rest->isCocked);
}

TEST_F(CrossbowScreenTest, TheIconsFollowTheBow) {
  auto c = open();
  at(300);
  auto& arrow = *c->mc_Top_View->mc_Arrow;
  struct Step {
    const char* what;
    std::function<void()> set;
    std::array<int, 4> frames;
  };
  const Step steps[] = {
      {"at rest", [] {}, {2, 1, 1, 1}},
      {"safety on", [&] { c->safetyOn = true; }, {1, 1, 1, 1}},
      // Arrow and lock count only once the bow is drawn.
      {"arrow in the track, bow not drawn",
       [&] {
         arrow.y = c->arrowTopLoadedY;
         arrow.alpha = 1;
         c->isChambered = true;
       },
       {1, 1, 1, 1}},
      {"drawn", [&] { c->isCocked = true; }, {1, 2, 2, 2}},
      // Ready icons stay ready while the bow stays drawn.
      {"arrow lifted and unlocked, still drawn",
       [&] {
         arrow.alpha = 0.5;
         c->isChambered = false;
       },
       {1, 2, 2, 2}},
      {"shot", [&] { c->isCocked = false; }, {1, 1, 1, 1}},
      {"safety off", [&] { c->safetyOn = false; }, {2, 1, 1, 1}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.set();
    h.advanceFrames(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icon(row(), i + 1), s.frames[static_cast<std::size_t>(i)]) << i + 1;
  }
  EXPECT_EQ(countText(row()), "");
}

TEST_F(CrossbowScreenTest, TheGameButtonStartsAndStopsTheGameInItsOrder) {
  auto c = open();
  at(300);
  h.tap("qdGame");
  EXPECT_EQ(game->crossbowGameActive(), 2);
  EXPECT_EQ(game->calls, (Calls{"gameActive=true", "startGame", "controls shown", "updateArrowDepartureParameters"}));
  EXPECT_TRUE(c->gameActive);
  expectButtons(62, 0.2);
  // The bow was not drawn: it stays where it is.
  EXPECT_FALSE(c->sideView);
  EXPECT_DOUBLE_EQ(c->alpha, 1);

  // The dim button does nothing while the game runs.
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_01");
  h.tap(row().settingsMenu + ".settings_tab_Options_01.settings_btn_Dim");
  EXPECT_EQ(ctl().settings().dimGear, 2);
  h.tap(row().settingsMenu + ".settings_btn_Cancel");
  // A zoom's settling pass undims the buttons but leaves them in the left column.
  h.tap("zoomIn");
  h.advance(300);
  expectButtons(62, 1);

  game->calls.clear();
  game->visible = true;  // the bow went into the game's scene
  h.tap("qdGame");
  EXPECT_EQ(game->crossbowGameActive(), 1);
  EXPECT_EQ(game->calls, (Calls{"gameActive=false", "stopGame", "clearGame", "switchToBowTopView", "controls hidden",
                                "updateArrowDepartureParameters"}));
  EXPECT_FALSE(c->gameActive);
  expectButtons(962, 1);
  // Stopped, the dim button works again.
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_01");
  h.tap(row().settingsMenu + ".settings_tab_Options_01.settings_btn_Dim");
  EXPECT_EQ(ctl().settings().dimGear, 1);
}

TEST_F(CrossbowScreenTest, StoppedLeftHandedOrDimmedTheButtonsKeepTheGamesPlace) {
  open([](auto& s) {
    s.setInt("leftyFlipData", 1);
    s.setInt("dimGearData", 1);
  });
  at(300);
  expectButtons(62, 0.2);
  h.tap("qdGame");
  h.tap("qdGame");
  expectButtons(62, 0.2);
  // Hidden, the game is not asked to hand the bow back.
  EXPECT_EQ(std::count(game->calls.begin(), game->calls.end(), "switchToBowTopView"), 0);
}

// A drawn, loaded bow side on and off safe goes straight into the game.
TEST_F(CrossbowScreenTest, StartingTheGameOverALoadedBowHandsItOver) {
  auto c = open([](auto& s) {
    autoReloadOn(s);
    s.setInt("simulateSafetyCrossbowData", 2);
  });
  // The set-up's automatic draw and load, then the turn side on.
  h.advance(8000);
  ASSERT_TRUE(c->isCocked);
  ASSERT_TRUE(c->sideView);
  ASSERT_FALSE(c->safetyOn);
  h.tap("qdGame");
  EXPECT_TRUE(game->visible);
  h.advance(1100);
  EXPECT_DOUBLE_EQ(c->alpha, 0);
  EXPECT_DOUBLE_EQ(game->alpha, 1);
}

TEST_F(CrossbowScreenTest, LeavingWhileTheGameRunsEndsItAndTheNextEntryStartsStopped) {
  auto c = open();
  at(300);
  h.tap("qdGame");
  game->calls.clear();
  // BACK with the menu shut does nothing.
  h.stage().keyDown(platform::Key::Back);
  h.stage().keyUp(platform::Key::Back);
  EXPECT_EQ(doc->leaves, 0);
  EXPECT_EQ(game->crossbowGameActive(), 2);
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_EQ(game->calls, (Calls{"clearGame", "gameActive=false"}));
  EXPECT_EQ(game->numChildren(), 0) << "torn down";
  EXPECT_EQ(c->numChildren(), 0);
  open();
  at(300);
  EXPECT_EQ(game->crossbowGameActive(), 1);
  expectButtons(962, 1);
}

}  // namespace
}  // namespace tarvels::screens::testing
