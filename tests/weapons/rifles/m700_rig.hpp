#pragma once
#include <string>
#include <vector>

#include "tests/weapons/support/clip_rig.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/rifles/m700_all.hpp"
#include "weapons/rifles/register_rifles.hpp"

namespace tarvels::weapons::test {

// A steady-shot game that records the calls it is given, with their times.
class FakeSteadyShotGame : public platform::Sprite, public SteadyShotGame {
 public:
  explicit FakeSteadyShotGame(platform::Scheduler& clock) : clock_(clock) {}
  void speedUpHYBGameAccelRate() override { calls.push_back({"speedUpHYBGameAccelRate", clock_.now() / 1000.0}); }
  void markBulletHole() override { calls.push_back({"markBulletHole", clock_.now() / 1000.0}); }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& c : calls) n.push_back(c.name);
    return n;
  }
  struct Call {
    std::string name;
    double ms;
  };
  std::vector<Call> calls;

 private:
  platform::Scheduler& clock_;
};

// The M700 on a headless stage at its screen's tight layout (its drawn size),
// beside a recording steady-shot game, with helpers in the user's terms: the
// handle turned by finger moves, the bolt dragged along its line.
struct M700Rig : ClipRig<M700All, M700Rig> {
  static constexpr int kHand = 3;  // the finger on the bolt handle

  explicit M700Rig(bool withAccelerometer = true, bool withGame = true)
      : ClipRig(registerRifleClips, "stage_M700", withAccelerometer) {
    if (withGame) {
      game = std::make_shared<FakeSteadyShotGame>(h.runtime().clock);
      doc->addChild(game);
      doc->slots["steadyShot_All"] = game;
    }
    gun->setUp();
    gun->setWidth(4560.3);
    gun->setHeight(1892.7);
    place(542, 340);
  }
  std::shared_ptr<FakeSteadyShotGame> game;

  // The screen's start: capacity 5, the magazine dropped from an empty rifle,
  // the handle raised and the bolt drawn open, the chamber empty.
  void screenStart(int capacity = 5) {
    gun->magazineCapacity = capacity;
    advance(200);
    gun->autoReload = false;
    gun->bulletCount = 0;
    gun->unloadMagazine();
    for (auto* mc : {gun->mc_ChargingHandle.get(), gun->mc_Bolt.get()}) mc->play();
    platform::TweenOptions o;
    o.delay = 0.3;
    h.runtime().tweens.to(gun->mc_ChargingHandle, 0.4, {{"x", gun->chargingHandleOpen}}, o);
    h.runtime().tweens.to(gun->mc_Bolt, 0.4, {{"x", gun->boltOpenX}}, o);
    advance(1000);
    gun->bulletCount = 0;
    gun->roundHasEjected = true;
    gun->mc_ChamberRound->y = gun->stagingBulletY;
    clear();
  }
  void seatMagazine() {
    tapOn(*gun->mc_hitbox_Reload);
    advance(400);
  }

  // Where a finger takes the handle: its knob, on the stage.
  platform::Point handlePoint() const { return centre(*gun->mc_ChargingHandle); }
  void takeHandle() {
    auto p = handlePoint();
    h.touchDown(kHand, p.x, p.y);
    advance(16);
  }
  // Moves the handle's finger by dx, dy clip units in `steps` moves, a frame apart.
  void moveHand(double dx, double dy, int steps) {
    auto from = *h.stage().touchPosition(kHand);
    for (int i = 1; i <= steps; ++i) {
      h.touchMove(kHand, from.x + dx * scale() * i / steps, from.y + dy * scale() * i / steps);
      advance(16);
    }
  }
  // Turns the handle up (or down) by `frames` moves of 6 units each.
  void turnHandle(bool up, int frames = 9) {
    for (int i = 0; i < frames; ++i) moveHand(0, up ? -6 : 6, 1);
  }
  // The bolt drawn back (or pushed forward) over its whole travel and a little more.
  void boltBack() { moveHand(gun->chargingHandleOpen - gun->chargingHandleClosed - 20, 0, 16); }
  void boltForward() { moveHand(gun->chargingHandleClosed - gun->chargingHandleOpen + 20, 0, 16); }
  void liftHand() {
    auto p = *h.stage().touchPosition(kHand);
    h.touchUp(kHand, p.x, p.y);
    advance(16);
  }
  // A whole working of the bolt from a handle turned down: up, back, forward, down.
  void workBolt() {
    takeHandle();
    turnHandle(true);
    boltBack();
    boltForward();
    turnHandle(false);
    liftHand();
    advance(300);
  }
  // From the bolt left open at the screen's start: forward and down.
  void closeBolt() {
    takeHandle();
    boltForward();
    turnHandle(false);
    liftHand();
    advance(300);
  }
  void toSemi() {
    swipe(*gun->mc_hitbox_Safe, *gun->mc_hitbox_Semi);
  }
  // Screen start, five rounds seated, the first chambered and locked, "semi".
  void ready() {
    screenStart();
    seatMagazine();
    closeBolt();
    toSemi();
    clear();
    if (game) game->calls.clear();
  }
  void pressTrigger(int id = 5) {
    press(id);
    advance(16);
  }
  void fire(int id = 5) {
    pressTrigger(id);
    releaseOnTrigger(id);
    advance(300);
  }
};

}  // namespace tarvels::weapons::test
