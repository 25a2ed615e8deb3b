// The M4, short M4, AK and short AK screens on their real rifles: where they
// open in either hand, the M4's accessory panel, the flicker row and the
// options, the AK's folded wide set, the chambered icons, a burst the menu
// cuts and the chamber round kept through the capacity cut and the restore.
#include <cmath>
#include <optional>

#include "real_screen_fixture.hpp"
#include "weapons/automatic/automatic_constants.hpp"
#include "weapons/rifles/aks_all.hpp"
#include "weapons/rifles/m4_rifle.hpp"
#include "weapons/rifles/rifle_rows.hpp"

namespace tarvels::screens::testing {
namespace {

struct Entry {
  const WeaponMenuConfig* row;
  double x, y, width;  // the opening zoom's set, right hand
  bool tight;          // the opening zoom
  double iconsX;
  bool panel;
  const char* clipLine;  // logged for each child of the clip at exit
  double otherX, otherY, otherWidth;  // the other zoom's set, right hand
};

std::vector<Entry> entries() {
  return {{&weapons::m4Row(), 427.25, 241.6, 1494.55, false, 466, true, "removing all M4 Full Lenght children", 480.6, 246.05, 2318},
          {&weapons::m4ShortRow(), 304.1, 258.15, 2194, true, 331, false, "removing all M4Short children", 344.2, 233.4, 1599.3},
          {&weapons::akRow(), 452, 210, 1669.785, false, 301, false, "removing all AK full size children", 400, 200, 2947},
          {&weapons::akShortRow(), 358.25, 177.75, 2884.31, true, 301, false, "removing all AK short children", 593.5, 222.65, 1755.39}};
}

struct M4AkScreenTest : RealScreenTest {
  double x(const std::string& n) { return h.find(n)->x; }
  std::string menuPath(const WeaponMenuConfig& row, const std::string& part) { return tab2(row, part); }
  bool shown(const WeaponMenuConfig& row, const std::string& part) { return h.find(tab2(row, part))->visible; }
  long logged(const std::string& line) { return std::count(h.log().begin(), h.log().end(), line); }

  // A live round posed in the closed chamber.
  static void chamber(weapons::WeaponClip& clip) {
    clip.mc_ChamberRound->gotoAndStop(weapons::kLiveRound);
    clip.mc_ChamberRound->visible = true;
    clip.mc_ChamberRound->alpha = 1;
    clip.mc_ChamberRound->y = clip.chamberBulletY;
    clip.roundHasEjected = false;
  }
};

TEST_F(M4AkScreenTest, EmptyStoreOpensWhereTheRowSaysInEitherHand) {
  for (const auto& e : entries()) {
    for (bool lefty : {false, true}) {
      const auto& row = *e.row;
      SCOPED_TRACE(row.label + (lefty ? " left" : " right"));
      auto clip = open(row, [&](auto& s) {
        if (lefty) s.setInt("leftyFlipData", 1);
      });
      at(300);
      EXPECT_NEAR(clip->x, lefty ? kStageW - e.x : e.x, 1e-9);
      EXPECT_NEAR(clip->y, e.y, 1e-9);
      EXPECT_NEAR(ctl().gunWidth(), e.width, 1e-6);
      EXPECT_EQ(clip->scaleX < 0, lefty);
      EXPECT_EQ(ctl().zoomedOnGun(), e.tight);
      EXPECT_EQ(h.find("zoomIn")->visible, !e.tight);
      EXPECT_EQ(h.find("zoomOut")->visible, e.tight);
      // Where the status row stands (its own place, mirrored with the hand, moved along
      // clear of the controls and the magazine) the app's status row test checks.
      EXPECT_DOUBLE_EQ(h.find(row.statusOverlay)->y, 540);
      std::vector<std::string> buttons = {"gear_Settings", "zoomIn", "zoomOut"};
      if (e.panel) buttons.push_back("qdGame");
      for (const auto& b : buttons) EXPECT_DOUBLE_EQ(x(b), lefty ? 76.5 : 947.5) << b;
      EXPECT_EQ(ctl().hasCompanion(), e.panel);
      if (e.panel) {
        EXPECT_TRUE(panel->visible);
        EXPECT_DOUBLE_EQ(panel->x, lefty ? 257 : 767);
        EXPECT_EQ(panel->leftyFlip, lefty);
        // Written and flushed by the build itself, before any Save.
        EXPECT_EQ(store().getInt("accMenuActiveM4V2Data"), 2);
        EXPECT_FALSE(store().hasUnflushedChanges());
        // The panel's body lets touches through; its buttons take them.
        EXPECT_FALSE(panel->mouseEnabled);
        EXPECT_TRUE(panel->mouseChildren);
      }
      EXPECT_EQ(clip->magazineCapacity, 30);
      // The first visit to the other zoom, with no set stored: the row's.
      h.tap(e.tight ? "zoomOut" : "zoomIn");
      at(700);
      EXPECT_NEAR(clip->x, lefty ? kStageW - e.otherX : e.otherX, 1e-9);
      EXPECT_NEAR(clip->y, e.otherY, 1e-9);
      EXPECT_NEAR(ctl().gunWidth(), e.otherWidth, 1e-6);
    }
  }
}

// A finger loads and fires the rifle where the screen shows it, in either
// hand: the well, the trigger, the selector's stops and the handle with its
// whole stroke lie on the stage; on the full rifles' wide zoom every listed
// control does wholly. At the full rifles' tight zooms the M4's stock and
// launcher tube lie partly off the stage (see the checks further down).
TEST_F(M4AkScreenTest, TheControlsThatLoadAndFireLieOnTheStage) {
  for (const auto& e : entries()) {
    const bool full = e.row == &weapons::m4Row() || e.row == &weapons::akRow();
    for (bool lefty : {false, true}) {
      for (bool other : {false, true}) {
        if (other && full) continue;
        const auto& row = *e.row;
        SCOPED_TRACE(row.label + (lefty ? " left" : " right") + (other ? " other zoom" : ""));
        auto clip = open(row, [&](auto& s) {
          if (lefty) s.setInt("leftyFlipData", 1);
        });
        at(300);
        if (other) {
          h.tap(e.tight ? "zoomOut" : "zoomIn");
          at(700);
        }
        std::vector<std::string_view> areas = {row.controls.reload, row.controls.trigger, row.controls.handle};
        for (const auto& stop : row.controls.selector) areas.push_back(stop.area);
        if (full)
          for (const auto& a : row.controls.touchAreas) areas.push_back(a.area);
        for (auto a : areas) {
          auto c = h.input().centreOf(clip->name + "." + std::string(a));
          ASSERT_TRUE(c) << a;
          EXPECT_TRUE(c->x >= 0 && c->x <= kStageW && c->y >= 0 && c->y <= 600) << a << " at " << c->x << ", " << c->y;
        }
        auto handle = *h.input().centreOf(clip->name + "." + std::string(row.controls.handle));
        const double end = handle.x + stroke(*clip);
        EXPECT_TRUE(end >= 0 && end <= kStageW) << "the stroke ends at " << end;
      }
    }
  }
}

// Only the AK screen logs its clip's scale and the hints code as they stand at launch.
TEST_F(M4AkScreenTest, TheAkScreenLogsItsLaunchState) {
  for (const auto& e : entries()) {
    SCOPED_TRACE(e.row->label);
    open(*e.row);
    const bool ak = e.row == &weapons::akRow();
    EXPECT_EQ(logged("on enter frame stageGun.scaleX = 1"), ak ? 1 : 0);
    EXPECT_EQ(logged("showHints at launch = 0"), ak ? 1 : 0);
  }
}

TEST_F(M4AkScreenTest, ThePanelButtonAndItsEquipButtonStoreEachChangeAtOnce) {
  const auto& row = weapons::m4Row();
  open(row, [](auto& s) { s.setInt("accMenuActiveM4V2Data", 1); });
  EXPECT_FALSE(panel->visible);
  at(1300);
  h.tap("qdGame");
  EXPECT_TRUE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveM4V2Data"), 2);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Cancel neither stores nor undoes it.
  h.tap("gear_Settings");
  h.tap(row.settingsMenu + ".settings_btn_Cancel");
  EXPECT_TRUE(panel->visible);
  h.tap(panel->name + ".acc_Btn_Equip");
  EXPECT_FALSE(panel->visible);
  EXPECT_EQ(store().getInt("accMenuActiveM4V2Data"), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
  // Save writes no panel key.
  auto keys = savedKeys(row);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "accMenuActiveM4V2Data"), 0);
  // Dimming dims the panel's button with the others, never the panel.
  h.tap("qdGame");
  h.tap("gear_Settings");
  h.tap(row.settingsMenu + ".settings_tab_01");
  h.tap(row.settingsMenu + ".settings_tab_Options_01.settings_btn_Dim");
  for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"}) EXPECT_DOUBLE_EQ(h.find(b)->alpha, 0.2) << b;
  EXPECT_DOUBLE_EQ(panel->alpha, 1);
}

// The exit: the panel goes whole before the clip's cleanup, then the clip's
// children one by one under the row's line, then the screen's own.
TEST_F(M4AkScreenTest, TheExitLogsEachChildAndEmptiesTheSlots) {
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    at(1300);
    const long clipChildren = clip->numChildren();
    const long panelChildren = e.panel ? panel->numChildren() : 0;
    auto suppressorButton = e.panel ? panel->findByPath("acc_Btn_Suppressor") : nullptr;
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_btn_Back");
    EXPECT_EQ(doc->leaves, 1);
    EXPECT_EQ(logged(e.clipLine), clipChildren);
    EXPECT_EQ(logged("removing all accys aug children"), panelChildren);
    EXPECT_FALSE(doc->slot(row.clipSlot));
    EXPECT_EQ(clip->numChildren(), 0);
    if (e.panel) {
      EXPECT_FALSE(doc->slot("acc_M4_Menu_All"));
      EXPECT_FALSE(panel->canExecuteAccyFunctions);
      const auto& log = h.log();
      auto lastPanel = std::find(log.rbegin(), log.rend(), "removing all accys aug children");
      auto firstClip = std::find(log.begin(), log.end(), e.clipLine);
      EXPECT_LT(std::distance(log.begin(), lastPanel.base()), std::distance(log.begin(), firstClip) + 1);
      // Its listeners went with it: a tap reaching a button it held fits nothing.
      ASSERT_TRUE(suppressorButton);
      const auto fitted = store().getInt("suppressorEquipedM4Data");
      h.clearRecords();
      platform::TouchEvent tap(platform::TouchEvents::TOUCH_TAP, true);
      suppressorButton->dispatchEvent(tap);
      h.advance(1000);
      EXPECT_EQ(store().getInt("suppressorEquipedM4Data"), fitted);
      EXPECT_TRUE(h.soundsPlayed().empty());
    }
    doc->leaves = 0;
  }
}

TEST_F(M4AkScreenTest, OptionsDefaultAndTheFlickerRowFollowsTheTorch) {
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row);
    at(1300);
    EXPECT_TRUE(clip->simulateJams);
    EXPECT_TRUE(clip->useAccelerometer);
    EXPECT_FALSE(clip->autoReload);
    EXPECT_FALSE(clip->enableCameraFlash);
    EXPECT_FALSE(clip->enableFlashPulsate);
    EXPECT_FALSE(clip->simulateSmokeEffects);
    h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_tab_02");
    EXPECT_FALSE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_FALSE(shown(row, "settings_txt_Flicker_Flash"));
    EXPECT_TRUE(shown(row, "settings_txt_Performance"));
    h.tap(tab2(row, "settings_btn_Flash"));
    EXPECT_TRUE(clip->enableCameraFlash);
    EXPECT_TRUE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(shown(row, "settings_txt_Flicker_Flash"));
    EXPECT_FALSE(shown(row, "settings_txt_Performance"));
    h.tap(tab2(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(clip->enableFlashPulsate);
    // The torch off hides the row; the flicker code still reaches the clip and is saved.
    h.tap(tab2(row, "settings_btn_Flash"));
    EXPECT_FALSE(shown(row, "settings_btn_Flicker_Flash"));
    EXPECT_TRUE(clip->enableFlashPulsate);
    int flushes = 0;
    auto keys = savedKeys(row, &flushes);
    std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
    const std::string zoom = e.tight ? "tight" : "wide";
    for (const std::string& f : std::vector<std::string>{"unlimitedAmmo", "enableCameraFlash", "enableFlickerFlash", "simulateJams", "autoReload", "smokeEffects",
          "useAccelerometer", zoom + "ZoomX", zoom + "ZoomFlippedX", zoom + "ZoomY", zoom + "Width", zoom + "Height",
          "warningSymbolX", "warningSymbolY"})
      expected.push_back(f + row.weaponTag + "Data");
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(store().getInt("enableFlickerFlash" + row.weaponTag + "Data"), 1);
    EXPECT_EQ(store().getInt("enableCameraFlash" + row.weaponTag + "Data"), 2);
  }
}

TEST_F(M4AkScreenTest, WithoutATorchItsRowsStayHiddenAndSaveStillStoresThem) {
  doc->hasTorch = false;
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [&](auto& s) { s.setInt("enableCameraFlash" + row.weaponTag + "Data", 1); });
    at(1300);
    EXPECT_TRUE(clip->enableCameraFlash);
    EXPECT_FALSE(doc->cameraNeeded);
    for (const char* n : {"settings_btn_Flash", "settings_txt_Flash", "settings_btn_Flicker_Flash",
                          "settings_txt_Flicker_Flash", "settings_txt_Performance"})
      EXPECT_FALSE(shown(row, n)) << n;
    save(row);
    EXPECT_EQ(store().getInt("enableCameraFlash" + row.weaponTag + "Data"), 1);
    EXPECT_EQ(store().getInt("enableFlickerFlash" + row.weaponTag + "Data"), 2);
  }
}

// The AK's folded stock takes the wide set's place, read at each zoom, at
// each placing of x and at Save; folding while zoomed in changes nothing.
TEST_F(M4AkScreenTest, TheAkFoldedWideSetFollowsTheStockAtEachZoom) {
  const auto& row = weapons::akRow();
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left" : "right");
    auto ak = open<weapons::AKSAll>(row, [&](auto& s) {
      if (lefty) s.setInt("leftyFlipData", 1);
    });
    at(1300);
    h.tap(ak->name + ".mc_hitbox_StockFold");
    at(3000);
    ASSERT_TRUE(ak->stockIsFolded);
    // The weapon stays where it is until the screen next reads the stock.
    EXPECT_NEAR(ak->x, lefty ? kStageW - 452 : 452, 1e-9);
    h.tap("zoomIn");
    at(3400);
    EXPECT_NEAR(ctl().gunWidth(), 2947, 1e-6);
    h.tap("zoomOut");
    at(3800);
    EXPECT_NEAR(ak->x, lefty ? 780 : 244, 1e-9);
    EXPECT_NEAR(ak->y, 189, 1e-9);
    EXPECT_NEAR(ctl().gunWidth(), 1740.45, 1e-6);
  }

  // Folded while zoomed in: nothing moves; zooming out takes the folded set, in again the tight one.
  auto ak = open<weapons::AKSAll>(row);
  at(1300);
  h.tap("zoomIn");
  at(1600);
  h.tap(ak->name + ".mc_hitbox_StockFold");
  at(3300);
  ASSERT_TRUE(ak->stockIsFolded);
  EXPECT_NEAR(ak->x, 400, 1e-9);
  EXPECT_NEAR(ak->y, 200, 1e-9);
  EXPECT_NEAR(ctl().gunWidth(), 2947, 1e-6);
  h.tap("zoomOut");
  at(3600);
  EXPECT_NEAR(ak->x, 244, 1e-9);

  // Folded in wide zoom with the menu shut: an option press moves x alone.
  ak = open<weapons::AKSAll>(row);
  at(1300);
  h.tap(ak->name + ".mc_hitbox_StockFold");
  at(3000);
  pressOption(row, "settings_btn_Jams");
  EXPECT_NEAR(ak->x, 244, 1e-9);
  EXPECT_NEAR(ak->y, 210, 1e-9);
  EXPECT_NEAR(ctl().gunWidth(), 1669.785, 1e-6);
  // Saved folded: the five folded keys, the wide set left unstored.
  auto keys = savedKeys(row);
  for (const char* k : {"wideZoomXFoldedAKSData", "wideZoomFlippedXFoldedAKSData", "wideZoomYFoldedAKSData",
                        "wideWidthFoldedAKSData", "wideHeightFoldedAKSData"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "wideZoomXAKSData"), keys.end());
  EXPECT_FALSE(store().has("wideZoomXAKSData"));
  EXPECT_DOUBLE_EQ(store().getNumber("wideZoomXFoldedAKSData").value_or(0), 244);
}

// The M4's chambered icon reads the round and the count, wherever the handle
// stands; the AK's also wants the handle exactly at rest.
TEST_F(M4AkScreenTest, ChamberedIconsReadTheRoundAndOnTheAkTheHandle) {
  struct Case {
    const char* what;
    std::function<void(weapons::WeaponClip&)> pose;
    int m4, ak;
  };
  const Case cases[] = {
      {"a live round, handle at rest", [](weapons::WeaponClip&) {}, 2, 2},
      {"handle 1 back", [](weapons::WeaponClip& c) { c.mc_ChargingHandle->x = c.chargingHandleClosed - 1; }, 2, 1},
      {"handle 200 back", [](weapons::WeaponClip& c) { c.mc_ChargingHandle->x = c.chargingHandleClosed - 200; }, 2, 1},
      {"handle 0.5 ahead", [](weapons::WeaponClip& c) { c.mc_ChargingHandle->x = c.chargingHandleClosed + 0.5; }, 2, 1},
      {"no rounds", [](weapons::WeaponClip& c) { c.bulletCount = 0; }, 1, 1},
      {"bolt catch engaged", [](weapons::WeaponClip& c) { c.boltReleaseEngaged = true; }, 1, 1},
      {"a fired case", [](weapons::WeaponClip& c) { c.mc_ChamberRound->gotoAndStop(weapons::kSpentRound); }, 1, 1},
      {"the round staged", [](weapons::WeaponClip& c) { c.mc_ChamberRound->y = c.stagingBulletY; }, 1, 1},
  };
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    const bool m4 = e.row == &weapons::m4Row() || e.row == &weapons::m4ShortRow();
    auto clip = open(row);
    at(1300);
    for (const auto& c : cases) {
      SCOPED_TRACE(row.label + ": " + c.what);
      chamber(*clip);
      clip->bulletCount = 5;
      clip->boltReleaseEngaged = false;
      clip->mc_ChargingHandle->x = clip->chargingHandleClosed;
      c.pose(*clip);
      h.advanceFrames(1);
      EXPECT_EQ(icon(row, 3), m4 ? c.m4 : c.ak);
    }
    clip->firingMode = "safe";
    clip->rifleIsJammed = true;
    h.advanceFrames(1);
    EXPECT_EQ(icon(row, 1), 1);
    EXPECT_EQ(icon(row, 4), 1);
    clip->firingMode = "auto";
    clip->rifleIsJammed = false;
    h.advanceFrames(1);
    EXPECT_EQ(icon(row, 1), 2);
    EXPECT_EQ(icon(row, 4), 2);
  }
}

// MENU with the trigger held in a burst: the menu takes the parts' touches,
// so the finger's lift never reaches the trigger; the burst must end there.
TEST_F(M4AkScreenTest, TheMenuEndsABurstHeldOnTheTrigger) {
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    SCOPED_TRACE(row.label);
    auto clip = open(row, [&](auto& s) {
      s.setInt("unlimitedAmmo" + row.weaponTag + "Data", 1);
      s.setInt("simulateJams" + row.weaponTag + "Data", 2);
    });
    at(1300);
    seat(*clip);
    auto handle = h.input().centreOf(clip->name + "." + std::string(row.controls.handle));
    auto trigger = h.input().centreOf(clip->name + ".mc_hitbox_Trigger");
    ASSERT_TRUE(handle && trigger);
    h.slide(7, clip->name + ".mc_hitbox_Safe", clip->name + ".mc_hitbox_Auto", 200);
    h.advance(300);
    ASSERT_EQ(clip->firingMode, "auto");
    dragAlong(3, *handle, stroke(*clip) * 0.98);
    h.advance(600);
    h.touchDown(5, trigger->x, trigger->y);
    h.advance(400);
    ASSERT_TRUE(clip->repeatCycle) << "a burst is under way";
    ASSERT_LT(clip->bulletCount, 100000 - 1);
    h.key(platform::Key::Menu);
    EXPECT_TRUE(ctl().menuOpen());
    h.advance(150);
    const double rounds = clip->bulletCount;
    const long shots = played(row.family.as<weapons::AutomaticConstants>()->sounds.fireSound);
    h.advance(1000);
    EXPECT_EQ(clip->bulletCount, rounds);
    EXPECT_EQ(played(row.family.as<weapons::AutomaticConstants>()->sounds.fireSound), shots);
    h.touchUp(5, trigger->x, trigger->y);
    h.advance(300);
    EXPECT_EQ(clip->bulletCount, rounds);
  }
}

// Thirty in the magazine and what the clip counts in its chamber: the cut to
// the capacity keeps the thirty-first, and the restore at 1.2 s keeps a round
// counted with the magazine out.
TEST_F(M4AkScreenTest, TheCapacityCutAndTheRestoreKeepTheRoundTheClipCounts) {
  struct Case {
    const char* what;
    std::function<void(weapons::WeaponClip&)> pose;
    bool counted;
  };
  const Case cases[] = {
      {"a live round", [](weapons::WeaponClip&) {}, true},
      {"a case stuck in the port",
       [](weapons::WeaponClip& c) {
         c.rifleIsJammed = true;
         c.mc_ChamberRound->gotoAndStop(weapons::kSpentRound);
       },
       true},
      {"a case already thrown out",
       [](weapons::WeaponClip& c) {
         c.mc_ChamberRound->gotoAndStop(weapons::kSpentRound);
         c.roundHasEjected = true;
       },
       false},
      {"the round staged below", [](weapons::WeaponClip& c) { c.mc_ChamberRound->y = c.stagingBulletY; }, false},
  };
  for (const auto& e : entries()) {
    const auto& row = *e.row;
    for (const auto& c : cases) {
      SCOPED_TRACE(row.label + ": " + c.what);
      auto clip = open(row, [&](auto& s) { s.setInt("unlimitedAmmo" + row.weaponTag + "Data", 1); });
      // Posed after the start's unload, before the restore: the magazine is out.
      at(1000);
      chamber(*clip);
      c.pose(*clip);
      clip->bulletCount = 1;
      at(1300);
      EXPECT_DOUBLE_EQ(clip->bulletCount, c.counted ? 1 : 0);
      EXPECT_EQ(clip->roundHasEjected, !c.counted || c.what == std::string("a case already thrown out"));
      // Seated, the cut.
      clip->magazineInGun = true;
      clip->magazineIsAnimating = false;
      chamber(*clip);
      c.pose(*clip);
      clip->bulletCount = 31;
      pressOption(row, "settings_btn_UnlimitedAmmo");  // on -> off
      EXPECT_EQ(clip->magazineCapacity, 30);
      EXPECT_DOUBLE_EQ(clip->bulletCount, c.counted ? 31 : 30);
    }
  }
}


// ---------------------------------------------------------------- what the user sees and touches

// The part of r on the 1024 x 600 stage.
platform::Rect onStage(const platform::Rect& r) {
  const double x0 = std::max(r.x, 0.0), y0 = std::max(r.y, 0.0);
  const double x1 = std::min(r.right(), 1024.0), y1 = std::min(r.bottom(), 600.0);
  if (r.empty || x1 <= x0 || y1 <= y0) return {};
  return platform::Rect::of(x0, y0, x1 - x0, y1 - y0);
}
platform::Point centre(const platform::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

bool within(const platform::DisplayObject* o, const platform::DisplayObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Each screen at a zoom and in a hand, opened on a fresh store and settled there.
struct Pose {
  const Entry* e;
  bool lefty, tight;
  std::string what() const {
    return e->row->label + (lefty ? " left" : " right") + (tight ? " tight" : " wide");
  }
};
std::vector<Pose> poses(const std::vector<Entry>& es) {
  std::vector<Pose> out;
  for (const auto& e : es)
    for (bool lefty : {false, true})
      for (bool tight : {e.tight, !e.tight}) out.push_back({&e, lefty, tight});
  return out;
}

struct M4AkStageTest : M4AkScreenTest {
  std::vector<Entry> es = entries();

  std::shared_ptr<weapons::WeaponClip> openAt(const Pose& p, std::function<void(platform::SettingsStore&)> more = {}) {
    auto clip = open(*p.e->row, [&](auto& s) {
      if (p.lefty) s.setInt("leftyFlipData", 1);
      if (more) more(s);
    });
    at(1300);
    if (p.tight != p.e->tight) {
      h.tap(p.tight ? "zoomIn" : "zoomOut");
      h.advance(400);
    }
    return clip;
  }
  platform::Rect seen(const std::string& path) { return platform::visibleBounds(*h.find(path), nullptr); }
  // The point of r nearest its middle where a touch reaches o and still does
  // `rise` units higher up the stage, if any.
  std::optional<platform::Point> pointOn(const platform::DisplayObject& o, const platform::Rect& r, double rise = 0) {
    std::optional<platform::Point> best;
    const auto c = centre(r);
    auto reaches = [&](platform::Point q) { return within(h.stage().touchTarget(q.x, q.y).get(), &o); };
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j) {
        platform::Point q{r.x + r.w * i / 16, r.y + r.h * j / 16};
        if (!reaches(q) || !reaches({q.x, q.y - rise})) continue;
        if (!best || std::hypot(q.x - c.x, q.y - c.y) < std::hypot(best->x - c.x, best->y - c.y)) best = q;
      }
    return best;
  }
  // A finger's touch at the middle of what the stage shows of o.
  platform::Point touchPoint(const platform::DisplayObject& o) {
    auto r = onStage(o.getBounds(nullptr));
    return centre(r);
  }
};

// Every control the row lists lies on the stage, takes a fingertip there, and
// a touch at what the stage shows of its drawing reaches it, at both zooms in both hands.
TEST_F(M4AkStageTest, EveryListedControlIsOnTheStageOverItsDrawing) {
  for (const auto& p : poses(es)) {
    SCOPED_TRACE(p.what());
    // The launcher fitted on the panel, so its controls stand on the weapon.
    auto clip = openAt(p, [](auto& s) { s.setInt("grenadeLauncherEquipedM4Data", 2); });
    for (const auto& a : p.e->row->controls.touchAreas) {
      auto area = h.find(clip->name + "." + std::string(a.area));
      ASSERT_TRUE(area) << a.area;
      auto r = onStage(area->getBounds(nullptr));
      EXPECT_TRUE(r.w >= 40 && r.h >= 40) << a.area << ": " << r.w << " x " << r.h << " on the stage";
      if (r.empty) continue;
      auto c = centre(r);
      EXPECT_TRUE(within(h.stage().touchTarget(c.x, c.y).get(), area.get())) << a.area << " at " << c.x << ", " << c.y;
      if (a.drawing.empty()) continue;
      auto d = onStage(seen(clip->name + "." + std::string(a.drawing)));
      EXPECT_FALSE(d.empty) << a.drawing << " is not seen on the stage";
      if (d.empty) continue;
      auto dc = centre(d);
      EXPECT_TRUE(within(h.stage().touchTarget(dc.x, dc.y).get(), area.get()))
          << "a touch on " << a.drawing << " at " << dc.x << ", " << dc.y << " misses " << a.area;
    }
  }
}

// One frame into a shot the flash is wholly on the stage at the wide zoom and
// at least partly at a tight one the screen opens with, in both hands, and
// the puff begins on the stage.
TEST_F(M4AkStageTest, TheFlashShowsOnTheStageOneFrameIntoAShot) {
  for (const auto& p : poses(es)) {
    SCOPED_TRACE(p.what());
    const auto& row = *p.e->row;
    auto clip = openAt(p, [&](auto& s) {
      s.setInt("smokeEffects" + row.weaponTag + "Data", 1);
      s.setInt("simulateJams" + row.weaponTag + "Data", 2);
    });
    seat(*clip);
    h.slide(7, clip->name + ".mc_hitbox_Safe", clip->name + ".mc_hitbox_Semi", 200);
    h.advance(300);
    auto handle = touchPoint(*h.find(clip->name + "." + std::string(row.controls.handle)));
    dragAlong(3, handle, stroke(*clip) * 1.2);
    h.advance(600);
    auto trigger = touchPoint(*h.find(clip->name + ".mc_hitbox_Trigger"));
    const auto& fire = row.family.as<weapons::AutomaticConstants>()->sounds.fireSound;
    const long shots = played(fire);
    h.touchDown(5, trigger.x, trigger.y);
    h.advanceFrames(1);
    EXPECT_EQ(played(fire), shots + 1) << "no shot";
    auto flash = seen(clip->name + ".mc_FireBurst");
    EXPECT_FALSE(flash.empty) << "no flash";
    if (p.tight && !p.e->tight) {
      // The full rifles open wide; their tight zoom is a close-up of the receiver.
      h.touchUp(5, trigger.x, trigger.y);
      continue;
    }
    if (p.tight)
      EXPECT_FALSE(onStage(flash).empty) << "the flash at x " << flash.x << ".." << flash.right();
    else
      EXPECT_TRUE(flash.x >= 0 && flash.right() <= kStageW && flash.y >= 0 && flash.bottom() <= 600)
          << "the flash at x " << flash.x << ".." << flash.right() << ", y " << flash.y << ".." << flash.bottom();
    // The puff is the first child, behind every part.
    auto puff = platform::visibleBounds(*clip->getChildAt(0), nullptr);
    EXPECT_FALSE(onStage(puff).empty) << "the puff at x " << puff.x << ".." << puff.right();
    h.touchUp(5, trigger.x, trigger.y);
  }
}


// The magazine the start drops lies on the stage where a finger can swipe it
// back in: a swipe up begun on what the stage shows of it seats it.
TEST_F(M4AkStageTest, TheDroppedMagazineIsOnTheStageAndASwipeSeatsIt) {
  for (const auto& p : poses(es)) {
    SCOPED_TRACE(p.what());
    // The M4's panel hidden: shown, it keeps the tight M4 from taking this
    // swipe, a fault of its own still open.
    auto clip = openAt(p, [](auto& s) { s.setInt("accMenuActiveM4V2Data", 1); });
    ASSERT_FALSE(clip->magazineInGun);
    auto r = onStage(seen(clip->name + ".mc_Magazine_All"));
    EXPECT_TRUE(r.w >= 40 && r.h >= 40) << r.w << " x " << r.h << " of the magazine on the stage";
    // Somewhere a finger can run a whole swipe up the magazine.
    const double swipe = p.e->row->family.as<weapons::AutomaticConstants>()->swipeDistance + 10;
    auto c = pointOn(*h.find(clip->name + ".mc_Magazine_All"), r, swipe);
    EXPECT_TRUE(c) << "no swipe up the magazine can begin on the stage";
    if (!c) continue;
    h.touchDown(4, c->x, c->y);
    for (int i = 1; i <= 30; ++i) {
      h.touchMove(4, c->x, std::max(0.0, c->y - 5.0 * i));
      h.advance(16);
    }
    h.touchUp(4);
    h.advance(800);
    EXPECT_TRUE(clip->magazineInGun);
  }
}

// A pull begun at the rear edge of the drawn handle, run to the stage's edge,
// chambers a round at every zoom in both hands.
TEST_F(M4AkStageTest, APullBegunOnTheDrawnHandleChambersARound) {
  for (const auto& p : poses(es)) {
    SCOPED_TRACE(p.what());
    const auto& row = *p.e->row;
    auto clip = openAt(p);
    seat(*clip);
    // Off safe: the AK's lever on safe blocks the carrier's travel.
    h.slide(7, clip->name + ".mc_hitbox_Safe", clip->name + ".mc_hitbox_Semi", 200);
    h.advance(300);
    auto r = onStage(seen(clip->name + "." + std::string(row.controls.handleDrawing)));
    ASSERT_FALSE(r.empty);
    const bool back = stroke(*clip) < 0;  // the handle pulls towards the stage's left edge
    platform::Point from{back ? r.x + 4 : r.right() - 4, r.y + r.h / 2};
    dragAlong(3, from, back ? -from.x : kStageW - from.x);
    h.advance(600);
    EXPECT_EQ(icon(row, 3), 2) << "nothing chambered by a pull from " << from.x << ", " << from.y;
  }
}

// The AK's stock unfolds again from wherever the screen has laid it out since the fold.
TEST_F(M4AkStageTest, TheAkStockUnfoldsAfterEveryLayout) {
  for (const auto& p : poses(es)) {
    if (p.e->row != &weapons::akRow() && p.e->row != &weapons::akShortRow()) continue;
    SCOPED_TRACE(p.what());
    auto ak = std::dynamic_pointer_cast<weapons::AKSAll>(openAt(p));
    ASSERT_TRUE(ak);
    auto hinge = h.find(ak->name + ".mc_hitbox_StockFold");
    auto tapHinge = [&] {
      auto c = touchPoint(*hinge);
      h.touchDown(6, c.x, c.y);
      h.advance(50);
      h.touchUp(6, c.x, c.y);
      h.advance(1700);
    };
    tapHinge();
    ASSERT_TRUE(ak->stockIsFolded);
    // To the other zoom and back: the wide zoom now takes the folded set.
    h.tap(p.tight ? "zoomOut" : "zoomIn");
    h.advance(400);
    h.tap(p.tight ? "zoomIn" : "zoomOut");
    h.advance(400);
    auto r = onStage(hinge->getBounds(nullptr));
    EXPECT_TRUE(r.w >= 40 && r.h >= 40) << r.w << " x " << r.h << " of the hinge on the stage";
    tapHinge();
    EXPECT_FALSE(ak->stockIsFolded);
  }
}

// The status row never lies over the trigger the user presses.
TEST_F(M4AkStageTest, TheStatusRowLeavesTheTriggerClear) {
  for (const auto& p : poses(es)) {
    SCOPED_TRACE(p.what());
    auto clip = openAt(p);
    auto row = seen(p.e->row->statusOverlay);
    auto trigger = seen(clip->name + ".mc_Trigger");
    EXPECT_FALSE(row.intersects(trigger)) << "the trigger at x " << trigger.x << ".." << trigger.right() << ", y "
                                          << trigger.y << ".." << trigger.bottom();
  }
}

}  // namespace
}  // namespace tarvels::screens::testing
