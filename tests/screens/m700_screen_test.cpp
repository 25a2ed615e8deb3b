// The M700 screen on its real rifle: the opening layout and buttons, the bolt
// opened at the start, the steady-shot game's button and stored state, the
// chambered icon, and the chamber round kept through the capacity cut.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/rifles/m700_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::M700All;

struct M700ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(M700All::kClassName); }
  std::shared_ptr<M700All> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    game = std::make_shared<FakeSteadyShotGame>(h.runtime(), row().companion().slot);
    return RealScreenTest::open<M700All>(row(), std::move(prepare), game);
  }
  // The bolt home on a live round, as the handle leaves it turned down.
  static void chamberLive(M700All& m) {
    m.mc_ChargingHandle->gotoAndStop("boltHandleDown");
    m.mc_ChargingHandle->x = m.chargingHandleClosed;
    m.mc_ChamberRound->gotoAndStop(weapons::kLiveRound);
    m.mc_ChamberRound->visible = true;
    m.mc_ChamberRound->alpha = 1;
    m.mc_ChamberRound->y = m.chamberBulletY;
  }
  double x(const std::string& n) { return h.find(n)->x; }

  std::shared_ptr<FakeSteadyShotGame> game;
};

TEST_F(M700ScreenTest, EmptyStoreOpensTightWithTheGameShownAndItsStateStored) {
  auto m = open();
  at(300);
  EXPECT_DOUBLE_EQ(m->x, 542);
  EXPECT_DOUBLE_EQ(m->y, 340);
  EXPECT_NEAR(ctl().gunWidth(), 4560.3, 1e-6);
  EXPECT_DOUBLE_EQ(x("warningSymbolsM700"), 406);
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsM700")->y, 540);
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "hybGame"}) EXPECT_DOUBLE_EQ(x(b), 967.5) << b;
  EXPECT_TRUE(game->visible);
  EXPECT_DOUBLE_EQ(game->x, 819.5);
  EXPECT_EQ(game->activeFlag(), 2);
  EXPECT_FALSE(game->armed);
  // Written and flushed by the entry itself.
  EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 2);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // The rifle never jams: no jam row, and the accelerometer is on.
  EXPECT_FALSE(ctl().row().hasOption(Option::SimulateJams));
  EXPECT_TRUE(m->useAccelerometer);
  EXPECT_EQ(m->magazineCapacity, 5);
}

TEST_F(M700ScreenTest, LeftHandMovesTheButtonsAndTheGameButNeverMirrorsTheGame) {
  auto m = open([](auto& s) { s.setInt("leftyFlipData", 1); });
  at(300);
  EXPECT_DOUBLE_EQ(m->x, 1024 - 542);
  EXPECT_LT(m->scaleX, 0);
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "hybGame"}) EXPECT_DOUBLE_EQ(x(b), 56.5) << b;
  EXPECT_DOUBLE_EQ(game->x, 204.5);
  EXPECT_FALSE(game->lefty);
  EXPECT_GT(game->scaleX, 0);
}

// Every visit starts with the magazine out, the rifle empty and the bolt open.
TEST_F(M700ScreenTest, TheStartUnloadsThenOpensTheBoltAndParksTheRound) {
  auto m = open([](auto& s) { s.setInt("autoReloadM700Data", 1); });
  at(190);
  EXPECT_TRUE(m->magazineInGun);
  at(210);
  EXPECT_FALSE(m->autoReload);
  EXPECT_DOUBLE_EQ(m->bulletCount, 0);
  at(490);
  EXPECT_DOUBLE_EQ(m->mc_ChargingHandle->x, m->chargingHandleClosed);
  at(690);
  EXPECT_EQ(played("m700_Bolt_Pull_Back"), 0);
  at(710);
  EXPECT_EQ(played("m700_Bolt_Pull_Back"), 1);
  at(920);
  EXPECT_DOUBLE_EQ(m->mc_ChargingHandle->x, m->chargingHandleOpen);
  EXPECT_DOUBLE_EQ(m->mc_Bolt->x, m->boltOpenX);
  EXPECT_EQ(m->mc_ChargingHandle->currentLabel(), "boltHandleUp");
  EXPECT_EQ(m->mc_Bolt->currentLabel(), "boltHandleUp");
  // A round the clip does not count (not wholly shown), out of its place: the restore parks it.
  m->mc_ChamberRound->y = m->stagingBulletY - 40;
  at(1190);
  const std::string frameBefore = m->mc_ChamberRound->currentLabel();
  at(1220);
  // The stored settings apply in full; the round waits below the chamber with its frame unchanged.
  EXPECT_TRUE(m->autoReload);
  EXPECT_DOUBLE_EQ(m->mc_ChamberRound->y, m->stagingBulletY);
  EXPECT_EQ(m->mc_ChamberRound->currentLabel(), frameBefore);
  EXPECT_TRUE(m->roundHasEjected);
}

TEST_F(M700ScreenTest, LeavingWithinTheFirstSecondRunsNoneOfTheStart) {
  auto m = open();
  at(100);
  std::vector<std::string> order;
  game->note = [&](const std::string& s) { order.push_back(s); };
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_EQ(game->cleanups, 1);
  EXPECT_FALSE(doc->slot("steadyShot_All"));
  EXPECT_FALSE(doc->slot("stage_M700"));
  h.clearRecords();
  at(1500);
  EXPECT_TRUE(h.soundsPlayed().empty());
  EXPECT_TRUE(m->magazineInGun);
  EXPECT_DOUBLE_EQ(m->mc_ChargingHandle->x, m->chargingHandleClosed);
  // The clip goes whole: no line for each of its children.
  EXPECT_FALSE(h.logged("removing all"));
}

TEST_F(M700ScreenTest, TheGameButtonStoresEachPressAndArmsOnlyOverALiveRound) {
  struct Case {
    const char* label;  // what the chamber round shows when the game is shown
    bool armed;
  };
  for (const Case& c : {Case{weapons::kLiveRound, true}, Case{weapons::kSpentRound, false}}) {
    SCOPED_TRACE(c.label);
    auto m = open();
    at(1300);
    h.tap("hybGame");
    EXPECT_FALSE(game->visible);
    EXPECT_EQ(game->activeFlag(), 1);
    EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 1);
    EXPECT_FALSE(store().hasUnflushedChanges());
    // Waiting hidden below the chamber still counts: the label alone decides.
    m->mc_ChamberRound->gotoAndStop(c.label);
    m->mc_ChamberRound->visible = false;
    h.tap("hybGame");
    EXPECT_TRUE(game->visible);
    EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 2);
    EXPECT_EQ(game->armed, c.armed);
  }
}

TEST_F(M700ScreenTest, AHiddenGameStaysHiddenThroughCancelAndTheNextVisit) {
  open();
  at(1300);
  h.tap("gear_Settings");
  h.tap("hybGame");  // works with the menu open
  h.tap(row().settingsMenu + ".settings_btn_Cancel");
  EXPECT_FALSE(game->visible);
  open([](auto& s) { s.setInt("steadyShotGameActiveData", 1); });
  EXPECT_FALSE(game->visible);
  EXPECT_FALSE(game->armed);
  EXPECT_EQ(game->activeFlag(), 1);
  h.tap("hybGame");
  EXPECT_TRUE(game->visible);
  EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 2);
}

TEST_F(M700ScreenTest, ChamberedIconNeedsTheHandleTurnedDownWithinTwentyOfClosed) {
  auto m = open();
  at(1300);
  struct Case {
    const char* what;
    std::function<void(M700All&)> pose;
    int icon03;
  };
  const Case cases[] = {
      {"locked on a live round", [](M700All&) {}, 2},
      {"20 short of closed", [](M700All& r) { r.mc_ChargingHandle->x = r.chargingHandleClosed - 20; }, 2},
      {"21 short of closed", [](M700All& r) { r.mc_ChargingHandle->x = r.chargingHandleClosed - 21; }, 1},
      {"handle turning up", [](M700All& r) { r.mc_ChargingHandle->gotoAndStop("boltHandleTransition"); }, 1},
      {"a fired case", [](M700All& r) { r.mc_ChamberRound->gotoAndStop(weapons::kSpentRound); }, 1},
      {"the round half shown", [](M700All& r) { r.mc_ChamberRound->alpha = 0.5; }, 1},
      {"the round at its staging place", [](M700All& r) { r.mc_ChamberRound->y = r.stagingBulletY; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    chamberLive(*m);
    c.pose(*m);
    h.advanceFrames(1);
    EXPECT_EQ(icon(row(), 3), c.icon03);
  }
  // Safety and rounds: no count test in the chambered icon.
  m->bulletCount = 0;
  chamberLive(*m);
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 1), 1);
  EXPECT_EQ(icon(row(), 2), 1);
  EXPECT_EQ(icon(row(), 3), 2);
}

// Five in the magazine and one in the chamber, live or a fired case still to
// be thrown out: the cut to the capacity keeps the sixth the clip counts.
TEST_F(M700ScreenTest, TheCapacityCutKeepsTheRoundTheClipCountsInItsChamber) {
  struct Case {
    const char* what;
    const char* label;
    double alpha;
    bool atChamber;
    double after;
  };
  for (const Case& c : {Case{"a live round", weapons::kLiveRound, 1, true, 6},
                        Case{"a fired case", weapons::kSpentRound, 1, true, 6},
                        Case{"a round still hidden", weapons::kLiveRound, 0, true, 5},
                        Case{"nothing in the chamber", weapons::kLiveRound, 1, false, 5}}) {
    SCOPED_TRACE(c.what);
    auto m = open([](auto& s) { s.setInt("unlimitedAmmoM700Data", 1); });
    at(1300);
    m->magazineInGun = true;
    m->magazineIsAnimating = false;
    m->bulletCount = 6;
    m->mc_ChamberRound->gotoAndStop(c.label);
    m->mc_ChamberRound->alpha = c.alpha;
    m->mc_ChamberRound->y = c.atChamber ? m->chamberBulletY : m->stagingBulletY;
    pressOption(row(), "settings_btn_UnlimitedAmmo");  // on -> off: the cut
    EXPECT_EQ(m->magazineCapacity, 5);
    EXPECT_DOUBLE_EQ(m->bulletCount, c.after);
    h.tap(row().settingsMenu + ".settings_btn_Cancel");
    EXPECT_DOUBLE_EQ(m->bulletCount, 100000);
  }
}

TEST_F(M700ScreenTest, SaveWritesTheRowsKeysInOrderWithOneFlush) {
  open();
  at(1300);
  int flushes = 0;
  auto keys = savedKeys(row(), &flushes);
  std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
  for (const char* f : {"unlimitedAmmo", "enableCameraFlash", "autoReload", "smokeEffects", "useAccelerometer",
                        "tightZoomX", "tightZoomFlippedX", "tightZoomY", "tightWidth", "tightHeight", "warningSymbolX",
                        "warningSymbolY"})
    expected.push_back(std::string(f) + "M700Data");
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(flushes, 1);
}

}  // namespace
}  // namespace tarvels::screens::testing
