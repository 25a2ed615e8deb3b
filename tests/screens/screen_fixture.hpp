#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/harness/harness.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "weapons/handguns/register_handguns.hpp"
#include "screen_rows.hpp"
#include "screens/weapon_screens.hpp"
#include "screens/screen_host.hpp"
#include "weapons/core/round_frames.hpp"
#include "weapons/core/weapon_document.hpp"

namespace tarvels::screens::testing {

// A document for one weapon screen at a time: the slots, the store, the camera
// calls and the move to the selection screen, recorded.
class TestDocument : public platform::MovieClip, public ScreenHost, public weapons::WeaponDocument {
 public:
  explicit TestDocument(platform::Harness& h) : h_(h), store_(h.services().openStore("tarvels")) {
    name = "AppDocument";
  }

  platform::Runtime& runtime() override { return h_.runtime(); }
  platform::DisplayObjectContainer& display() override { return *this; }
  platform::SettingsStore& store() override { return *store_; }
  void flushStore() override {
    ++flushes;
    store_->flush();
  }
  std::shared_ptr<platform::DisplayObject> slot(const std::string& n) const override {
    auto it = slots.find(n);
    return it == slots.end() ? nullptr : it->second;
  }
  std::shared_ptr<platform::DisplayObject> slotObject(const std::string& n) const override { return slot(n); }
  void emptySlot(const std::string& n) override { slots.erase(n); }
  std::shared_ptr<Companion> companion(const std::string& n) override {
    auto it = companions.find(n);
    return it == companions.end() ? nullptr : it->second;
  }
  bool torchSupported() const override { return hasTorch; }
  bool cameraHeld() const override { return cameraNeeded; }
  void setCameraHeld(bool v) override { cameraNeeded = v; }
  void fl_makeFlashCall() override { ++acquires; }
  void fl_killFlashCall() override { ++releases; }
  void turnOnFlash() override {}
  void turnOffFlash() override {}
  double warningSymbolDefaultY() const override { return 540; }
  void setDelayTimeGrenade(int seconds) override { fuse = seconds; }
  int delayTimeGrenade() const override { return fuse; }
  void applyOrientation(int code) override { orientations.push_back(code); }
  void applyLinkOption(bool on) override { linkOptions.push_back(on); }
  platform::EventDispatcher& keyEvents() override { return *h_.runtime().stage; }
  platform::EventDispatcher& deviceEvents() override { return h_.services().device; }
  void holdScreen(std::shared_ptr<void> c) override { held = std::move(c); }
  void gotoWeaponSelect() override {
    ++leaves;
    held.reset();
  }

  // The frame of a weapon screen: its placed instances, then the clip at index
  // 0, set up, then the companion below the menu.
  void enter(const WeaponMenuConfig& row, std::shared_ptr<weapons::WeaponClip> clip,
             std::shared_ptr<Companion> comp = nullptr) {
    if (auto def = h_.runtime().symbols.findShared("layout_" + row.label)) {
      auto holder = std::make_shared<platform::MovieClip>(h_.runtime(), def);
      while (holder->numChildren() > 0) addChild(holder->removeChildAt(0));
    }
    clip->name = row.clipSlot;
    slots[row.clipSlot] = clip;
    addChildAt(clip, 0);
    clip->setUp();
    if (comp && comp->display()) {
      auto menu = getChildByName(row.settingsMenu);
      addChildAt(comp->display(), menu ? getChildIndex(menu.get()) : numChildren());
      slots[row.companion().slot] = comp->display();
      companions[row.companion().slot] = comp;
    }
  }
  std::shared_ptr<WeaponScreenController> controller() const {
    return std::static_pointer_cast<WeaponScreenController>(held);
  }

  std::map<std::string, std::shared_ptr<platform::DisplayObject>> slots;
  std::map<std::string, std::shared_ptr<Companion>> companions;
  std::shared_ptr<void> held;
  bool hasTorch = true;
  bool cameraNeeded = false;
  int acquires = 0, releases = 0, leaves = 0, flushes = 0;
  int fuse = 0;
  std::vector<int> orientations;
  std::vector<bool> linkOptions;  // each apply of the link option

 private:
  platform::Harness& h_;
  std::unique_ptr<platform::SettingsStore> store_;
};

// A small clip with the contract's parts: a body, a slide, a chamber round and
// a magazine that drops in 0.4 s and, with auto reload, goes back in.
class TestClip : public weapons::WeaponClip {
 public:
  static void addSymbols(platform::SymbolLibrary& lib) {
    if (lib.has("test_Clip")) return;
    auto rect = [](double x, double y, double w, double h) {
      platform::ShapeDef s;
      s.kind = platform::ShapeDef::Kind::Rect;
      s.x = x, s.y = y, s.w = w, s.h = h;
      s.fill = platform::Paint::solid({0.4, 0.4, 0.4, 1});
      return s;
    };
    platform::SymbolDef round;
    round.name = "test_Round";
    round.frames.resize(2);
    round.frames[0].label = weapons::kLiveRound;
    round.frames[1].label = weapons::kSpentRound;
    round.frames[0].shapes = round.frames[1].shapes = {rect(0, 0, 40, 10)};
    lib.add(round);
    platform::SymbolDef part;
    part.name = "test_Part";
    part.frames.resize(1);
    part.frames[0].shapes = {rect(0, 0, 100, 30)};
    lib.add(part);
    platform::SymbolDef clip;
    clip.name = "test_Clip";
    clip.frames.resize(1);
    clip.frames[0].shapes = {rect(-200, -100, 400, 200)};
    platform::ChildDef slide;
    slide.name = "mc_ChargingHandle";
    slide.symbol = "test_Part";
    slide.x = -150, slide.y = -100;
    platform::ChildDef roundChild;
    roundChild.name = "mc_ChamberRound";
    roundChild.symbol = "test_Round";
    roundChild.x = -50, roundChild.y = -60;
    clip.frames[0].children = {slide, roundChild};
    lib.add(clip);
  }

  explicit TestClip(platform::Runtime& rt) : WeaponClip(rt, "test_Clip") {}
  void setUp() override {
    stop();
    mc_ChargingHandle = part<platform::MovieClip>("mc_ChargingHandle");
    mc_ChamberRound = part<platform::MovieClip>("mc_ChamberRound");
    chargingHandleClosed = mc_ChargingHandle->x;
    stagingBulletY = mc_ChamberRound->y + 15;
    magazineInGun = true;  // drawn seated, as the real clips are
  }
  void runCleanup() override { ++cleanups; }
  void giveTriggerBack() override { ++triggersGiven; }
  void unloadMagazine() override {
    ++unloads;
    callLater(0.4, [this] {
      magazineInGun = false;
      if (autoReload) reloadMagazine();
    });
  }
  void reloadMagazine() override {
    magazineInGun = true;
    bulletCount += magazineCapacity;
  }
  // A slide racked on a seated magazine: a live round stands in the chamber.
  void chamberRound() {
    mc_ChamberRound->gotoAndStop(weapons::kLiveRound);
    mc_ChamberRound->y = stagingBulletY - 15;
    mc_ChamberRound->visible = true;
    roundHasEjected = false;
  }
  void updateTarvelStageX() override {
    restX = x;
    ++restXCalls;
  }
  void updateTarvelStageY() override { restY = y; }

  int cleanups = 0, unloads = 0, restXCalls = 0, triggersGiven = 0;
  double restX = 0, restY = 0;
};

// The screens' drawings and the handgun drawings, unless the services loaded them.
inline void loadScreenDrawings(platform::Runtime& rt) {
  if (!rt.classes.hasClass("pistol1911All_1p4")) weapons::registerHandgunClips(rt.classes);
  if (rt.symbols.has("layout_weapon01")) return;
  std::vector<platform::SymbolSource> sources;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TARVELS_ASSET_DIR) / "symbols")) {
    auto n = e.path().filename().string();
    bool handgun = n == "weapons_1911.json" || n == "weapons_1911_kimber.json" || n == "weapons_glock23.json" ||
                   n == "weapons_cases.json" || n == "weapons_effects.json";
    if (e.path().extension() != ".json" || !(n.starts_with("screens_") || handgun)) continue;
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    sources.push_back({e.path().string(), ss.str()});
  }
  auto r = platform::loadSymbolSources(sources, rt.symbols, &rt.classes);
  if (!r.ok()) ADD_FAILURE() << r.message();
}

// The harness with the screen drawings, a document on the stage and a clip.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    loadScreenDrawings(h.runtime());
    TestClip::addSymbols(h.runtime().symbols);
    doc = std::make_shared<TestDocument>(h);
    h.stage().addChild(doc);
  }
  ~ScreenTest() override {
    doc->held.reset();
    doc->removeFromParent();
  }
  // Enters the screen of row with a fresh stand-in clip and builds it.
  std::shared_ptr<TestClip> enter(const WeaponMenuConfig& row, std::shared_ptr<Companion> comp = nullptr) {
    auto c = std::make_shared<TestClip>(h.runtime());
    doc->enter(row, c, comp);
    buildWeaponScreen(*doc, row);
    return c;
  }
  // Leaves through the menu and enters again with a new clip.
  std::shared_ptr<TestClip> reenter(const WeaponMenuConfig& row, std::shared_ptr<Companion> comp = nullptr) {
    if (auto c = doc->controller()) {
      if (!c->menuOpen()) c->activateMenu();
      c->backToSelectionScreen();
    }
    return enter(row, comp);
  }
  WeaponScreenController& ctl() { return *doc->controller(); }
  template <class T = platform::MovieClip>
  std::shared_ptr<T> find(const std::string& path) {
    return std::dynamic_pointer_cast<T>(h.find(path));
  }
  int frameOf(const std::string& path) { return find(path)->currentFrame(); }
  platform::SettingsStore& store() { return doc->store(); }

  // The magazine out and at rest, then back in and seated, by a finger on the well.
  void seat(weapons::WeaponClip& clip) {
    for (int i = 0; i < 200 && (clip.magazineInGun || clip.magazineIsAnimating); ++i) h.advance(16);
    h.tap(clip.name + ".mc_hitbox_Reload");
    for (int i = 0; i < 200 && !(clip.magazineInGun && !clip.magazineIsAnimating); ++i) h.advance(16);
  }
  // The handle's whole stroke on the stage, signed as the weapon faces.
  static double stroke(weapons::WeaponClip& clip) {
    return clip.localToGlobal({clip.chargingHandleOpen, 0}).x - clip.localToGlobal({clip.chargingHandleClosed, 0}).x;
  }
  // A finger drawn dx along from `from` in twelve frames, stopped by the stage's edges as a real one is.
  void dragAlong(int id, platform::Point from, double dx) {
    h.touchDown(id, from.x, from.y);
    double x = from.x;
    for (int i = 1; i <= 12; ++i) {
      x = std::clamp(from.x + dx * i / 12, 0.0, kStageW);
      h.touchMove(id, x, from.y);
      h.advance(16);
    }
    h.touchUp(id, x, from.y);
  }

  static constexpr double kStageW = 1024;
  platform::Harness h;
  std::shared_ptr<TestDocument> doc;
};

}  // namespace tarvels::screens::testing
