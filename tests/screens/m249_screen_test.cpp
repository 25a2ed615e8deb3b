// The M249 and short M249 screens on their real guns: the opening layouts,
// the option rows with the flicker and overheat rows, the status row and its
// heat gauge, the start that drops the box and swings the feed cover open,
// the exit, a burst the menu ends and the chambered cartridge the capacity
// cut and the start's restore keep.
#include <cmath>

#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/rifles/m249_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::M249All;

struct Screen {
  const char* cls;
  const char* tag;
  bool tight;
  double x, y, width, statusX;
  const char* exitLine;
};
const Screen kFull{M249All::kClassName, "M249", false, 357.75, 267.8, 1959.5, 390, "removing all M249 Full children"};
const Screen kShort{M249All::kShortClassName, "M249Short", true, 195, 263, 3901.8, 304,
                    "removing all M249 Short children"};
const Screen* const kScreens[] = {&kFull, &kShort};

platform::Point centre(const platform::DisplayObject& o) {
  auto b = o.getBounds(nullptr);
  return {b.x + b.w / 2, b.y + b.h / 2};
}

struct M249ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(screen->cls); }
  std::shared_ptr<M249All> open(const Screen& s, std::function<void(platform::SettingsStore&)> prepare = {}) {
    screen = &s;
    gun = RealScreenTest::open<M249All>(row(), std::move(prepare));
    return gun;
  }
  std::string key(const char* family) const { return std::string(family) + screen->tag + "Data"; }
  std::shared_ptr<platform::DisplayObject> gauge(const char* part) {
    return h.find(std::string("warningSymbolsM249.warningSymbol05.") + part);
  }
  bool shownInMenu(const char* part) { return h.find(tab2(row(), part))->visible; }

  // ---- the gun worked by fingers at its drawn places, right-handed, at whatever scale the screen shows it
  double scale() const { return std::abs(gun->scaleX); }
  platform::Point onGun(double x, double y) const { return gun->localToGlobal({x, y}); }
  // A finger down at from, moved by dx, dy stage units a frame at a time and lifted.
  void slideFinger(int id, platform::Point from, double dx, double dy, int steps, double settleMs) {
    h.touchDown(id, from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
      h.touchMove(id, from.x + dx * i / steps, from.y + dy * i / steps);
      h.advance(16);
    }
    h.touchUp(id, from.x + dx, from.y + dy);
    h.advance(settleMs);
  }
  // A finger on the box near its far edge, moved by dy stage units.
  void swipeBox(double dy) {
    auto box = gun->mc_Magazine_All->getBounds(gun.get());
    slideFinger(4, onGun(box.x + box.w / 2, dy < 0 ? box.bottom() - 20 : box.y + 20), 0, dy, 5, 700);
  }
  // The belt taken by its middle and laid into the tray.
  void layBelt() {
    auto& belt = *gun->mc_MagazineRound;
    slideFinger(2, onGun(belt.x, belt.y - 150), 0, (40 - belt.y) * scale(), 8, 800);
  }
  // The open cover taken at its rear and turned down about its hinge until it locks.
  void shutCover(int id = 6) {
    auto hinge = onGun(gun->mc_Receiver_Cover_All->x, gun->mc_Receiver_Cover_All->y);
    auto p = gun->mc_Receiver_Cover_All->localToGlobal({-420, -10});
    h.touchDown(id, p.x, p.y);
    for (double deg : {10.0, 2.0}) {
      double a = deg * 3.14159265358979323846 / 180;
      h.touchMove(id, hinge.x - 200 * std::cos(a), hinge.y - 200 * std::sin(a));
      h.advance(16);
    }
    h.touchUp(id, hinge.x - 200, hinge.y);
    h.advance(100);
  }
  // The handle drawn back by units of the clip and let go.
  void pull(double units = 360) {
    slideFinger(3, onGun(gun->mc_ChargingHandle->x, gun->mc_ChargingHandle->y), -units * scale(), 0, 10, 300);
  }
  void tapOn(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
    h.advance(50);
  }
  // From the start's end: box up, belt in, cover shut, on auto, the bolt caught back.
  void readyToFire() {
    at(2300);
    swipeBox(-80);
    layBelt();
    shutCover();
    // Off safe first: on safe the handle stays forward.
    if (gun->firingMode == "safe") tapOn(*gun->mc_hitbox_Fire_Selector);
    pull();
  }

  const Screen* screen = &kFull;
  std::shared_ptr<M249All> gun;
};

TEST_F(M249ScreenTest, EmptyStoreOpensEachScreenAtItsPresetInEitherHand) {
  for (const Screen* s : kScreens)
    for (bool left : {false, true}) {
      SCOPED_TRACE(::testing::Message() << s->tag << (left ? " left" : " right"));
      auto g = open(*s, [left](auto& st) {
        if (left) st.setInt("leftyFlipData", 1);
      });
      at(1300);
      EXPECT_EQ(ctl().zoomedOnGun(), s->tight);
      EXPECT_DOUBLE_EQ(g->x, left ? 1024 - s->x : s->x);
      EXPECT_DOUBLE_EQ(g->y, s->y);
      EXPECT_NEAR(ctl().gunWidth(), s->width, 1e-6);
      EXPECT_EQ(g->scaleX < 0, left);
      // The status row is mirrored with the gun, about the stage's middle; the short gun's
      // dropped box lies under that place, so its row moves along, clear of the box.
      if (s != &kShort) {
        EXPECT_DOUBLE_EQ(h.find("warningSymbolsM249")->x, left ? 1024 - s->statusX : s->statusX);
      }
      EXPECT_DOUBLE_EQ(h.find("warningSymbolsM249")->y, 540);
      for (const char* b : {"gear_Settings", "zoomIn", "zoomOut"})
        EXPECT_DOUBLE_EQ(h.find(b)->x, left ? 76.5 : 947.5) << b;
      // Jams, overheat and the accelerometer on; the rest off.
      EXPECT_TRUE(g->simulateJams);
      EXPECT_TRUE(g->simulateOverHeating);
      EXPECT_TRUE(g->useAccelerometer);
      EXPECT_FALSE(g->enableCameraFlash);
      EXPECT_FALSE(g->enableFlashPulsate);
      EXPECT_FALSE(g->autoReload);
      EXPECT_FALSE(g->simulateSmokeEffects);
      EXPECT_EQ(g->magazineCapacity, 200);
      EXPECT_EQ(frameOf(tab2(row(), "settings_btn_Overheat")), 2);
    }
}

// The flicker row can be pressed only while the torch is on; the note says the
// reverse; both apply and save whatever shows.
TEST_F(M249ScreenTest, TheFlickerRowFollowsTheTorchAndAppliesHiddenOrNot) {
  for (const Screen* s : kScreens) {
    SCOPED_TRACE(s->tag);
    auto g = open(*s, [s](auto& st) { st.setInt(std::string("enableFlickerFlash") + s->tag + "Data", 1); });
    at(1300);
    EXPECT_TRUE(g->enableFlashPulsate);  // stored on, with the torch off
    EXPECT_FALSE(shownInMenu("settings_btn_Flicker_Flash"));
    EXPECT_FALSE(shownInMenu("settings_txt_Flicker_Flash"));
    EXPECT_TRUE(shownInMenu("settings_txt_Performance"));
    pressOption(row(), "settings_btn_Flash");
    EXPECT_TRUE(shownInMenu("settings_btn_Flicker_Flash"));
    EXPECT_TRUE(shownInMenu("settings_txt_Flicker_Flash"));
    EXPECT_FALSE(shownInMenu("settings_txt_Performance"));
    pressOption(row(), "settings_btn_Flicker_Flash");
    EXPECT_FALSE(g->enableFlashPulsate);
    pressOption(row(), "settings_btn_Flash");
    EXPECT_FALSE(shownInMenu("settings_btn_Flicker_Flash"));
    EXPECT_TRUE(shownInMenu("settings_txt_Performance"));
    save(row());
    EXPECT_EQ(store().getInt(key("enableFlickerFlash")), 2);
    EXPECT_EQ(store().getInt(key("enableCameraFlash")), 2);
  }
  // Without a torch none of the five shows, whatever is stored.
  doc->hasTorch = false;
  auto g = open(kFull, [](auto& st) {
    st.setInt("enableCameraFlashM249Data", 1);
    st.setInt("enableFlickerFlashM249Data", 1);
  });
  at(1300);
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_02");
  for (const char* p : {"settings_btn_Flash", "settings_txt_Flash", "settings_btn_Flicker_Flash",
                        "settings_txt_Flicker_Flash", "settings_txt_Performance"})
    EXPECT_FALSE(shownInMenu(p)) << p;
  EXPECT_TRUE(g->enableFlashPulsate);
  EXPECT_TRUE(g->enableCameraFlash);
}

TEST_F(M249ScreenTest, TheOverheatRowStopsTheHeatingAndFreezesTheGaugeUntilCancel) {
  auto g = open(kFull);
  at(1300);
  g->heatCounter = 10;
  h.advanceFrames(1);
  EXPECT_DOUBLE_EQ(gauge("warningSign09NeedleGray")->rotation(), 50);
  pressOption(row(), "settings_btn_Overheat");
  EXPECT_FALSE(g->simulateOverHeating);
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_Overheat")), 1);
  g->heatCounter = 30;
  h.advanceFrames(1);
  for (const char* needle : {"warningSign09NeedleGray", "warningSign09NeedleYellow"})
    EXPECT_DOUBLE_EQ(gauge(needle)->rotation(), 50) << needle;
  EXPECT_DOUBLE_EQ(gauge("warningSign09GuageYellow")->alpha, 0.2);
  // Cancel brings back the stored value, and the gauge follows the heat again.
  h.tap(row().settingsMenu + ".settings_btn_Cancel");
  EXPECT_TRUE(g->simulateOverHeating);
  h.advanceFrames(1);
  EXPECT_DOUBLE_EQ(gauge("warningSign09NeedleGray")->rotation(), 150);
}

TEST_F(M249ScreenTest, TheGaugeTurnsAndFadesWithTheHeatUnclamped) {
  struct Case {
    double heat, degrees, alpha;
  };
  auto g = open(kShort);
  at(1300);
  for (const Case& c : {Case{0, 0, 0}, Case{10, 50, 0.2}, Case{50, 250, 1}, Case{51, 255, 1.02}, Case{-1, -5, -0.02}}) {
    SCOPED_TRACE(c.heat);
    g->heatCounter = c.heat;
    h.advanceFrames(1);
    // Rotations read back within [-180, 180).
    const double turned = std::remainder(c.degrees, 360);
    for (const char* needle : {"warningSign09NeedleGray", "warningSign09NeedleYellow"})
      EXPECT_NEAR(gauge(needle)->rotation(), turned, 1e-9) << needle;
    for (const char* yellow : {"warningSign09NeedleYellow", "warningSign09GuageYellow"})
      EXPECT_NEAR(gauge(yellow)->alpha, c.alpha, 1e-12) << yellow;
  }
}

TEST_F(M249ScreenTest, IconsShowSafetyRoundsTheBoltHeldBackAndTheJam) {
  auto g = open(kFull);
  at(1300);
  struct Case {
    const char* what;
    std::function<void(M249All&)> pose;
    int icons[4];
    const char* count;
  };
  const Case cases[] = {
      {"as the start leaves it", [](M249All&) {}, {1, 1, 1, 2}, ""},
      {"on auto with a belt",
       [](M249All& m) {
         m.firingMode = "auto";
         m.bulletCount = 200;
       },
       {2, 2, 1, 2},
       "200"},
      {"the bolt 50 short of caught",
       [](M249All& m) { m.mc_Bolt->x = m.boltOpenX + 50; }, {1, 1, 2, 2}, ""},
      {"the bolt 51 short of caught",
       [](M249All& m) { m.mc_Bolt->x = m.boltOpenX + 51; }, {1, 1, 1, 2}, ""},
      {"jammed", [](M249All& m) { m.rifleIsJammed = true; }, {1, 1, 1, 1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g->firingMode = "safe";
    g->bulletCount = 0;
    g->mc_Bolt->x = g->boltClosedX;
    g->rifleIsJammed = false;
    c.pose(*g);
    h.advanceFrames(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icon(row(), i + 1), c.icons[i]) << "icon 0" << i + 1;
    EXPECT_EQ(countText(row()), c.count);
  }
  // Rounds left with unlimited ammunition on: the count is not shown.
  g->bulletCount = 50;
  pressOption(row(), "settings_btn_UnlimitedAmmo");
  h.advanceFrames(1);
  EXPECT_EQ(icon(row(), 2), 2);
  EXPECT_EQ(countText(row()), "");
}

// Every visit starts with the box down, the belt out of the tray, the cover
// open, the bolt forward and no rounds.
TEST_F(M249ScreenTest, TheStartDropsTheBoxSwingsTheCoverOpenAndRestoresAt1200) {
  auto g = open(kFull, [](auto& st) { st.setInt("autoReloadM249Data", 1); });
  const double boxY = g->mc_Magazine_All->y;
  at(190);
  EXPECT_EQ(played("m249_Receiver_Cover_Open"), 0);
  EXPECT_TRUE(g->autoReload);
  at(210);
  EXPECT_FALSE(g->autoReload);
  EXPECT_DOUBLE_EQ(g->bulletCount, 0);
  EXPECT_EQ(played("m249_Receiver_Cover_Open"), 1);
  EXPECT_TRUE(g->magazineInGun);
  EXPECT_FALSE(g->coverOpen);
  at(690);
  EXPECT_TRUE(g->magazineInGun);
  EXPECT_FALSE(g->coverOpen);
  at(720);
  EXPECT_FALSE(g->magazineInGun);
  EXPECT_TRUE(g->coverOpen);
  EXPECT_DOUBLE_EQ(g->mc_Magazine_All->y, boxY + 120);
  const std::string frameBefore = g->mc_ChamberRound->currentLabel();
  g->mc_ChamberRound->y = g->chamberBulletY + 30;  // out of its place, and not a counted round
  at(1190);
  EXPECT_FALSE(g->autoReload);
  at(1220);
  EXPECT_TRUE(g->autoReload);
  EXPECT_DOUBLE_EQ(g->bulletCount, 0);
  EXPECT_TRUE(g->roundHasEjected);
  EXPECT_DOUBLE_EQ(g->mc_ChamberRound->y, g->stagingBulletY);
  EXPECT_EQ(g->mc_ChamberRound->currentLabel(), frameBefore);
  // Auto reload restored late takes no box back up: it stays down with the cover open.
  at(2150);
  EXPECT_LT(g->mc_Receiver_Cover_All->rotation(), 20);
  at(2250);
  EXPECT_DOUBLE_EQ(g->mc_Receiver_Cover_All->rotation(), 20);
  EXPECT_FALSE(g->magazineInGun);
}

TEST_F(M249ScreenTest, LeavingWithinTheFirstSecondRunsNoneOfTheStartAndLogsEachChild) {
  for (const Screen* s : kScreens) {
    SCOPED_TRACE(s->tag);
    auto g = open(*s);
    at(100);
    const auto children = g->numChildren();
    h.tap("gear_Settings");
    h.tap(row().settingsMenu + ".settings_btn_Back");
    EXPECT_EQ(doc->leaves, 1);
    EXPECT_FALSE(doc->slot(row().clipSlot));
    EXPECT_EQ(std::count(h.log().begin(), h.log().end(), s->exitLine), static_cast<long>(children));
    EXPECT_EQ(g->listenerCount(), 0u);
    h.clearRecords();
    at(2500);
    EXPECT_TRUE(h.soundsPlayed().empty());
    EXPECT_TRUE(g->magazineInGun);
    EXPECT_FALSE(g->coverOpen);
    doc->leaves = 0;
  }
}

// MENU with the trigger held takes the parts' touches away, so the finger's
// lift never reaches the gun: opening the menu ends the burst.
TEST_F(M249ScreenTest, MenuWithTheTriggerHeldEndsTheBurst) {
  open(kFull);
  readyToFire();
  ASSERT_GT(gun->bulletCount, 100);
  ASSERT_LE(gun->mc_Bolt->x, gun->boltOpenX + 50);
  auto c = centre(*gun->mc_hitbox_Trigger);
  h.touchDown(5, c.x, c.y);
  h.advance(300);
  ASSERT_GT(played("m249_Fire"), 2);
  h.key(platform::Key::Menu);
  h.clearRecords();
  h.advance(2000);
  EXPECT_EQ(played("m249_Fire"), 0);
  EXPECT_FALSE(gun->repeatCycle);
  h.touchUp(5, c.x, c.y);
}

// A live cartridge at the chamber on top of a full belt: 201 rounds, which
// neither the capacity cut nor the start's restore take one from.
TEST_F(M249ScreenTest, TheCutAndTheRestoreKeepTheCartridgeTheGunCountsInItsChamber) {
  struct Case {
    const char* what;
    const char* label;
    bool atChamber;
    double afterCut;
  };
  const Case cases[] = {{"a live cartridge at the chamber", weapons::kLiveRound, true, 201},
                        {"a fired case at the chamber", weapons::kSpentRound, true, 200},
                        {"a live cartridge in the feed tray", weapons::kLiveRound, false, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = open(kFull, [](auto& st) { st.setInt("unlimitedAmmoM249Data", 1); });
    auto pose = [&] {
      g->mc_ChamberRound->gotoAndStop(c.label);
      g->mc_ChamberRound->y = c.atChamber ? g->chamberBulletY : g->stagingBulletY;
    };
    // The restore: the box is down, so only a counted round keeps its count and its place.
    at(1100);
    pose();
    g->bulletCount = 201;
    at(1220);
    EXPECT_DOUBLE_EQ(g->bulletCount, c.afterCut == 201 ? 201 : 0);
    EXPECT_DOUBLE_EQ(g->mc_ChamberRound->y, c.afterCut == 201 ? g->chamberBulletY : g->stagingBulletY);
    // The cut, at every apply: the unlimited row switched off, then any other row.
    g->magazineInGun = true;
    g->magazineIsAnimating = false;
    g->bulletCount = 100000;
    pose();
    pressOption(row(), "settings_btn_UnlimitedAmmo");
    EXPECT_DOUBLE_EQ(g->bulletCount, c.afterCut);
    g->bulletCount = 201;
    pressOption(row(), "settings_btn_Smoke");
    pressOption(row(), "settings_btn_Overheat");
    EXPECT_DOUBLE_EQ(g->bulletCount, c.afterCut);
  }
}

TEST_F(M249ScreenTest, SaveWritesTheOptionsInTheirOrderThenTheLayoutInUseWithOneFlush) {
  for (const Screen* s : kScreens) {
    SCOPED_TRACE(s->tag);
    open(*s);
    at(1300);
    int flushes = 0;
    auto keys = savedKeys(row(), &flushes);
    std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
    const char* zoom = s->tight ? "tight" : "wide";
    for (const char* f : {"unlimitedAmmo", "enableCameraFlash", "enableFlickerFlash", "simulateJams", "autoReload",
                          "smokeEffects", "simulateOverheat", "useAccelerometer"})
      expected.push_back(key(f));
    for (const char* f : {"ZoomX", "ZoomFlippedX", "ZoomY", "Width", "Height"})
      expected.push_back(key((std::string(zoom) + f).c_str()));
    expected.push_back(key("warningSymbolX"));
    expected.push_back(key("warningSymbolY"));
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(flushes, 1);
  }
}

// The two screens keep their own settings: a Save on one leaves the other's keys alone.
TEST_F(M249ScreenTest, EachScreenKeepsItsOwnSettings) {
  open(kFull);
  at(1300);
  pressOption(row(), "settings_btn_Overheat");
  save(row());
  EXPECT_EQ(store().getInt("simulateOverheatM249Data"), 2);
  EXPECT_FALSE(store().has("simulateOverheatM249ShortData"));
  open(kShort, [](auto& st) { st.setInt("simulateOverheatM249Data", 2); });
  at(1300);
  EXPECT_TRUE(gun->simulateOverHeating);
}

// The full gun's bipod, folded under the forend, and its dropped box lie
// wholly on the stage at both zooms in either hand, and a tap where the bipod
// is drawn unfolds it.
TEST_F(M249ScreenTest, TheBipodAndTheDroppedBoxAreOnTheStageAndATapUnfoldsTheBipod) {
  for (bool left : {false, true})
    for (bool tight : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (left ? "left hand" : "right hand") << (tight ? ", tight" : ", wide"));
      open(kFull, [left](auto& s) { s.setInt("leftyFlipData", left ? 1 : 2); });
      at(2300);
      if (tight) {
        h.tap("zoomIn");
        h.advance(600);
      }
      auto area = gun->mc_hitbox_Bipod->getBounds(nullptr);
      EXPECT_TRUE(area.x >= 0 && area.right() <= 1024 && area.y >= 0 && area.bottom() <= 600)
          << area.x << " to " << area.right();
      EXPECT_GE(std::min(area.w, area.h), 40);
      ASSERT_FALSE(gun->magazineInGun);
      auto box = gun->mc_Magazine_All->getBounds(nullptr);
      EXPECT_TRUE(box.x >= 0 && box.right() <= 1024 && box.y >= 0 && box.bottom() <= 600) << "box to " << box.bottom();
      tapOn(*gun->mc_Bipod);
      h.advance(700);
      EXPECT_DOUBLE_EQ(gun->mc_Bipod->rotation(), -95);
      tapOn(*gun->mc_hitbox_Bipod);
      h.advance(700);
      EXPECT_DOUBLE_EQ(gun->mc_Bipod->rotation(), 0);
    }
}

// Every visit starts with the box down. A swipe up begun in the dropped box's
// middle raises it even where it runs onto the belt above, and the belt goes
// only with a finger that came down on it.
TEST_F(M249ScreenTest, ASwipeBegunOnTheBoxRaisesItAndOnlyAFingerOnTheBeltTakesTheBelt) {
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
    open(kFull);
    at(2300);
    ASSERT_FALSE(gun->magazineInGun) << "the box is down";
    auto& belt = *gun->mc_MagazineRound;
    h.clearRecords();
    slideFinger(4, centre(*gun->mc_Magazine_All), 0, -60, 6, 800);
    EXPECT_TRUE(gun->magazineInGun) << "the box is up";
    EXPECT_EQ(played("m249_Bullet_Drag_One"), 0) << "the belt was dragged";
    EXPECT_DOUBLE_EQ(belt.y, gun->beltInitialPeepY) << "the belt waits at the raised box's mouth";
    // A finger from beside the belt, slid onto it and up, leaves it.
    const double seatedWait = belt.y;
    auto mid = onGun(belt.x, belt.y - 150);
    slideFinger(5, {mid.x - 150 * scale(), mid.y}, 150 * scale(), -40, 5, 600);
    EXPECT_DOUBLE_EQ(belt.y, seatedWait);
    layBelt();
    EXPECT_DOUBLE_EQ(gun->bulletCount, 200) << "a drag begun on the belt still lays it";
  }
}

// At the short gun's opening zoom, in either hand, the dropped box lies clear of the status row.
TEST_F(M249ScreenTest, TheShortGunsDroppedBoxLiesClearOfTheStatusRow) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    open(kShort, [left](auto& s) { s.setInt("leftyFlipData", left ? 1 : 2); });
    at(2300);
    ASSERT_FALSE(gun->magazineInGun);
    auto box = gun->mc_Magazine_All->getBounds(nullptr);
    auto row = h.find("warningSymbolsM249")->getBounds(nullptr);
    EXPECT_FALSE(box.intersects(row)) << "box " << box.x << ", " << box.y << " to " << box.right() << ", "
                                      << box.bottom() << "; row " << row.x << ", " << row.y << " to " << row.right();
    EXPECT_LE(box.bottom(), 600);
  }
}

}  // namespace
}  // namespace tarvels::screens::testing
