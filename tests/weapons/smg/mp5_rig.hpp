#pragma once
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/smg/mp5_all.hpp"
#include "weapons/smg/mp5_stock.hpp"
#include "weapons/smg/register_smg.hpp"

namespace tarvels::weapons::test {

// The MP5 on a headless stage as its screen places it, with a scripted
// accelerometer and random source, and helpers in the user's terms.
struct MP5Rig {
  platform::Harness h;
  std::shared_ptr<platform::ScriptedAccelerometer> accel;
  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<MP5All> gun;
  ScriptedRandom random;

  explicit MP5Rig(bool withAccelerometer = true, double shownWidth = 900)
      : h(platform::HarnessOptions{.hasAccelerometer = withAccelerometer}) {
    if (withAccelerometer) accel = std::make_shared<platform::ScriptedAccelerometer>(h.runtime().clock);
    registerSmgClips(h.runtime().classes);
    loadWeaponAssets(h);
    random.install(h.runtime().random);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    gun = std::dynamic_pointer_cast<MP5All>(h.runtime().classes.create(MP5All::kClassName));
    if (!gun) throw std::runtime_error("MP5 not created");
    gun->setAccelerometerSource(accel);
    doc->addChildAt(gun, 0);
    doc->slots["stage_MP5"] = gun;
    gun->setUp();
    gun->setWidth(shownWidth);
    gun->scaleY = gun->scaleX;
    gun->x = 560;
    gun->y = 250;
    gun->updateTarvelStageX();
  }

  double now() const { return h.nowMs(); }
  void advance(double ms) { h.advance(ms); }
  std::vector<std::string> sounds() { return h.audio().played(); }
  void clear() {
    h.audio().clear();
    doc->torch.clear();
  }
  // Sound starts with their times in ms.
  std::vector<std::pair<std::string, double>> timedSounds() {
    std::vector<std::pair<std::string, double>> v;
    for (const auto& e : h.audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start))
      v.push_back({e.name, static_cast<double>(e.time) / 1000.0});
    return v;
  }
  std::vector<double> timesOf(const std::string& sound) {
    std::vector<double> t;
    for (const auto& [n, ms] : timedSounds())
      if (n == sound) t.push_back(ms);
    return t;
  }
  double scale() const { return std::abs(gun->scaleX); }

  void tapOn(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
  }
  // The screen's start: magazine out, chamber empty, "safe", capacity 30.
  void screenStart(int capacity = 30) {
    gun->magazineCapacity = capacity;
    advance(200);
    gun->bulletCount = 0;
    gun->unloadMagazine();
    gun->mc_ChamberRound->y = gun->stagingBulletY;
    gun->mc_ChamberRound->gotoAndStop(2);
    advance(1000);
    gun->bulletCount = 0;
    gun->roundHasEjected = true;
    clear();
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(600);
  }
  platform::DisplayObject& area(const std::string& mode) {
    return mode == "safe" ? *gun->mc_hitbox_Safe : mode == "semi" ? *gun->mc_hitbox_Semi : *gun->mc_hitbox_Auto;
  }
  // Slides a finger from the present position's area onto another's.
  void select(const std::string& mode) {
    auto a = centre(area(gun->firingMode)), b = centre(area(mode));
    h.touchDown(7, a.x, a.y);
    h.touchMove(7, b.x, b.y);
    h.touchUp(7, b.x, b.y);
    advance(150);
  }
  // The handle's knob on the stage.
  platform::Point handlePoint() const { return gun->mc_ChargingHandle->localToGlobal({0, 0}); }
  // Takes the handle and draws it back by `units` of the clip's own travel, in frame steps.
  void pull(double units, int id = 3) {
    auto c = handlePoint();
    h.touchDown(id, c.x, c.y);
    for (int i = 1; i <= 10; ++i) {
      h.touchMove(id, c.x - units * scale() * i / 10, c.y);
      advance(16);
    }
  }
  // Moves a held finger by (dx, dy) clip units.
  void nudge(double dx, double dy, int id = 3) {
    auto p = h.stage().touchPosition(id);
    h.touchMove(id, p->x + dx * scale(), p->y + dy * scale());
    advance(16);
  }
  void letGo(int id = 3) {
    auto p = h.stage().touchPosition(id);
    h.touchUp(id, p->x, p->y);
    advance(400);
  }
  void fullStroke() {
    pull(gun->chargingHandleClosed - gun->chargingHandleOpen);
    letGo();
  }
  // Screen start, a magazine seated, "safe", a round chambered.
  void loaded(int capacity = 30) {
    screenStart(capacity);
    seatMagazine();
    fullStroke();
    clear();
  }
  void press(int id = 5) {
    auto c = centre(*gun->mc_hitbox_Trigger);
    h.touchDown(id, c.x, c.y);
  }
  void release(int id = 5) {
    auto c = centre(*gun->mc_hitbox_Trigger);
    h.touchUp(id, c.x, c.y);
  }
  bool roundChambered() const {
    const auto& r = *gun->mc_ChamberRound;
    return r.currentFrameLabel() == "pistol1911_Full" && r.alpha == 1 && r.y == gun->chamberBulletY;
  }
  // Children made from a symbol: cases in flight ("bullet9mm", the chamber
  // round not counted), smoke clouds, trail puffs.
  int childrenOf(const std::string& symbol) const {
    int n = 0;
    for (const auto& c : gun->children())
      if (auto* mc = dynamic_cast<const platform::MovieClip*>(c.get());
          mc && mc != gun->mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == symbol)
        ++n;
    return n;
  }
  // A jolt of dz g from a device lying at z 0, timed against the pair armed at
  // armedAt (ms): just after the slow reader's reading, so the main reader sees
  // the change first.
  void jolt(double armedAt, double dz) {
    double since = now() - armedAt;
    h.advanceTo(armedAt + (std::floor(since / 50) + 1) * 50 + 1);
    accel->setReading(0, 0, dz);
    advance(25);
    accel->setReading(0, 0, 0);
  }
};

}  // namespace tarvels::weapons::test
