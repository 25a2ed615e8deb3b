#include <cmath>

#include "screen_fixture.hpp"
#include "screens/screen_keys.hpp"

namespace tarvels::screens::testing {
namespace {

using platform::Key;
const std::string kMenu = "settings_Menu_All_Pistol";

TEST_F(ScreenTest, FirstVisitOnAnEmptyStore) {
  auto gun = enter(pistolRow());
  auto& c = ctl();
  EXPECT_FALSE(c.menuOpen());
  EXPECT_TRUE(h.find("lockOutOverlay")->visible);
  EXPECT_TRUE(h.find("zoomOut")->visible);
  EXPECT_FALSE(h.find("zoomIn")->visible);
  EXPECT_TRUE(gun->simulateJams);
  EXPECT_TRUE(gun->useAccelerometer);
  EXPECT_FALSE(gun->simulateSmokeEffects);
  EXPECT_FALSE(gun->enableCameraFlash);
  EXPECT_EQ(gun->magazineCapacity, 7);
  EXPECT_EQ(doc->orientations.front(), 1);

  h.advance(200);
  EXPECT_DOUBLE_EQ(gun->x, 595);
  EXPECT_DOUBLE_EQ(gun->y, 375);
  EXPECT_NEAR(c.gunWidth(), 2133.42, 1e-9);
  EXPECT_DOUBLE_EQ(gun->scaleY, gun->scaleX);  // never stretched
  EXPECT_GT(gun->scaleX, 0);
  EXPECT_FALSE(h.find("lockOutOverlay")->visible);
  EXPECT_EQ(gun->unloads, 1);
  EXPECT_EQ(gun->bulletCount, 0);
  EXPECT_EQ(gun->mc_ChamberRound->currentFrame(), 2);
  EXPECT_DOUBLE_EQ(gun->mc_ChamberRound->y, gun->stagingBulletY);
  auto overlay = h.find("warningSymbolsPistol");
  EXPECT_DOUBLE_EQ(overlay->x, 698.1);
  EXPECT_DOUBLE_EQ(overlay->y, 540);
  h.advance(50);
  EXPECT_DOUBLE_EQ(h.find(kMenu)->x, 512);
  EXPECT_DOUBLE_EQ(gun->restX, 595);
}

// The build timeline: 0.2 s drop with auto reload held off, 1.2 s restore,
// and nothing after a leave.
TEST_F(ScreenTest, StartTimeline) {
  struct Case {
    bool storedAutoReload;
    double seatAtMs;   // < 0: never
    double leaveAtMs;  // < 0: stay
    bool autoReloadAt1s, autoReloadAfter;
    int unloads;
    double countAfter;
    bool magazineAfter;
  };
  const Case cases[] = {
      {false, -1, -1, false, false, 1, 0, false},
      // The dropped magazine stays out even with auto reload on.
      {true, -1, -1, false, true, 1, 0, false},
      // A magazine seated before the restore keeps its rounds.
      {false, 800, -1, false, false, 1, 7, true},
      {true, 800, -1, false, true, 1, 7, true},
      // Left within 1.2 s: nothing of the start runs on the removed clip.
      {true, -1, 100, true, true, 0, 0, true},
      {true, -1, 700, false, false, 1, 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.storedAutoReload << " " << k.seatAtMs << " " << k.leaveAtMs);
    store().clear();
    if (k.storedAutoReload) store().setInt("autoReloadPistolData", 1);
    auto gun = doc->controller() ? reenter(pistolRow()) : enter(pistolRow());
    double t0 = h.nowMs();
    int leavesBefore = doc->leaves;
    if (k.seatAtMs >= 0) {
      h.advanceTo(t0 + k.seatAtMs);
      gun->reloadMagazine();
    }
    if (k.leaveAtMs >= 0) {
      h.advanceTo(t0 + k.leaveAtMs);
      ctl().activateMenu();
      ctl().backToSelectionScreen();
      EXPECT_EQ(doc->leaves, leavesBefore + 1);
      EXPECT_EQ(gun->cleanups, 1);
      EXPECT_EQ(doc->slot("stage_Pistol"), nullptr);
      EXPECT_EQ(doc->numChildren(), 0);
    }
    h.advanceTo(t0 + 1000);
    EXPECT_EQ(gun->autoReload, k.autoReloadAt1s);
    h.advanceTo(t0 + 1300);
    EXPECT_EQ(gun->autoReload, k.autoReloadAfter);
    EXPECT_EQ(gun->unloads, k.unloads);
    EXPECT_EQ(gun->bulletCount, k.countAfter);
    EXPECT_EQ(gun->magazineInGun, k.magazineAfter);
    if (k.leaveAtMs < 0) {
      EXPECT_TRUE(gun->roundHasEjected);
    }
    if (k.leaveAtMs >= 0) {
      enter(pistolRow());  // the next case leaves through a live screen
    }
  }
}

TEST_F(ScreenTest, StoredLayoutAndHandAreUsed) {
  const double tight[5] = {400, 650, 300, 1000, 1250};
  for (int i = 0; i < 5; ++i) store().setNumber(std::string(keys::kTightFamilies[i]) + "PistolData", tight[i]);
  store().setInt("leftyFlipData", 1);
  store().setNumber("warningSymbolXPistolData", 300.0);
  store().setNumber("warningSymbolYPistolData", 200.0);
  auto gun = enter(pistolRow());
  h.advance(200);
  EXPECT_DOUBLE_EQ(gun->x, 650);
  EXPECT_DOUBLE_EQ(gun->y, 300);
  EXPECT_LT(gun->scaleX, 0);
  EXPECT_NEAR(ctl().gunWidth(), 1000, 1e-9);
  EXPECT_DOUBLE_EQ(h.find("gear_Settings")->x, 76.5);
  EXPECT_DOUBLE_EQ(h.find("zoomOut")->x, 76.5);
  // The stored place is the right hand's, shown mirrored about the stage's middle.
  EXPECT_DOUBLE_EQ(h.find("warningSymbolsPistol")->x, 1024 - 300);
}

// BACK, MENU and SEARCH by menu state and latch.
TEST_F(ScreenTest, HardwareKeys) {
  struct Case {
    bool menuOpen, pending;
    Key key;
    bool prevented, menuOpenAfter, zoomToggled, left;
  };
  const Case cases[] = {
      {false, false, Key::Back, true, false, false, false},
      {true, false, Key::Back, true, false, false, true},
      {true, true, Key::Back, true, true, false, false},
      {false, false, Key::Menu, true, true, false, false},
      {true, false, Key::Menu, true, false, false, false},
      {false, true, Key::Menu, false, false, false, false},
      {false, false, Key::Search, true, false, true, false},
      {true, false, Key::Search, true, true, false, false},
      {false, true, Key::Search, true, false, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.menuOpen << k.pending << static_cast<int>(k.key));
    if (doc->controller()) {
      reenter(pistolRow());
    } else {
      enter(pistolRow());
    }
    h.advance(300);
    // Pending: a key still held. MENU held opened the menu; SEARCH held zoomed.
    if (k.menuOpen && k.pending) {
      h.stage().keyDown(Key::Menu);
    } else if (k.menuOpen) {
      ctl().activateMenu();
    } else if (k.pending) {
      h.stage().keyDown(Key::Search);
    }
    bool wasTight = ctl().zoomedOnGun();
    int leaves = doc->leaves;
    auto keep = doc->controller();
    bool notPrevented = h.stage().keyDown(k.key);
    EXPECT_EQ(!notPrevented, k.prevented);
    EXPECT_EQ(doc->leaves - leaves, k.left ? 1 : 0);
    if (!k.left) {
      EXPECT_EQ(keep->menuOpen(), k.menuOpenAfter);
      EXPECT_EQ(keep->zoomedOnGun() != wasTight, k.zoomToggled);
      // Held: repeats do nothing; after the key-up the next press acts again.
      h.stage().keyUp(Key::Menu);
      h.stage().keyUp(Key::Search);
      EXPECT_FALSE(keep->menuIsActive());
    } else {
      enter(pistolRow());
    }
  }
}

TEST_F(ScreenTest, LostKeyUpIsForgottenWhenTheAppComesBack) {
  enter(pistolRow());
  h.advance(300);
  h.stage().keyDown(Key::Menu);  // the key-up never comes: the app went away
  EXPECT_TRUE(ctl().menuOpen());
  h.services().device.deactivate();
  h.services().device.activate();
  EXPECT_FALSE(ctl().menuIsActive());
  h.stage().keyDown(Key::Menu);
  EXPECT_FALSE(ctl().menuOpen());
}

TEST_F(ScreenTest, SaveCapturesTheLayoutForEachHand) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left);
    store().clear();
    auto gun = doc->controller() ? reenter(pistolRow()) : enter(pistolRow());
    h.advance(300);
    ctl().activateMenu();
    if (left) ctl().switchLeftyFlip();
    gun->x = 333;
    gun->y = 222;
    // A dropped magazine far below does not count in the weapon's size.
    auto far = std::make_shared<platform::Shape>();
    far->graphics = gun->symbol()->frames[0].shapes;
    far->y = 5000;
    gun->addChild(far);
    ctl().saveOptions();
    EXPECT_FALSE(ctl().menuOpen());
    EXPECT_EQ(store().getNumber("tightZoomXPistolData"), left ? 595 : 333);
    EXPECT_EQ(store().getNumber("tightZoomFlippedXPistolData"), left ? 333 : 1024 - 595);
    EXPECT_EQ(store().getNumber("tightZoomYPistolData"), 222);
    EXPECT_NEAR(*store().getNumber("tightWidthPistolData"), 2133.42, 1e-9);
    EXPECT_FALSE(store().has("wideZoomXPistolData"));
    EXPECT_EQ(store().getInt("leftyFlipData"), left ? 1 : 2);
    EXPECT_EQ(store().getNumber("warningSymbolXPistolData"), 698.1);
    EXPECT_DOUBLE_EQ(gun->restX, 333);
    EXPECT_FALSE(store().hasUnflushedChanges());
    // The weapon stays where it was put, and zooming back keeps its size.
    h.advance(500);
    EXPECT_DOUBLE_EQ(gun->x, 333);
    ctl().clickToZoomOut();
    ctl().clickToZoomIn();
    h.advance(300);
    EXPECT_NEAR(ctl().gunWidth(), 2133.42, 1e-9);
    EXPECT_DOUBLE_EQ(gun->x, 333);
  }
}

// Every way of shutting without Save drops the edits; Cancel tweens first.
TEST_F(ScreenTest, ShuttingWithoutSaveDropsTheEdits) {
  enum Way { Gear, MenuKey, Cancel };
  for (Way way : {Gear, MenuKey, Cancel}) {
    SCOPED_TRACE(way);
    auto gun = doc->controller() ? reenter(pistolRow()) : enter(pistolRow());
    h.advance(300);
    h.tap("gear_Settings");
    ASSERT_TRUE(ctl().menuOpen());
    ctl().switchLeftyFlip();
    ctl().toggleOption(Option::SmokeEffects);
    EXPECT_TRUE(gun->simulateSmokeEffects);
    EXPECT_LT(gun->scaleX, 0);
    gun->y = 10;
    gun->scaleX *= 1.5;
    if (way == Gear) h.tap("gear_Settings");
    if (way == MenuKey) h.key(Key::Menu);
    if (way == Cancel) h.tap(kMenu + ".settings_btn_Cancel");
    EXPECT_FALSE(ctl().menuOpen());
    EXPECT_FALSE(gun->simulateSmokeEffects);
    EXPECT_EQ(ctl().settings().leftyFlip, 2);
    h.advance(250);
    EXPECT_GT(gun->scaleX, 0);
    EXPECT_DOUBLE_EQ(gun->x, 595);
    EXPECT_DOUBLE_EQ(gun->y, 375);
    EXPECT_NEAR(ctl().gunWidth(), 2133.42, 1e-9);
    EXPECT_FALSE(store().has("leftyFlipData"));
  }
}

TEST_F(ScreenTest, ScaleButtonsStayInRangeAndStopWithTheMenu) {
  auto gun = enter(pistolRow());
  h.advance(300);
  ctl().activateMenu();
  double s0 = gun->scaleX;
  auto up = kMenu + ".settings_tab_Options_01.settings_btn_ScaleUp";
  auto c = h.input().centreOf(up);
  ASSERT_TRUE(c);
  h.touchDown(1, c->x, c->y);
  h.advance(1000);
  h.touchUp(1);
  EXPECT_NEAR(gun->scaleX, s0 * std::pow(1.01, 20), 1e-9);
  // Held down for a minute: the weapon shrinks to its floor, never to nothing.
  auto down = h.input().centreOf(kMenu + ".settings_tab_Options_01.settings_btn_ScaleDown");
  h.touchDown(2, down->x, down->y);
  h.advance(60000);
  EXPECT_NEAR(ctl().gunWidth(), ctl().minGunWidth(), 1e-6);
  EXPECT_TRUE(ctl().scaling());
  // Shutting the menu (MENU key, finger still down) stops the scaling.
  h.key(Key::Menu);
  EXPECT_FALSE(ctl().scaling());
  h.touchUp(2);
}

TEST_F(ScreenTest, WeaponDragsOnlyWithTheMenuOpenAndStaysOnStage) {
  auto gun = enter(pistolRow());
  h.advance(300);
  h.touchDown(1, 595, 375);
  h.touchMove(1, 200, 375);
  h.touchUp(1);
  EXPECT_DOUBLE_EQ(gun->x, 595);
  ctl().activateMenu();
  h.touchDown(1, 100, 590);  // on the weapon, beside the menu
  h.touchMove(1, -3000, 590);
  EXPECT_DOUBLE_EQ(gun->x, 0);
  h.touchUp(1);
}

TEST_F(ScreenTest, TorchOptionHoldsTheCameraUntilTheScreenIsLeft) {
  auto gun = enter(pistolRow());
  h.advance(300);
  h.tap("gear_Settings");
  h.tap(kMenu + ".settings_tab_02");
  int acquires = doc->acquires;
  h.tap(kMenu + ".settings_tab_Options_02.settings_btn_Flash");
  EXPECT_TRUE(gun->enableCameraFlash);
  EXPECT_TRUE(doc->cameraNeeded);
  EXPECT_GT(doc->acquires, acquires);
  EXPECT_DOUBLE_EQ(h.find(kMenu + ".settings_tab_Options_02.settings_txt_Flash")->alpha, 0.5);
  EXPECT_EQ(frameOf(kMenu + ".settings_tab_Options_02.settings_btn_Flash"), 2);
  int releases = doc->releases;
  h.tap(kMenu + ".settings_btn_Back");
  EXPECT_FALSE(doc->cameraNeeded);
  EXPECT_GT(doc->releases, releases);
  EXPECT_FALSE(store().has("enableCameraFlashPistolData"));  // Back saves nothing
}

// The link row: each apply while on asks the controller for the group (the
// build and the end of the opening tween too); Cancel re-applies what is stored.
TEST_F(ScreenTest, LinkRowIsAppliedLastOnEveryApply) {
  auto row = pistolRow();
  row.options.push_back({Option::MultiDevice, 2});
  auto gun = enter(row);
  h.advance(300);
  EXPECT_EQ(doc->linkOptions, (std::vector<bool>{false, false}));
  EXPECT_FALSE(gun->mollrakeEnabled);

  auto& c = ctl();
  c.activateMenu();
  c.toggleOption(Option::MultiDevice);
  c.UpdateCheckboxes();
  EXPECT_TRUE(doc->linkOptions.back());
  EXPECT_TRUE(gun->mollrakeEnabled);
  c.cancelOptions();  // stored off
  EXPECT_FALSE(doc->linkOptions.back());
  EXPECT_FALSE(gun->mollrakeEnabled);
  EXPECT_FALSE(store().has("enableMultiLinkPistolData"));

  store().setInt("enableMultiLinkPistolData", 1);
  doc->linkOptions.clear();
  gun = reenter(row);
  h.advance(300);
  EXPECT_EQ(doc->linkOptions, (std::vector<bool>{true, true}));
  EXPECT_TRUE(gun->mollrakeEnabled);
}

TEST_F(ScreenTest, NoTorchHidesItsRowAndNeverTouchesTheCamera) {
  doc->hasTorch = false;
  store().setInt("enableCameraFlashPistolData", 1);
  auto gun = enter(pistolRow());
  EXPECT_TRUE(gun->enableCameraFlash);
  EXPECT_EQ(doc->acquires, 0);
  EXPECT_FALSE(h.find(kMenu + ".settings_tab_Options_02.settings_btn_Flash")->visible);
  EXPECT_FALSE(h.find(kMenu + ".settings_tab_Options_02.settings_txt_Performance")->visible);
}

TEST_F(ScreenTest, TabsOrientationAndRecentring) {
  enter(pistolRow());
  h.advance(300);
  h.tap("gear_Settings");
  h.tap(kMenu + ".settings_tab_02");
  EXPECT_FALSE(h.find(kMenu + ".settings_tab_Options_01")->visible);
  EXPECT_EQ(find(kMenu + ".settings_tab_02")->currentFrameLabel(), "Active");
  h.tap("gear_Settings");
  h.tap("gear_Settings");
  EXPECT_EQ(ctl().activeTab(), 2);  // the tab shown survives shutting
  h.tap(kMenu + ".settings_tab_01");
  auto menu = h.find(kMenu);
  menu->x = 100;
  h.tap(kMenu + ".settings_tab_Options_01.settings_btn_rotation_03");
  EXPECT_EQ(doc->orientations.back(), 3);
  EXPECT_EQ(frameOf(kMenu + ".settings_tab_Options_01.settings_btn_rotation_03"), 2);
  EXPECT_EQ(frameOf(kMenu + ".settings_tab_Options_01.settings_btn_rotation_01"), 1);
  h.advance(260);
  EXPECT_DOUBLE_EQ(menu->x, 512);
  // A touch on an orientation label passes to what lies beneath it.
  EXPECT_FALSE(h.find(kMenu + ".settings_tab_Options_01.rotationOption02txt")->mouseEnabled);
}

TEST_F(ScreenTest, StatusIconsFollowTheWeapon) {
  auto gun = enter(pistolRow());
  h.advance(300);
  const std::string o = "warningSymbolsPistol.";
  EXPECT_EQ(frameOf(o + "warningSymbol01"), 1);
  EXPECT_EQ(frameOf(o + "warningSymbol02"), 1);
  EXPECT_EQ(frameOf(o + "warningSymbol05"), 2);
  gun->magazineCapacity = 7;
  gun->reloadMagazine();
  gun->firingMode = "semi";
  h.advanceFrames(1);
  EXPECT_EQ(frameOf(o + "warningSymbol01"), 2);
  EXPECT_EQ(frameOf(o + "warningSymbol02"), 2);
  EXPECT_EQ(find<platform::TextField>(o + "warningSymbol02.bulletCount_txt")->text(), "7");
  // Hints off: the overlay hides and cannot be dragged.
  ctl().activateMenu();
  ctl().switchShowHints();
  EXPECT_FALSE(h.find("warningSymbolsPistol")->visible);
}

// A clip with a twin-barrel block that shows it through the contract (off
// safe on icon 01, the block shut on icon 05) and swings it shut as the menu
// opens or shuts over it.
class BarrelClip : public TestClip {
 public:
  using TestClip::TestClip;
  bool barrelOpen = false;
  int barrelClosings = 0;
  weapons::StatusIcons statusIcons(const weapons::StatusOptions&) const override {
    weapons::IconStates s;
    s[0] = weapons::readyIcon(firingMode != "safe");
    s[4] = weapons::readyIcon(!barrelOpen);
    return {s};
  }
  void menuOpened() override { closeBarrels(); }
  void menuShut() override { closeBarrels(); }

 private:
  void closeBarrels() {
    if (!barrelOpen) return;
    ++barrelClosings;
    barrelOpen = false;
  }
};

TEST_F(ScreenTest, ABarrelScreenReadsAndDrivesItsClipThroughTheContract) {
  auto gun = std::make_shared<BarrelClip>(h.runtime());
  gun->barrelOpen = true;
  gun->firingMode = "semi";
  doc->enter(derringerRow(), gun);
  buildWeaponScreen(*doc, derringerRow());
  h.advance(300);
  const std::string o = "warningSymbolsDerringer.";
  EXPECT_EQ(frameOf(o + "warningSymbol01"), 2);  // off safe
  EXPECT_EQ(frameOf(o + "warningSymbol05"), 1);  // the block stands open
  // The menu opening over an open block closes it.
  ctl().activateMenu();
  EXPECT_EQ(gun->barrelClosings, 1);
  ctl().deactivateMenu();
  EXPECT_EQ(gun->barrelClosings, 1);
  h.advanceFrames(1);
  EXPECT_EQ(frameOf(o + "warningSymbol05"), 2);
}

TEST_F(ScreenTest, MissingDrawingLeavesForTheSelection) {
  auto gun = std::make_shared<TestClip>(h.runtime());
  doc->enter(revolverRow(), gun);
  doc->removeChild(doc->getChildByName("settings_Menu_All_Revolver"));
  buildWeaponScreen(*doc, revolverRow());
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_EQ(gun->cleanups, 1);
  EXPECT_TRUE(h.logged("weapon screen weapon04"));
}

}  // namespace
}  // namespace tarvels::screens::testing
