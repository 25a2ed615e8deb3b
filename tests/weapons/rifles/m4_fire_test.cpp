// The M4's trigger and firing cycle: single shots, bursts at the cycle's
// pace, the last round held open, jams and their clearing, what a magazine
// drop keeps, and the firing effects (kick, smoke, flash, torch, launcher).
#include <algorithm>
#include <cmath>
#include <set>

#include "m4_rig.hpp"
#include "tests/weapons/support/grip_panel.hpp"

namespace tarvels::weapons::test {
namespace {

TEST(M4Trigger, APressFiresOnlyWhatTheSelectorAndTheChamberAllow) {
  struct Case {
    const char* what;
    const char* mode;
    bool emptied, jammed;
    bool fires, moves, clicks;
  };
  const Case cases[] = {
      {"safe", "safe", false, false, false, false, true},
      {"semi, loaded", "semi", false, false, true, true, false},
      {"semi, no rounds", "semi", true, false, false, true, true},
      {"semi, jammed", "semi", false, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M4RigFull r;
    auto& g = *r.gun;
    r.ready(c.mode);
    if (c.emptied) g.bulletCount = 0;
    if (c.jammed) {
      g.rifleIsJammed = true;
      g.mc_ChamberRound->gotoAndStop(kSpentRound);
    }
    r.press();
    r.advance(150);
    EXPECT_EQ(count(r.sounds(), "m4_Fire"), c.fires ? 1 : 0);
    EXPECT_EQ(g.mc_Trigger->rotation() == 10, c.moves);
    EXPECT_EQ(count(r.sounds(), "m4_DryFire"), c.clicks ? 1 : 0);
    r.release();
    r.advance(150);
    EXPECT_DOUBLE_EQ(g.mc_Trigger->rotation(), 0);
  }
}

TEST(M4Trigger, OnSemiAHeldTriggerFiresOnceAndTheNextTouchFiresAgain) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  r.press();
  r.advance(1000);
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 1);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
  r.release();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 2);
}

// Held on "auto" the M4 fires every 0.015 + 0.058 s of tween time, ending
// on five 60 fps ticks; the last round leaves the bolt held open at -47 with
// the lock-forward sound, and the torch, lit through the burst, goes out 0.1 s
// after the last bolt stroke.
TEST(M4Burst, ABurstFiresEveryFiveTicksAndHoldsTheBoltOpen) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("auto", 6);
  g.enableCameraFlash = true;
  r.press();
  r.advance(1500);
  const auto shots = r.timesOf("m4_Fire");
  ASSERT_EQ(shots.size(), 6u);
  // The first stroke starts between two frames; from then on each cycle ends on a frame.
  for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 5.0 / 60, 1e-3) << i;
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -47);
  EXPECT_TRUE(r.heldOpen());
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_LockForward"), 1);
  const auto& torch = r.doc->torch;
  ASSERT_FALSE(torch.empty());
  int ons = 0;
  for (const auto& t : torch) {
    ons += t.on;
    if (!t.on) {
      EXPECT_GT(t.ms / 1000, shots.back()) << "lit through the burst";
    }
  }
  EXPECT_EQ(ons, 6);
  EXPECT_FALSE(torch.back().on);
  EXPECT_NEAR(torch.back().ms / 1000, shots.back() + 0.015 + 0.1, 1.0 / 60) << "0.1 s after the last bolt stroke";
  r.release();
}

TEST(M4Burst, SafeReachedInABurstEndsItAndPutsTheTorchOut) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("auto");
  g.enableCameraFlash = true;
  r.press(5);
  r.advance(120);
  r.swipe(*g.mc_hitbox_Auto, *g.mc_hitbox_Semi);
  r.swipe(*g.mc_hitbox_Semi, *g.mc_hitbox_Safe);
  const double fired = 30 - g.bulletCount;
  r.advance(500);
  EXPECT_LE(30 - g.bulletCount, fired + 1) << "the running cycle finishes, no more";
  ASSERT_FALSE(r.doc->torch.empty());
  EXPECT_FALSE(r.doc->torch.back().on) << "the torch is not left lit";
  r.release();
}

// One shot in 175 jams: the shot sounds, the bolt stops at 133 with the case in
// the jam pose, the trigger fires nothing; the handle frees it only once drawn
// to x -530 (-529 leaves the bolt where it is), and the stuck case is thrown
// out without smoke.
template <class Rig>
void jamAndFree(double freeAt) {
  Rig r;
  auto& g = *r.gun;
  r.ready("semi");
  r.jamOnce();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_DOUBLE_EQ(g.jamPerecentage, 5);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_Fire", "m4_Gun_Jam"}));
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, 133);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_NEAR(g.mc_ChamberRound->y, g.chamberBulletY + 40, 1e-9);
  EXPECT_NEAR(g.mc_ChamberRound->rotation(), 10, 1e-9);
  EXPECT_EQ(g.bulletCount, 30) << "the stuck case still counts";
  r.clear();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(r.sounds(), Sounds{}) << "with rounds in, a jammed trigger moves without a sound";

  r.pull(1);
  r.pullTo(freeAt + 1);
  r.advance(100);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, 133) << "one short of the line";
  r.pullTo(freeAt);
  r.advance(100);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX + (freeAt - g.chargingHandleClosed) * 1.2) << "coupled again";
  r.pullTo(g.chargingHandleOpen - 20);
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_DOUBLE_EQ(g.jamPerecentage, 0);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0) << "a cleared case throws no smoke";
  r.letGo();
  EXPECT_TRUE(r.roundChambered());
}

TEST(M4Jam, TheHandleFreesAJamOnlyFromItsLine) {
  {
    SCOPED_TRACE("M4");
    jamAndFree<M4RigFull>(-530);
  }
  {
    SCOPED_TRACE("short M4");
    jamAndFree<M4RigShort>(-330);
  }
}

TEST(M4Jam, LettingTheHandleGoSendsTheBoltHomeOnTheStuckCase) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  r.jamOnce();
  ASSERT_TRUE(g.rifleIsJammed);
  r.tapOn(*g.mc_hitbox_Dejam);
  r.advance(500);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(g.rifleIsJammed) << "only throwing the case out ends a jam";
  r.fullStroke();
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_TRUE(r.roundChambered());
}

// A magazine dropped keeps what the chamber holds and the count includes; a
// jammed case is one of them, so a jammed weapon reloaded and cleared still
// has the 30 of its new magazine to fire.
TEST(M4Magazine, AJammedWeaponDroppedAndReloadedKeepsItsFullMagazine) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  r.jamOnce();
  ASSERT_TRUE(g.rifleIsJammed);
  r.dropMagazine();
  EXPECT_EQ(g.bulletCount, 1) << "the stuck case is counted until thrown";
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  r.seatMagazine();
  r.fullStroke();
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 30);
  g.simulateJams = false;
  r.select("auto");
  r.clear();
  r.burst(4000);
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 30);
  EXPECT_EQ(g.bulletCount, 0);
}

TEST(M4Magazine, TheChamberedRoundStillFiresWhileTheMagazineFalls) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  r.tapReload();
  r.press();
  r.advance(100);
  r.release();
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 1);
  r.advance(600);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 0);
}

// The M4's panel is asked at every trigger touch whether a grip holds the
// weapon, and the kick of that very press follows its answer; the short M4 has
// no panel to ask.
TEST(M4Trigger, EveryPressAsksThePanelAboutTheGrip) {
  M4RigFull r;
  auto& g = *r.gun;
  auto panel = std::make_shared<FakeGripPanel>();
  panel->weapon = r.gun;
  r.doc->slots["acc_M4_Menu_All"] = panel;
  r.ready("semi");
  const double width = g.effects.drawnWidth() * 0.25;
  for (bool held : {true, false}) {
    panel->held = held;
    r.press();
    EXPECT_NEAR(g.effects.recoilDistance, width / (held ? 140 : 80), 1e-9);
    r.release();
    r.advance(300);
  }
  EXPECT_EQ(panel->asked, 2);
}

// ---------------------------------------------------------------- effects

// The kick is the drawn width at the slot's scale over the divisor, mirrored
// for the left hand, with the steadier pair while a grip holds the weapon.
template <class Rig>
void kicks(double gripDivisor, double gripTurn, double divisor, double turn) {
  for (bool mirrored : {false, true})
    for (bool grip : {false, true}) {
      SCOPED_TRACE(testing::Message() << (mirrored ? "left hand" : "right hand") << (grip ? ", grip" : ""));
      Rig r(true, mirrored);
      auto& g = *r.gun;
      r.ready("semi");
      g.holdingGrip = grip;
      const double rest = r.doc->slotObject(Rig::row().clipSlot)->x;
      r.press();
      // The kick's far end, frame by frame, and the turn there.
      double farX = rest, turnThere = 0;
      for (int i = 0; i < 6; ++i) {
        r.advance(1000.0 / 60);
        if (std::abs(g.x - rest) > std::abs(farX - rest)) {
          farX = g.x;
          turnThere = g.rotation();
        }
      }
      const double sign = mirrored ? -1 : 1;
      const double width = g.effects.drawnWidth() * 0.25;
      EXPECT_NEAR(g.effects.recoilDistance, width / (grip ? gripDivisor : divisor) * sign, 1e-9);
      EXPECT_NEAR(g.effects.recoilRotation, (grip ? gripTurn : turn) * sign, 1e-9);
      EXPECT_NEAR(farX, rest - g.effects.recoilDistance, 1e-6) << "mirrored, it kicks towards larger x";
      EXPECT_NEAR(turnThere, g.effects.recoilRotation, 1e-6);
      r.advance(300);
      EXPECT_NEAR(g.x, rest, 1e-9);
      EXPECT_NEAR(g.rotation(), 0, 1e-9);
      r.release();
    }
}

TEST(M4Effects, TheKickFollowsWidthMirrorAndGrip) {
  {
    SCOPED_TRACE("M4");
    kicks<M4RigFull>(140, -1, 80, -1.4);
  }
  {
    SCOPED_TRACE("short M4");
    kicks<M4RigShort>(120, -1.2, 80, -1.8);
  }
}

TEST(M4Effects, ALayoutChangeRefreshesTheKickAtOnce) {
  M4RigFull r;
  auto& g = *r.gun;
  g.scaleX = -0.5;
  g.updateTarvelStageX();
  EXPECT_NEAR(g.effects.recoilDistance, -g.effects.drawnWidth() * 0.5 / 80, 1e-9);
  EXPECT_DOUBLE_EQ(g.effects.stageGunX, g.x);
}

TEST(M4Effects, TheBarrelSmokesASecondAfterTheLastReturn) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  r.press();
  r.advance(100);
  r.release();
  r.advance(500);
  r.press();  // a second shot inside the second: the first's smoke never starts
  r.advance(100);
  r.release();
  const double lastShot = r.timesOf("m4_Fire").back();
  while (!g.mc_BarrelSmoke->visible && r.now() < lastShot * 1000 + 2000) r.advance(16);
  EXPECT_NEAR(r.now() / 1000 - lastShot, 0.033 + 1, 0.02);
  EXPECT_TRUE(g.effects.smokeAnimationActive);
}

// Each case in the air trails from its own counter: a burst's later cases
// smoke as long as the first, within the per-case bound.
TEST(M4Effects, EveryCaseOfABurstTrailsItsOwnSmoke) {
  M4RigFull r;
  r.ready("auto", 3);
  std::set<const platform::DisplayObject*> dots;
  r.press();
  for (int i = 0; i < 90; ++i) {
    r.h.advanceFrames(1);
    for (const auto& c : r.gun->children())
      if (auto* mc = c->asMovieClip(); mc && mc->symbol() && mc->symbol()->name == "bullet_Smoke_Dot")
        dots.insert(mc);
  }
  r.release();
  EXPECT_GE(dots.size(), 3u * 3);
  EXPECT_LE(dots.size(), 3u * 12);
}

// With the suppressor on: no flash, puff or barrel smoke, the suppressed shot,
// and still the torch and the kick.
TEST(M4Effects, TheSuppressorHidesFlashAndSmokeButNotTheTorchOrKick) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("semi");
  g.silencerEquiped = true;
  g.enableCameraFlash = true;
  const double rest = g.x;
  r.press();
  r.advance(20);
  EXPECT_LT(g.x, rest);
  EXPECT_EQ(g.mc_FireBurst->alpha, 0);
  EXPECT_EQ(r.childrenOf("muzzleSmoke_PuffRight"), 0);
  r.release();
  r.advance(2000);
  EXPECT_FALSE(g.mc_BarrelSmoke->visible);
  EXPECT_EQ(count(r.sounds(), "m4_Fire_Suppressed"), 1);
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 0);
  const auto steps = r.doc->torchSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), "on");
  EXPECT_EQ(steps.back(), "off");
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "on"), 1);
}

// The launcher's shot kicks the M4's slot by the M4's own recoil and the M4's
// return brings it back; while its muzzle puff shows, the M4 starts no barrel
// smoke. A rifle shot slides an open tube shut.
TEST(M4Launcher, ItKicksByTheRiflesRecoilAndHoldsItsBarrelSmokeBack) {
  M4RigFull r;
  auto& g = *r.gun;
  auto& l = *g.acc_GrenadeLauncher;
  auto pose = g.recoilPose();
  EXPECT_EQ(pose.slot.get(), static_cast<platform::DisplayObject*>(&g));
  EXPECT_DOUBLE_EQ(pose.recoilDistance, g.effects.recoilDistance);
  EXPECT_DOUBLE_EQ(pose.stageGunX, g.effects.stageGunX);

  r.ready("semi");
  l.mc_BarrellSmokePuff->visible = true;
  r.press();
  r.advance(100);
  r.release();
  r.advance(1500);
  EXPECT_FALSE(g.mc_BarrelSmoke->visible) << "the launcher's puff holds it back";

  l.mc_Grip->x = l.actionClosedX + 100;
  ASSERT_TRUE(l.tubeIsOpen());
  r.press();
  r.advance(500);
  r.release();
  EXPECT_FALSE(l.tubeIsOpen()) << "the shot shut the tube";
}

}  // namespace
}  // namespace tarvels::weapons::test
