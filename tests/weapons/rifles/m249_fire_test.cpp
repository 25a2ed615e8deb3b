// The M249's open-bolt fire: bursts off a held trigger, the end of the belt,
// jams and their clearing, heat and cooling, the short gun's grip, and what
// is left running once the screen is left.
#include <gtest/gtest.h>

#include "tests/weapons/rifles/m249_rig.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons::test {
namespace {

// Loaded with `rounds`, off safe and cocked by a full pull.
void cocked(M249Rig& r, int rounds, bool jams = false) {
  r.loadBelt(rounds);
  r.gun->simulateJams = jams;
  r.toAuto();
  r.pull();
  r.clear();
}

TEST(M249Fire, AHeldTriggerFiresEveryCartridgeWithCaseAndLinkThenWaitsCockedAndEmpty) {
  M249Rig r;
  cocked(r, 3);
  auto& g = *r.gun;
  M249Rig::Seen cases, links;
  r.press();
  for (int i = 0; i < 60; ++i) {
    r.advance(16);
    cases.look(g, "bullet556Real");
    links.look(g, "m249_556_Link_Angled");
  }
  EXPECT_EQ(count(r.sounds(), "m249_Fire"), 3);
  EXPECT_EQ(cases.objects.size(), 3u);
  EXPECT_EQ(links.objects.size(), 3u);
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.mc_Bolt->x, M249All::kBoltOpenX);
  r.lift(5);
  r.advance(200);
  r.clear();
  r.press(5);
  r.advance(100);
  EXPECT_EQ(g.mc_Bolt->x, g.boltClosedX);
  auto s = r.sounds();
  EXPECT_EQ(count(s, "m4_DryFire"), 1);
  EXPECT_EQ(count(s, "m249_Charging_Handle_Forward"), 1);
  EXPECT_EQ(count(s, "m249_Fire"), 0);
}

TEST(M249Fire, OnSafeOrUncockedAPressFiresNothing) {
  struct Case {
    const char* name;
    bool toAuto, cock;
    const char* sound;
  };
  for (const Case c : {Case{"safe", false, false, "m4_DryFire"}, Case{"uncocked", true, false, ""}}) {
    M249Rig r;
    r.loadBelt(10);
    if (c.toAuto) r.toAuto();
    if (c.cock) r.pull();
    r.clear();
    r.press();
    r.advance(300);
    EXPECT_EQ(count(r.sounds(), "m249_Fire"), 0) << c.name;
    if (*c.sound) {
      EXPECT_EQ(count(r.sounds(), c.sound), 1) << c.name;
    }
    EXPECT_EQ(r.gun->bulletCount, 10) << c.name;
  }
}

TEST(M249Fire, AtSixtyFramesABurstFiresEveryFiveTicks) {
  M249Rig r;
  cocked(r, 50);
  r.gun->simulateOverHeating = false;
  r.press();
  r.advance(1000);
  auto t = r.timesOf("m249_Fire");
  ASSERT_GE(t.size(), 10u);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 5000.0 / 60, 1e-3) << i;
}

TEST(M249Fire, AnotherFingerLiftingLeavesTheBurstGoing) {
  M249Rig r;
  cocked(r, 50);
  r.gun->simulateOverHeating = false;
  r.press();
  r.advance(200);
  r.tapOn(*r.gun->mc_DustCoverAll, 8);
  r.advance(300);
  EXPECT_TRUE(r.gun->repeatCycle);
  int before = count(r.sounds(), "m249_Fire");
  r.advance(200);
  EXPECT_GT(count(r.sounds(), "m249_Fire"), before);
}

TEST(M249Jam, AJamEndsWhenTheHandleIsWorkedEvenWithNothingInTheChamber) {
  // A draw of 0.99 rolls 5 of 500: the bolt's next release jams. A shot draws
  // the puff's and the flash's alpha first.
  struct Case {
    const char* name;
    int rounds;
    std::initializer_list<double> draws;
  };
  for (const Case c : {Case{"empty release", 0, {0.99}}, Case{"mid-belt", 20, {0.5, 0.5, 0.99}}}) {
    M249Rig r;
    cocked(r, c.rounds == 0 ? 1 : c.rounds, true);
    if (c.rounds == 0) {
      r.gun->bulletCount = 0;
      r.gun->monitorBoltActivity();
    }
    r.random.push(c.draws);
    r.press();
    r.advance(300);
    EXPECT_TRUE(r.gun->rifleIsJammed) << c.name;
    EXPECT_EQ(count(r.sounds(), "m4_Gun_Jam"), 1) << c.name;
    r.lift(5);
    r.advance(100);
    double before = r.gun->bulletCount;
    r.pull();
    EXPECT_FALSE(r.gun->rifleIsJammed) << c.name;
    EXPECT_EQ(r.gun->bulletCount, c.rounds == 0 ? 0 : before - 1) << c.name;
    EXPECT_EQ(r.gun->mc_Bolt->x, M249All::kBoltOpenX) << c.name;
  }
}

TEST(M249Heat, ALongBurstSmokesFromItsEleventhStrokeAndOverheatsAtTheFiftyFirst) {
  struct Case {
    bool shortGun;
    double x, y;  // where each gun's hand guard smokes
  };
  for (const Case c : {Case{false, 545, 41}, Case{true, 365, 44}}) {
    SCOPED_TRACE(c.shortGun ? "short" : "full");
    M249Rig r(c.shortGun);
    cocked(r, 500);
    auto& g = *r.gun;
    // The hand-guard smoke behind every part, at its fixed place.
    auto heatSmokes = [&g, c] {
      std::vector<std::shared_ptr<platform::MovieClip>> v;
      for (const auto& k : g.children())
        if (auto mc = std::dynamic_pointer_cast<platform::MovieClip>(k);
            mc && mc->symbol() && mc->symbol()->name == "m4_SmokeEffect" && mc->x == c.x && mc->y == c.y)
          v.push_back(mc);
      return v;
    };
    r.press();
    std::set<std::shared_ptr<platform::MovieClip>> seen;
    int firstAt = 0;
    double lastAlpha = 0;
    while (!g.rifleIsJammed && r.now() < 10000) {
      r.advance(1);
      for (auto& s : heatSmokes())
        if (seen.insert(s).second) {
          if (!firstAt) firstAt = count(r.sounds(), "m249_Fire");
          double a = s->part<platform::MovieClip>("mc_ChamberSmokeChild")->alpha;
          EXPECT_GE(a, lastAlpha - 1e-9);
          lastAlpha = a;
        }
    }
    EXPECT_EQ(firstAt, 11);
    EXPECT_EQ(seen.size(), 41u);  // strokes 11 to 51, the overheating one too
    EXPECT_NEAR(lastAlpha, 0.7, 0.051);
    EXPECT_EQ(count(r.sounds(), "m249_Fire"), 51);
    EXPECT_EQ(count(r.sounds(), "m249_OverHeat"), 1);
    EXPECT_EQ(g.heatCounter, 51);
    // Cooling, one step per 50 ms from the release, down to one below the floor.
    r.lift(5);
    r.advance(50 * 10 + 5);
    EXPECT_EQ(g.heatCounter, 41);
    r.advance(50 * 60);
    EXPECT_EQ(g.heatCounter, 0);
    EXPECT_FALSE(g.overHeatResetTimer->running());
    // A release that starts cooling from 0 leaves the heat one step below it.
    r.press();
    r.lift(5);
    r.advance(500);
    EXPECT_EQ(g.heatCounter, -1);
    EXPECT_FALSE(g.overHeatResetTimer->running());
  }
}

TEST(M249Heat, WithSmokeOffTheOverheatPuffsFiveTimes) {
  M249Rig r;
  cocked(r, 500);
  r.gun->simulateSmokeEffects = false;
  r.gun->heatCounter = 50;
  r.press();
  r.advance(16);
  EXPECT_TRUE(r.gun->rifleIsJammed);
  int n = 0;
  M249Rig::Seen puffs;
  r.watch(800, "m4_SmokeEffect", puffs);
  for (const auto& o : puffs.objects)
    if (o->x == 545 && o->y == 41) ++n;
  EXPECT_EQ(n, 5);
}

TEST(M249Cleanup, NothingOfTheClipRunsAfterItAnEmptyReleasesShutOffIncluded) {
  M249Rig r;
  cocked(r, 1);
  r.press();
  r.advance(300);  // the last shot, then an empty release: the 3 s shut-off is pending
  r.lift(5);
  r.press(5);
  r.advance(200);
  r.lift(5);
  auto& g = *r.gun;
  r.gun->killAllEventMonitorsM249();
  EXPECT_EQ(r.h.runtime().tweens.countOf(g.owner()), 0u);
  EXPECT_EQ(g.listenerCount(), 0u);
  g.killAllEventMonitorsM249();  // twice is harmless
  // Were the shut-off still due, its pass over the parts would shut this cover.
  g.mc_Receiver_Cover_All->setRotation(30);
  r.doc->removeChild(r.gun.get());
  r.advance(3500);
  EXPECT_EQ(g.mc_Receiver_Cover_All->rotation(), 30);
}

TEST(M249Cleanup, TheSetUpsListenersAllComeOff) {
  struct Case {
    bool shortGun, accelerometer;
    std::size_t listeners;
  };
  // The table's listeners, the handle's lift and the trigger's and the cover's
  // lifts heard on the stage.
  for (const Case c : {Case{false, true, 29}, Case{false, false, 27}, Case{true, true, 31}, Case{true, false, 29}}) {
    M249Rig r(c.shortGun, c.accelerometer);
    EXPECT_EQ(r.gun->listenerCount(), c.listeners) << c.shortGun << c.accelerometer;
    r.gun->killAllEventMonitorsM249();
    EXPECT_EQ(r.gun->listenerCount(), 0u);
  }
}

TEST(M249Short, TheGripHeldSteadiesTheNextShotsAndTheLightToggles) {
  M249Rig r(true);
  cocked(r, 100);
  auto& g = *r.gun;
  g.simulateOverHeating = false;
  const double width = g.effects.drawnWidth() * M249Rig::kScale;
  r.press();
  r.advance(100);
  EXPECT_NEAR(g.effects.recoilDistance, width / 80, 1e-9);
  EXPECT_NEAR(g.effects.recoilRotation, -1.2, 1e-12);
  auto grip = centre(*g.mc_hitbox_VerticalGrip);
  r.h.touchDown(7, grip.x, grip.y);
  r.advance(100);
  EXPECT_NEAR(g.effects.recoilDistance, width / 120, 1e-9);
  EXPECT_NEAR(g.effects.recoilRotation, -0.8, 1e-12);
  EXPECT_TRUE(g.repeatCycle);
  r.h.touchUp(7, grip.x, grip.y);  // the grip finger's lift stops no fire
  r.advance(100);
  EXPECT_NEAR(g.effects.recoilDistance, width / 80, 1e-9);
  EXPECT_TRUE(g.repeatCycle);
  r.lift(5);
  r.advance(100);
  EXPECT_FALSE(g.lightGlow1911->visible);
  r.tapOn(*g.hitbox_Laser);
  EXPECT_TRUE(g.lightGlow1911->visible);
  EXPECT_EQ(count(r.sounds(), "FlashLightButton1911"), 1);
  r.tapOn(*g.hitbox_Laser);
  EXPECT_FALSE(g.lightGlow1911->visible);
}

TEST(M249Full, TheBipodSteadiesTheRecoilFromTheTapThatUnfoldsIt) {
  M249Rig r;
  auto& g = *r.gun;
  r.tapOn(*g.mc_hitbox_Bipod);
  EXPECT_TRUE(g.holdingGrip);
  r.tapOn(*g.mc_hitbox_Bipod);  // legs still moving: nothing
  EXPECT_TRUE(g.holdingGrip);
  r.advance(700);
  EXPECT_EQ(g.mc_Bipod->rotation(), -95);
  r.tapOn(*g.mc_hitbox_Bipod);
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_EQ(count(r.sounds(), "m249_Bipod_UnFold"), 1);
  EXPECT_EQ(count(r.sounds(), "m249_Bipod_Fold"), 1);
  // The carry handle goes up and down at each touch.
  r.tapOn(*g.mc_Carry_Handle);
  EXPECT_FALSE(g.carryHandleDown);
  r.advance(200);
  r.tapOn(*g.mc_Carry_Handle);
  EXPECT_TRUE(g.carryHandleDown);
  EXPECT_EQ(count(r.sounds(), "m249_Carry_Handle_Fold"), 2);
}

TEST(M249Effects, TheCaseDropsBeneathTheDustCoverAndItsLinkAboveIt) {
  M249Rig r;
  cocked(r, 5);
  auto& g = *r.gun;
  r.gun->simulateOverHeating = false;
  r.press();
  // The first case is thrown at the end of the first back stroke.
  std::shared_ptr<platform::DisplayObject> kase, link;
  for (int i = 0; i < 50 && !(kase && link); ++i) {
    r.advance(4);
    for (const auto& c : g.children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get()); mc && mc->symbol() && c != g.mc_ChamberRound) {
        if (mc->symbol()->name == "bullet556Real") kase = c;
        if (mc->symbol()->name == "m249_556_Link_Angled") link = c;
      }
  }
  ASSERT_TRUE(kase && link);
  int cover = g.getChildIndex(g.mc_DustCoverAll.get());
  EXPECT_EQ(g.getChildIndex(kase.get()), cover - 1);
  EXPECT_EQ(g.getChildIndex(link.get()), cover + 1);
}

}  // namespace
}  // namespace tarvels::weapons::test

namespace tarvels::weapons::test {
namespace {

TEST(M249Torch, LitThroughABurstOutWhenItEnds) {
  struct Case {
    const char* name;
    int rounds;
    bool flicker;
    double holdMs;
    std::vector<std::string> steps;
  };
  // Let go mid-belt the torch goes out at once at the burst's last cycle; at
  // the end of the belt 0.1 s after the empty release; the flicker flash puts
  // it out at every recoil return.
  const Case cases[] = {{"trigger let go", 100, false, 200, {"on", "on", "on", "off"}},
                        {"belt ended", 2, false, 600, {"on", "on", "off"}},
                        {"flicker", 100, true, 200, {"on", "off", "on", "off", "on", "off", "off"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M249Rig r;
    cocked(r, c.rounds);
    r.gun->simulateOverHeating = false;
    r.gun->enableCameraFlash = true;
    r.gun->enableFlashPulsate = c.flicker;
    r.doc->torch.clear();
    r.press();
    r.advance(c.holdMs);
    r.lift(5);
    r.advance(500);
    EXPECT_EQ(r.doc->torchSteps(), c.steps);
  }
}

TEST(M249Held, ReleasingHeldControlsLetsGoOfTriggerHandleAndCover) {
  M249Rig r;
  cocked(r, 100);
  auto& g = *r.gun;
  g.simulateOverHeating = false;
  r.press();
  r.advance(100);
  g.releaseHeldControls();
  int shots = count(r.sounds(), "m249_Fire");
  r.advance(300);
  EXPECT_FALSE(g.repeatCycle);
  EXPECT_LE(count(r.sounds(), "m249_Fire"), shots + 1);  // a cycle under way ends its stroke
  r.lift(5);
  // The cover, taken and let go by the menu, no longer follows the finger.
  M249Rig c;
  c.screenStart();
  c.takeCover();
  c.turnCoverTo(50);
  c.gun->releaseHeldControls();
  c.turnCoverTo(80);
  EXPECT_NEAR(c.gun->mc_Receiver_Cover_All->rotation(), 50, 1e-6);
  // A handle mid-pull goes home with its bolt.
  M249Rig h;
  h.loadBelt();
  h.toAuto();
  auto p = h.at(h.gun->mc_ChargingHandle->x, h.gun->mc_ChargingHandle->y);
  h.h.touchDown(3, p.x, p.y);
  h.h.touchMove(3, p.x - 60, p.y);
  h.advance(50);
  h.gun->releaseHeldControls();
  h.advance(300);
  EXPECT_EQ(h.gun->mc_ChargingHandle->x, h.gun->chargingHandleClosed);
  EXPECT_EQ(h.gun->mc_Bolt->x, h.gun->boltClosedX);
}

TEST(M249Effects, OnlyTheFullGunTracesItsTrailPuffsWhichStartATenthLate) {
  for (bool shortGun : {false, true}) {
    M249Rig r(shortGun);
    cocked(r, 2);
    r.gun->simulateOverHeating = false;
    r.press();
    // The first case drops at the end of the first cycle; its trail starts 0.1 s on.
    int first = -1;
    for (int t = 0; t < 400 && first < 0; t += 4) {
      r.advance(4);
      if (r.gun->effects.bulletSmokesStage > 0) first = t;
    }
    EXPECT_GE(first, 83 + 100 - 20) << shortGun;
    EXPECT_LE(first, 83 + 100 + 20) << shortGun;
    EXPECT_EQ(r.h.logged("bulletSmokesStage at add = "), !shortGun);
  }
}

}  // namespace
}  // namespace tarvels::weapons::test

namespace tarvels::weapons::test {
namespace {

TEST(M249Trigger, ThePressedTriggerIsThreeTimesWideUntilItsOwnFingerLetsGo) {
  M249Rig r;
  cocked(r, 100);
  auto& g = *r.gun;
  g.simulateOverHeating = false;
  const double w = g.triggerHitboxInitialWidth;
  r.press();
  r.advance(50);
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Trigger->width(), 3 * w);
  r.tapOn(*g.mc_DustCoverAll, 8);  // another finger's lift on the gun leaves it
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Trigger->width(), 3 * w);
  EXPECT_TRUE(g.repeatCycle);
  r.h.touchUp(5, 2, 2);  // its own finger lifted off the gun
  r.advance(50);
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Trigger->width(), w);
  EXPECT_FALSE(g.repeatCycle);
}

}  // namespace
}  // namespace tarvels::weapons::test
