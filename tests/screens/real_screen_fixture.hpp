#pragma once
// A weapon screen on its real clip, entered as the shell enters it, with the
// real panel or game the row names beside it.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "accessories/accessory_panel.hpp"
#include "companion_classes.hpp"
#include "weapons/rifles/register_rifles.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::screens::testing {

struct RealScreenTest : ScreenTest {
  RealScreenTest() {
    weapons::registerRifleClips(h.runtime().classes);
    weapons::registerSpecialClips(h.runtime().classes);
  }

  // Leaves the screen up, if any, and enters row's on a store prepared afresh,
  // with its companions as the app makes them; make may make one of them in
  // its registered class's place.
  template <class Clip = weapons::WeaponClip>
  std::shared_ptr<Clip> open(const WeaponMenuConfig& row, std::function<void(platform::SettingsStore&)> prepare = {},
                             std::function<std::shared_ptr<Companion>(const std::string&)> make = {}) {
    leave();
    store().clear();
    store().flush();
    if (prepare) prepare(store());
    auto clip = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(row.clipClass));
    clip->setAccelerometerSource(h.services().accelerometer);
    enterAsTheApp(*doc, row, clip, classes, {&h.services().device, h.services().accelerometer, {}}, make);
    panel = std::dynamic_pointer_cast<accessories::AccessoryPanel>(doc->slot(row.companion().slot));
    doc->flushes = 0;
    h.clearRecords();
    builtAt = h.nowMs();
    buildWeaponScreen(*doc, row);
    return clip;
  }
  // The companion in slot, of its real class.
  template <class C>
  std::shared_ptr<C> companionIn(const std::string& slot) {
    return std::dynamic_pointer_cast<C>(doc->slot(slot));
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

  CompanionClasses classes;
  std::shared_ptr<accessories::AccessoryPanel> panel;  // where the row has one
  double builtAt = 0;
};

}  // namespace tarvels::screens::testing
