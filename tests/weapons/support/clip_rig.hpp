#pragma once
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/weapons/support/weapon_rig.hpp"

namespace tarvels::weapons::test {

// A weapon clip on a headless stage in its document's slot, with a scripted
// accelerometer and random source, and the helpers every automatic weapon's
// tests share. `Self` is the family rig: the strokes call its own pull,
// screen start and magazine seat.
template <class Clip, class Self>
struct ClipRig {
  platform::Harness h;
  std::shared_ptr<platform::ScriptedAccelerometer> accel;
  std::shared_ptr<TestDocument> doc;
  std::shared_ptr<Clip> gun;
  ScriptedRandom random;

  // Makes the clip (of className, a class registered for Clip) and puts it in
  // `slot`; the family rig then sets it up and places it.
  template <class RegisterClips>
  ClipRig(RegisterClips registerClips, const std::string& slot, bool withAccelerometer,
          const char* className = Clip::kClassName)
      : h(platform::HarnessOptions{.hasAccelerometer = withAccelerometer}) {
    if (withAccelerometer) accel = std::make_shared<platform::ScriptedAccelerometer>(h.runtime().clock);
    registerClips(h.runtime().classes);
    loadWeaponAssets(h);
    random.install(h.runtime().random);
    doc = std::make_shared<TestDocument>(h.runtime().clock);
    h.stage().addChild(doc);
    gun = std::dynamic_pointer_cast<Clip>(h.runtime().classes.create(className));
    if (!gun) {
      std::string why;
      for (const auto& line : h.log()) why += "\n" + line;
      throw std::runtime_error("weapon not created" + why);
    }
    gun->setAccelerometerSource(accel);
    doc->addChildAt(gun, 0);
    doc->slots[slot] = gun;
  }
  void place(double x, double y) {
    gun->x = x;
    gun->y = y;
    gun->updateTarvelStageX();
  }
  // Sets the clip up at a quarter of its drawn size, mirrored for the left
  // hand, and places it: a scale of a power of two keeps stage and clip units
  // exact in both directions.
  void setUpAtQuarterScale(bool mirrored, double x, double y) {
    gun->setUp();
    gun->scaleX = mirrored ? -0.25 : 0.25;
    gun->scaleY = 0.25;
    place(x, y);
  }
  // Stage point of a point in the clip's own units.
  platform::Point at(double x, double y) const { return gun->localToGlobal({x, y}); }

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
  // Start times of one sound, in ms unless `perUnit` (clock ticks per unit) says otherwise.
  std::vector<double> timesOf(const std::string& sound, double perUnit = 1000.0) {
    std::vector<double> t;
    for (const auto& e : h.audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start))
      if (e.name == sound) t.push_back(static_cast<double>(e.time) / perUnit);
    return t;
  }
  double scale() const { return std::abs(gun->scaleX); }

  // The screen's start: the magazine dropped from an empty weapon, the chamber
  // round staged spent, and 1 s on the count zeroed again.
  void emptyAtScreenStart(int capacity, bool autoReloadOff) {
    gun->magazineCapacity = capacity;
    advance(200);
    if (autoReloadOff) gun->autoReload = false;
    gun->bulletCount = 0;
    gun->unloadMagazine();
    gun->mc_ChamberRound->y = gun->stagingBulletY;
    gun->mc_ChamberRound->gotoAndStop(2);
    advance(1000);
    gun->bulletCount = 0;
    gun->roundHasEjected = true;
    clear();
  }
  // Takes the handle at (hx, hy) in the clip's own units and draws it back by
  // `units` of them, in frame steps; the finger stays down.
  void drawHandleBack(double hx, double hy, double units, int id) {
    auto c = gun->localToGlobal({hx, hy});
    h.touchDown(id, c.x, c.y);
    for (int i = 1; i <= 10; ++i) {
      auto p = gun->localToGlobal({hx - units * i / 10, hy});
      h.touchMove(id, p.x, p.y);
      advance(16);
    }
  }
  // Puts a finger down at stage point c and moves it left by `units` of the
  // clip's own units, in frame steps; the finger stays down.
  void drawLeftFrom(platform::Point c, double units, int id) {
    h.touchDown(id, c.x, c.y);
    for (int i = 1; i <= 10; ++i) {
      h.touchMove(id, c.x - units * scale() * i / 10, c.y);
      advance(16);
    }
  }
  // Slides a finger from one selector area onto another.
  void swipe(const platform::DisplayObject& from, const platform::DisplayObject& to) {
    auto a = centre(from), b = centre(to);
    h.touchDown(7, a.x, a.y);
    h.touchMove(7, b.x, b.y);
    h.touchUp(7, b.x, b.y);
    advance(150);
  }
  // The area of a three-area selector's position.
  platform::DisplayObject& selectorArea(const std::string& mode) const {
    return mode == "safe" ? *gun->mc_hitbox_Safe : mode == "semi" ? *gun->mc_hitbox_Semi : *gun->mc_hitbox_Auto;
  }
  // Slides a finger from the present position's area onto another's.
  void select(const std::string& mode) { swipe(selectorArea(gun->firingMode), selectorArea(mode)); }

  void tapOn(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
  }
  void letGo(int id = 3) {
    auto p = h.stage().touchPosition(id);
    h.touchUp(id, p->x, p->y);
    advance(400);
  }
  void fullStroke() {
    self().pull(gun->chargingHandleClosed - gun->chargingHandleOpen);
    letGo();
  }
  // Screen start, a magazine seated, "safe", a round chambered by a rack.
  void loaded(int capacity = 30) {
    self().screenStart(capacity);
    self().seatMagazine();
    fullStroke();
    clear();
  }
  platform::Point triggerPoint() const { return centre(*gun->mc_hitbox_Trigger); }
  // Lifts finger id where it stands.
  void release(int id = 5) {
    auto p = *h.stage().touchPosition(id);
    h.touchUp(id, p.x, p.y);
  }
  // Lifts finger id on the trigger's centre.
  void releaseOnTrigger(int id = 5) {
    auto c = triggerPoint();
    h.touchUp(id, c.x, c.y);
  }
  // A jolt of dz g from a device lying still, timed against the pair armed at
  // armedAt (ms): just after the slow reader's reading, so the main reader sees
  // the change first.
  void jolt(double armedAt, double dz) {
    double since = now() - armedAt;
    h.advanceTo(armedAt + (std::floor(since / 50) + 1) * 50 + 1);
    accel->setReading(0, 0, dz);
    advance(25);
    accel->setReading(0, 0, 0);
  }
  void press(int id = 5) {
    auto c = triggerPoint();
    h.touchDown(id, c.x, c.y);
  }
  bool roundChambered() const {
    const auto& r = *gun->mc_ChamberRound;
    return r.currentFrameLabel() == kLiveRound && r.alpha == 1 && r.y == gun->chamberBulletY;
  }
  // Shown children made from a symbol: cases in flight (the chamber round not
  // counted), smoke clouds, trail puffs.
  int childrenOf(const std::string& symbol) const {
    int n = 0;
    for (const auto& c : gun->children())
      if (auto* mc = dynamic_cast<const platform::MovieClip*>(c.get()); mc && mc->visible &&
          mc != gun->mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == symbol)
        ++n;
    return n;
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace tarvels::weapons::test
