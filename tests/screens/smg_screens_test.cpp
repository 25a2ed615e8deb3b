// The five submachine-gun screens, row by row, on their real weapon clips: a
// screen runs here once its clip class is registered.
#include <algorithm>
#include <functional>
#include <optional>

#include "accessories/accessory_panel.hpp"
#include "companion_classes.hpp"
#include "screens/screen_settings.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/parts/m203_all.hpp"
#include "weapons/revolvers/register_revolvers.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::screens::testing {
namespace {

using platform::MovieClip;
using weapons::test::within;

// The selector of each weapon to where it fires most, as a finger moves it.
using Selector = std::function<void(platform::Harness&, weapons::WeaponClip&)>;

struct Facts {
  const WeaponMenuConfig* row;
  const char* dropSound;
  const char* handle;  // what a finger drags to rack it
  Selector fullAuto;
  bool twoStageTrigger;  // a burst wants the finger drawn back
  // The exit's lines for each child of the panel and of the clip, and whether
  // the clip is cleaned up before the panel's children go.
  const char* panelLine;
  const char* clipLine;
  bool clipCleanedFirst;
  // Where it opens (x, y, width of the start zoom), the icons' x, the buttons'
  // x for each hand, the capacity and the tight zoom's x.
  double startX, startY, startWidth, iconsX, buttonsRight, buttonsLeft;
  int capacity;
  double tightX;
};

std::vector<Facts> facts() {
  Selector tapSelector = [](platform::Harness& h, weapons::WeaponClip& c) {
    h.tap(c.name + ".mc_hitbox_Fire_Selector");
  };
  // Two steps of the rotary selector, away from the muzzle.
  Selector turnSelector = [](platform::Harness& h, weapons::WeaponClip& c) {
    auto p = *h.input().centreOf(c.name + ".mc_hitbox_Fire_Selector");
    h.touchDown(7, p.x, p.y);
    for (int i = 1; i <= 4; ++i) h.touchMove(7, p.x - 5.5 * i, p.y);
    h.touchUp(7, p.x - 22, p.y);
  };
  Selector slideSelector = [](platform::Harness& h, weapons::WeaponClip& c) {
    h.slide(7, c.name + ".mc_hitbox_Safe", c.name + ".mc_hitbox_Auto", 200);
  };
  return {
      {&smgRow(), "m4_Mag_Eject", "mc_ChargingHandle", slideSelector, false,
       "", "removing all SMG children", false, 492, 355, 2131.1, 350, 947.5, 76.5, 30, 492},
      {&augRow(), "AUG_MagOut", "mc_hitbox_ChargingHandle", tapSelector, true,
       "removing all accys aug children", "removing all aug children", true,
       404, 273, 1655.65, 515, 965.5, 58.5, 30, 435},
      {&p90Row(), "P90_Mag_Out", "mc_hitbox_ChargingHandle", turnSelector, true,
       "removing all accys p90 children", "removing all p90 children", true,
       435, 370, 2138, 847, 965.5, 58.5, 50, 343},
      {&mp5Row(), "MP5_Mag_Out", "mc_hitbox_ChargingHandle", slideSelector, false,
       "removing all accys mp5 children", "removing all mp5 children", true,
       480, 342, 1932.4, 515, 965.5, 58.5, 30, 300},
      {&mp9Row(), "mp9_Mag_Out", "mc_hitbox_ChargingHandle", tapSelector, false,
       "removing all accys children", "removing all children", false,
       320, 277, 3198.85, 615, 961, 63, 30, 320},
  };
}

struct SmgScreenTest : ScreenTest {
  SmgScreenTest() { weapons::registerSmgClips(h.runtime().classes); }

  // The rows whose clip is built.
  // Every row of the table, each class registered: a check never runs on fewer without a word.
  std::vector<Facts> built() {
    std::vector<Facts> out;
    for (const auto& f : facts()) {
      if (h.runtime().classes.hasClass(f.row->clipClass))
        out.push_back(f);
      else
        ADD_FAILURE() << f.row->label << ": its class " << f.row->clipClass << " is not registered";
    }
    return out;
  }

  // Leaves the screen up, if any, and enters row's on a store prepared afresh.
  std::shared_ptr<weapons::WeaponClip> open(const WeaponMenuConfig& row,
                                            std::function<void(platform::SettingsStore&)> prepare = {}) {
    if (auto c = doc->controller()) {
      if (!c->menuOpen()) c->activateMenu();
      c->backToSelectionScreen();
    }
    store().clear();
    store().flush();
    if (prepare) prepare(store());
    auto clip = std::dynamic_pointer_cast<weapons::WeaponClip>(h.runtime().classes.create(row.clipClass));
    clip->setAccelerometerSource(h.services().accelerometer);
    enterAsTheApp(*doc, row, clip, classes, {&h.services().device, h.services().accelerometer, {}});
    panel = std::dynamic_pointer_cast<accessories::AccessoryPanel>(doc->slot(row.companion().slot));
    doc->flushes = 0;
    h.clearRecords();
    builtAt = h.nowMs();
    buildWeaponScreen(*doc, row);
    return clip;
  }
  void at(double msAfterBuild) { h.advanceTo(builtAt + msAfterBuild); }

  std::string menuPath(const WeaponMenuConfig& row, const std::string& part) {
    return row.settingsMenu + ".settings_tab_Options_02." + part;
  }
  // A press on a tab-2 option, the menu opened first where it is shut.
  void pressOption(const WeaponMenuConfig& row, const std::string& button) {
    if (!ctl().menuOpen()) h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_tab_02");
    h.tap(menuPath(row, button));
  }
  bool shown(const WeaponMenuConfig& row, const std::string& part) {
    auto p = h.find(menuPath(row, part));
    return p && p->visible;
  }
  // A live round posed in the closed chamber.
  static void chamber(weapons::WeaponClip& clip) {
    clip.mc_ChamberRound->gotoAndStop(weapons::kLiveRound);
    clip.mc_ChamberRound->visible = true;
    clip.mc_ChamberRound->alpha = 1;
    clip.mc_ChamberRound->y = clip.stagingBulletY - 1;
  }
  int icon(const WeaponMenuConfig& row, int n) {
    return frameOf(row.statusOverlay + ".warningSymbol0" + std::to_string(n));
  }
  std::string countText(const WeaponMenuConfig& row) {
    return find<platform::TextField>(row.statusOverlay + ".warningSymbol02.bulletCount_txt")->text();
  }

  CompanionClasses classes;
  std::shared_ptr<accessories::AccessoryPanel> panel;  // where the row has one
  double builtAt = 0;
};

TEST_F(SmgScreenTest, EmptyStoreOpensOnTheStartZoomWithTheMagazineDropped) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    // The panel's shown state is written and flushed during the build.
    if (panel) {
      EXPECT_EQ(store().getInt(row.companion().storeKey), 2);
      EXPECT_GE(doc->flushes, 1);
      EXPECT_FALSE(store().hasUnflushedChanges());
    }
    at(200);
    EXPECT_DOUBLE_EQ(clip->x, f.startX);
    EXPECT_DOUBLE_EQ(clip->y, f.startY);
    EXPECT_NEAR(ctl().gunWidth(), f.startWidth, 1e-6);
    EXPECT_GT(clip->scaleX, 0);
    EXPECT_EQ(ctl().zoomedOnGun(), f.startX == f.tightX);
    // Where the status row stands (its own place, mirrored with the hand, moved along
    // clear of the controls and the magazine) the app's status row test checks.
    EXPECT_DOUBLE_EQ(h.find(row.statusOverlay)->y, 540);
    for (const char* b : {"gear_Settings", "zoomIn", "zoomOut"}) EXPECT_DOUBLE_EQ(h.find(b)->x, f.buttonsRight) << b;
    EXPECT_EQ(h.find("zoomIn")->visible, !ctl().zoomedOnGun());
    if (panel) {
      EXPECT_DOUBLE_EQ(h.find("qdGame")->x, f.buttonsRight);
      EXPECT_TRUE(panel->visible);
      EXPECT_DOUBLE_EQ(panel->x, 767);
      EXPECT_FALSE(panel->leftyFlip);
      EXPECT_FALSE(panel->mouseEnabled);
    }
    EXPECT_EQ(clip->magazineCapacity, f.capacity);
    EXPECT_TRUE(clip->simulateJams);
    EXPECT_TRUE(clip->useAccelerometer);
    EXPECT_FALSE(clip->enableCameraFlash);
    EXPECT_FALSE(clip->enableFlashPulsate);
    EXPECT_FALSE(clip->simulateSmokeEffects);
    // The drop and its sound at 0.2 s, with auto reload off.
    std::vector<double> drops;
    for (const auto& e : h.audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start))
      if (e.name == f.dropSound) drops.push_back(e.time / 1000.0 - builtAt);
    EXPECT_EQ(drops, std::vector<double>{200});
    EXPECT_FALSE(clip->autoReload);
    at(1150);
    EXPECT_FALSE(clip->magazineInGun);
    EXPECT_FALSE(clip->autoReload);
    at(1250);
    EXPECT_EQ(clip->bulletCount, 0);
    EXPECT_TRUE(clip->roundHasEjected);
    EXPECT_EQ(icon(row, 2), 1);
    EXPECT_EQ(countText(row), "");
    EXPECT_EQ(icon(row, 3), 1);
    EXPECT_EQ(icon(row, 4), 2);

    // Auto reload stored on: the dropped magazine stays out; the option acts from 1.2 s.
    clip = open(row, [&](platform::SettingsStore& s) { s.setInt("autoReload" + row.weaponTag + "Data", 1); });
    at(1150);
    EXPECT_FALSE(clip->magazineInGun);
    EXPECT_FALSE(clip->magazineIsAnimating);
    EXPECT_FALSE(clip->autoReload);
    at(1250);
    EXPECT_TRUE(clip->autoReload);
    EXPECT_EQ(clip->bulletCount, 0);
  }
}

TEST_F(SmgScreenTest, LeftHandMirrorsTheWeaponButtonsAndPanel) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [](platform::SettingsStore& s) { s.setInt("leftyFlipData", 1); });
    at(300);
    EXPECT_LT(clip->scaleX, 0);
    EXPECT_DOUBLE_EQ(clip->x, 1024 - f.startX);
    for (const char* b : {"gear_Settings", "zoomIn", "zoomOut"}) EXPECT_DOUBLE_EQ(h.find(b)->x, f.buttonsLeft) << b;
    if (panel) {
      EXPECT_DOUBLE_EQ(h.find("qdGame")->x, f.buttonsLeft);
      EXPECT_DOUBLE_EQ(panel->x, 257);
      EXPECT_TRUE(panel->leftyFlip);
    }
    // Text parts carry a mirror of their own, so they read the right way round.
    for (const auto& p : row.mirroredTextParts) EXPECT_LT(clip->findByPath(p)->scaleX, 0) << p;
    if (!ctl().zoomedOnGun()) {
      h.tap("zoomIn");
      at(700);
      EXPECT_DOUBLE_EQ(clip->x, 1024 - f.tightX);
    }
    // Back to the right hand: every sign positive again.
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_tab_Options_01.settings_btn_Lefty");
    EXPECT_GT(clip->scaleX, 0);
    for (const auto& p : row.mirroredTextParts) EXPECT_GT(clip->findByPath(p)->scaleX, 0) << p;
  }
  EXPECT_EQ(p90Row().mirroredTextParts, std::vector<std::string>{"mc_FS_Readout"});
}

TEST_F(SmgScreenTest, TorchRowsTakeTurnsAndTheFlickerReachesTheClipEitherWay) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    at(300);
    EXPECT_FALSE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_FALSE(shown(row, "settings_txt_Flicker_Flash"));
    EXPECT_TRUE(shown(row, "settings_txt_Performance"));
    pressOption(row, "settings_btn_Flash");
    EXPECT_TRUE(clip->enableCameraFlash);
    EXPECT_TRUE(doc->cameraNeeded);
    EXPECT_TRUE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(shown(row, "settings_txt_Flicker_Flash"));
    EXPECT_FALSE(shown(row, "settings_txt_Performance"));
    h.tap(menuPath(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(clip->enableFlashPulsate);
    // The torch off hides the flicker row and keeps its code.
    h.tap(menuPath(row, "settings_btn_Flash"));
    EXPECT_FALSE(clip->enableCameraFlash);
    EXPECT_FALSE(doc->cameraNeeded);
    EXPECT_FALSE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(shown(row, "settings_txt_Performance"));
    EXPECT_TRUE(clip->enableFlashPulsate);
    EXPECT_EQ(find(menuPath(row, "settings_btn_Flicker_Flash"))->currentFrame(), 2);

    // Without a torch the five are hidden for the visit, whatever is stored.
    doc->hasTorch = false;
    doc->acquires = doc->releases = 0;
    clip = open(row, [&](platform::SettingsStore& s) {
      s.setInt("enableCameraFlash" + row.weaponTag + "Data", 1);
      s.setInt("enableFlickerFlash" + row.weaponTag + "Data", 1);
    });
    for (const char* n : {"settings_btn_Flash", "settings_txt_Flash", "settings_btn_Flicker_Flash",
                          "settings_txt_Flicker_Flash", "settings_txt_Performance"})
      EXPECT_FALSE(shown(row, n)) << n;
    EXPECT_TRUE(clip->enableCameraFlash);
    EXPECT_TRUE(clip->enableFlashPulsate);
    EXPECT_FALSE(doc->cameraNeeded);
    EXPECT_EQ(doc->acquires, 0);
    doc->hasTorch = true;
  }
}

TEST_F(SmgScreenTest, UnlimitedFillsAndCutsOnlyASeatedMagazineAtRest) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    at(300);
    // Out: neither option changes the count.
    pressOption(row, "settings_btn_UnlimitedAmmo");
    EXPECT_EQ(clip->magazineCapacity, 100000);
    EXPECT_EQ(clip->bulletCount, 0);
    h.tap(menuPath(row, "settings_btn_UnlimitedAmmo"));
    h.tap("gear_Settings");
    seat(*clip);
    EXPECT_EQ(clip->bulletCount, f.capacity);
    pressOption(row, "settings_btn_UnlimitedAmmo");
    EXPECT_EQ(clip->bulletCount, 100000);
    h.advanceFrames(1);
    EXPECT_EQ(icon(row, 2), 2);
    EXPECT_EQ(countText(row), "");
    h.tap(menuPath(row, "settings_btn_UnlimitedAmmo"));
    EXPECT_EQ(clip->magazineCapacity, f.capacity);
    EXPECT_EQ(clip->bulletCount, f.capacity);
    // A full magazine with a round chambered keeps that round.
    chamber(*clip);
    clip->bulletCount = f.capacity + 1;
    h.tap(menuPath(row, "settings_btn_UnlimitedAmmo"));
    h.tap(menuPath(row, "settings_btn_UnlimitedAmmo"));
    EXPECT_EQ(clip->bulletCount, f.capacity + 1);
    h.tap("gear_Settings");

    // Unlimited on and the magazine dropping: a zoom whose tween ends within
    // the drop applies the settings again, and the count is left alone.
    clip = open(row, [&](platform::SettingsStore& s) { s.setInt("unlimitedAmmo" + row.weaponTag + "Data", 1); });
    at(300);
    seat(*clip);
    EXPECT_EQ(clip->bulletCount, 100000);
    h.tap(clip->name + ".mc_hitbox_Reload");
    double rounds = clip->bulletCount;
    EXPECT_LE(rounds, 1);
    h.advance(100);
    h.tap(ctl().zoomedOnGun() ? "zoomOut" : "zoomIn");
    h.advance(216);
    ASSERT_TRUE(clip->magazineIsAnimating) << "the zoom's tween ended within the drop";
    EXPECT_EQ(clip->bulletCount, rounds);
  }
}

TEST_F(SmgScreenTest, SaveWritesTheLayoutInUseAndTheFlickerAfterTheTorch) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [](platform::SettingsStore& s) { s.setInt("leftyFlipData", 1); });
    at(300);
    if (!ctl().zoomedOnGun()) h.tap("zoomIn");
    at(700);
    std::vector<std::string> written;
    store().setObserver({.changed = [&](std::string_view k, const platform::StoreValue*) { written.emplace_back(k); },
                         .flushed = {}});
    h.tap("gear_Settings");
    clip->x -= 30;  // dragged
    int flushes = doc->flushes;
    h.tap(row.settingsMenu + ".settings_btn_Save");
    store().setObserver({});
    EXPECT_EQ(doc->flushes, flushes + 1);
    const std::string& t = row.weaponTag;
    EXPECT_DOUBLE_EQ(store().getNumber("tightZoomFlippedX" + t + "Data").value_or(0), 1024 - f.tightX - 30);
    EXPECT_DOUBLE_EQ(store().getNumber("tightZoomX" + t + "Data").value_or(0), f.tightX);
    EXPECT_FALSE(store().has("wideZoomX" + t + "Data"));
    EXPECT_FALSE(store().has("wideZoomFlippedX" + t + "Data"));
    // Every key in its order; leftyFlipData, written as it stood, changes nothing.
    std::vector<std::string> expected = {"showHintsData", "dimGearData", "rotate180Data"};
    for (const char* fam : {"unlimitedAmmo", "enableCameraFlash", "enableFlickerFlash", "simulateJams", "autoReload",
                            "smokeEffects", "useAccelerometer", "tightZoomX", "tightZoomFlippedX", "tightZoomY",
                            "tightWidth", "tightHeight", "warningSymbolX", "warningSymbolY"})
      expected.push_back(fam + t + "Data");
    EXPECT_EQ(written, expected);
  }
}

// A stored x of 0 reads as missing: the whole group takes the preset.
TEST(SmgScreenRows, ZeroXTakesTheWholePreset) {
  platform::Harness h{{.loadAssets = false}};
  auto store = h.services().openStore("tarvels");
  for (const auto* row : weapons::smgRows()) {
    if (!row->hasScreen()) continue;
    SCOPED_TRACE(row->label);
    const std::string& t = row->weaponTag;
    store->setNumber("wideZoomX" + t + "Data", 0.0);
    for (const char* fam : {"wideZoomFlippedX", "wideZoomY", "wideWidth", "wideHeight"})
      store->setNumber(fam + t + "Data", 77.0);
    auto s = loadScreenSettings(*store, *row, 1024, 540);
    EXPECT_EQ(s.wide, row->wide.layout(1024));
    EXPECT_DOUBLE_EQ(s.wide.flippedX, 1024 - row->wide.x);
    store->setNumber("wideZoomX" + t + "Data", 12.0);
    EXPECT_EQ(loadScreenSettings(*store, *row, 1024, 540).wide, (ZoomLayout{12, 77, 77, 77, 77}));
  }
}

// A layout stored at the top of what a number may hold scaled the weapon out of sight,
// leaving only the background: it reads as the preset, so the weapon stands on the stage.
TEST_F(SmgScreenTest, AStoredLayoutBeyondTheStageOpensAtThePreset) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    for (const char* fam : {"tightWidth", "tightHeight", "wideWidth", "wideHeight", "tightZoomX", "wideZoomY"}) {
      SCOPED_TRACE(fam);
      auto clip = open(row, [&](platform::SettingsStore& s) {
        for (const auto* family : {"tightZoomX", "tightZoomFlippedX", "tightZoomY", "tightWidth", "tightHeight",
                                   "wideZoomX", "wideZoomFlippedX", "wideZoomY", "wideWidth", "wideHeight"})
          s.setNumber(family + row.weaponTag + "Data", 300.0);
        s.setNumber(fam + row.weaponTag + "Data", 1e6);
      });
      at(300);
      const auto b = clip->getBounds(h.runtime().stage.get());
      EXPECT_LT(b.w, 4 * 1024.0);
      EXPECT_GT(b.right(), 0);
      EXPECT_LT(b.x, 1024);
    }
  }
}

TEST_F(SmgScreenTest, PanelStateIsStoredAtOnceAndOutsideSaveAndCancel) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    if (!row.companion().hosted) continue;
    SCOPED_TRACE(row.label);
    open(row);
    at(300);
    const auto& key = row.companion().storeKey;
    h.tap("qdGame");
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(store().getInt(key), 1);
    EXPECT_FALSE(store().hasUnflushedChanges());
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_btn_Cancel");
    EXPECT_FALSE(panel->visible);
    h.tap("qdGame");
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(store().getInt(key), 2);
    h.advanceFrames(1);
    h.tap(row.companion().slot + ".acc_Btn_Equip");
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(store().getInt(key), 1);
    // Save leaves the key as the panel set it.
    std::vector<std::string> written;
    store().setObserver({.changed = [&](std::string_view k, const platform::StoreValue*) { written.emplace_back(k); },
                         .flushed = {}});
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_btn_Save");
    store().setObserver({});
    EXPECT_EQ(std::count(written.begin(), written.end(), key), 0);
    EXPECT_FALSE(panel->visible);
  }
}

TEST_F(SmgScreenTest, ExitTearsDownInTheScreensOrderAndCancelsTheStart) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [&](platform::SettingsStore& s) { s.setInt("enableCameraFlash" + row.weaponTag + "Data", 1); });
    EXPECT_TRUE(doc->cameraNeeded);
    std::vector<std::string> events;
    auto trigger = clip->findByPath("mc_hitbox_Trigger");
    ASSERT_TRUE(trigger);
    // Each of the panel's parts, as it goes: whether the panel's close button
    // still listens (its listeners should be gone first) and the clip's trigger.
    platform::OwnerScope watch{this};
    const auto panelChildren = static_cast<std::size_t>(panel ? panel->numChildren() : 0);
    std::size_t watching = 0;  // the listeners this watch adds to the close button
    if (panel) {
      auto close = panel->closeButton();
      ASSERT_TRUE(close);
      const auto panelListeners = close->listenerCount();
      ASSERT_GT(panelListeners, 0u);
      for (int i = 0; i < panel->numChildren(); ++i)
        watch.listen(panel->getChildAt(i), platform::DisplayEvents::REMOVED, "noteRemoval", [&, close] {
          std::string e = "panel child removed";
          if (close->listenerCount() > watching) e += " (panel listening)";
          if (!trigger->listenerCount()) e += " (clip cleaned)";
          events.push_back(e);
        });
      watching = close->listenerCount() - panelListeners;
    }
    const auto clipChildren = static_cast<std::size_t>(clip->numChildren());
    const auto stageChildren = static_cast<std::size_t>(doc->numChildren() - 1 - (panel ? 1 : 0));
    at(100);
    // Left inside the first 0.2 s: no start call runs afterwards.
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_btn_Back");
    EXPECT_EQ(doc->leaves, 1);
    EXPECT_EQ(doc->slot(row.clipSlot), nullptr);
    EXPECT_EQ(doc->numChildren(), 0);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(trigger->listenerCount(), 0u);
    EXPECT_FALSE(doc->cameraNeeded);
    EXPECT_EQ(doc->releases, 1);
    EXPECT_FALSE(doc->hasEventListener(platform::DisplayEvents::ENTER_FRAME));
    if (panel) {
      EXPECT_EQ(doc->slot(row.companion().slot), nullptr);
      EXPECT_FALSE(panel->canExecuteAccyFunctions);
      EXPECT_EQ(panel->numChildren(), 0);
      // Its listeners go before its parts; some screens clean the clip up between.
      const std::string removal = f.clipCleanedFirst ? "panel child removed (clip cleaned)" : "panel child removed";
      EXPECT_EQ(events, std::vector<std::string>(panelChildren, removal));
    }
    std::vector<std::string> lines, expected;
    for (const auto& l : h.log())
      if (l.rfind("removing", 0) == 0) lines.push_back(l);
    expected.insert(expected.end(), panelChildren, f.panelLine);
    expected.insert(expected.end(), clipChildren, f.clipLine);
    expected.insert(expected.end(), stageChildren, "removing everything on stage");
    EXPECT_EQ(lines, expected);
    h.clearRecords();
    h.advance(2000);
    EXPECT_EQ(h.audio().played(), std::vector<std::string>{});
    EXPECT_EQ(doc->leaves, 1);
    doc->releases = 0;
    doc->leaves = 0;
  }
}

// A magazine seated as soon as the start's drop lets it keeps its rounds
// through the restore at 1.2 s: seated before it (the AUG, MP9) or still going
// in across it (the SMG, MP5 and P90 cannot be seated sooner by any touch).
TEST_F(SmgScreenTest, RestoreKeepsAMagazineSeatedEarly) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    at(250);
    for (int i = 0; i < 200 && (clip->magazineInGun || clip->magazineIsAnimating); ++i) h.advance(16);
    h.tap(clip->name + ".mc_hitbox_Reload");
    at(1190);
    EXPECT_TRUE(clip->magazineInGun || clip->magazineIsAnimating) << "the seat is not under way by the restore";
    for (int i = 0; i < 200 && !(clip->magazineInGun && !clip->magazineIsAnimating); ++i) h.advance(16);
    at(std::max(1250.0, h.nowMs() - builtAt));
    EXPECT_TRUE(clip->magazineInGun);
    EXPECT_EQ(clip->bulletCount, f.capacity);
  }
}

// A trigger held in a burst when MENU opens the menu: the burst ends with the
// cycle under way, and the areas the trigger hid are back.
TEST_F(SmgScreenTest, MenuEndsABurst) {
  for (const auto& f : built()) {
    const auto& row = *f.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [&](platform::SettingsStore& s) {
      s.setInt("unlimitedAmmo" + row.weaponTag + "Data", 1);
      s.setInt("simulateJams" + row.weaponTag + "Data", 2);
    });
    at(300);
    seat(*clip);
    auto handle = h.input().centreOf(clip->name + "." + f.handle);
    auto trigger = h.input().centreOf(clip->name + ".mc_hitbox_Trigger");
    ASSERT_TRUE(handle && trigger);
    // The handle through its stroke feeds a round.
    dragAlong(3, *handle, stroke(*clip) - 20);
    h.advance(600);
    f.fullAuto(h, *clip);
    h.advance(300);
    auto t = *trigger;
    h.touchDown(5, t.x, t.y);
    h.advance(300);
    if (f.twoStageTrigger) h.touchMove(5, t.x - 1, t.y);  // its second stage, once the first shot is over
    h.advance(400);
    ASSERT_TRUE(clip->repeatCycle) << "a burst is under way";
    ASSERT_LT(clip->bulletCount, 100000 - 1);
    h.key(platform::Key::Menu);
    EXPECT_TRUE(ctl().menuOpen());
    h.advance(150);
    double rounds = clip->bulletCount;
    h.advance(1000);
    EXPECT_EQ(clip->bulletCount, rounds);
    for (const char* area : {"mc_hitbox_Fire_Selector", "mc_hitbox_ChargingHandle", "mc_hitbox_Trigger"})
      if (auto a = clip->findByPath(area)) {
        EXPECT_TRUE(a->visible) << area;
      }
    h.touchUp(5, t.x, t.y);
    h.advance(300);
    EXPECT_EQ(clip->bulletCount, rounds);
  }
}

// A finger on the drawn handle racks it without leaving the stage, on each
// screen, in each zoom and for either hand: where the stroke runs past an
// edge, the finger stops there and the handle short of its stroke.
TEST_F(SmgScreenTest, TheDrawnHandleRacksWithTheFingerOnTheStage) {
  for (const auto& f : built()) {
    for (bool lefty : {false, true}) {
      for (bool otherZoom : {false, true}) {
        const auto& row = *f.row;
        SCOPED_TRACE(row.label + (lefty ? " left" : " right") + (otherZoom ? " other zoom" : " start zoom"));
        auto clip = open(row, [&](platform::SettingsStore& s) {
          s.setInt("simulateJams" + row.weaponTag + "Data", 2);
          if (lefty) s.setInt("leftyFlipData", 1);
        });
        at(300);
        if (otherZoom) h.tap(ctl().zoomedOnGun() ? "zoomOut" : "zoomIn");
        at(700);
        seat(*clip);
        h.advance(300);
        auto from = *h.input().centreOf(clip->name + ".mc_ChargingHandle");
        double dx = stroke(*clip);
        EXPECT_GE(from.x + dx, 0);
        EXPECT_LE(from.x + dx, kStageW);
        dragAlong(3, from, dx * 1.1);
        h.advance(600);
        EXPECT_EQ(icon(row, 3), 2) << "a round chambered";
      }
    }
  }
}

// Whatever covers the weapon on its screen: the buttons and the status row.
std::vector<platform::Rect> coverOf(platform::Harness& h, const WeaponMenuConfig& row) {
  std::vector<platform::Rect> out;
  for (const auto& n : {std::string("gear_Settings"), std::string("zoomIn"), std::string("zoomOut"),
                        std::string("qdGame"), row.statusOverlay}) {
    auto o = h.find(n);
    if (o && o->visible) out.push_back(o->getBounds(&h.stage()));
  }
  return out;
}

bool shownOnScreen(const platform::DisplayObject& o) {
  for (const platform::DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

// A place on the drawing `aim` where a finger reaches `area`, with room for
// the fingertip around it on the stage and clear of whatever covers the weapon.
std::optional<platform::Point> reachable(platform::Harness& h, const std::vector<platform::Rect>& cover,
                                         const platform::DisplayObject& area, const platform::DisplayObject& aim) {
  constexpr double kTip = 12;
  auto box = aim.getBounds(&h.stage());
  for (double fy = 0.1; fy < 1; fy += 0.1)
    for (double fx = 0.1; fx < 1; fx += 0.1) {
      platform::Point p{box.x + box.w * fx, box.y + box.h * fy};
      auto tip = platform::Rect::of(p.x - kTip, p.y - kTip, 2 * kTip, 2 * kTip);
      if (tip.x < 0 || tip.right() > 1024 || tip.y < 0 || tip.bottom() > 600) continue;
      if (std::any_of(cover.begin(), cover.end(), [&](const platform::Rect& r) { return r.intersects(tip); })) continue;
      if (within(h.stage().touchTarget(p.x, p.y).get(), &area)) return p;
    }
  return std::nullopt;
}

// Every control a weapon's row names, on every registered weapon's screen, in
// each zoom and for either hand, is reached by a finger on the stage clear of
// the buttons and the status row.
TEST_F(SmgScreenTest, EveryControlOfEveryWeaponLiesOnTheStageClearOfTheButtons) {
  weapons::registerHandgunClips(h.runtime().classes);
  weapons::registerRevolverClips(h.runtime().classes);
  for (const auto* row : weapons::weaponRows()) {
    if (!row->make || row->label.empty() || !h.runtime().classes.hasClass(row->clipClass)) continue;
    const auto& c = row->controls;
    std::vector<std::pair<std::string_view, std::string_view>> parts;
    for (const auto& a : c.touchAreas) parts.emplace_back(a.area, a.drawing.empty() ? a.area : a.drawing);
    for (auto p : {c.handle, c.trigger, c.grip, c.reload})
      if (!p.empty()) parts.emplace_back(p, p);
    if (!c.handle.empty()) parts.emplace_back(c.handle, c.handleDrawing);
    for (const auto& s : c.selector) parts.emplace_back(s.area, s.area);
    for (bool lefty : {false, true}) {
      for (bool otherZoom : {false, true}) {
        SCOPED_TRACE(row->label + " " + row->clipClass + (lefty ? " left" : " right") +
                     (otherZoom ? " other zoom" : " start zoom"));
        auto clip = open(*row, [&](platform::SettingsStore& s) {
          if (lefty) s.setInt("leftyFlipData", 1);
        });
        at(300);
        if (otherZoom) h.tap(ctl().zoomedOnGun() ? "zoomOut" : "zoomIn");
        at(1500);
        auto cover = coverOf(h, *row);
        for (const auto& [area, aim] : parts) {
          auto a = clip->findByPath(std::string(area));
          auto d = clip->findByPath(std::string(aim));
          ASSERT_TRUE(a && d) << area;
          if (!shownOnScreen(*a)) continue;  // not offered at this moment
          auto box = d->getBounds(&h.stage());
          EXPECT_TRUE(reachable(h, cover, *a, *d))
              << area << " (aimed at " << aim << ") out of reach, drawn at x " << box.x << " to " << box.right()
              << ", y " << box.y << " to " << box.bottom();
        }
      }
    }
  }
}

// A dropped magazine is swiped in where it lies, for either hand and at each
// zoom it can be seen in: the SMG's lies partly behind the status row, which
// lets the swipe through to it while the menu is shut.
TEST_F(SmgScreenTest, ADroppedMagazineIsSwipedInWhereItLies) {
  struct Case {
    const WeaponMenuConfig* row;
    double dx, dy;  // the swipe, as the weapon faces
    std::vector<bool> otherZoom;
  };
  for (const auto& [row, dx, dy, zooms] :
       {Case{&smgRow(), 0, -60, {false, true}}, Case{&p90Row(), 60, 0, {false, true}}}) {
    if (!h.runtime().classes.hasClass(row->clipClass)) continue;
    for (bool lefty : {false, true}) {
      for (bool otherZoom : zooms) {
        SCOPED_TRACE(row->label + (lefty ? " left" : " right") + (otherZoom ? " other zoom" : " start zoom"));
        auto clip = open(*row, [&](platform::SettingsStore& s) {
          if (lefty) s.setInt("leftyFlipData", 1);
        });
        at(300);
        if (otherZoom) h.tap(ctl().zoomedOnGun() ? "zoomOut" : "zoomIn");
        at(1500);
        ASSERT_FALSE(clip->magazineInGun);
        auto mag = clip->findByPath("mc_Magazine_All");
        auto box = mag->getBounds(&h.stage());
        auto status = h.find(row->statusOverlay)->getBounds(&h.stage());
        double sx = clip->scaleX < 0 ? -1 : 1;
        // A point of the drawn magazine on the stage whose swipe stays on it,
        // behind the status row where the magazine lies there.
        auto onMagazine = [&](platform::Point p) {
          return p.x >= 0 && p.x <= kStageW && p.y >= 0 && p.y <= 600 && mag->hitTestPoint(p.x, p.y, true);
        };
        std::optional<platform::Point> at;
        for (double fy = 0.05; fy < 1; fy += 0.05)
          for (double fx = 0.05; fx < 1; fx += 0.05) {
            platform::Point p{box.x + box.w * fx, box.y + box.h * fy};
            if (!onMagazine(p) || !onMagazine({p.x + sx * dx, p.y + dy})) continue;
            if (!at || (status.contains(p) && !status.contains(*at))) at = p;
          }
        ASSERT_TRUE(at) << "the dropped magazine offers no swipe on the stage";
        h.touchDown(6, at->x, at->y);
        for (int i = 1; i <= 8; ++i) {
          h.touchMove(6, at->x + sx * dx * i / 8, at->y + dy * i / 8);
          h.advance(16);
        }
        h.touchUp(6, at->x + sx * dx, at->y + dy);
        h.advance(800);
        EXPECT_TRUE(clip->magazineInGun) << "swiped at " << at->x << ", " << at->y;
      }
    }
  }
}

// The MP5's collapsible stock at the wide start zoom, for either hand: a touch
// between its rods takes it, and pulled to the end of its stroke it lies
// wholly on the stage.
TEST_F(SmgScreenTest, TheMP5StockIsTakenBetweenItsRodsAndPullsOutOnTheStage) {
  ASSERT_TRUE(h.runtime().classes.hasClass(mp5Row().clipClass)) << "the SMG family registers the MP5";
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left" : "right");
    auto clip = open(mp5Row(), [&](platform::SettingsStore& s) {
      if (lefty) s.setInt("leftyFlipData", 1);
    });
    at(1500);
    auto slide = clip->findByPath("mc_Stocks.mc_Stock_Col.mc_Stock_All");
    ASSERT_TRUE(slide);
    double closed = slide->x;
    auto from = slide->localToGlobal({-100, -5});  // between the rods, just ahead of the butt
    EXPECT_TRUE(within(h.stage().touchTarget(from.x, from.y).get(), slide.get()));
    auto to = slide->localToGlobal({-100 - 475, -5});
    EXPECT_GE(to.x, 0);
    EXPECT_LE(to.x, kStageW);
    h.touchDown(4, from.x, from.y);
    for (int i = 1; i <= 12; ++i) {
      h.touchMove(4, std::clamp(from.x + (to.x - from.x) * i / 12, 0.0, kStageW), from.y);
      h.advance(16);
    }
    h.touchUp(4, std::clamp(to.x, 0.0, kStageW), from.y);
    h.advance(100);
    EXPECT_NEAR(slide->x, closed - 475, 1e-6) << "pulled out to the end of its stroke";
    auto pulled = slide->getBounds(&h.stage());
    EXPECT_GE(pulled.x, 0);
    EXPECT_LE(pulled.right(), kStageW);
    h.advance(20);
    // Pulled out, the gap between its forward rods takes the touch that pushes it back in.
    auto forward = slide->localToGlobal({400, -5});
    EXPECT_TRUE(within(h.stage().touchTarget(forward.x, forward.y).get(), slide.get()));
    h.touchDown(4, forward.x, forward.y);
    for (int i = 1; i <= 12; ++i) {
      h.touchMove(4, forward.x + (from.x - to.x) * i / 12, forward.y);
      h.advance(16);
    }
    h.touchUp(4, forward.x + from.x - to.x, forward.y);
    h.advance(100);
    // The finger pushes until the receiver's rear meets it.
    EXPECT_GT(slide->x, closed - 475 + 50) << "pushed homeward from between its rods";
  }
}

// The MP9's unfolded stock stays on the stage at its tight start zoom, so the
// tap that folds it again lands on it, for either hand.
TEST_F(SmgScreenTest, TheUnfoldedStockFoldsAgainOnTheStage) {
  ASSERT_TRUE(h.runtime().classes.hasClass(mp9Row().clipClass)) << "the SMG family registers the MP9";
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left" : "right");
    auto clip = open(mp9Row(), [&](platform::SettingsStore& s) {
      s.setInt("stockEquipedMP9Data", 2);  // fitted on the panel
      if (lefty) s.setInt("leftyFlipData", 1);
    });
    at(1300);
    auto stock = std::static_pointer_cast<MovieClip>(clip->findByPath("mc_Stock"));
    auto area = clip->name + ".mc_hitbox_Stock";
    h.tap(area);
    h.advance(600);
    ASSERT_EQ(stock->currentFrameLabel(), "last");
    auto p = *h.input().centreOf(area);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, kStageW);
    h.touchDown(4, std::clamp(p.x, 0.0, kStageW), p.y);
    h.touchUp(4, std::clamp(p.x, 0.0, kStageW), p.y);
    h.advance(600);
    EXPECT_EQ(stock->currentFrameLabel(), "first");
  }
}

// The AUG's launcher opened by hand at the tight zoom, in either hand: the
// release pressed, then the grip drawn forward from where it is drawn over its
// whole stroke, the finger on the stage all the way.
TEST_F(SmgScreenTest, TheAugsLauncherOpensByHandAtTheTightZoomInEitherHand) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    auto clip = open(augRow(), [&](platform::SettingsStore& s) {
      if (lefty) s.setInt("leftyFlipData", 1);
      s.setInt("grenadeLauncherEquipedAUGData", 2);  // fitted through its panel
    });
    at(300);
    if (!ctl().zoomedOnGun()) h.tap("zoomIn");
    at(1500);
    const std::string launcher = clip->name + ".acc_GrenadeLauncher";
    auto grip = find(launcher + ".mc_Grip");
    const double shut = grip->x, open = shut + weapons::M203All::kTravel;
    h.tap(launcher + ".mc_Release_Hitbox");
    h.advance(700);
    auto from = *h.input().centreOf(launcher + ".mc_Grip");
    auto* tube = grip->parent();
    double dx = tube->localToGlobal({open, 0}).x - tube->localToGlobal({grip->x, 0}).x;
    EXPECT_GE(from.x + dx, 0);
    EXPECT_LE(from.x + dx, kStageW);
    dragAlong(8, from, dx);
    h.advance(700);
    EXPECT_GE(grip->x, open - 20) << "the tube is not open";
  }
}

// The controls nearest the stage's edges at the tight zoom, the AUG's bolt
// release and the MP5's "auto" stop, lie wholly on the stage at both zooms in
// either hand, a fingertip wide, and a touch at their centre reaches them.
TEST_F(SmgScreenTest, TheControlsAtTheStagesEdgesLieWhollyOnIt) {
  struct Case {
    const WeaponMenuConfig& row;
    const char* area;
  };
  for (const Case& c : {Case{augRow(), "mc_hitbox_BoltRelease"}, Case{mp5Row(), "mc_hitbox_Auto"}})
    for (bool lefty : {false, true})
      for (bool otherZoom : {false, true}) {
        SCOPED_TRACE(c.row.label + (lefty ? " left" : " right") + (otherZoom ? " other zoom" : " start zoom"));
        auto clip = open(c.row, [&](platform::SettingsStore& s) {
          if (lefty) s.setInt("leftyFlipData", 1);
        });
        at(300);
        if (otherZoom) h.tap(ctl().zoomedOnGun() ? "zoomOut" : "zoomIn");
        at(1500);
        auto area = h.find(clip->name + "." + c.area);
        ASSERT_TRUE(area);
        auto b = area->getBounds(nullptr);
        EXPECT_TRUE(b.x >= 0 && b.right() <= kStageW && b.y >= 0 && b.bottom() <= 600) << b.x << " to " << b.right();
        EXPECT_GE(std::min(b.w, b.h), 40);
        EXPECT_TRUE(within(h.stage().touchTarget(b.x + b.w / 2, b.y + b.h / 2).get(), area.get()));
      }
}

}  // namespace
}  // namespace tarvels::screens::testing
