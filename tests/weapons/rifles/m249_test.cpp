// The M249's belt, box, feed cover and charging handle, worked by touches at
// the drawn places: the screen's start, loading by hand and by the automatic
// reload, the cover turned about its hinge, the handle on safe and off.
#include <gtest/gtest.h>

#include "tests/weapons/rifles/m249_rig.hpp"

namespace tarvels::weapons::test {
namespace {

// Most tests here begin from this state: the box down and out of the gun, its belt showing, the
// cover ajar at 20 degrees but already counted as open, the bolt forward and no rounds.
TEST(M249Loading, ScreenStartLeavesBoxDownBeltAtTheMouthCoverPoppedTo20) {
  M249Rig r;
  r.screenStart();
  auto& g = *r.gun;
  EXPECT_EQ(g.mc_Magazine_All->y, g.magazineStagingY);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_TRUE(g.mc_MagazineRound->visible);
  EXPECT_EQ(g.mc_MagazineRound->y, g.beltStagingPeepY);
  EXPECT_DOUBLE_EQ(g.mc_Receiver_Cover_All->rotation(), 20);
  EXPECT_TRUE(g.coverOpen);
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.mc_Bolt->x, g.boltClosedX);
}

// The limit is strict: a swipe of exactly 50 leaves the box at its staging height, 51 raises it.
// The 120 swipe ends at the same magazineInitialY as the 51 one, so the box settles in its seat
// however far the finger went.
TEST(M249Loading, ASwipeUpOfMoreThan50RaisesTheBox) {
  struct Case {
    double dy;
    bool raised;
  };
  for (const Case c : {Case{-50, false}, Case{-51, true}, Case{-120, true}}) {
    M249Rig r;
    r.screenStart();
    r.swipeBox(c.dy);
    EXPECT_EQ(r.gun->magazineInGun, c.raised) << c.dy;
    EXPECT_EQ(r.gun->mc_Magazine_All->y, c.raised ? r.gun->magazineInitialY : r.gun->magazineStagingY) << c.dy;
  }
}

TEST(M249Loading, BeltLetGoAt55LocksAFullBeltAt56GoesBack) {
  struct Case {
    double y;
    bool locks;
  };
  for (const Case c : {Case{56, false}, Case{55, true}, Case{0, true}}) {
    M249Rig r;
    r.screenStart();
    // The box has to be up first, since a belt let go over a lowered box goes back at any height.
    r.swipeBox(-80);
    r.gun->bulletCount = 3;  // what is left is kept: a lock adds a belt
    r.dragBeltTo(c.y);
    // Checked before time advances: the belt sits where the finger left it, but no higher than 600
    // above beltStagingY. A drag to 0 therefore stops there if that height is the larger number.
    EXPECT_DOUBLE_EQ(r.gun->mc_MagazineRound->y, std::max(c.y, r.gun->beltStagingY - 600)) << c.y;
    // Gives the lock or the slide back time to finish. At 55 the count goes from 3 to 203; at 56
    // it stays 3.
    r.advance(600);
    if (c.locks) {
      EXPECT_EQ(r.gun->bulletCount, 203) << c.y;
      EXPECT_EQ(count(r.sounds(), "m249_Bullet_Belt_Lock"), 1) << c.y;
      EXPECT_EQ(r.gun->mc_ChamberRound->y, r.gun->stagingBulletY);
      EXPECT_EQ(r.gun->mc_ChamberRound->alpha, 1);
    } else {
      EXPECT_EQ(r.gun->bulletCount, 3) << c.y;
      EXPECT_EQ(r.gun->mc_MagazineRound->y, r.gun->beltInitialPeepY) << c.y;
    }
  }
}

// Both drags end at 40, well inside the limit of 55, so only the lowered box or the shut cover can
// be what refuses the belt. Its resting height differs too: beltStagingPeepY with the box down,
// beltInitialPeepY with it up.
TEST(M249Loading, ABeltLaidInWithTheCoverShutOrTheBoxDownGoesBack) {
  M249Rig r;
  r.screenStart();
  r.dragBeltTo(40);  // box still down
  r.advance(600);
  EXPECT_EQ(r.gun->bulletCount, 0);
  EXPECT_EQ(r.gun->mc_MagazineRound->y, r.gun->beltStagingPeepY);
  r.swipeBox(-80);
  r.shutCover();
  r.dragBeltTo(40);
  r.advance(600);
  EXPECT_EQ(r.gun->bulletCount, 0);
  EXPECT_EQ(r.gun->mc_MagazineRound->y, r.gun->beltInitialPeepY);
}

TEST(M249Loading, ADropKeepsOnlyALiveChamberedRoundOrAStuckCase) {
  // Dropped loaded: the belt's cartridges are lost. A jammed gun keeps its
  // stuck case counted, so clearing it after a new belt leaves a full belt.
  M249Rig r;
  r.loadBelt();
  r.gun->rifleIsJammed = true;
  r.gun->mc_ChamberRound->gotoAndStop(kSpentRound);
  r.swipeBox(80);
  EXPECT_EQ(r.gun->bulletCount, 1);
  EXPECT_FALSE(r.gun->magazineInGun);
  // The same drop without a jam leaves 0, which shows that the 1 above is the stuck case and not a
  // round that loading had put in the chamber.
  M249Rig plain;
  plain.loadBelt();
  plain.swipeBox(80);
  EXPECT_EQ(plain.gun->bulletCount, 0);
}

TEST(M249Loading, AnotherFingerLiftingLeavesTheBoxFingersSwipeAlone) {
  M249Rig r;
  r.loadBelt();
  auto& g = *r.gun;
  // A point on the box, 160 to the left of its origin in the gun's own coordinates, turned into a
  // stage position for the touch.
  auto p = r.at(g.mc_Magazine_All->x - 160, g.mc_Magazine_All->y);
  r.h.touchDown(4, p.x, p.y);
  r.advance(16);
  r.tapOn(*g.mc_DustCoverAll, 8);  // a second finger down and up on the clip
  // Finger 4 goes down by 40 in all, too little to drop the box. The other finger's lift must
  // neither end this swipe nor change where it is measured from.
  for (int i = 1; i <= 4; ++i) {
    r.h.touchMove(4, p.x, p.y + 10 * i);
    r.advance(16);
  }
  r.h.touchUp(4, p.x, p.y + 40);
  r.advance(700);
  EXPECT_EQ(g.bulletCount, 200);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.mc_Magazine_All->y, g.magazineInitialY);
}

TEST(M249Loading, AutomaticReloadRunsOffOnePressOfTheLatch) {
  M249Rig r;
  r.loadBelt();
  auto& g = *r.gun;
  g.autoReload = true;
  // The clock and advanceTo count in milliseconds, the steps below in seconds from the press.
  const double t0 = r.now() / 1000;
  auto latch = centre(*g.hitbox_CoverButton);
  r.h.touchDown(1, latch.x, latch.y);
  r.h.touchUp(1, latch.x, latch.y);
  // A beltY or cover of -1 means that part is not checked at that moment. Most steps fall just
  // after a movement ends or just before the next begins, so a phase running early or late shows
  // up.
  struct Step {
    double at;
    double boxY, beltY, cover;
    bool locked;
  };
  const double up = g.magazineInitialY, down = g.magazineStagingY;
  // Box down 0-0.5 s, up 1.0-1.5, belt in 1.65-2.15, cover shut 2.65-3.3.
  const Step steps[] = {{0.52, down, -1, -1, false},
                        {1.0, down, -1, -1, false},
                        {1.52, up, g.beltInitialPeepY, -1, false},
                        {1.64, up, g.beltInitialPeepY, -1, false},
                        {2.17, up, 55, -1, true},
                        {2.64, up, 55, 65, true},
                        {3.32, up, 55, 0, true}};
  double before = -1;
  for (const auto& s : steps) {
    r.h.advanceTo((t0 + s.at) * 1000);
    EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, s.boxY) << s.at;
    if (s.beltY != -1) {
      EXPECT_NEAR(g.mc_MagazineRound->y, s.beltY, 1e-6) << s.at;
    }
    if (s.cover >= 0) {
      EXPECT_NEAR(g.mc_Receiver_Cover_All->rotation(), s.cover, 0.5) << s.at;
    }
    // Taken at the first step, once the old box is down, so the 200 added by the lock is measured
    // against what the drop left and not against the belt loaded at the start.
    if (before < 0) before = g.bulletCount;
    EXPECT_EQ(g.bulletCount, s.locked ? before + 200 : before) << s.at;
  }
  EXPECT_FALSE(g.coverOpen);
  auto closes = r.timesOf("m249_Receiver_Cover_Close");
  ASSERT_EQ(closes.size(), 1u);
  // The closing sound belongs to the end of the cover's turn, 3.3 s, not to its start at 2.65 s.
  EXPECT_NEAR(closes[0] / 1000 - t0, 3.3, 0.02);
  for (double t : r.timesOf("m249_Bullet_Drag_One")) EXPECT_LE(t / 1000 - t0, 2.66);
}

TEST(M249Loading, AShakeRaisesADroppedBoxAndShutsAnOpenCover) {
  M249Rig r;
  r.screenStart();
  auto& g = *r.gun;
  // A shake is played as a jump from rest to 0.5 on all three axes. Each shake does one job: this
  // one raises the box and leaves the cover for the next.
  r.accel->setReading(0, 0, 0);
  r.advance(120);
  r.accel->setReading(0.5, 0.5, 0.5);
  r.advance(30);
  r.accel->setReading(0, 0, 0);
  r.advance(700);
  EXPECT_TRUE(g.magazineInGun);
  // The box is up and the cover still open: the next shake shuts it, loading nothing.
  r.accel->setReading(0, 0, 0);
  r.advance(120);
  r.accel->setReading(0.5, 0.5, 0.5);
  r.advance(30);
  r.advance(700);
  EXPECT_FALSE(g.coverOpen);
  EXPECT_EQ(g.mc_Receiver_Cover_All->rotation(), 0);
  EXPECT_EQ(g.bulletCount, 0);
}

// ---------------------------------------------------------------- feed cover

TEST(M249Cover, TheOpenCoverFollowsItsFingerLocksAt4AndStopsShortOf115) {
  struct Case {
    double to;
    double rotation;
    bool locked;
  };
  // Between the stops the cover takes the finger's angle as it is. At 4 it snaps to 0 and locks
  // with one sound; a finger at 130 leaves it at 114.5, still open.
  for (const Case c : {Case{60, 60, false}, Case{4, 0, true}, Case{130, 114.5, false}}) {
    M249Rig r;
    r.screenStart();
    r.takeCover();
    r.turnCoverTo(40);
    r.turnCoverTo(c.to);
    EXPECT_NEAR(r.gun->mc_Receiver_Cover_All->rotation(), c.rotation, 1e-6) << c.to;
    EXPECT_EQ(!r.gun->coverOpen, c.locked) << c.to;
    EXPECT_EQ(count(r.sounds(), "m249_Receiver_Cover_Close"), c.locked ? 1 : 0) << c.to;
  }
}

TEST(M249Cover, OnlyTheFingerThatTookTheCoverTurnsItAndItsLiftAnywhereEndsTheDrag) {
  M249Rig r;
  r.screenStart();
  auto& cover = *r.gun->mc_Receiver_Cover_All;
  r.takeCover(6);
  r.turnCoverTo(50, 6);
  auto other = r.aroundHinge(90);
  // Finger 9 ends at the 90 degree place, so the cover would leave 50 if it followed any finger
  // that moved.
  r.h.touchDown(9, other.x, other.y - 300);
  r.h.touchMove(9, other.x, other.y);
  r.advance(16);
  EXPECT_NEAR(cover.rotation(), 50, 1e-6);
  // Lifted off the clip: the drag is over, later moves of a new touch turn nothing.
  r.h.touchUp(6, 5, 5);
  r.lift(9);
  r.advance(16);
  auto p = r.aroundHinge(80);
  // The same finger number comes back, but lands in a corner away from the cover. Moving to the 80
  // degree place must not revive the finished drag.
  r.h.touchDown(6, 5, 595);
  r.h.touchMove(6, p.x, p.y);
  r.advance(16);
  EXPECT_FALSE(r.gun->startedOnCover);
  EXPECT_NEAR(cover.rotation(), 50, 1e-6);
}

TEST(M249Cover, ACoverShutByAFingerLiftedOffTheGunGivesTheTriggerBack) {
  M249Rig r;
  r.screenStart();
  r.swipeBox(-80);
  r.dragBeltTo(40);
  r.advance(800);
  auto& g = *r.gun;
  EXPECT_FALSE(g.mc_hitbox_Trigger->visible);  // hidden at every lift while the cover is open
  r.takeCover();
  r.turnCoverTo(10);
  // 2 is under the locking angle of 4, so the cover is already shut when the finger lifts at the
  // stage's corner, far from the gun. That lift still has to bring the trigger's area back.
  r.turnCoverTo(2);
  r.h.touchUp(6, 5, 5);
  r.advance(50);
  EXPECT_TRUE(g.mc_hitbox_Trigger->visible);
}

TEST(M249Cover, ABoxTouchEndsACoverDragOnTheFullGunOnly) {
  for (bool shortGun : {false, true}) {
    M249Rig r(shortGun);
    r.screenStart();
    r.takeCover();
    r.turnCoverTo(50);
    auto box = r.at(r.gun->mc_Magazine_All->x - 160, r.gun->mc_Magazine_All->y);
    r.h.touchDown(4, box.x, box.y);
    // The cover's finger moves on after the box is touched. On the full gun the cover stays at 50;
    // on the short one it follows to 70.
    r.turnCoverTo(70);
    EXPECT_NEAR(r.gun->mc_Receiver_Cover_All->rotation(), shortGun ? 70 : 50, 1e-6) << shortGun;
  }
}

TEST(M249Cover, MirroredTheCoverTakesTheMirroredAngle) {
  M249Rig r;
  r.gun->scaleX = -M249Rig::kScale;
  r.gun->x = 460;
  r.screenStart();
  r.takeCover();
  // The touch lies 200 from the hinge at 0.6 radians. Stage y grows downwards, so subtracting the
  // sine puts it above, and the mirrored cover must read a positive angle of about 34.4 degrees.
  auto g = r.hinge();
  // A finger up and to the right of the hinge lifts the mirrored cover's rear.
  r.h.touchMove(6, g.x + 200 * std::cos(0.6), g.y - 200 * std::sin(0.6));
  r.advance(16);
  EXPECT_NEAR(r.gun->mc_Receiver_Cover_All->rotation(), 0.6 * 180 / 3.14159265358979323846, 1e-6);
}

// ---------------------------------------------------------------- charging handle

TEST(M249Handle, OnSafeAForwardHandleStaysAndAFullPullOffSafeCocksTheBolt) {
  M249Rig r;
  r.loadBelt();
  auto& g = *r.gun;
  r.pull();
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_EQ(g.mc_Bolt->x, g.boltClosedX);
  // The whole list is compared, so loading must leave no sounds behind in it, and a bolt moving on
  // safe would add one.
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"m4_ChargingHandle_Grab", "m4_ChargingHandle_Release"}));
  r.clear();
  r.tapOn(*g.mc_hitbox_Fire_Selector);
  EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "FireModeAuto");
  EXPECT_EQ(count(r.sounds(), "m249_Safety_Switch"), 1);
  r.pull();
  EXPECT_EQ(g.mc_Bolt->x, M249All::kBoltOpenX);
  // At the end of a full pull the bolt stays back on its own, no longer tied to the handle.
  EXPECT_FALSE(g.boltLinked());
  EXPECT_NEAR(g.mc_ChargingHandle->x, g.chargingHandleOpen, 1e-6);  // stays where it was let go
  EXPECT_EQ(count(r.sounds(), "m249_Charging_Handle_Back"), 1);
  EXPECT_EQ(g.statusFacts().beltFed->boltX, M249All::kBoltOpenX);  // the bolt-open icon's reading
  // The bolt opened the dust cover on its way back; only a touch shuts it.
  EXPECT_TRUE(g.dustCoverOpen);
  r.tapOn(*g.mc_DustCoverAll);
  EXPECT_FALSE(g.dustCoverOpen);
  EXPECT_EQ(count(r.sounds(), "m4_DustCover_Close"), 1);
}

TEST(M249Handle, AHandleLetGoHalfwayTakesTheBoltHomeWithIt) {
  M249Rig r;
  r.loadBelt();
  // On safe the handle would not move at all, so the selector comes first.
  r.toAuto();
  r.pull(150);
  r.advance(300);
  EXPECT_EQ(r.gun->mc_ChargingHandle->x, r.gun->chargingHandleClosed);
  EXPECT_EQ(r.gun->mc_Bolt->x, r.gun->boltClosedX);
  // The pull of 150 stopped short of the point where the bolt parts from the handle, so the two
  // are still joined for the next pull.
  EXPECT_TRUE(r.gun->boltLinked());
}

TEST(M249Handle, AHandlePushedHomeAfterAFullPullLeavesTheBoltOnTheSear) {
  M249Rig r;
  r.loadBelt();
  r.toAuto();
  r.pull();
  r.clear();
  // Read after the pull, because the handle stays back where it was let go. The push covers 360 of
  // the gun's units, scaled to the stage, in ten steps.
  auto p = r.at(r.gun->mc_ChargingHandle->x, r.gun->mc_ChargingHandle->y);
  r.h.touchDown(3, p.x, p.y);
  for (int i = 1; i <= 10; ++i) {
    r.h.touchMove(3, p.x + 360 * M249Rig::kScale * i / 10, p.y);
    r.advance(16);
  }
  r.h.touchUp(3, p.x + 360 * M249Rig::kScale, p.y);
  r.advance(300);
  EXPECT_EQ(r.gun->mc_ChargingHandle->x, r.gun->chargingHandleClosed);
  EXPECT_EQ(r.gun->mc_Bolt->x, M249All::kBoltOpenX);
  // Pushing the handle home neither feeds nor throws out a round: the count keeps its 200 and no
  // ejection sounds.
  EXPECT_EQ(r.gun->bulletCount, 200);
  EXPECT_EQ(count(r.sounds(), "m249_Charging_Handle_Forward"), 1);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
}

}  // namespace
}  // namespace tarvels::weapons::test
