// The P90 in the user's terms: its rotary selector and readout, the two-stage
// trigger that bursts only on "Auto", the top magazine's three-leg path and its
// creeping round column, jams, dropped cases, recoil.
#include "bullpup_rig.hpp"
#include "weapons/smg/p90_all.hpp"

namespace tarvels::weapons::test {
namespace {

// Drives a P90 by simulated touches and a stepped clock, then checks its sounds, part positions
// and counts. The rig adds selector turns and a packed readout colour to the shared bullpup rig.
// Tests usually load, choose a mode, clear the recorded sounds, act, advance time and then check,
// so the sounds counted belong to the action alone. Most timed checks sit shortly before or after
// the moment something should change.
struct P90Rig : BullpupRig<P90All> {
  explicit P90Rig(bool withAccelerometer = true, bool mirrored = false)
      : BullpupRig("stage_P90", withAccelerometer, mirrored) {}
  // A finger on the selector's area moved sideways by `units` of its own units, in `steps` moves.
  void turn(double units, int steps = 1) {
    auto& area = *gun->mc_hitbox_Fire_Selector;
    auto c = centre(area);
    // Working in the area's own units keeps a turn the same size and direction however the gun is
    // scaled or mirrored on the stage.
    auto local = area.globalToLocal(c);
    h.touchDown(7, c.x, c.y);
    for (int i = 1; i <= steps; ++i) {
      // The product is a double before the division, so nothing is truncated: turn(-40, 8) visits
      // -5, -10 and so on to -40.
      auto p = area.localToGlobal({local.x + units * i / steps, local.y});
      h.touchMove(7, p.x, p.y);
    }
    auto p = area.localToGlobal({local.x + units, local.y});
    h.touchUp(7, p.x, p.y);
  }
  // From "Safe", 40 units in moves of 5 cross two 18-unit steps. The 2000 ms outlast the readout,
  // and clearing drops the selector's clicks so later sound checks start from nothing.
  void toAuto() {
    turn(-40, 8);
    advance(2000);
    clear();
  }
  // Packs the three channels, scaled from 0..1 to 0..255, as 0xRRGGBB. Pure red gives 16711680 and
  // white 16777215, the two values compared below.
  int rgb() const {
    const auto& c = gun->fmReadout->format.color;
    return (static_cast<int>(c.r * 255) << 16) | (static_cast<int>(c.g * 255) << 8) | static_cast<int>(c.b * 255);
  }
};

TEST(P90, SelectorStepsEighteenUnitsAtATimeWithItsReadout) {
  struct Row {
    double units;
    int steps;
    const char* label;
  };
  // Away from the muzzle turns towards "Auto"; one move makes at most one step.
  for (auto [units, moves, label] : {Row{-17, 1, "Safe"}, Row{-18, 1, "Semi"}, Row{-40, 10, "Auto"},
                                     Row{-60, 1, "Semi"}, Row{18, 1, "Safe"}}) {
    SCOPED_TRACE(units);
    P90Rig r;
    r.turn(units, moves);
    EXPECT_EQ(r.gun->mc_FireSelector->currentFrameLabel(), label);
    // The label tells how many steps were made from "Safe", and each step must sound exactly once.
    int steps = std::string(label) == "Safe" ? 0 : std::string(label) == "Semi" ? 1 : 2;
    EXPECT_EQ(count(r.sounds(), "P90_FireSelector"), steps);
    EXPECT_EQ(r.gun->mc_FS_Readout->visible, steps > 0) << "a move without a step shows nothing";
  }
}

TEST(P90, ReadoutShowsTheModeAndFades) {
  P90Rig r;
  auto& g = *r.gun;
  r.turn(-18);
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_EQ(g.fmReadout->text(), "1");
  EXPECT_EQ(r.rgb(), 16711680);
  // The checks fall at 110, 910 and 1730 ms after the step: full, still full, then gone.
  r.advance(110);
  EXPECT_DOUBLE_EQ(g.mc_FS_Readout->alpha, 1);
  r.advance(800);
  EXPECT_DOUBLE_EQ(g.mc_FS_Readout->alpha, 1) << "held for 0.8 s";
  r.advance(820);
  EXPECT_FALSE(g.mc_FS_Readout->visible) << "gone 1.7 s after the step";
  r.turn(-18);
  EXPECT_EQ(g.fmReadout->text(), "A");
  // Two separate touches, each one step back: "A" to "1", then "1" to "S".
  r.turn(18);
  r.turn(18);
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.fmReadout->text(), "S");
  EXPECT_EQ(r.rgb(), 16777215);
}

TEST(P90, SemiNeverBurstsAndAutoBurstsOnTheSecondStage) {
  for (bool onAuto : {false, true}) {
    SCOPED_TRACE(onAuto ? "Auto" : "Semi");
    P90Rig r;
    r.loaded(50);
    if (onAuto) r.toAuto();
    else r.turn(-18);
    r.clear();
    r.press();
    // Holds with the selector on "Auto" too; the burst comes only after the finger is drawn back
    // below.
    EXPECT_EQ(r.gun->firingMode, "semi") << "every touch starts as one shot";
    r.advance(300);
    r.drawBack(3);
    r.advance(1000);
    r.release();
    if (onAuto) EXPECT_GT(count(r.sounds(), "P90_Fire"), 10);
    else EXPECT_EQ(count(r.sounds(), "P90_Fire"), 1);
  }
}

TEST(P90, TheRoundColumnCreepsARoundAtATimeAndSlidesBackAtTheRefill) {
  P90Rig r;
  r.loaded(50);
  r.toAuto();
  auto& g = *r.gun;
  // Taken before any shot, as the reference for each later position of the column.
  double full = g.magBulletsInitialX;
  r.press();
  r.advance(300);
  r.release();
  r.advance(200);
  EXPECT_DOUBLE_EQ(g.mc_MagazineRound->x, full - g.bulletCreepDistance);
  r.press();
  r.advance(300);
  r.drawBack(3);
  // Long enough to fire the 49 rounds left after the single shot.
  r.advance(5000);
  r.release();
  EXPECT_EQ(g.bulletCount, 0);
  // The offset counts rounds fired, so an empty magazine stands 50 creep distances from the start.
  EXPECT_DOUBLE_EQ(g.mc_MagazineRound->x, full - 50 * g.bulletCreepDistance);
  EXPECT_EQ(count(r.sounds(), "P90_ChargingHandle_Release_Forward"), 1) << "once, as the last stroke starts forward";
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  r.seatMagazine();
  r.advance(600);
  EXPECT_DOUBLE_EQ(g.mc_MagazineRound->x, full);

  P90Rig u;
  u.loaded(100000);
  u.toAuto();
  u.press();
  u.advance(300);
  u.release();
  EXPECT_DOUBLE_EQ(u.gun->mc_MagazineRound->x, u.gun->magBulletsInitialX) << "unlimited: it never moves";
}

TEST(P90, MagazineLeavesAndEntersOverThreeLegs) {
  P90Rig r;
  r.loaded(50);
  auto& g = *r.gun;
  auto pose = [&] { return std::tuple{g.mc_Magazine_All->x, g.mc_Magazine_All->y, g.mc_Magazine_All->rotation()}; };
  // Frame by frame for `ms`: how near the magazine comes to each of two poses.
  struct Pose {
    double x, y, r;
  };
  // Steps the clock a frame at a time and keeps the smallest distance to each pose, since the
  // magazine only passes through them and a single look at the end would miss both. Only x and y
  // are compared, not r.
  auto nearest = [&](double ms, Pose a, Pose b) {
    double da = 1e9, db = 1e9;
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      r.advance(1000.0 / 60);
      auto& m = *g.mc_Magazine_All;
      da = std::min(da, std::hypot(m.x - a.x, m.y - a.y));
      db = std::min(db, std::hypot(m.x - b.x, m.y - b.y));
    }
    return std::pair{da, db};
  };
  const Pose pop{g.magazinePopX, g.magazinePopY, 0}, exit{g.magazineExitX, g.magazineExitY, 0};
  r.tapOn(*g.mc_hitbox_Reload);
  // Linear legs drawn at 60 fps pass each pose within a frame's travel (the longest leg: about 25 units).
  auto [toPop, toExit] = nearest(580, pop, exit);
  EXPECT_LT(toPop, 25);
  EXPECT_LT(toExit, 25);
  EXPECT_EQ(pose(), std::tuple(g.magazineStagingX, g.magazineStagingY, g.magazineStagingRotation));
  EXPECT_EQ(g.bulletCount, 1) << "the chambered round stays";
  EXPECT_FALSE(g.magazineIsAnimating);

  // A swipe towards the muzzle on the staged magazine sends it home.
  auto& mag = *g.mc_Magazine_All;
  auto c = centre(mag);
  auto local = mag.globalToLocal(c);
  auto far = mag.localToGlobal({local.x + 60, local.y});
  r.h.touchDown(4, c.x, c.y);
  r.h.touchMove(4, far.x, far.y);
  r.h.touchUp(4, far.x, far.y);
  EXPECT_TRUE(g.magazineIsAnimating);
  // The poses are given in the opposite order, as the way in passes the exit first and the pop
  // after it. The 29 frames end while the release is still pushed.
  auto [inExit, inPop] = nearest(470, exit, pop);
  EXPECT_LT(inExit, 25);
  EXPECT_LT(inPop, 25);
  EXPECT_LT(g.mc_Mag_Release->x, g.magReleaseInitialX) << "the release is pushed as the magazine taps down";
  r.advance(300);
  EXPECT_EQ(pose(), std::tuple(g.magazineInitialX, g.magazineInitialY, g.magazineInitialRotation));
  EXPECT_DOUBLE_EQ(g.mc_Mag_Release->x, g.magReleaseInitialX);
  // 50 from the new magazine and the one left in the chamber.
  EXPECT_EQ(g.bulletCount, 51);
}

TEST(P90, ASwipeStartedOnTheRoundColumnIsMeasuredInTheMagazinesUnits) {
  P90Rig r;
  r.loaded(50);
  auto& g = *r.gun;
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(700);
  // A finger that lands on the column, then moves 40 of the magazine's units: not enough.
  auto& column = *g.mc_MagazineRound;
  auto c = centre(column);
  auto& mag = *g.mc_Magazine_All;
  auto local = mag.globalToLocal(c);
  // Measured from the landing point in the magazine's coordinates, although the finger lands on
  // the column inside it.
  auto shortOf = mag.localToGlobal({local.x + 40, local.y});
  r.h.touchDown(4, c.x, c.y);
  r.h.touchMove(4, shortOf.x, shortOf.y);
  EXPECT_FALSE(g.magazineIsAnimating);
  auto past = mag.localToGlobal({local.x + 55, local.y});
  // The same touch goes on to 55 units from where it landed, so the limit for a swipe lies above
  // 40 and at or below 55.
  r.h.touchMove(4, past.x, past.y);
  r.h.touchUp(4, past.x, past.y);
  EXPECT_TRUE(g.magazineIsAnimating);
}

TEST(P90, JamLeavesTheBoltAheadUntilTheHandleAndRackingClearsIt) {
  P90Rig r;
  r.loaded(50);
  r.toAuto();
  auto& g = *r.gun;
  // Queued before the press so that the outcome does not depend on chance: with 0.5, 0.5 and 245 /
  // 250 = 0.98 the first shot ends in a jam.
  r.random.push({0.5, 0.5, (250.0 - 5) / 250});
  r.press();
  r.advance(300);
  r.release();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX + 110);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"P90_Fire", "m4_Gun_Jam"}));
  r.clear();
  r.press();
  r.release();
  // While jammed, a press gives the dry click alone, with no shot and no second jam sound.
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"P90_Dry_Fire"});
  r.pull(20);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 20) << "a touch of the handle brings the bolt back to it";
  // Letting go after only 20 units must leave the jam in place; the full stroke below is what
  // clears it.
  r.letGo();
  EXPECT_TRUE(g.rifleIsJammed);
  r.fullStroke();
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_TRUE(r.roundChambered());
  // 50 less the one fired: the stroke that clears the jam takes no further round from the count.
  EXPECT_EQ(g.bulletCount, 49);
}

TEST(P90, CasesDropBelowBehindEveryPartSlowerWhenRacked) {
  P90Rig r;
  r.loaded(50);
  r.toAuto();
  auto& g = *r.gun;
  // Looks only at index 0, the very bottom of the display list. The shared pointer it returns
  // keeps the case alive after it leaves the stage, so its parent and final y can still be read.
  auto dropped = [&] {
    auto c = std::dynamic_pointer_cast<platform::MovieClip>(g.getChildAt(0));
    return c && c->symbol() && c->symbol()->name == "bullet57" ? c : nullptr;
  };
  r.press();
  r.advance(20);
  auto fired = dropped();
  ASSERT_TRUE(fired) << "a case drops at the bottom of the display list";
  r.advance(400);
  EXPECT_FALSE(fired->parent()) << "gone after 0.4 s";
  r.release();
  // Lets the gun settle before the handle is worked, so that the next case at the bottom is the
  // racked one.
  r.advance(500);
  r.pull(140);
  auto racked = dropped();
  ASSERT_TRUE(racked);
  r.advance(500);
  ASSERT_TRUE(racked->parent()) << "a racked case takes 0.8 s";
  EXPECT_GT(racked->y, 300);
  // 900 ms after the pull, past the 0.8 s a racked case takes.
  r.advance(400);
  EXPECT_FALSE(racked->parent());
  EXPECT_GE(racked->y, 600);
  EXPECT_LE(racked->y, 800);
  r.letGo();
}

TEST(P90, RecoilFollowsWidthGripAndMirroring) { expectRecoil<P90Rig>(90, -1.4, 110, -0.9); }

TEST(P90, ReleasingTheHandleAlwaysReturnsIt) {
  P90Rig r;
  r.loaded(50);
  auto& g = *r.gun;
  r.pull(140);
  EXPECT_FALSE(g.mc_hitbox_Trigger->visible) << "the handle worked hides the trigger and selector";
  EXPECT_FALSE(g.mc_hitbox_Fire_Selector->visible);
  // The handle is held by touch 3, so the same id must move and lift it.
  auto p = *r.h.stage().touchPosition(3);
  r.h.touchMove(3, p.x, p.y - 30);  // a finger up: no notch to lock into
  r.h.touchUp(3, p.x, p.y - 30);
  r.advance(160);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_TRUE(g.mc_hitbox_Trigger->visible);
}

TEST(P90, CleanupLeavesNothingListeningAndIsHarmlessTwice) {
  for (bool withAccelerometer : {true, false}) {
    P90Rig r(withAccelerometer);
    r.loaded(50);
    auto& g = *r.gun;
    g.killAllEventMonitorsP90();
    // The second call must find nothing left to undo and do no harm.
    g.killAllEventMonitorsP90();
    // Any sounds so far are dropped, so the empty list below speaks only for the touches made
    // after the cleanup.
    r.clear();
    r.press();
    r.release();
    r.turn(-40, 8);
    r.tapOn(*g.mc_hitbox_Reload);
    r.pull(100);
    r.letGo();
    if (r.accel) r.accel->setReading(1, 1, 1);
    r.advance(500);
    EXPECT_TRUE(r.sounds().empty());
    EXPECT_EQ(g.bulletCount, 50);
    // The turn above would have reached "Auto" had the selector still been listening.
    EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "Safe");
  }
}


// The port smoke goes directly beneath the upper receiver at its own size; the
// dropped case's trail starts 0.2 s after the throw, behind every part.
TEST(P90, PortSmokeBeneathTheUpperAndALateTrail) {
  P90Rig r;
  r.loaded(50);
  r.turn(-18);
  auto& g = *r.gun;
  r.press();
  r.advance(40);  // the case is thrown at the end of the bolt's stroke back
  // One index below the upper receiver is the child drawn directly beneath it.
  auto below = std::dynamic_pointer_cast<platform::MovieClip>(g.getChildAt(g.getChildIndex(g.mc_Upper.get()) - 1));
  ASSERT_TRUE(below && below->symbol() && below->symbol()->name == "m4_SmokeEffect");
  EXPECT_DOUBLE_EQ(below->x, -282);
  EXPECT_DOUBLE_EQ(below->y, -66);
  EXPECT_NEAR(below->width(), 963.05, 1e-6);
  EXPECT_NEAR(below->height(), 609.7, 1e-6);
  // Counts the trail's dots and, for each one found, checks that it is drawn beneath the receiver.
  auto dots = [&] {
    int n = 0;
    for (const auto& c : g.children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get()); mc && mc->symbol() && mc->symbol()->name == "bullet_Smoke_Dot") {
        ++n;
        EXPECT_LT(g.getChildIndex(mc), g.getChildIndex(g.mc_Receiver.get()));
      }
    return n;
  };
  // 180 ms after the press there is no trail yet; 40 ms later, at 220 ms, it has begun.
  r.advance(140);
  EXPECT_EQ(dots(), 0);
  r.advance(40);
  EXPECT_GT(dots(), 0);
  r.release();
  // Brings the time since the press to 480 ms, beyond the smoke's 0.4 s.
  r.advance(260);
  EXPECT_FALSE(below->parent()) << "gone after 0.4 s";
}

}  // namespace
}  // namespace tarvels::weapons::test
