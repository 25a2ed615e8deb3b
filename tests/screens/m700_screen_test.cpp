// The M700 screen on its real rifle: the opening layout and buttons, the bolt
// opened at the start, the steady-shot game's button and stored state, the
// chambered icon, and the chamber round kept through the capacity cut.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "games/target_all.hpp"
#include "weapons/rifles/m700_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::M700All;

struct M700ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(M700All::kClassName); }
  std::shared_ptr<M700All> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    auto m = RealScreenTest::open<M700All>(row(), std::move(prepare));
    game = companionIn<games::targetAll>(row().companion().slot);
    EXPECT_TRUE(game);
    return m;
  }
  // The game reads the device at its armed rate.
  bool armed() const { return game->accelUpdateIntervalSteadyShot == games::targetAll::kArmedMs; }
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

  // ---- the rifle worked by fingers at its drawn places, at whatever zoom and hand the screen shows
  static platform::Point centre(const platform::DisplayObject& o) {
    auto b = o.getBounds(nullptr);
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  // A finger down at from, moved to `to` a frame at a time, and lifted there.
  void slide(int id, platform::Point from, platform::Point to, int steps = 10) {
    h.touchDown(id, from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
      h.touchMove(id, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      h.advance(16);
    }
    h.touchUp(id, to.x, to.y);
    h.advance(200);
  }
  // The lever taken where it is drawn and pushed forward onto the semi area.
  void leverToSemi(M700All& m) { slide(1, centre(*m.mc_FireSelector), centre(*m.mc_hitbox_Semi)); }
  // The knob taken where it is drawn and moved by dx, dy stage units.
  void moveKnob(M700All& m, double dx, double dy) {
    auto from = centre(*m.mc_ChargingHandle);
    slide(3, from, {from.x + dx, from.y + dy}, 16);
  }
  // The bolt, as the start leaves it (up and open), pushed home and turned down.
  void closeBolt(M700All& m) {
    double home = m.localToGlobal({m.chargingHandleClosed, 0}).x - m.localToGlobal({m.chargingHandleOpen, 0}).x;
    moveKnob(m, home, 0);
    moveKnob(m, 0, 40);
  }
  // A closed bolt turned up, drawn back, pushed home and turned down again.
  void workBolt(M700All& m) {
    double back = m.localToGlobal({m.chargingHandleOpen, 0}).x - m.localToGlobal({m.chargingHandleClosed, 0}).x;
    moveKnob(m, 0, -40);
    moveKnob(m, back, 0);
    closeBolt(m);
  }
  // A finger on the drawn trigger, one frame into the shot; the flash's stage bounds then.
  platform::Rect flashOneFrameIn(M700All& m) {
    auto c = centre(*m.mc_Trigger);
    h.touchDown(5, c.x, c.y);
    h.advance(16);
    auto flash = m.mc_FireBurst->getBounds(nullptr);
    EXPECT_GT(m.mc_FireBurst->alpha, 0);
    h.touchUp(5, c.x, c.y);
    h.advance(1500);
    return flash;
  }

  std::shared_ptr<games::targetAll> game;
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
  EXPECT_EQ(game->steadyShotGameActive, 2);
  EXPECT_FALSE(armed());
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
  EXPECT_FALSE(game->leftyFlip);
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
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  // The game torn down: its drawn parts gone, its sensor idle.
  EXPECT_EQ(game->numChildren(), 0);
  EXPECT_FALSE(armed());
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
    EXPECT_EQ(game->steadyShotGameActive, 1);
    EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 1);
    EXPECT_FALSE(store().hasUnflushedChanges());
    // Waiting hidden below the chamber still counts: the label alone decides.
    m->mc_ChamberRound->gotoAndStop(c.label);
    m->mc_ChamberRound->visible = false;
    h.tap("hybGame");
    EXPECT_TRUE(game->visible);
    EXPECT_EQ(store().getInt("steadyShotGameActiveData"), 2);
    EXPECT_EQ(armed(), c.armed);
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
  EXPECT_FALSE(armed());
  EXPECT_EQ(game->steadyShotGameActive, 1);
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

// In either hand: a shot's flash shows at the edge of the stage at the opening
// tight zoom and wholly on it at the wide one.
TEST_F(M700ScreenTest, EachShotsFlashShowsOnTheStageAtBothZoomsInEitherHand) {
  const platform::Rect stage = platform::Rect::of(0, 0, 1024, 600);
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    auto m = open([left](auto& s) { s.setInt("leftyFlipData", left ? 1 : 2); });
    at(2000);
    seat(*m);
    leverToSemi(*m);
    closeBolt(*m);
    auto tight = flashOneFrameIn(*m);
    EXPECT_TRUE(stage.intersects(tight)) << "tight: " << tight.x << " to " << tight.right();
    h.tap("zoomOut");
    h.advance(600);
    workBolt(*m);
    auto wide = flashOneFrameIn(*m);
    EXPECT_TRUE(stage.contains({wide.x, wide.y}) && stage.contains({wide.right(), wide.bottom()}))
        << "wide: " << wide.x << ", " << wide.y << " to " << wide.right() << ", " << wide.bottom();
    EXPECT_DOUBLE_EQ(m->bulletCount, 4) << "two rounds fired, one case thrown";
  }
}

// The lever is worked where it is drawn: a finger on it slides it onto "semi"
// without taking the bolt, at both zooms in either hand, and every control is a
// fingertip wide there.
TEST_F(M700ScreenTest, TheSafetyLeverSlidesToSemiWhereItIsDrawnAndEveryControlTakesAFingertip) {
  for (bool left : {false, true})
    for (bool wide : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (left ? "left hand" : "right hand") << (wide ? ", wide" : ", tight"));
      auto m = open([left](auto& s) { s.setInt("leftyFlipData", left ? 1 : 2); });
      at(2000);
      if (wide) {
        h.tap("zoomOut");
        h.advance(600);
      }
      for (auto* area : {m->mc_hitbox_Charging_Handle.get(), m->mc_hitbox_Reload.get(), m->mc_hitbox_Safe.get(),
                         m->mc_hitbox_Semi.get(), m->mc_hitbox_Trigger.get()}) {
        auto b = area->getBounds(nullptr);
        EXPECT_GE(std::min(b.w, b.h), 40) << area->name;
        EXPECT_TRUE(b.x >= 0 && b.right() <= 1024 && b.y >= 0 && b.bottom() <= 600) << area->name;
      }
      auto lever = centre(*m->mc_FireSelector);
      EXPECT_EQ(h.stage().touchTarget(lever.x, lever.y), m->mc_hitbox_Safe) << "the lever on safe lies on its area";
      h.clearRecords();
      leverToSemi(*m);
      EXPECT_EQ(m->firingMode, "semi");
      EXPECT_EQ(played("ak_ChargingHandleGrab"), 0) << "the bolt was taken";
      auto knob = centre(*m->mc_FireSelector);
      EXPECT_EQ(h.stage().touchTarget(knob.x, knob.y), m->mc_hitbox_Semi) << "the lever on semi lies on its area";
      slide(1, knob, centre(*m->mc_hitbox_Safe));
      EXPECT_EQ(m->firingMode, "safe");
    }
}

// In either hand, at the opening zoom, the magazine swiped out by its release
// lies clear of the status row, where a finger can swipe it back.
TEST_F(M700ScreenTest, TheDroppedMagazineLiesClearOfTheStatusRow) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    auto m = open([left](auto& s) { s.setInt("leftyFlipData", left ? 1 : 2); });
    at(2000);
    seat(*m);
    auto release = centre(*m->mc_MagRelease);
    slide(2, release, {release.x + (left ? -60 : 60), release.y}, 8);
    h.advance(1500);
    ASSERT_FALSE(m->magazineInGun);
    auto mag = m->mc_Magazine_All->getBounds(nullptr);
    auto row = h.find("warningSymbolsM700")->getBounds(nullptr);
    EXPECT_FALSE(mag.intersects(row)) << "magazine " << mag.x << " to " << mag.right() << ", row " << row.x << " to "
                                      << row.right();
    EXPECT_LE(mag.bottom(), 600);
    auto c = centre(*m->mc_Magazine_All);
    slide(2, c, {c.x, c.y - 60}, 6);
    h.advance(800);
    EXPECT_TRUE(m->magazineInGun);
  }
}

}  // namespace
}  // namespace tarvels::screens::testing
