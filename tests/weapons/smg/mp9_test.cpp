// The MP9 worked as a user works it: selector, trigger, handle, bolt catch,
// magazine, stock and grip, on the virtual clock with scripted random draws.
#include "mp9_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;

Sounds firstOf(const Sounds& s, std::size_t n) { return Sounds(s.begin(), s.begin() + std::min(n, s.size())); }

TEST(MP9Selector, OneTapTogglesSemiAndAutoAndTheMarkShowsOnlyInAuto) {
  MP9Rig r;
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_FALSE(g.mc_FireSelector->visible);
  for (const auto& [mode, mark] : {std::pair{"auto", true}, {"semi", false}, {"auto", true}, {"semi", false}}) {
    r.clear();
    r.tapSelector();
    EXPECT_EQ(g.firingMode, mode);
    EXPECT_EQ(g.mc_FireSelector->visible, mark);
    EXPECT_EQ(r.sounds(), Sounds{"mp9_FS"});
  }
}

TEST(MP9Fire, SemiFiresOneShotHoweverLongTheTriggerIsHeld) {
  MP9Rig r;
  auto& g = *r.gun;
  r.loaded();
  ASSERT_EQ(g.bulletCount, 30);
  r.press();
  r.advance(1000);
  r.release();
  r.advance(300);
  EXPECT_EQ(count(r.sounds(), "mp9_Fire"), 1);
  EXPECT_EQ(count(r.sounds(), "mp9_Dry_Fire"), 0);
  EXPECT_EQ(count(r.sounds(), "mp9_CH_Forward"), 0) << "the shot's own stroke is silent";
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
}

// Thirty rounds in one held burst, three frames a shot; the last one leaves
// the bolt caught open and the torch goes off only then; the bolt release
// closes it on a fresh magazine's round.
TEST(MP9Fire, ThirtyInAutoHoldTheBoltOpenAndTheReleaseChambersFromANewMagazine) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  g.enableFlashPulsate = false;
  r.accel->setReading(0, 0, 0);
  r.loaded();
  r.toAuto();
  r.clear();
  double t0 = r.now();
  r.press();
  r.advance(3000);
  auto shots = r.timesOf("mp9_Fire");
  ASSERT_EQ(shots.size(), 30u);
  EXPECT_NEAR(shots[0], t0, 1e-6);
  for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 3 * MP9Rig::kFrameMs, 1) << i;
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_TRUE(r.boltHeldAt(g.stroke.boltLockX));
  EXPECT_DOUBLE_EQ(g.stroke.boltLockX, g.boltOpenX + 10);
  EXPECT_EQ(r.leverFrame(), "BoltReleaseOpen");
  auto back = r.timesOf("mp9_CH_Back");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_GE(back[0], shots.back());
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25);
  // The torch stays lit through the burst and goes off after the last shot.
  ASSERT_FALSE(r.doc->torch.empty());
  for (const auto& c : r.doc->torch) {
    if (c.ms <= shots.back()) {
      EXPECT_TRUE(c.on) << c.ms;
    }
  }
  EXPECT_FALSE(r.doc->torch.back().on);

  r.release();
  r.advance(200);
  r.clear();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(r.sounds(), Sounds{"mp9_Dry_Fire"});

  r.dropMagazine();
  r.seatMagazine();
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_TRUE(g.boltReleaseEngaged);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25) << "a held bolt keeps the pair armed";
  r.clear();
  r.tapBoltRelease();
  EXPECT_EQ(r.sounds(), (Sounds{"mp9_Bolt_Release", "mp9_CH_Forward"}));
  EXPECT_EQ(r.leverFrame(), "BoltReleaseClosed");
  r.advance(100);
  EXPECT_LT(g.mc_Bolt->x, g.boltClosedX);
  r.advance(120);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX) << "home in 0.2 s";
  r.advance(300);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
}

// The kick moves the weapon a slot width / 70 under a finger that rests on
// the trigger and trembles a little: the burst goes on until it lifts.
TEST(MP9Fire, AFingerRestingOnTheTriggerKeepsTheBurstThroughTheKick) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  r.loaded();
  r.toAuto();
  r.clear();
  auto c = r.triggerPoint();
  r.h.touchDown(5, c.x, c.y);
  for (int i = 0; i < 30; ++i) {
    r.h.touchMove(5, c.x + (i % 2), c.y);
    r.advance(MP9Rig::kFrameMs);
  }
  EXPECT_TRUE(g.repeatCycle);
  EXPECT_GE(count(r.sounds(), "mp9_Fire"), 9);
  r.h.touchUp(5, c.x, c.y);
  EXPECT_FALSE(g.repeatCycle);
}

TEST(MP9Fire, FlickerFlashPutsTheTorchOutAfterEveryShotOfABurst) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  r.loaded();
  r.toAuto();
  r.clear();
  r.press();
  r.advance(220);
  r.release();
  r.advance(500);
  int shots = count(r.sounds(), "mp9_Fire");
  ASSERT_GE(shots, 4);
  auto steps = r.doc->torchSteps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "on"), shots);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    if (steps[i] == "on") {
      EXPECT_EQ(steps[i + 1], "off") << i;
    }
}

TEST(MP9Fire, TheLastRoundWithoutAMagazineClosesTheBoltOnAnEmptyChamber) {
  MP9Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.dropMagazine();
  ASSERT_EQ(g.bulletCount, 1);
  r.clear();
  r.press();
  r.advance(400);
  r.release();
  EXPECT_EQ(count(r.sounds(), "mp9_Fire"), 1);
  EXPECT_EQ(count(r.sounds(), "mp9_CH_Back"), 1) << "the shot left the weapon empty";
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_EQ(r.leverFrame(), "BoltReleaseClosed");
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
}

TEST(MP9Fire, AnEmptyWeaponOnlyPullsTheTriggerAndClicks) {
  MP9Rig r;
  auto& g = *r.gun;
  r.screenStart();
  double restX = g.x;
  r.press();
  r.advance(150);
  EXPECT_EQ(r.sounds(), Sounds{"mp9_Dry_Fire"});
  EXPECT_DOUBLE_EQ(g.mc_Trigger->x, g.initialTriggerX - 20);
  EXPECT_DOUBLE_EQ(g.mc_Safe_Trigger->rotation(), 15);
  EXPECT_DOUBLE_EQ(g.x, restX) << "no recoil";
  r.release();
  r.advance(150);
  EXPECT_DOUBLE_EQ(g.mc_Trigger->x, g.initialTriggerX);
  EXPECT_DOUBLE_EQ(g.mc_Safe_Trigger->rotation(), 0);
}

// A roll of 5 (u = 0.96 of 125) stops the bolt 75 short with the case in the
// port; the handle picks the bolt up 75 back and the rack throws the case out.
TEST(MP9Jam, TheBoltStopsShortAndARackPastTheCatchThrowsTheCaseOut) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateSmokeEffects = false;
  r.loaded();
  r.random.push({0.5, 0.96});  // the flash's alpha, then the jam roll
  r.press();
  r.advance(200);
  r.release();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(g.jamPerecentage, 5);
  EXPECT_EQ(firstOf(r.sounds(), 2), (Sounds{"mp9_Fire", "m4_Gun_Jam"}));
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 75);
  const auto& round = *g.mc_ChamberRound;
  EXPECT_DOUBLE_EQ(round.x, g.boltClosedX - 75 + 115);
  EXPECT_DOUBLE_EQ(round.y, g.chamberBulletY + 7);
  EXPECT_DOUBLE_EQ(round.rotation(), 10);
  EXPECT_EQ(round.currentFrameLabel(), kSpentRound);
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(r.childrenOf("bullet9mm"), 0) << "no case is thrown";

  r.clear();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(r.sounds(), Sounds{}) << "a jammed weapon neither fires nor clicks";

  g.simulateSmokeEffects = true;
  r.pull(74);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 75) << "short of the catch the bolt stays";
  r.slide(-2);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 76) << "the handle has caught the bolt";
  r.slide(-150);
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(r.childrenOf("bullet9mm"), 1);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0) << "a stuck case leaves without smoke";
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_TRUE(r.roundChambered());
}

TEST(MP9Handle, AFullRackThrowsTheChamberedRoundAndFeedsTheNextAShortOneNothing) {
  MP9Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.fullStroke();
  EXPECT_EQ(firstOf(r.sounds(), 5), (Sounds{"m4_ChargingHandle_Grab", "m4_RoundEject", "mp9_CH_Back",
                                            "m4_ChargingHandle_Release", "mp9_CH_Forward"}));
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle_Rod->x, g.chargingHandleClosed);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);

  r.clear();
  r.pull(90);  // the round stays ahead of the extraction line
  r.letGo();
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
  EXPECT_EQ(count(r.sounds(), "mp9_CH_Back"), 0);
}

// An empty magazine catches a racked bolt; the handle stays where it is let
// go; a full pull lets the bolt go only with rounds in or the magazine out.
TEST(MP9BoltCatch, AnEmptyMagazineHoldsTheBoltUntilTheMagazineIsOutAndTheHandlePulled) {
  MP9Rig r;
  auto& g = *r.gun;
  r.screenStart(0);
  r.seatMagazine();
  ASSERT_TRUE(g.magazineInGun);
  r.fullStroke();
  EXPECT_TRUE(r.boltHeldAt(g.stroke.boltLockX));
  EXPECT_EQ(r.leverFrame(), "BoltReleaseOpen");
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen) << "let go at the end of its travel, it stays";

  // Fault mended: the release sent the bolt home while the catch took it
  // again at once, so a closed bolt counted as held open.
  r.tapBoltRelease();
  r.advance(400);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_EQ(r.leverFrame(), "BoltReleaseClosed");
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  r.fullStroke();
  ASSERT_TRUE(r.boltHeldAt(g.stroke.boltLockX));

  auto pumpBack = [&] {
    auto c = r.handlePoint();
    r.h.touchDown(3, c.x, c.y);
    r.slide(100);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen + 100);
    EXPECT_TRUE(r.boltHeldAt(g.stroke.boltLockX)) << "the bolt stays as the handle goes forward";
    r.slide(-150);
  };
  pumpBack();
  EXPECT_TRUE(g.boltReleaseEngaged) << "empty magazine in: the catch holds";
  r.letGo();
  r.dropMagazine();
  ASSERT_FALSE(g.magazineInGun);
  pumpBack();
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_EQ(r.leverFrame(), "BoltReleaseClosed");
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0) << "an empty weapon shows no round in its port";
}

// Fault mended: locking a drawn bolt by hand used to last only until the
// handle was let go, since the full pull that made the lock freed it again.
TEST(MP9BoltCatch, ABoltLockedByHandStaysCaughtWhenTheHandleIsLetGo) {
  MP9Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.pull(r.fullTravel());
  ASSERT_EQ(g.bulletCount, 29);
  r.clear();
  auto b = centre(*g.mc_hitbox_BoltRelease);
  r.h.touchDown(4, b.x, b.y);
  EXPECT_TRUE(g.stroke.userManuallyLockingBolt);
  EXPECT_TRUE(r.boltHeldAt(g.boltOpenX));
  r.h.touchUp(4, b.x, b.y);
  EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
  r.letGo();
  EXPECT_TRUE(r.boltHeldAt(g.boltOpenX));
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen);
  EXPECT_EQ(r.sounds(), (Sounds{"mp9_Bolt_Release", "m4_ChargingHandle_Release"}));

  // A fresh pull from forward of the window lets it go, and it chambers.
  auto c = r.handlePoint();
  r.h.touchDown(3, c.x, c.y);
  r.slide(100);
  EXPECT_TRUE(g.boltReleaseEngaged);
  r.slide(-150);
  EXPECT_FALSE(g.boltReleaseEngaged);
  r.letGo();
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.bulletCount, 29);
}

TEST(MP9BoltCatch, AJoltOfMoreThanOnePointTwoReleasesTheHeldBolt) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  r.accel->setReading(0, 0, 0);
  r.loaded(1);  // one round: the shot empties the weapon
  r.press();
  r.advance(300);
  r.release();
  ASSERT_TRUE(g.boltReleaseEngaged);
  double armedAt = r.now();  // the drop arms the pair again
  r.dropMagazine();
  r.seatMagazine();
  ASSERT_EQ(g.bulletCount, 1);
  r.clear();
  r.jolt(armedAt, 1.2);
  EXPECT_TRUE(g.boltReleaseEngaged);
  r.jolt(armedAt, 1.3);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_EQ(r.sounds(), Sounds{"mp9_CH_Forward"});
  r.advance(400);
  EXPECT_TRUE(r.roundChambered());
}

// Fault mended: a burst went on from a magazine on its way out, so a screen
// filling the count then (unlimited rounds) kept it firing with none.
TEST(MP9Magazine, ABurstStopsWhenTheMagazineLeavesEvenIfTheCountIsFilled) {
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  r.loaded();
  r.toAuto();
  r.press();
  r.advance(120);
  r.tapReload();
  double dropAt = r.now();
  EXPECT_TRUE(g.magazineInGun) << "counted in until the drop ends";
  EXPECT_TRUE(g.magazineIsAnimating);
  g.bulletCount = 100000;
  r.advance(1000);
  for (double t : r.timesOf("mp9_Fire")) EXPECT_LT(t, dropAt);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_FALSE(g.magazineIsAnimating);
}

// Fault mended: dropping the magazine while the next round rose to the
// chamber counted the weapon empty though that round stays and fires.
TEST(MP9Magazine, ADropKeepsALiveRoundThatIsRisingToTheChamber) {
  MP9Rig r;
  auto& g = *r.gun;
  r.loaded();
  r.press();
  r.release();
  r.advance(90);
  ASSERT_EQ(g.bulletCount, 29);
  ASSERT_LT(g.mc_ChamberRound->y, g.stagingBulletY);
  ASSERT_GT(g.mc_ChamberRound->y, g.chamberBulletY);
  r.tapReload();
  EXPECT_EQ(g.bulletCount, 1);
  r.advance(600);
  r.clear();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_EQ(count(r.sounds(), "mp9_Fire"), 1);
  EXPECT_EQ(g.bulletCount, 0);
}

// Fault mended: a rack before the screen's restore threw a spent case out of
// the empty chamber of a fresh weapon.
TEST(MP9Magazine, AFreshWeaponRackedThrowsNoCase) {
  MP9Rig r;
  auto& g = *r.gun;
  EXPECT_TRUE(g.roundHasEjected);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_DOUBLE_EQ(g.mc_ChamberRound->y, g.stagingBulletY);
  r.fullStroke();
  EXPECT_EQ(r.childrenOf("bullet9mm"), 0);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
}

TEST(MP9Magazine, DropAndInsertTimesTheSeeThroughReceiverAndTheSwipeArea) {
  MP9Rig r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();
  r.clear();
  r.tapReload();
  r.tapReload();
  EXPECT_EQ(r.sounds(), (Sounds{"mp9_Mag_Release", "mp9_Mag_Out", "mp9_Mag_Release"}))
      << "a touch while the magazine moves only sounds";
  r.advance(170);
  EXPECT_DOUBLE_EQ(g.pistol1911LowerSeeThrough->alpha, 0.5);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_FALSE(g.mc_MagWipe_HitBox->visible);
  r.advance(350);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, 900);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->x, g.magazineInitialX);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_FALSE(g.magazineIsAnimating);
  EXPECT_TRUE(g.mc_MagWipe_HitBox->visible);

  r.clear();
  r.tapReload();
  EXPECT_EQ(r.sounds(), (Sounds{"mp9_Mag_Release", "mp9_Mag_In"}));
  EXPECT_FALSE(g.mc_MagWipe_HitBox->visible);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.advance(320);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_DOUBLE_EQ(g.pistol1911LowerSeeThrough->alpha, 0.5) << "clears from 0.5 s";
  r.advance(600);
  EXPECT_DOUBLE_EQ(g.pistol1911LowerSeeThrough->alpha, 1);

  g.autoReload = true;
  r.tapReload();
  r.advance(520);
  EXPECT_TRUE(g.magazineIsAnimating) << "automatic reload inserts at the end of the drop";
  r.advance(320);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 30) << "no round was chambered: the dropped rounds were lost";
}

// A drop before the seat's clearing has started ends that clearing: the
// receiver stays see-through for as long as the magazine is out.
TEST(MP9Magazine, ADropRightAfterASeatKeepsTheReceiverSeeThrough) {
  MP9Rig r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();
  ASSERT_TRUE(g.magazineInGun);
  r.tapReload();
  r.advance(1500);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_DOUBLE_EQ(g.pistol1911LowerSeeThrough->alpha, 0.5);
}

// The swipe: a finger that began on the area (or rolled onto it) and moves
// more than 50 stage units up inserts the dropped magazine.
TEST(MP9Magazine, ASwipeOfMoreThanFiftyUpInsertsAndOneThatLeftTheAreaDoesNot) {
  MP9Rig r;
  auto& g = *r.gun;
  r.screenStart();
  auto c = centre(*g.mc_MagWipe_HitBox);
  r.h.touchDown(6, c.x, c.y);
  r.h.touchMove(6, c.x, c.y - 50);
  EXPECT_FALSE(g.magazineIsAnimating);
  r.h.touchMove(6, c.x, c.y - 51);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.h.touchUp(6, c.x, c.y - 51);
  r.advance(400);
  ASSERT_TRUE(g.magazineInGun);

  r.dropMagazine();
  auto box = g.mc_MagWipe_HitBox->getBounds(nullptr);
  const double low = box.y + box.h - 2;
  r.h.touchDown(6, c.x, low);
  r.h.touchMove(6, box.x - 20, low);       // rolls off
  r.h.touchMove(6, box.x - 20, low - 53);  // up beside the area, past the first reference
  r.h.touchMove(6, c.x, low - 53);         // and back onto it
  EXPECT_FALSE(g.magazineIsAnimating) << "rolling back on sets a new reference";
  r.h.touchMove(6, c.x, low - 104);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.h.touchUp(6, c.x, low - 104);
}

TEST(MP9Magazine, AShakeInsertsTheDroppedMagazine) {
  MP9Rig r;
  auto& g = *r.gun;
  r.accel->setReading(0, 0, 0);
  r.screenStart();
  r.accel->setReading(0.5, 0.5, 0.5);
  r.advance(60);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.advance(400);
  EXPECT_TRUE(g.magazineInGun);
}

TEST(MP9Magazine, TheRoundStackRisesARoundAtATimeButNotWithUnlimitedRounds) {
  for (int capacity : {30, 100000}) {
    SCOPED_TRACE(capacity);
    MP9Rig r;
    auto& g = *r.gun;
    g.simulateJams = false;
    r.loaded(capacity);
    double full = g.mc_MagazineRound->y;
    EXPECT_DOUBLE_EQ(full, g.magBulletsInitialY);
    r.toAuto();
    r.press();
    r.advance(50 * 3 - 10);
    r.release();
    r.advance(300);
    double expected = capacity == 30 ? full - 4 * g.bulletCreepDistance : full;  // the rack's round and three shots
    EXPECT_NEAR(g.mc_MagazineRound->y, expected, 1e-9);
    EXPECT_DOUBLE_EQ(g.bulletCreepDistance, g.mc_MagazineRound->height() / 29);
  }
}

TEST(MP9Stock, ATapRunsTheStockFrameByFrameToItsOtherEndAndTheAreaJumpsAtOnce) {
  MP9Rig r;
  auto& g = *r.gun;
  auto& stock = *g.mc_Stock;
  ASSERT_EQ(stock.currentFrameLabel(), "first");
  const int frames = stock.totalFrames();
  ASSERT_GT(frames, 2);
  r.tapOn(*g.mc_hitbox_Stock);
  EXPECT_EQ(r.sounds(), Sounds{"mp9_Stock_Close"});
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Stock->x, MP9All::kStockAreaLastX);
  EXPECT_EQ(stock.currentFrame(), 2);
  r.clear();
  r.advance(40);
  EXPECT_EQ(stock.currentFrame(), 3) << "one frame per 0.033 s";
  r.tapOn(*g.mc_hitbox_Stock);
  EXPECT_EQ(r.sounds(), Sounds{}) << "a tap while it runs does nothing";
  r.advance(33.0 * frames);
  EXPECT_EQ(stock.currentFrameLabel(), "last");

  r.tapOn(*g.mc_hitbox_Stock);
  EXPECT_EQ(r.sounds(), Sounds{"mp9_Stock_Open"});
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Stock->x, MP9All::kStockAreaFirstX);
  r.advance(33.0 * frames + 40);
  EXPECT_EQ(stock.currentFrameLabel(), "first");

  // The panel taking the stock off runs it back, cancelling a run under way.
  r.tapOn(*g.mc_hitbox_Stock);
  r.advance(70);
  g.advanceStockBack();
  r.advance(33.0 * frames + 40);
  EXPECT_EQ(stock.currentFrameLabel(), "first");
  EXPECT_DOUBLE_EQ(g.mc_hitbox_Stock->x, MP9All::kStockAreaFirstX);
}

// The recoil pair: slot width / 140 and -1 degree with the grip held, / 70 and
// -1.5 without; mirrored, both change sign; the panel's hold wins over touches.
TEST(MP9Grip, AHeldGripHalvesTheKickAndThePanelsHoldIgnoresTouches) {
  struct Row {
    const char* what;
    bool touched, alreadyHeld, mirrored;
    double divisor, rotation;
  };
  const Row rows[] = {
      {"free", false, false, false, 70, -1.5},
      {"grip touched", true, false, false, 140, -1},
      {"mirrored, grip touched", true, false, true, 140, -1},
      {"suppressor: panel holds the grip, a touch ends", true, true, false, 140, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MP9Rig r;
    auto& g = *r.gun;
    if (row.mirrored) g.scaleX = -g.scaleX;
    g.updateLeftFlipState();  // as at a trigger touch
    if (row.alreadyHeld) {
      g.holdingGrip = g.gripAlreadyHeld = true;
      g.updateLeftFlipState();
    }
    auto c = centre(*g.mc_hitbox_VerticalGrip);
    if (row.touched) r.h.touchDown(6, c.x, c.y);
    if (row.alreadyHeld) r.h.touchUp(6, c.x, c.y);
    double sign = row.mirrored ? -1 : 1;
    EXPECT_NEAR(g.effects.recoilDistance, g.width() / row.divisor * sign, 1e-9);
    EXPECT_DOUBLE_EQ(g.effects.recoilRotation, row.rotation * sign);
  }
}

// Fault mended: a grip or handle hold ended only by an end on its own area,
// so a lift elsewhere (the weapon moved under the finger) or the menu left it held.
TEST(MP9Grip, HoldsEndWhereverTheirFingerLiftsAndWhenTheyAreLetGo) {
  {
    SCOPED_TRACE("the grip's finger lifts off the grip");
    MP9Rig r;
    auto& g = *r.gun;
    auto c = centre(*g.mc_hitbox_VerticalGrip);
    r.h.touchDown(6, c.x, c.y);
    ASSERT_TRUE(g.holdingGrip);
    g.x += 400;  // the weapon moves; the finger stays
    r.h.touchUp(6, c.x, c.y);
    EXPECT_FALSE(g.holdingGrip);
    EXPECT_NEAR(g.effects.recoilDistance, g.width() / 70, 1e-9);
  }
  for (bool alreadyHeld : {false, true}) {
    SCOPED_TRACE(alreadyHeld ? "let go, the panel holding the grip" : "let go");
    MP9Rig r;
    auto& g = *r.gun;
    r.loaded();
    g.gripAlreadyHeld = alreadyHeld;
    auto c = centre(*g.mc_hitbox_VerticalGrip);
    r.h.touchDown(6, c.x, c.y);
    if (alreadyHeld) g.holdingGrip = true;
    r.pull(80);  // the chambered round stays ahead of the extraction line
    auto b = centre(*g.mc_hitbox_BoltRelease);
    r.h.touchDown(4, b.x, b.y);
    g.releaseHeldControls();
    EXPECT_EQ(g.holdingGrip, alreadyHeld);
    EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
    r.advance(400);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed) << "the handle ran home";
    r.clear();
    r.h.touchUp(3, 0, 0);
    r.h.touchUp(4, b.x, b.y);
    r.h.touchUp(6, c.x, c.y);
    r.advance(400);
    EXPECT_EQ(r.sounds(), Sounds{});
  }
}

// The tutorials' puppet: after its cleanup the clip takes no touch, timer or
// sensor input and stays posable; cleanup twice is harmless.
TEST(MP9Puppet, AfterCleanupNothingMovesItButItsPoser) {
  for (bool withAccelerometer : {true, false}) {
    SCOPED_TRACE(withAccelerometer);
    MP9Rig r(withAccelerometer);
    auto& g = *r.gun;
    r.loaded();
    r.pull(100);  // the monitor's timer runs
    ASSERT_TRUE(g.stroke.boltTimer->running());
    g.killAllEventMonitors();
    EXPECT_FALSE(g.stroke.boltTimer->running());
    g.killAllEventMonitors();
    r.h.touchUp(3, 0, 0);
    r.advance(500);
    r.clear();
    double handleX = g.mc_ChargingHandle->x;
    for (auto* o : {g.mc_hitbox_Trigger.get(), g.mc_hitbox_Fire_Selector.get(), g.mc_hitbox_Reload.get(),
                    g.mc_hitbox_BoltRelease.get(), g.mc_hitbox_Stock.get(), g.mc_hitbox_VerticalGrip.get(),
                    g.mc_hitbox_ChargingHandle.get()})
      r.tapOn(*o);
    r.pull(150);
    r.letGo();
    if (withAccelerometer) r.accel->setReading(1, 1, 2);
    r.advance(1000);
    EXPECT_EQ(r.sounds(), Sounds{});
    EXPECT_EQ(g.firingMode, "semi");
    EXPECT_FALSE(g.holdingGrip);
    EXPECT_EQ(g.mc_Stock->currentFrameLabel(), "first");
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, handleX);
    EXPECT_EQ(r.h.runtime().tweens.countOf(g.owner()), 0u);

    // Posed by a tutorial step.
    g.mc_ChargingHandle->x = g.chargingHandleOpen;
    g.mc_Bolt->x = g.boltOpenX;
    g.mc_FireSelector->visible = true;
    g.mc_BoltRelease->gotoAndStop("BoltReleaseOpen");
    g.mc_Magazine_All->y = g.magazineStagingY;
    r.advance(500);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen);
    EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltOpenX);
    EXPECT_EQ(r.leverFrame(), "BoltReleaseOpen");
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
