// The M134 screen on its real clip: the wide opening, the eight weapon rows,
// the belt's unlimited rule, the heat gauge, Save's keys and the exit that
// silences the spin.
#include <cmath>

#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/m134_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::M134All;

// Drives the M134 screen with simulated fingers and keys, then checks the gun's own fields, the
// status icons, the recorded sounds and the saved settings. The helpers look parts up by path at
// the moment of each gesture, so touches land where the current layout draws them. Call open()
// first, since the other helpers need a screen. Firing also has an order: load the belt, tap the
// safety off, then hold the trigger. Time moves only through h, so a state that needs time or a
// frame to settle has to be given it before it is read.
struct M134ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(M134All::kClassName); }
  std::shared_ptr<M134All> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    // Settings a test writes through prepare are already in force on the gun that comes back.
    auto g = RealScreenTest::open<M134All>(row(), std::move(prepare));
    h.advance(300);  // the opening layout has settled
    return g;
  }
  static void stored(platform::SettingsStore& s, const char* key, int v) { s.setInt(key, v); }
  platform::Point centreOf(const std::string& path) {
    // The bounds are asked for in stage coordinates, which is what touches use, so the point stays
    // right when the gun is scaled or mirrored.
    auto b = h.find(path)->getBounds(nullptr);
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  void swipeBelt(double dy) {
    auto c = centreOf("stage_m134.mc_hitbox_Track");
    // One finger id runs through down, move and up, or the three would not form a single drag. It
    // differs from the trigger's finger 1.
    h.touchDown(7, c.x, c.y);
    h.touchMove(7, c.x, c.y + dy);
    h.touchUp(7, c.x, c.y + dy);
  }
  void load() {
    // Stage y grows downward, so -40 is a swipe up. The wait after it lets the belt finish loading
    // before a caller reads the round count.
    swipeBelt(-40);
    h.advance(850);
  }
  void hold() {
    auto c = centreOf("stage_m134.mc_hitbox_Trigger");
    h.touchDown(1, c.x, c.y);
  }
  void lift() {
    auto c = centreOf("stage_m134.mc_hitbox_Trigger");
    h.touchUp(1, c.x, c.y);
  }
  std::shared_ptr<platform::DisplayObject> gaugePart(const char* name) {
    // May come back null when the part is not found, so callers assert it before use.
    return h.find(row().statusOverlay + ".warningSymbol05." + name);
  }
  // Opens the menu on tab 2, presses the row and saves.
  void toggle(const std::string& button) {
    pressOption(row(), button);
    save(row());
    h.advance(300);
  }
};

TEST_F(M134ScreenTest, AFreshStoreOpensWideWithOnlyTheSpentCasesRowOn) {
  auto g = open();
  EXPECT_DOUBLE_EQ(g->x, 298);
  EXPECT_DOUBLE_EQ(g->y, 135);
  EXPECT_NEAR(ctl().gunWidth(), 1491.55, 1e-6);
  EXPECT_DOUBLE_EQ(h.find("warningSymbols")->x, 592.5);  // moved along clear of the shown panel
  EXPECT_DOUBLE_EQ(h.find("warningSymbols")->y, 540);
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"}) EXPECT_DOUBLE_EQ(h.find(b)->x, 961) << b;
  EXPECT_TRUE(h.find("zoomIn")->visible);
  EXPECT_FALSE(h.find("zoomOut")->visible);
  EXPECT_TRUE(g->enableLinksAndShells);
  EXPECT_FALSE(g->autoReload || g->enableCameraFlash || g->enableFlashPulsate || g->simulateSmokeEffects ||
               g->simulateOverHeating || g->mollrakeEnabled);
  EXPECT_FALSE(g->simulateJams);
  EXPECT_EQ(g->magazineCapacity, 2000);
  // No start action: the gun waits as its set-up left it.
  EXPECT_TRUE(g->safetyOn);
  EXPECT_DOUBLE_EQ(g->bulletCount, 0);
  EXPECT_FALSE(g->mc_Belt->visible);
  // Frame 1 means safety on for icon 1 and no rounds for icon 2; both turn to frame 2 in the
  // opposite state.
  EXPECT_EQ(icon(row(), 1), 1);
  EXPECT_EQ(icon(row(), 2), 1);
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_02");
  // An option row shows frame 2 when on and frame 1 when off.
  EXPECT_EQ(frameOf(tab2(row(), "settings_btn_SpentAmmo")), 2);
  for (const char* b : {"settings_btn_UnlimitedAmmo", "settings_btn_Flash", "settings_btn_AutoReload",
                        "settings_btn_Smoke", "settings_btn_Overheat", "settings_btn_MultiDevice"})
    EXPECT_EQ(frameOf(tab2(row(), b)), 1) << b;
  // These two rows must be absent altogether, not just hidden as the flicker row can be.
  EXPECT_FALSE(h.find(tab2(row(), "settings_btn_Jams")));
  EXPECT_FALSE(h.find(tab2(row(), "settings_btn_Accel")));
}

TEST_F(M134ScreenTest, StoredRowsReachTheClipAndTheLeftHandMirrorsIt) {
  auto g = open([](auto& s) {
    for (const char* k : {"enableCameraFlashM134Data", "enableFlickerFlashM134Data", "autoReloadM134Data",
                          "smokeEffectsM134Data", "simulateOverheatM134Data", "leftyFlipData"})
      s.setInt(k, 1);
    // Stored options use 1 for on and 2 for off. This row is on in a fresh store, so turning it
    // off takes an explicit 2.
    s.setInt("spentAmmoM134Data", 2);
  });
  EXPECT_TRUE(g->enableCameraFlash && g->enableFlashPulsate && g->autoReload && g->simulateSmokeEffects &&
              g->simulateOverHeating);
  EXPECT_FALSE(g->enableLinksAndShells);
  EXPECT_LT(g->scaleX, 0);
  EXPECT_DOUBLE_EQ(g->x, 1024 - 298);
  // Buttons mirror about the 1024-wide stage: 961 becomes 1024 - 961 = 63.
  for (const char* b : {"gear_Settings", "zoomIn", "qdGame"}) EXPECT_DOUBLE_EQ(h.find(b)->x, 63) << b;
  // The automatic reload waits for a belt that went out: the first one is swiped in.
  h.advance(1200);
  EXPECT_DOUBLE_EQ(g->bulletCount, 0);
}

TEST_F(M134ScreenTest, UnlimitedFollowsTheBelt) {
  struct Case {
    const char* what;
    // The switch flips whatever unlimitedAtStart stored. loadFirst decides whether the belt goes
    // in before or after that flip.
    bool unlimitedAtStart, loadFirst;
    double countAfterSwitch, countAfterLoad;
  };
  const Case cases[] = {
      {"on with the belt at rest fills it at once", false, true, 100000, 100000},
      {"on with the belt out waits for the next load", false, false, 0, 100000},
      {"off cuts a loaded belt to 2000", true, true, 2000, 2000},
      {"off with the belt out changes nothing", true, false, 0, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = open([&](auto& s) { s.setInt("unlimitedAmmoM134Data", c.unlimitedAtStart ? 1 : 2); });
    if (c.loadFirst) load();
    toggle("settings_btn_UnlimitedAmmo");
    EXPECT_DOUBLE_EQ(g->bulletCount, c.countAfterSwitch);
    // Each case loads exactly once. In the third, the store holds 1, the load gives 100000 and the
    // switch cuts it to 2000, with no second load to alter that.
    if (!c.loadFirst) load();
    EXPECT_DOUBLE_EQ(g->bulletCount, c.countAfterLoad);
    h.advanceFrames(1);
    EXPECT_EQ(icon(row(), 2), 2);
    // An unlimited belt lights the rounds icon but leaves the count blank.
    EXPECT_EQ(countText(row()), c.countAfterLoad == 100000 ? "" : "2000");
  }
}

TEST_F(M134ScreenTest, TheFlickerRowAndThePerformanceNoteSwapWithTheTorch) {
  auto g = open();
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_02");
  // Looks the part up on every call, so each check sees the visibility after the latest tap.
  auto shown = [&](const char* part) { return h.find(tab2(row(), part))->visible; };
  EXPECT_FALSE(shown("settings_btn_Flicker_Flash") || shown("settings_txt_Flicker_Flash"));
  EXPECT_TRUE(shown("settings_txt_Performance"));
  h.tap(tab2(row(), "settings_btn_Flash"));
  EXPECT_TRUE(shown("settings_btn_Flicker_Flash") && shown("settings_txt_Flicker_Flash"));
  EXPECT_FALSE(shown("settings_txt_Performance"));
  h.tap(tab2(row(), "settings_btn_Flicker_Flash"));
  // The tap reaches the gun at once, with no Save.
  EXPECT_TRUE(g->enableFlashPulsate);
}

TEST_F(M134ScreenTest, TheGaugeFollowsTheGlowDownToColdAndStandsColdWithOverheatOff) {
  auto g = open([](auto& s) { s.setInt("simulateOverheatM134Data", 1); });
  auto yellow = gaugePart("warningSign09NeedleYellow");
  auto gray = gaugePart("warningSign09NeedleGray");
  auto face = gaugePart("warningSign09GuageYellow");
  ASSERT_TRUE(yellow && gray && face);
  g->mc_GlowRed->alpha = 0.4;
  h.advanceFrames(1);
  // A glow of 0.4 turns both needles 100 degrees, while the yellow parts take the glow itself as
  // their alpha.
  EXPECT_NEAR(yellow->rotation(), 100, 1e-9);
  EXPECT_NEAR(gray->rotation(), 100, 1e-9);
  EXPECT_NEAR(yellow->alpha, 0.4, 1e-9);
  EXPECT_NEAR(face->alpha, 0.4, 1e-9);
  // The glow fading out past 0 leaves the gauge cold, not frozen a step above.
  g->mc_GlowRed->alpha = -0.01;
  h.advanceFrames(1);
  EXPECT_DOUBLE_EQ(yellow->rotation(), 0);
  EXPECT_DOUBLE_EQ(face->alpha, 0);
  // Heats the gauge again first; on a cold one the zero checks after the switch would pass without
  // proving anything.
  g->mc_GlowRed->alpha = 0.6;
  h.advanceFrames(1);
  toggle("settings_btn_Overheat");
  EXPECT_FALSE(g->simulateOverHeating);
  EXPECT_DOUBLE_EQ(yellow->rotation(), 0);
  EXPECT_DOUBLE_EQ(yellow->alpha, 0);
  EXPECT_EQ(frameOf(row().statusOverlay + ".warningSymbol05"), 1);  // a gauge, its frame never set
}

TEST_F(M134ScreenTest, TheSafetyIconFollowsATapOnTheSafety) {
  auto g = open();
  h.tap("stage_m134.mc_hitbox_Safety");
  h.advanceFrames(1);
  EXPECT_FALSE(g->safetyOn);
  EXPECT_EQ(icon(row(), 1), 2);
}

TEST_F(M134ScreenTest, LeavingMidSpinStopsBothChannelsAtOnce) {
  auto g = open();
  load();
  h.tap("stage_m134.mc_hitbox_Safety");
  h.advance(250);
  hold();
  h.advance(900);
  // Holding the channels here keeps them readable after the screen has gone.
  auto spin = g->SoundChannel1;
  auto belt = g->SoundChannel2;
  ASSERT_TRUE(spin && belt);
  ASSERT_TRUE(spin->isPlaying());
  double at = h.nowMs();
  // Drops the sounds of loading and spinning up, so the entries checked below date from the exit.
  h.clearRecords();
  leave();
  EXPECT_FALSE(spin->isPlaying());
  EXPECT_FALSE(belt->isPlaying());
  // Whatever the exit's let-go started on the channels is stopped with them.
  for (const auto& e : h.audio().entries())
    if (e.kind == platform::RecorderBackend::Entry::Kind::Start) {
      // Entry times are in microseconds and the clock in milliseconds: 5000000 matches 5000.
      EXPECT_NEAR(static_cast<double>(e.time) / 1000.0, at, 1e-6) << e.name;
    }
  // Gives any delayed firing sound time to show itself.
  h.advance(2000);
  EXPECT_EQ(played("m134_Spin_Fire"), 0);
  EXPECT_EQ(doc->leaves, 1);
}

TEST_F(M134ScreenTest, SaveWritesTheEightRowsInTheirOrderUnderOneFlush) {
  open();
  int flushes = 0;
  auto keys = savedKeys(row(), &flushes);
  // These four keys are shared and carry no gun suffix; the rows after them end in M134Data.
  std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
  for (const char* f : {"unlimitedAmmo", "enableCameraFlash", "enableFlickerFlash", "spentAmmo", "autoReload",
                        "smokeEffects", "simulateOverheat", "enableMultiLink"})
    expected.push_back(std::string(f) + "M134Data");
  // Must stop the test when keys are short, because the range built next would run past their end.
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + static_cast<long>(expected.size())), expected);
  // Layout keys come after the options; only the presence of this one is checked, not its place.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "wideZoomXM134Data"), keys.end());
  EXPECT_EQ(flushes, 1);
}

TEST_F(M134ScreenTest, BackWithTheMenuShutDoesNothing) {
  open();
  h.key(platform::Key::Back);
  h.advance(100);
  EXPECT_EQ(doc->leaves, 0);
  // The same key with the menu open does leave, which shows the first press was ignored and not
  // lost.
  h.tap("gear_Settings");
  h.key(platform::Key::Back);
  h.advance(100);
  EXPECT_EQ(doc->leaves, 1);
}

}  // namespace
}  // namespace tarvels::screens::testing
