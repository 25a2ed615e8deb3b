// The MP5 worked by hand: handle and notch, magazine, selector and stock.
#include "mp5_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;

// bulletCount covers the chamber and the magazine together, so feeding a round into an empty
// chamber moves it without changing the total of 30.
TEST(MP5Handle, AFullStrokeChambersWithoutLosingARoundAndSoundsEachEndOnce) {
  MP5Rig r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();
  EXPECT_EQ(g.bulletCount, 30);
  r.clear();
  r.fullStroke();
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(r.childrenOf("bullet9mm"), 0) << "an empty chamber throws nothing";
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle_Rod->x, g.chargingHandleClosed);
  // Comparing the whole list checks the order and also that no sound repeats, which separate
  // counts would miss.
  EXPECT_EQ(r.sounds(), (Sounds{"m4_ChargingHandle_Grab", "MP5_CH_Back", "m4_ChargingHandle_Release", "MP5_CH_Forward"}));

  // Racking a live round out costs that round and throws it with no smoke.
  r.clear();
  // The chamber is now full, so the same stroke throws one round and feeds the next: 30 becomes 29
  // with the chamber still filled.
  r.fullStroke();
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0);
}

TEST(MP5Handle, AShortStrokeThrowsNothingAndFeedsNothing) {
  MP5Rig r;
  r.loaded();
  // 60 units is well short of full travel, so the round stays in the chamber and the count must
  // stay at 30.
  r.pull(60);
  r.letGo();
  EXPECT_EQ(r.gun->bulletCount, 30);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
}

TEST(MP5Handle, WithoutAMagazineTheChamberedRoundLeavesAndNothingIsFed) {
  MP5Rig r;
  r.loaded();
  r.tapOn(*r.gun->mc_hitbox_Reload);
  // The stroke has to wait until the magazine is out, or it could still feed from it. The drop
  // leaves only the chambered round, and the stroke then takes the count from 1 to 0.
  r.advance(600);
  EXPECT_EQ(r.gun->bulletCount, 1);
  r.fullStroke();
  EXPECT_EQ(r.gun->bulletCount, 0);
  EXPECT_EQ(r.gun->mc_ChamberRound->alpha, 0);
}

// The notch: within 10 units of full travel a finger moving more than 20 units
// up locks the handle back; a jolt sends it home.
TEST(MP5Handle, NotchLocksOnMoreThanTwentyUpAndAJoltSendsItHome) {
  MP5Rig r;
  auto& g = *r.gun;
  r.accel->setReading(0, 0, 0);
  r.loaded();
  r.fullStroke();  // a chambered round out, the next in: 29
  r.clear();
  // The handle opens towards smaller x, so closed minus open gives a positive distance for pull().
  double travel = g.chargingHandleClosed - g.chargingHandleOpen;
  r.pull(travel);
  r.nudge(0, -20);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleDown") << "exactly 20 up does not lock";
  // Nudges add up because each starts from the finger's present position: 20 and then 1 make 21
  // units up, the first value past the limit.
  r.nudge(0, -1);
  // nudge() advances the clock 16 ms after its move, so the lock happened 16 ms before now. The
  // jolts below are timed from that moment.
  double armedAt = r.now() - 16;
  EXPECT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleUp");
  EXPECT_EQ(count(r.sounds(), "MP5_CH_Up"), 1);
  // The two update intervals drop to 25 and 50 only while a jolt has something to release; once
  // the handle is home the first is back at 100000.
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval2, 50);
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen) << "held back in its notch";
  EXPECT_FALSE(g.boltReleaseEngaged) << "the MP5 holds its bolt by the notch alone";

  // A jolt of 1.2 g does nothing; 1.3 g sends the handle home in 0.125 s and chambers a round.
  r.clear();
  r.jolt(armedAt, 1.2);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleUp");
  r.jolt(armedAt, 1.3);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleDown");
  EXPECT_EQ(count(r.sounds(), "MP5_CH_Down"), 1);
  EXPECT_LT(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  // The two waits bracket the run home: after 100 ms the handle is still out, and after 140 ms it
  // is past the 125 ms and closed.
  r.advance(100);
  EXPECT_LT(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  r.advance(40);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed) << "home in 0.125 s";
  // The handle being home is not the end of the cycle: the next round still needs time to rise
  // before it counts as chambered.
  r.advance(300);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
}

TEST(MP5Handle, ATouchOnTheLockedHandleDropsItAndLiftingReturnsIt) {
  MP5Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.pull(g.chargingHandleClosed - g.chargingHandleOpen);
  r.nudge(0, -25);
  r.letGo();
  ASSERT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleUp");
  r.clear();
  // Where the finger that locked it was: no gesture, only the touch.
  auto c = r.handlePoint();
  // scale() turns clip units into stage units, the same conversion nudge() used for the 25 units
  // that locked the handle.
  c.y -= 25 * r.scale();
  r.h.touchDown(4, c.x, c.y);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrameLabel(), "handleDown");
  EXPECT_EQ(r.sounds(), (Sounds{"m4_ChargingHandle_Grab", "MP5_CH_Down"}));
  r.h.touchUp(4, c.x, c.y);
  r.advance(400);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_TRUE(r.roundChambered());
}

TEST(MP5Magazine, DropCountsOnlyALiveRoundAtOrRisingToTheChamber) {
  {
    SCOPED_TRACE("round chambered: 1, then 31 after an insert");
    MP5Rig r;
    r.loaded();
    r.tapOn(*r.gun->mc_hitbox_Reload);
    // The count changes at the tap itself, before the drop has had any time to run.
    EXPECT_EQ(r.gun->bulletCount, 1);
    r.advance(600);
    r.seatMagazine();
    EXPECT_EQ(r.gun->bulletCount, 31);
  }
  {
    SCOPED_TRACE("chamber empty: the rounds of the dropped magazine are lost");
    MP5Rig r;
    r.screenStart();
    r.seatMagazine();
    r.tapOn(*r.gun->mc_hitbox_Reload);
    EXPECT_EQ(r.gun->bulletCount, 0);
  }
  {
    SCOPED_TRACE("the next round rising from the magazine stays in the weapon and fires");
    MP5Rig r;
    r.loaded();
    r.select("semi");
    r.press();
    r.release();
    r.advance(90);  // the stroke is over; the next round rises for 0.2 s
    // These three checks stop the test if the round is not partway up, since the drop would then
    // exercise a different case. y shrinks as the round rises from staging to chamber.
    ASSERT_EQ(r.gun->bulletCount, 29);
    ASSERT_LT(r.gun->mc_ChamberRound->y, r.gun->stagingBulletY);
    ASSERT_GT(r.gun->mc_ChamberRound->y, r.gun->chamberBulletY);
    r.tapOn(*r.gun->mc_hitbox_Reload);
    // Of the 29 rounds left, the rising one stays and the other 28 go with the magazine.
    EXPECT_EQ(r.gun->bulletCount, 1);
    r.advance(600);
    r.clear();
    r.press();
    r.release();
    r.advance(300);
    EXPECT_EQ(count(r.sounds(), "MP5_Fire"), 1);
    EXPECT_EQ(r.gun->bulletCount, 0);
  }
}

TEST(MP5Magazine, DropPosesAndAutoReload) {
  MP5Rig r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();  // capacity 30, but the screen's start left 0 in the weapon
  // Seating the magazine brought the count to 30; setting it to 0 makes the coming drop that of an
  // empty magazine.
  g.bulletCount = 0;
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(250);
  EXPECT_FALSE(g.mc_MagazineRound->visible) << "an empty magazine hides its top round as it drops";
  r.advance(350);
  EXPECT_TRUE(g.mc_MagazineRound->visible) << "and shows it again, refilled, once out";
  // Against the seated pose checked below, the dropped magazine rests 53.2 units right and 127.4
  // down, tilted by 10 degrees.
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->x, 593.65);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, 269.35);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->rotation(), -10);
  r.seatMagazine();
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->x, 540.45);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, 141.95);
  EXPECT_TRUE(g.mc_MagazineRound->visible);

  g.autoReload = true;
  r.clear();
  r.tapOn(*g.mc_hitbox_Reload);
  // One tap runs both halves, so the wait covers the drop and the insert. The chamber is empty, so
  // the old rounds are lost and the count ends at 30, not 31.
  r.advance(1200);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(r.sounds(), (Sounds{"AUG_MagRelease", "MP5_Mag_Out", "MP5_Mag_In"}));
}

TEST(MP5Magazine, ASwipeOfMoreThanFiftyUnitsOrAShakeInsertsIt) {
  MP5Rig r;
  auto& g = *r.gun;
  r.screenStart();
  auto c = centre(*g.mc_Magazine_All);
  r.h.touchDown(6, c.x, c.y);
  r.h.touchMove(6, c.x, c.y - 50);
  r.h.touchUp(6, c.x, c.y - 50);
  r.advance(100);
  EXPECT_FALSE(g.magazineIsAnimating) << "exactly 50 stage units is not enough";
  // The second swipe starts again from the centre; the 50 units of the first are not carried over,
  // and 51 passes by itself.
  r.h.touchDown(6, c.x, c.y);
  r.h.touchMove(6, c.x, c.y - 51);
  r.h.touchUp(6, c.x, c.y - 51);
  r.advance(600);
  EXPECT_TRUE(g.magazineInGun);

  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(600);
  ASSERT_FALSE(g.magazineInGun);
  r.accel->shake();
  r.advance(700);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 30) << "the rounds of the magazine dropped with an empty chamber were lost";
}

TEST(MP5Selector, LeverMovesOnlyForATouchBegunOnItAndSoundsOnChange) {
  MP5Rig r;
  auto& g = *r.gun;
  struct Row {
    const char* to;
    double rotation;
    int sounds;
  };
  // Each row starts from the mode the one before it left, so the order matters: the second "auto"
  // row is the case with no change and no sound.
  for (const Row& row : {Row{"semi", -23, 1}, Row{"auto", -88, 1}, Row{"auto", -88, 0}, Row{"safe", 0, 1}}) {
    SCOPED_TRACE(row.to);
    r.clear();
    r.select(row.to);
    EXPECT_EQ(g.firingMode, row.to);
    EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), row.rotation);
    EXPECT_EQ(count(r.sounds(), "MP5_Fire_Selector"), row.sounds);
  }
  // The lever takes 0.1 s.
  r.select("semi");
  auto a = centre(*g.mc_hitbox_Semi), b = centre(*g.mc_hitbox_Auto);
  r.h.touchDown(7, a.x, a.y);
  r.h.touchMove(7, b.x, b.y);
  r.advance(50);
  EXPECT_GT(g.mc_FireSelector->rotation(), -88);
  // By 110 ms the lever has arrived although the finger is still down, so the turn does not wait
  // for a lift.
  r.advance(60);
  EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), -88);
  r.h.touchUp(7, b.x, b.y);

  // A finger that begins elsewhere and slides over the positions moves nothing.
  auto t = centre(*g.mc_hitbox_Trigger);
  r.h.touchDown(8, t.x, t.y);
  // "safe" differs from the current "auto", so a wrongly accepted slide would show in firingMode.
  r.h.touchMove(8, centre(*g.mc_hitbox_Safe).x, centre(*g.mc_hitbox_Safe).y);
  r.h.touchUp(8, centre(*g.mc_hitbox_Safe).x, centre(*g.mc_hitbox_Safe).y);
  r.advance(150);
  EXPECT_EQ(g.firingMode, "auto");
}

TEST(MP5Selector, AreasHideWhileTheHandleIsWorked) {
  MP5Rig r;
  r.loaded();
  r.pull(100);
  // Read while the finger still holds the handle; letting go is enough to bring the area back.
  EXPECT_FALSE(r.gun->mc_hitbox_Semi->visible);
  r.letGo();
  EXPECT_TRUE(r.gun->mc_hitbox_Semi->visible);
}

TEST(MP5Stock, SlidesUpTo475BackAndSoundsOnlyForADragBegunOnIt) {
  MP5Rig r;
  auto stock = std::dynamic_pointer_cast<MP5StockCol>(r.gun->mc_Stocks->findByPath("mc_Stock_Col"));
  ASSERT_TRUE(stock);
  ASSERT_TRUE(stock->isSetUp());
  auto& part = *stock->mc_Stock_All;
  double rest = part.x;
  // Stage units per unit of the stock's own space, measured on the stock so that finger moves can
  // be given in the units of part.x.
  double s = std::abs(stock->localToGlobal({1, 0}).x - stock->localToGlobal({0, 0}).x);
  auto grab = part.localToGlobal({-200, 60});  // the butt

  r.clear();
  r.h.touchDown(2, grab.x, grab.y);
  for (int i = 1; i <= 10; ++i) {
    r.h.touchMove(2, grab.x - 300 * s * i / 10, grab.y);
    r.advance(16);
  }
  EXPECT_NEAR(part.x, rest - 300, 1e-6) << "it follows the finger";
  EXPECT_EQ(r.sounds(), (Sounds{"m4_FS_Squeeze"}));
  r.h.touchUp(2, grab.x - 300 * s, grab.y);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_FS_Squeeze", "m4_FS_Release"}));
  EXPECT_NEAR(part.x, rest - 300, 1e-6) << "and stays where it was let go";

  // Taken from there and pulled on past the stop: 475 back, then the finger
  // leaves the part and the drag ends with the release sound.
  r.clear();
  // The grab point is worked out again because the part now sits 300 units further back.
  auto from = part.localToGlobal({-200, 60});
  r.h.touchDown(2, from.x, from.y);
  for (int i = 1; i <= 30; ++i) {
    // The finger asks for 300 + 600 = 900 units in all, but the part stops at 475, after only 175
    // units of this drag.
    r.h.touchMove(2, from.x - 600 * s * i / 30, from.y);
    r.advance(16);
  }
  EXPECT_NEAR(part.x, rest - 475, 1e-6);
  EXPECT_DOUBLE_EQ(part.y, stock->stockDragYBound);
  // The release sound is already there before the touchUp below, so it comes from the finger
  // leaving the part and not from the lift.
  EXPECT_EQ(r.sounds(), (Sounds{"m4_FS_Squeeze", "m4_FS_Release"}));
  r.h.touchUp(2, from.x - 600 * s, from.y);

  // A touch that begins elsewhere and ends on the part plays nothing.
  r.clear();
  auto on = part.localToGlobal({-200, 60});
  r.h.touchDown(9, on.x, on.y - 400 * s);
  // The finger arrives from 400 units above and lifts on the part; neither sound may play, because
  // no drag began there.
  r.h.touchMove(9, on.x, on.y);
  r.h.touchUp(9, on.x, on.y);
  EXPECT_EQ(r.sounds(), Sounds{});
  EXPECT_NEAR(part.x, rest - 475, 1e-6);
}

}  // namespace
}  // namespace tarvels::weapons::test
