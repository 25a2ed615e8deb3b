// The RPG-7 screen on its real clip: the tight opening with a fresh rocket and
// charge rising from the backpack, the three tab-2 options, the panel's stored
// shown state, Save's order and the icons from the launcher's state.
#include "real_screen_fixture.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/rpg7_all.hpp"

namespace tarvels::screens::testing {
namespace {

using weapons::Rpg7All;

// Ties the shared fixture to one weapon: the row comes from the registry under the clip's class
// name, and open() here hides the base template so that a test need only give the stored values.
// Those values go into a store just cleared and flushed, before the clip is created, so the build
// reads them as if left by an earlier run.
struct Rpg7ScreenTest : RealScreenTest {
  const WeaponMenuConfig& row() { return *weapons::weaponRow(Rpg7All::kClassName); }
  std::shared_ptr<Rpg7All> open(std::function<void(platform::SettingsStore&)> prepare = {}) {
    return RealScreenTest::open<Rpg7All>(row(), std::move(prepare));
  }
  double x(const std::string& n) { return h.find(n)->x; }
};

TEST_F(Rpg7ScreenTest, AnEmptyStoreOpensTightWithThePanelShownAndItsStateFlushed) {
  auto r = open();
  EXPECT_TRUE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveRPG7Data"), 2);
  // The base open() flushes the cleared store before the build, so a change still pending here
  // could only come from the entry or the build itself.
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Counts from the moment just before the build, not from the current time.
  at(300);
  EXPECT_TRUE(ctl().zoomedOnGun());
  EXPECT_DOUBLE_EQ(r->x, 285);
  EXPECT_DOUBLE_EQ(r->y, 345);
  EXPECT_NEAR(ctl().gunWidth(), 4949.65, 1e-6);
  EXPECT_NEAR(ctl().gunHeight(), 4075.5, 0.5);
  EXPECT_DOUBLE_EQ(x("warningSymbolsRPG7"), 495) << "its own place, moved along clear of the stowed rocket and the shown panel";
  // The height TestDocument::warningSymbolDefaultY() returns.
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsRPG7")->y, 540);
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"}) EXPECT_DOUBLE_EQ(x(b), 961) << b;
  EXPECT_DOUBLE_EQ(panel->x, 767);
  EXPECT_FALSE(panel->leftyFlip);
  EXPECT_FALSE(r->enableCameraFlash);
  EXPECT_FALSE(r->autoReload);
  EXPECT_FALSE(r->simulateSmokeEffects);
  EXPECT_EQ(doc->acquires, 0);
  // The wide set, when zoomed out.
  h.tap("zoomOut");
  // Unlike at(), this runs on from the current time, so the zoom out gets its own 300 ms.
  h.advance(300);
  EXPECT_DOUBLE_EQ(r->x, 548);
  EXPECT_DOUBLE_EQ(r->y, 290);
  EXPECT_NEAR(ctl().gunWidth(), 1723.65, 1e-6);
}

TEST_F(Rpg7ScreenTest, AStoredStoreSetsTheClipHandAndPanel) {
  // In these keys 1 is on and 2 is off, but for the panel's state 1 is hidden and 2 is shown.
  auto r = open([](auto& s) {
    s.setInt("enableCameraFlashRPG7Data", 1);
    s.setInt("autoReloadRPG7Data", 1);
    s.setInt("smokeEffectsRPG7Data", 1);
    s.setInt("leftyFlipData", 1);
    s.setInt("accMenuActiveRPG7Data", 1);
  });
  at(300);
  EXPECT_TRUE(r->enableCameraFlash);
  EXPECT_TRUE(r->autoReload);
  EXPECT_TRUE(r->simulateSmokeEffects);
  EXPECT_TRUE(doc->cameraNeeded);
  EXPECT_GT(doc->acquires, 0);
  EXPECT_DOUBLE_EQ(r->x, 1024 - 285);
  // The left hand mirrors places across the 1024 wide stage: the buttons go from 961 to 1024 - 961
  // = 63, and the panel from 767 to 1024 - 767 = 257.
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"}) EXPECT_DOUBLE_EQ(x(b), 63) << b;
  EXPECT_FALSE(panel->visible);
  EXPECT_DOUBLE_EQ(panel->x, 257);
  EXPECT_TRUE(panel->leftyFlip);
  h.tap("gear_Settings");
  h.tap(row().settingsMenu + ".settings_tab_02");
  // Frame 2 is the button's on look, although the stored value for on is 1.
  for (const char* b : {"settings_btn_Flash", "settings_btn_AutoReload", "settings_btn_Smoke"})
    EXPECT_EQ(frameOf(tab2(row(), b)), 2) << b;
  // Leaving lets the torch go.
  h.tap(row().settingsMenu + ".settings_btn_Back");
  EXPECT_FALSE(doc->cameraNeeded);
  EXPECT_GT(doc->releases, 0);
}

TEST_F(Rpg7ScreenTest, WithoutATorchOnlyTheFlashRowIsHiddenAndTheCameraNeverTaken) {
  // Set before open() so that the build already sees it; open() resets the store but not this
  // flag.
  doc->hasTorch = false;
  auto r = open([](auto& s) { s.setInt("enableCameraFlashRPG7Data", 1); });
  at(300);
  // The stored choice still reaches the clip; the missing torch shows only in the hidden row and
  // in the camera calls that are not made.
  EXPECT_TRUE(r->enableCameraFlash);
  EXPECT_FALSE(h.find(tab2(row(), "settings_btn_Flash"))->visible);
  EXPECT_FALSE(h.find(tab2(row(), "settings_txt_Flash"))->visible);
  EXPECT_TRUE(h.find(tab2(row(), "settings_btn_Smoke"))->visible);
  EXPECT_EQ(doc->acquires, 0);
  EXPECT_FALSE(doc->cameraNeeded);
}

// The build's last act: the charge up from the backpack in 0.5 s, the rocket in the next 0.5 s.
TEST_F(Rpg7ScreenTest, TheBuildEndsWithAFreshChargeThenRocketRising) {
  auto r = open();
  // Records are cleared after the entry and before the build, so this one sound belongs to the
  // build.
  EXPECT_EQ(played("rpg7_Pull_Out"), 1);
  EXPECT_DOUBLE_EQ(r->mc_Charge->y, r->chargeBackPackY + Rpg7All::kRise);
  // Ten ms past the half second lets the charge's last step finish while the rocket is still at
  // its start, kRise below its place.
  at(510);
  EXPECT_DOUBLE_EQ(r->mc_Charge->y, r->chargeBackPackY);
  EXPECT_DOUBLE_EQ(r->mc_Charge->alpha, 1);
  EXPECT_DOUBLE_EQ(r->mc_Rocket->y, r->rocketBackPackY + Rpg7All::kRise);
  EXPECT_TRUE(r->chargeBackPackReady);
  at(1010);
  EXPECT_DOUBLE_EQ(r->mc_Rocket->y, r->rocketBackPackY);
  EXPECT_DOUBLE_EQ(r->mc_Rocket->alpha, 1);
}

TEST_F(Rpg7ScreenTest, TheIconsFollowTheLauncher) {
  auto r = open();
  at(300);
  struct Case {
    const char* mode;
    bool merged, inTube, cocked;
    // One frame per icon, in order: firing mode, merged round, rocket in the tube, cocked. Frame 2
    // is lit, so semi and cocked with nothing loaded gives 2, 1, 1, 2.
    std::array<int, 4> frames;
  };
  const Case cases[] = {
      {"safe", false, false, false, {1, 1, 1, 1}},
      {"semi", false, false, false, {2, 1, 1, 1}},
      {"safe", true, false, false, {1, 2, 1, 1}},
      {"safe", true, true, false, {1, 2, 2, 1}},
      {"semi", true, true, true, {2, 2, 2, 2}},
      {"semi", false, false, true, {2, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    // Message prints a bool as a word, so the last case is traced as "semifalsefalsetrue".
    SCOPED_TRACE(::testing::Message() << c.mode << c.merged << c.inTube << c.cocked);
    r->firingMode = c.mode;
    r->rocketAndChargeMerged = c.merged;
    r->rocketInChamber = c.inTube;
    r->isCocked = c.cocked;
    // The fields are set straight on the clip, and the icons catch up with them on the next frame.
    h.advanceFrames(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icon(row(), i + 1), c.frames[static_cast<std::size_t>(i)]) << i + 1;
    // The count text sits on the second icon and stays empty even when that icon is lit.
    EXPECT_EQ(countText(row()), "");
  }
}

TEST_F(Rpg7ScreenTest, SaveWritesTheRowsKeysInOrderAndNothingOfThePanel) {
  open();
  at(300);
  // The whole list of keys is compared, so an extra one such as accMenuActiveRPG7Data would fail
  // here. With the four global keys that makes fourteen.
  expectSaveWrites(row(), {"enableCameraFlash", "autoReload", "smokeEffects", "tightZoomX", "tightZoomFlippedX",
                           "tightZoomY", "tightWidth", "tightHeight", "warningSymbolX", "warningSymbolY"});
}

TEST_F(Rpg7ScreenTest, ThePanelButtonHidesAndShowsThePanelAndEachChangeIsFlushed) {
  open();
  at(300);
  h.tap("qdGame");
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveRPG7Data"), 1);
  // The press alone flushes the new state; no Save is needed.
  EXPECT_FALSE(store().hasUnflushedChanges());
  // BACK with the menu shut does nothing.
  h.stage().keyDown(platform::Key::Back);
  h.stage().keyUp(platform::Key::Back);
  EXPECT_EQ(doc->leaves, 0);
  // The next entry starts with the panel hidden.
  leave();
  // open() clears the store, so the hidden state has to be put back by hand. It also points panel
  // at the new screen's panel.
  RealScreenTest::open<Rpg7All>(row(), [](auto& s) { s.setInt("accMenuActiveRPG7Data", 1); });
  EXPECT_FALSE(panel->visible);
  h.tap("qdGame");
  EXPECT_TRUE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveRPG7Data"), 2);
}

}  // namespace
}  // namespace tarvels::screens::testing
