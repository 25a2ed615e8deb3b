#pragma once
// A weapon screen on its real clip, entered as the shell enters it, with a
// panel or a game standing in for the real companion where the row has one.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "accessories/panel_companion.hpp"
#include "games/crossbow_game.hpp"
#include "games/steady_shot_game.hpp"
#include "platform/base/log.hpp"
#include "screen_fixture.hpp"
#include "weapons/rifles/register_rifles.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::screens::testing {

// The steady-shot game beside the M700, worked by the screen as its base
// says, noting what it is asked; the rifle also finds it in its slot and reports to it.
struct FakeSteadyShotGame : games::SteadyShotGameBase {
  FakeSteadyShotGame(platform::Runtime& rt, const std::string& slot) : SteadyShotGameBase(rt, kFakeGameSymbol) {
    name = slot;
  }
  void speedUpHYBGameAccelRate() override {}
  void markBulletHole() override {}
  void setLeftyFlip(bool v) override { lefty = v; }
  int activeFlag() const { return steadyShotGameActive; }

  bool lefty = false, armed = false;
  int cleanups = 0;
  std::function<void(const std::string&)> note;

 protected:
  void onSetUp() override {}
  void onTeardown() override {
    ++cleanups;
    if (note) note("killAllEventsOfHYBGame");
  }
  void slowDownAccelRate() override { armed = false; }
  void speedUpAccelRate() override { armed = true; }
};

// The crossbow's balloon game, worked by the screen as its base says; it
// notes its calls in the order they come.
struct FakeCrossbowGame : games::CrossbowGameBase {
  FakeCrossbowGame(platform::Runtime& rt, const std::string& slot) : CrossbowGameBase(rt, kFakeGameSymbol) {
    name = slot;
  }
  void setLeftyFlip(bool v) override { lefty = v; }

  bool lefty = false;
  int cleanups = 0;
  std::vector<std::string> calls;
  bool showHints = false, controlsShown = false;

 protected:
  void onSetUp() override {}
  void onTeardown() override { ++cleanups; }
  void setGameActive(bool v) override { calls.push_back(v ? "gameActive=true" : "gameActive=false"); }
  void setShowHints(bool v) override { showHints = v; }
  void startGame() override { calls.push_back("startGame"); }
  void stopGame() override { calls.push_back("stopGame"); }
  void clearGame() override { calls.push_back("clearGame"); }
  void switchToBowTopView() override { calls.push_back("switchToBowTopView"); }
  void updateArrowDepartureParameters() override { calls.push_back("updateArrowDepartureParameters"); }
  void setControlsShown(bool v) override {
    controlsShown = v;
    calls.push_back(v ? "controls shown" : "controls hidden");
  }
};

// An accessory panel beside the weapon, worked by the screen as every panel
// is: its body in the slot, its close button acc_Btn_Equip inside, and what
// the screen did to it.
struct FakePanel : accessories::PanelCompanion {
  explicit FakePanel(const std::string& slot) : body(std::make_shared<platform::MovieClip>()) {
    body->name = slot;
    for (const char* n : {"acc_Btn_Equip", "acc_Suppressor", "acc_Optic"}) {
      auto b = std::make_shared<platform::MovieClip>();
      b->name = n;
      platform::ShapeDef s;
      s.kind = platform::ShapeDef::Kind::Rect;
      s.w = 60, s.h = 44;
      s.fill = platform::Paint::solid({1, 1, 1, 1});
      b->graphics = {s};
      b->y = 50.0 * body->numChildren();
      body->addChild(b);
    }
  }
  std::shared_ptr<platform::DisplayObject> display() const override { return body; }
  void setLeftyFlip(bool v) override { lefty = v; }
  std::shared_ptr<platform::DisplayObject> closeButton() const override { return body->getChildByName("acc_Btn_Equip"); }

  std::shared_ptr<platform::MovieClip> body;
  bool lefty = false, guard = true;

 protected:
  void setGuard(bool v) override { guard = v; }
  void killPending(platform::TweenEngine&) override {}
  void cleanup() override { platform::trace("killAllEventsOfAccys"); }
};

struct RealScreenTest : ScreenTest {
  RealScreenTest() {
    weapons::registerRifleClips(h.runtime().classes);
    weapons::registerSpecialClips(h.runtime().classes);
  }

  // Leaves the screen up, if any, and enters row's on a store prepared afresh,
  // with game as its companion, else a panel where the row has one.
  template <class Clip = weapons::WeaponClip>
  std::shared_ptr<Clip> open(const WeaponMenuConfig& row, std::function<void(platform::SettingsStore&)> prepare = {},
                             std::shared_ptr<Companion> game = nullptr) {
    leave();
    store().clear();
    store().flush();
    if (prepare) prepare(store());
    panel = !game && row.companion().hosted ? std::make_shared<FakePanel>(row.companion().slot) : nullptr;
    auto clip = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(row.clipClass));
    clip->setAccelerometerSource(h.services().accelerometer);
    doc->enter(row, clip, panel ? std::shared_ptr<Companion>(panel) : game);
    doc->flushes = 0;
    h.clearRecords();
    builtAt = h.nowMs();
    buildWeaponScreen(*doc, row);
    return clip;
  }
  void leave() {
    if (auto c = doc->controller()) {
      if (!c->menuOpen()) c->activateMenu();
      c->backToSelectionScreen();
    }
  }
  void at(double msAfterBuild) { h.advanceTo(builtAt + msAfterBuild); }

  std::string tab2(const WeaponMenuConfig& row, const std::string& part) {
    return row.settingsMenu + ".settings_tab_Options_02." + part;
  }
  // A press on a tab-2 option, the menu opened first where it is shut.
  void pressOption(const WeaponMenuConfig& row, const std::string& button) {
    if (!ctl().menuOpen()) h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_tab_02");
    h.tap(tab2(row, button));
  }
  void save(const WeaponMenuConfig& row) {
    if (!ctl().menuOpen()) h.tap("gear_Settings");
    h.tap(row.settingsMenu + ".settings_btn_Save");
  }
  int icon(const WeaponMenuConfig& row, int n) { return frameOf(row.statusOverlay + ".warningSymbol0" + std::to_string(n)); }
  std::string countText(const WeaponMenuConfig& row) {
    return find<platform::TextField>(row.statusOverlay + ".warningSymbol02.bulletCount_txt")->text();
  }
  // The keys a Save writes, in order, and the flushes it makes.
  std::vector<std::string> savedKeys(const WeaponMenuConfig& row, int* flushes = nullptr) {
    std::vector<std::string> written;
    if (!ctl().menuOpen()) h.tap("gear_Settings");
    store().setObserver({.changed = [&](std::string_view k, const platform::StoreValue*) { written.emplace_back(k); },
                         .flushed = {}});
    int before = doc->flushes;
    h.tap(row.settingsMenu + ".settings_btn_Save");
    store().setObserver({});
    if (flushes) *flushes = doc->flushes - before;
    return written;
  }

  // Save writes the four global keys, then these families with the row's tag, in this order, and flushes once.
  void expectSaveWrites(const WeaponMenuConfig& row, std::initializer_list<const char*> families) {
    int flushes = 0;
    auto keys = savedKeys(row, &flushes);
    std::vector<std::string> expected = {"showHintsData", "dimGearData", "leftyFlipData", "rotate180Data"};
    for (const char* f : families) expected.push_back(std::string(f) + row.weaponTag + "Data");
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(flushes, 1);
  }

  long played(const std::string& sound) {
    auto s = h.soundsPlayed();
    return std::count(s.begin(), s.end(), sound);
  }

  std::shared_ptr<FakePanel> panel;
  double builtAt = 0;
};

}  // namespace tarvels::screens::testing
