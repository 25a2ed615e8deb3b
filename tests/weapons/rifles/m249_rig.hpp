#pragma once
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/rifles/m249_all.hpp"
#include "weapons/rifles/register_rifles.hpp"

// The M249 or the short M249 in its slot at half scale, worked by fingers at
// the drawn places: the screen's start, box swipes, belt drags, the feed
// cover turned about its hinge, handle pulls and trigger holds.
namespace tarvels::weapons::test {

struct M249Rig : ClipRig<M249All, M249Rig> {
  static constexpr double kScale = 0.5;

  explicit M249Rig(bool shortGun = false, bool withAccelerometer = true)
      : ClipRig(registerRifleClips, shortGun ? "stage_m249_Short" : "stage_m249", withAccelerometer,
                shortGun ? M249All::kShortClassName : M249All::kClassName) {
    gun->setUp();
    gun->scaleX = gun->scaleY = kScale;
    place(560, 330);
  }

  // The screen's start: the box dropped and the cover popped with automatic
  // reload off, and 1 s on the count zeroed and the feed cartridge staged.
  void screenStart(int capacity = 200) {
    bool autoReload = gun->autoReload;
    gun->magazineCapacity = capacity;
    advance(200);
    gun->autoReload = false;
    gun->bulletCount = 0;
    gun->unloadMagazine();
    gun->flipOpenReceiverCover();
    advance(1000);
    gun->autoReload = autoReload;
    gun->bulletCount = 0;
    gun->roundHasEjected = true;
    gun->mc_ChamberRound->y = gun->stagingBulletY;
    advance(1200);  // the cover's bounce is over
    clear();
  }
  // A finger on the box's middle, moved by dy stage units in steps and lifted;
  // it starts near the box's far edge, so the swipe stays on the box.
  void swipeBox(double dy, int id = 4) {
    auto box = gun->mc_Magazine_All->getBounds(gun.get());
    auto p = at(box.x + box.w / 2, dy < 0 ? box.bottom() - 20 : box.y + 20);
    h.touchDown(id, p.x, p.y);
    for (int i = 1; i <= 5; ++i) {
      h.touchMove(id, p.x, p.y + dy * i / 5);
      advance(16);
    }
    h.touchUp(id, p.x, p.y + dy);
    advance(700);
  }
  // Takes the belt by its middle, draws it to clip y and lets go there.
  void dragBeltTo(double y, int id = 2) {
    auto& belt = *gun->mc_MagazineRound;
    auto p = at(belt.x, belt.y - 150);
    double dy = (y - belt.y) * kScale;
    h.touchDown(id, p.x, p.y);
    for (int i = 1; i <= 8; ++i) {
      h.touchMove(id, p.x, p.y + dy * i / 8);
      advance(16);
    }
    h.touchUp(id, p.x, p.y + dy);
  }
  // The hinge in stage units, and a point r from it at the cover angle deg.
  platform::Point hinge() const { return at(gun->mc_Receiver_Cover_All->x, gun->mc_Receiver_Cover_All->y); }
  // The cover reaches back from its hinge: to the right of it on a mirrored gun.
  platform::Point aroundHinge(double deg, double r = 200) const {
    auto g = hinge();
    double a = deg * 3.14159265358979323846 / 180, side = gun->scaleX < 0 ? -1 : 1;
    return {g.x - side * r * std::cos(a), g.y - r * std::sin(a)};
  }
  // A finger down on the open cover's rear, turned to deg; it stays down.
  void takeCover(int id = 6) {
    auto p = gun->mc_Receiver_Cover_All->localToGlobal({-420, -10});
    h.touchDown(id, p.x, p.y);
  }
  void turnCoverTo(double deg, int id = 6) {
    auto p = aroundHinge(deg);
    h.touchMove(id, p.x, p.y);
    advance(16);
  }
  void lift(int id) {
    auto p = *h.stage().touchPosition(id);
    h.touchUp(id, p.x, p.y);
  }
  // Shut the open cover by hand: down on it, turned down past 4 degrees.
  void shutCover(int id = 6) {
    takeCover(id);
    turnCoverTo(10, id);
    turnCoverTo(2, id);
    lift(id);
    advance(100);
  }
  // From the screen's start: box up, belt laid in and locked, cover shut.
  void loadBelt(int capacity = 200) {
    screenStart(capacity);
    swipeBox(-80);
    dragBeltTo(40);
    advance(800);
    shutCover();
    clear();
  }
  // The handle taken at its drawing and drawn back by units of the clip, then let go.
  void pull(double units = 360, int id = 3) {
    auto p = at(gun->mc_ChargingHandle->x, gun->mc_ChargingHandle->y);
    h.touchDown(id, p.x, p.y);
    for (int i = 1; i <= 10; ++i) {
      h.touchMove(id, p.x - units * kScale * i / 10, p.y);
      advance(16);
    }
    h.touchUp(id, p.x - units * kScale, p.y);
    advance(300);
  }
  void tapOn(const platform::DisplayObject& o, int id = 1) {
    auto c = centre(o);
    h.touchDown(id, c.x, c.y);
    h.touchUp(id, c.x, c.y);
    advance(50);
  }
  void toAuto() {
    if (gun->firingMode == "safe") tapOn(*gun->mc_hitbox_Fire_Selector);
  }
  // Counts the distinct objects of a symbol that stand in the clip while time runs, frame by frame.
  struct Seen {
    std::set<std::shared_ptr<platform::DisplayObject>> objects;  // held, so no address is reused
    void look(const M249All& g, const std::string& symbol) {
      for (const auto& c : g.children())
        if (auto* mc = dynamic_cast<const platform::MovieClip*>(c.get());
            mc && mc != g.mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == symbol)
          objects.insert(c);
    }
  };
  void watch(double ms, const std::string& symbol, Seen& seen) {
    for (double t = 0; t < ms; t += 16) {
      advance(16);
      seen.look(*gun, symbol);
    }
  }
};

}  // namespace tarvels::weapons::test
