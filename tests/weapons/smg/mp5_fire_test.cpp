// The MP5 firing: automatic and single fire, jams, recoil, torch, the held
// controls let go, and cleanup.
#include "mp5_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;

// One frame at 60 fps, in ms: tweens end on the first frame at or after their time.
constexpr double kFrame = 1000.0 / 60;
double onFrames(double ms) { return std::ceil(ms / kFrame - 1e-9) * kFrame; }

TEST(MP5Fire, AutoHeldFiresThirtyRoundsAndClosesOnTheEmptyChamber) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  g.enableFlashPulsate = false;
  r.select("auto");
  r.clear();
  double start = r.now();
  r.press();
  r.advance(4000);
  auto shots = r.timesOf("MP5_Fire");
  ASSERT_EQ(shots.size(), 30u);
  // One shot every bolt stroke back and forward, as the frames carry the tweens.
  double period = onFrames(30) + onFrames(35);
  // (The first stroke starts between frames, with the touch.)
  EXPECT_NEAR(shots[0], start, 1e-6);
  EXPECT_LE(shots[1] - shots[0], period + 0.01);
  EXPECT_GT(shots[1] - shots[0], period - kFrame);
  for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], period, 0.01) << i;
  EXPECT_EQ(count(r.sounds(), "NineMM_Shell_Bounce_01") + count(r.sounds(), "NineMM_Shell_Bounce_02") +
                count(r.sounds(), "NineMM_Shell_Bounce_03"),
            30) << "30 cases landed";
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_FALSE(g.repeatCycle);
  EXPECT_EQ(count(r.sounds(), "MP5_Dry_Fire"), 0);

  // The lock-forward sound as the last stroke starts forward and as it closes.
  double lastStrokeForward = shots.back() + onFrames(30);
  auto forward = r.timesOf("MP5_CH_Forward");
  ASSERT_EQ(forward.size(), 2u);
  EXPECT_NEAR(forward[0], lastStrokeForward, 0.01);
  EXPECT_NEAR(forward[1], lastStrokeForward + onFrames(35), 0.01);

  // The torch is lit by every shot and goes off once, 0.1 s after that start.
  int on = 0;
  std::vector<double> offs;
  for (const auto& c : r.doc->torch) c.on ? void(++on) : offs.push_back(c.ms);
  EXPECT_EQ(on, 30);
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_NEAR(offs[0], lastStrokeForward + onFrames(100), 0.01);
  r.release();

  // Racked empty, the port stays empty: no round is shown that is not there.
  r.advance(1000);
  r.fullStroke();
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_EQ(g.bulletCount, 0);
}

TEST(MP5Fire, ModesAndHowLongTheFingerStays) {
  struct Row {
    const char* what;
    const char* mode;
    double holdMs;
    int shots;
  };
  for (const Row& row : {Row{"auto tapped: one shot", "auto", 10, 1}, Row{"semi held: one shot", "semi", 1000, 1},
                         Row{"auto held half a second", "auto", 500, 7}}) {
    SCOPED_TRACE(row.what);
    MP5Rig r;
    r.loaded();
    r.select(row.mode);
    r.clear();
    r.press();
    r.advance(row.holdMs);
    r.release();
    r.advance(500);
    EXPECT_EQ(count(r.sounds(), "MP5_Fire"), row.shots);
    EXPECT_EQ(r.gun->bulletCount, 30 - row.shots);
    EXPECT_TRUE(r.roundChambered());
    EXPECT_DOUBLE_EQ(r.gun->mc_Trigger->rotation(), 0);
  }
}

TEST(MP5Fire, APullThatCannotFireClicksOnlyWhenNoShotStarts) {
  struct Row {
    const char* what;
    std::function<void(MP5Rig&)> prepare;
    Sounds sounds;
  };
  std::vector<Row> rows = {
      {"right after set-up: safe and empty", [](MP5Rig&) {}, {"MP5_Dry_Fire"}},
      {"safe, loaded", [](MP5Rig& r) { r.loaded(); }, {"MP5_Dry_Fire"}},
      {"semi, rounds but nothing chambered: nothing", [](MP5Rig& r) {
         r.screenStart();
         r.seatMagazine();
         r.select("semi");
       }, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MP5Rig r;
    row.prepare(r);
    r.clear();
    r.press();
    r.advance(200);
    r.release();
    EXPECT_EQ(r.sounds(), row.sounds);
  }
}

// The stuck case still counts until it is thrown out: a magazine dropped
// from a jammed weapon leaves it counted, so the new magazine's rounds are all there to fire.
TEST(MP5Jam, ADropKeepsTheStuckCaseItCounts) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  g.simulateSmokeEffects = false;
  r.select("auto");
  r.random.push({0.5, (150.0 - 5) / 150});  // the flash's alpha, the jam roll
  r.press();
  r.advance(300);
  r.release();
  ASSERT_TRUE(g.rifleIsJammed);
  r.tapOn(*g.mc_hitbox_Reload);
  EXPECT_EQ(g.bulletCount, 1);
  r.advance(1000);
  r.seatMagazine();
  EXPECT_EQ(g.bulletCount, 31);
  r.pull(185);
  r.letGo();
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 30);
}

// A roll of exactly 5 in 150 jams: the bolt stops 45 short of rest and the
// case stands tilted in the port; the handle clears it.
TEST(MP5Jam, JamsOnAFiveAndTheHandleClearsIt) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  g.simulateSmokeEffects = false;
  r.select("auto");
  r.clear();
  r.random.push({0.5, (150.0 - 5) / 150});  // the flash's alpha, the jam roll
  r.press();
  r.advance(300);
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(g.jamPerecentage, 5);
  EXPECT_EQ(r.sounds(), (Sounds{"MP5_Fire", "m4_Gun_Jam"})) << "no dry click for a shot that jammed";
  EXPECT_EQ(count(r.sounds(), "MP5_Fire"), 1) << "the burst stopped";
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 45);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->x, g.boltOpenX + 200);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->y, g.chamberBulletY - 15);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->rotation(), 7);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  r.release();
  r.advance(100);

  // The handle let go short of 60 units stays where it is.
  g.simulateSmokeEffects = true;
  r.clear();
  r.pull(40);
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed - 40);
  EXPECT_TRUE(g.rifleIsJammed);
  // 60 back picks up the bolt and settles the case in line; further throws it out.
  r.pull(20);
  r.advance(300);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->y, g.chamberBulletY);
  EXPECT_NEAR(g.mc_Bolt->x, g.boltClosedX - 60, 1e-9);
  EXPECT_TRUE(g.rifleIsJammed);
  r.nudge(-60, 0);
  r.nudge(-60, 0);
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(g.jamPerecentage, 0);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0) << "a case cleared from a jam leaves without smoke";
  EXPECT_EQ(r.childrenOf("bullet_Smoke_Dot"), 0);
  r.letGo();
  EXPECT_TRUE(r.roundChambered());
}

TEST(MP5Fire, WithoutJamsNoShotEverJams) {
  MP5Rig r;
  r.loaded(100000);
  r.gun->simulateJams = false;
  r.random.rest = (150.0 - 5) / 150;  // every draw would jam
  r.select("auto");
  r.press();
  r.advance(2000);
  EXPECT_FALSE(r.gun->rifleIsJammed);
  EXPECT_GT(count(r.sounds(), "MP5_Fire"), 20);
  r.release();
}

TEST(MP5Recoil, KickScalesWithTheShownWidthGripAndHand) {
  struct Row {
    const char* what;
    bool grip;
    bool mirrored;
    double divisor, rotation;
  };
  for (const Row& row : {Row{"bare", false, false, 100, -1.7}, Row{"grip held", true, false, 150, -1},
                         Row{"left hand", false, true, 100, 1.7}}) {
    SCOPED_TRACE(row.what);
    MP5Rig r;
    auto& g = *r.gun;
    r.loaded();
    if (row.mirrored) g.scaleX = -g.scaleX;
    g.updateTarvelStageX();
    g.holdingGrip = row.grip;
    double rest = g.x, width = g.width();
    r.select("semi");
    r.press();
    r.advance(onFrames(30));
    double sign = row.mirrored ? -1 : 1;
    EXPECT_NEAR(g.x, rest - sign * width / row.divisor, 1e-6);
    EXPECT_NEAR(g.rotation(), row.rotation, 1e-9);
    r.release();
    r.advance(300);
    EXPECT_DOUBLE_EQ(g.x, rest);
    EXPECT_DOUBLE_EQ(g.rotation(), 0);
  }
}

TEST(MP5Torch, SemiLightsForTheRecoilPlusATenthAndSafeMidBurstPutsItOut) {
  {
    SCOPED_TRACE("semi");
    MP5Rig r;
    r.loaded();
    r.select("semi");
    r.clear();
    double t0 = r.now();
    r.press();
    r.advance(400);
    // On at the shot; off 0.1 s after the recoil turns (and again after the stroke).
    ASSERT_GE(r.doc->torch.size(), 2u);
    EXPECT_TRUE(r.doc->torch[0].on);
    EXPECT_NEAR(r.doc->torch[0].ms, t0, 1e-6);
    for (std::size_t i = 1; i < r.doc->torch.size(); ++i) EXPECT_FALSE(r.doc->torch[i].on);
    EXPECT_GT(r.doc->torch[1].ms, t0 + 100);
    EXPECT_LT(r.doc->torch[1].ms, t0 + 130 + 2 * kFrame);
    r.release();
  }
  {
    SCOPED_TRACE("the selector to safe during a burst ends it and the torch goes off");
    MP5Rig r;
    r.loaded();
    r.gun->enableFlashPulsate = false;
    r.select("auto");
    r.clear();
    r.press();
    r.advance(200);
    auto a = centre(*r.gun->mc_hitbox_Auto), b = centre(*r.gun->mc_hitbox_Safe);
    r.h.touchDown(7, a.x, a.y);
    r.h.touchMove(7, centre(*r.gun->mc_hitbox_Semi).x, centre(*r.gun->mc_hitbox_Semi).y);
    r.h.touchMove(7, b.x, b.y);
    r.advance(600);
    ASSERT_FALSE(r.doc->torch.empty());
    EXPECT_FALSE(r.doc->torch.back().on) << "the torch stayed lit";
    int shots = count(r.sounds(), "MP5_Fire");
    r.advance(500);
    EXPECT_EQ(count(r.sounds(), "MP5_Fire"), shots) << "safe stops the burst";
    r.h.touchUp(7, b.x, b.y);
    r.release();
  }
}

// The trigger's finger ends the burst wherever it lifts; another finger does not.
TEST(MP5Trigger, OnlyTheTriggersOwnTouchEndsTheBurstWhereverItEnds) {
  {
    SCOPED_TRACE("another finger lifted elsewhere: the burst goes on");
    MP5Rig r;
    r.loaded();
    r.select("auto");
    r.clear();
    r.press();
    r.advance(100);
    r.h.touchDown(9, 30, 580);
    r.h.touchUp(9, 30, 580);
    r.advance(300);
    EXPECT_GT(count(r.sounds(), "MP5_Fire"), 4);
    r.release();
  }
  {
    SCOPED_TRACE("the parts stop taking touches (the menu opens) and the still finger lifts");
    MP5Rig r;
    r.loaded();
    r.select("auto");
    r.clear();
    r.press();
    r.advance(100);
    r.gun->mouseChildren = false;
    r.release();
    int shots = count(r.sounds(), "MP5_Fire");
    r.advance(500);
    EXPECT_LE(count(r.sounds(), "MP5_Fire"), shots + 1) << "at most the stroke under way completes";
    EXPECT_FALSE(r.gun->repeatCycle);
  }
}

TEST(MP5HeldControls, ReleaseHeldControlsEndsTheBurstAndLetsTheHandleGo) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.select("auto");
  r.clear();
  r.press();
  r.advance(100);
  g.releaseHeldControls();
  int shots = count(r.sounds(), "MP5_Fire");
  r.advance(500);
  EXPECT_LE(count(r.sounds(), "MP5_Fire"), shots + 1);
  EXPECT_DOUBLE_EQ(g.mc_Trigger->rotation(), 0);
  r.release();

  // A handle held back by a still finger returns and the selector shows again.
  r.pull(120);
  ASSERT_FALSE(g.mc_hitbox_Auto->visible);
  g.releaseHeldControls();
  r.advance(300);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_TRUE(g.mc_hitbox_Auto->visible);
  r.nudge(-50, 0);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed) << "the finger no longer drags it";
  r.letGo();
  g.releaseHeldControls();  // nothing held: harmless
}

TEST(MP5Start, ARackBeforeTheScreensRestoreThrowsNoPhantomCase) {
  MP5Rig r;
  r.advance(500);
  r.clear();
  r.fullStroke();
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
  EXPECT_EQ(r.childrenOf("bullet9mm"), 0);
  EXPECT_EQ(r.gun->bulletCount, 0);
}

// After cleanup nothing of the user's reaches the clip; twice is harmless.
void expectInert(MP5Rig& r) {
  auto& g = *r.gun;
  g.killAllEventMonitors();
  g.killAllEventMonitors();
  r.clear();
  double handle = g.mc_ChargingHandle->x;
  double count0 = g.bulletCount;
  std::string mode = g.firingMode;
  r.press();
  r.advance(300);
  r.release();
  r.tapOn(*g.mc_hitbox_Reload);
  r.pull(150);
  r.letGo();
  auto a = centre(*g.mc_hitbox_Safe), b = centre(*g.mc_hitbox_Auto);
  r.h.touchDown(7, a.x, a.y);
  r.h.touchMove(7, b.x, b.y);
  r.h.touchUp(7, b.x, b.y);
  r.h.shake();
  r.advance(1000);
  EXPECT_EQ(r.sounds(), Sounds{});
  EXPECT_TRUE(r.doc->torch.empty());
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, handle);
  EXPECT_EQ(g.bulletCount, count0);
  EXPECT_EQ(g.firingMode, mode);
  EXPECT_FALSE(g.stroke.boltTimer->running());
  // A tutorial still poses the parts of a cleaned-up clip.
  g.mc_ChargingHandle->x = g.chargingHandleOpen;
  g.mc_Bolt->x = g.boltOpenX;
  r.advance(100);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltOpenX);
}

TEST(MP5Cleanup, NothingReachesTheClipAfterItTwiceIsHarmless) {
  {
    SCOPED_TRACE("loaded, with an accelerometer");
    MP5Rig r;
    r.loaded();
    r.tapOn(*r.gun->mc_hitbox_Reload);
    r.advance(600);
    expectInert(r);
  }
  {
    SCOPED_TRACE("mid-burst");
    MP5Rig r;
    r.loaded();
    r.select("auto");
    r.press();
    r.advance(100);
    r.gun->killAllEventMonitors();
    r.release();
    r.advance(1500);  // the cases in the air land
    expectInert(r);
  }
  {
    SCOPED_TRACE("a device without an accelerometer");
    MP5Rig r(false);
    EXPECT_FALSE(r.gun->accelerometer.exists());
    r.loaded();
    r.tapOn(*r.gun->mc_hitbox_Reload);
    r.advance(600);
    r.h.shake();
    r.advance(600);
    EXPECT_FALSE(r.gun->magazineInGun) << "no shake to insert";
    expectInert(r);
  }
}


TEST(MP5Effects, SuppressorTakesFlashPuffAndBarrelSmokeButNotCasesOrPortSmoke) {
  for (bool suppressed : {false, true}) {
    SCOPED_TRACE(suppressed ? "suppressed" : "bare");
    MP5Rig r;
    auto& g = *r.gun;
    r.loaded();
    g.silencerEquiped = suppressed;
    r.select("semi");
    r.clear();
    r.press();
    r.advance(20);
    EXPECT_EQ(g.mc_FireBurst->visible && g.mc_FireBurst->alpha > 0, !suppressed);
    EXPECT_EQ(r.childrenOf("muzzleSmoke_PuffRight"), suppressed ? 0 : 1);
    r.advance(60);
    EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 1) << "the port smokes either way";
    EXPECT_EQ(r.childrenOf("bullet9mm"), 1) << "the case is in the air";
    EXPECT_EQ(count(r.sounds(), suppressed ? "MP5_Fire_Suppressed" : "MP5_Fire"), 1);
    r.release();
    // Barrel smoke rises 1 s after the recoil turns, and only without a suppressor.
    r.advance(1100);
    EXPECT_EQ(g.mc_BarrelSmoke->visible, !suppressed);
  }
}

TEST(MP5Torch, FlickerFlashBlinksWithEveryShotOfABurst) {
  MP5Rig r;
  r.loaded();
  r.gun->enableFlashPulsate = true;
  r.select("auto");
  r.clear();
  r.press();
  r.advance(400);
  r.release();
  r.advance(300);
  int shots = count(r.sounds(), "MP5_Fire");
  int on = 0, off = 0;
  for (const auto& c : r.doc->torch) (c.on ? on : off)++;
  EXPECT_EQ(on, shots);
  EXPECT_GE(off, shots) << "off after every shot, not only at the end";
  for (std::size_t i = 1; i < r.doc->torch.size(); ++i)
    if (r.doc->torch[i].on) {
      EXPECT_FALSE(r.doc->torch[i - 1].on) << "lit twice without going off, at " << i;
    }
}

TEST(MP5Recoil, HoldingTheFittedGripSteadiesTheNextShot) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  g.acc_Grip->visible = true;
  r.select("semi");
  double rest = g.x, width = g.width();
  auto shotKick = [&] {
    r.press();
    r.advance(onFrames(30));
    double kick = rest - g.x;
    r.release();
    r.advance(400);
    return kick;
  };
  auto grip = centre(*g.acc_Grip->mc_hitbox_Grip);
  r.h.touchDown(4, grip.x, grip.y);
  EXPECT_TRUE(g.holdingGrip);
  EXPECT_NEAR(shotKick(), width / 150, 1e-6);
  r.h.touchUp(4, grip.x, grip.y);
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_NEAR(shotKick(), width / 100, 1e-6);

  // Already held by the panel (a suppressor): the grip changes nothing.
  g.holdingGrip = true;
  g.acc_Grip->gripAlreadyHeld = true;
  r.h.touchDown(4, grip.x, grip.y);
  r.h.touchUp(4, grip.x, grip.y);
  EXPECT_TRUE(g.holdingGrip);
}

}  // namespace
}  // namespace tarvels::weapons::test
