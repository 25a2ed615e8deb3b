// The SMG in the user's terms: the handle racked along its slot, bursts to the
// hold-open lock, the bolt release, jams, the magazine, the torch, the sights
// and the light, on the virtual clock.
#include <algorithm>
#include <cmath>

#include "smg_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;
constexpr double kJamDraw = 145.0 / 150;  // round(150 - 150 r) = 5: every shot jams

TEST(SMG, SetUpOpensEmptyOnSafeWithItsGeometry) {
  SMGRig r;
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.magazineCapacity, 0);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_FALSE(g.enableCameraFlash);
  EXPECT_FALSE(g.enableFlashPulsate);
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 500);
  EXPECT_DOUBLE_EQ(g.stroke.chargingHandleLock, g.chargingHandleOpen + 120);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 500);
  EXPECT_DOUBLE_EQ(g.stroke.boltLockX, g.boltOpenX + 120);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + 1.5 * g.chamberBulletHeight);
  EXPECT_DOUBLE_EQ(g.magazineStagingX, g.magazineInitialX);
  EXPECT_DOUBLE_EQ(g.magazineStagingY, g.magazineInitialY + 500);
  EXPECT_DOUBLE_EQ(g.magazineStagingRotation, 0);
  EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseClosed");
  EXPECT_FALSE(g.lightGlow1911->visible);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_TRUE(g.roundHasEjected) << "a rack before the screen's restore throws no phantom case";
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
}

TEST(SMG, ARackBeforeTheScreensRestoreThrowsNoPhantomCase) {
  SMGRig r;
  auto& g = *r.gun;
  g.magazineCapacity = 30;
  r.advance(200);
  g.autoReload = false;
  g.bulletCount = 0;
  g.unloadMagazine();
  r.advance(600);
  r.seatMagazine();
  r.fullStroke();  // 1 s after the start, before the 1.2 s restore
  EXPECT_EQ(r.childrenOf("bullet556Real"), 0);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 0);
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_TRUE(r.roundChambered());
}

// The first full pull raises a round on the way home; the next one throws it
// out live with the racked flight and raises another; a short pull throws nothing.
TEST(SMGHandle, APullPastTheEjectionPointThrowsTheRoundAndTheReturnRaisesTheNext) {
  SMGRig r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();
  r.clear();
  r.fullStroke();
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_ChargingHandle_Grab", "SMGPullHandle", "m4_ChargingHandle_Release",
                                "SMGReleaseHandle"}));

  r.clear();
  r.pull(1000 - (g.chamberBulletX - g.boltClosedX) - 10);  // 10 short of the ejection point
  r.letGo();
  EXPECT_EQ(g.bulletCount, 30) << "a pull short of the ejection point throws nothing";
  EXPECT_TRUE(r.roundChambered());

  r.clear();
  r.random.rest = 0.99;  // the racked flight peaks near -900, the fired one near -1500
  r.pull(500);
  ASSERT_EQ(r.childrenOf("bullet556Real"), 1);
  double peak = 0;
  for (int i = 0; i < 15; ++i) {
    for (const auto& c : g.children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get()); mc && mc != g.mc_ChamberRound.get() &&
                                                              mc->symbol() && mc->symbol()->name == "bullet556Real") {
        peak = std::min(peak, mc->y);
        EXPECT_EQ(mc->currentFrameLabel(), kLiveRound) << "a live round flies out";
      }
    r.advance(16);
  }
  EXPECT_NEAR(peak, -600 - 0.99 * 300, 1);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  r.letGo();
  EXPECT_TRUE(r.roundChambered());
}

TEST(SMGHandle, OnlyATouchBegunOnTheHandleTakesIt) {
  SMGRig r;
  auto& g = *r.gun;
  r.screenStart();
  r.clear();
  // A finger put down off the weapon and slid onto the handle's knob, then
  // back along its travel, leaves the handle closed and silent.
  const double hx = g.mc_ChargingHandle->x, hy = g.mc_ChargingHandle->y;
  r.h.touchDown(3, 1, 1);
  for (int i = 0; i <= 10; ++i) {
    auto p = r.at(hx - 40.0 * i, hy);
    r.h.touchMove(3, p.x, p.y);
    r.advance(16);
  }
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_FALSE(g.stroke.dragTouch());
  EXPECT_EQ(r.sounds(), Sounds{});
  r.letGo();
  EXPECT_EQ(r.sounds(), Sounds{}) << "no let-go sound without a grab";

  // The same way back from a touch begun on the knob draws it.
  r.pull(400);
  EXPECT_LT(g.mc_ChargingHandle->x, g.chargingHandleClosed - 300);
  EXPECT_EQ(g.stroke.dragTouch(), 3);
  r.letGo();
  EXPECT_TRUE(r.home());
}

// 30 rounds in "auto": one shot every 2 + 4 frames, then handle and bolt at the lock.
TEST(SMGFire, AutoBurstEmptiesTheMagazineAtTheBoltsPaceAndHoldsOpen) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("auto");
  r.press();
  r.advance(3500);
  auto shots = r.timesOf("SMGFire");
  ASSERT_EQ(shots.size(), 30u);
  // The first stroke starts between two frames; from then on each cycle ends on a frame.
  for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 6.0 / 60, 0.001) << i;
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_TRUE(r.heldAtLock());
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_EQ(count(r.sounds(), "SMGReleaseHandle"), 1) << "only the stroke that leaves no rounds";
  EXPECT_EQ(count(r.sounds(), "DryFire1911"), 0);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25) << "held open, a jolt may release it";
  r.release();
  r.advance(1000);  // the last case has landed
  r.clear();
  r.press();
  r.advance(200);
  EXPECT_EQ(r.sounds(), Sounds{"DryFire1911"});
  EXPECT_DOUBLE_EQ(g.mc_Trigger->rotation(), 0) << "a click does not move the trigger";
  r.release();
}

TEST(SMGFire, SemiFiresOncePerTouchAndAutoStopsWithTheCycleTheFingerLeft) {
  {
    SMGRig r;
    r.ready("semi");
    for (int i = 0; i < 3; ++i) {
      r.press();
      r.advance(400);
      r.release();
      r.advance(100);
    }
    EXPECT_EQ(count(r.sounds(), "SMGFire"), 3);
    EXPECT_EQ(r.gun->bulletCount, 27);
    EXPECT_TRUE(r.roundChambered());
  }
  {
    SMGRig r;
    r.ready("auto");
    r.press();
    r.advance(250);  // into the third shot's cycle
    r.release();
    r.advance(500);
    EXPECT_EQ(count(r.sounds(), "SMGFire"), 3);
    EXPECT_EQ(r.gun->bulletCount, 27);
    EXPECT_TRUE(r.home());
    EXPECT_TRUE(r.roundChambered());
  }
}

// Held open after the last round: a new magazine and the bolt release, a jolt
// or a full pull send the handle home in 0.2 s, raising a round 300 from rest.
TEST(SMGHoldOpen, NewMagazineThenReleaseByButtonJoltOrFullPullChambers) {
  enum class Way { Button, Jolt, FullPull };
  for (Way way : {Way::Button, Way::Jolt, Way::FullPull}) {
    SCOPED_TRACE(static_cast<int>(way));
    SMGRig r;
    auto& g = *r.gun;
    r.ready("auto", 2);
    r.burst();
    ASSERT_TRUE(r.heldAtLock());
    r.seatMagazine();  // the empty one out
    r.seatMagazine();  // a full one in
    EXPECT_TRUE(r.heldAtLock()) << "seating a magazine does not release the bolt";
    EXPECT_EQ(g.bulletCount, 2);
    r.clear();
    double start = r.now();
    if (way == Way::Button) {
      r.pressBoltRelease();
      r.liftBoltRelease();
      // The round shows as the handle passes 300 from rest (the 10 ms monitor's first pass beyond).
      double shownAt = 0;
      for (int i = 0; i < 60 && g.mc_ChamberRound->alpha == 0; ++i) {
        r.advance(5);
        shownAt = g.mc_ChargingHandle->x;
      }
      EXPECT_GE(shownAt, g.chargingHandleClosed - 300);
      EXPECT_LT(shownAt, g.chargingHandleClosed - 300 + 40);
    } else if (way == Way::Jolt) {
      r.jolt(1.3);
    } else {
      r.pull(120);
      r.letGo(3);
    }
    r.advance(400);
    EXPECT_FALSE(g.boltReleaseEngaged);
    EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseClosed");
    EXPECT_TRUE(r.home());
    EXPECT_TRUE(r.roundChambered());
    EXPECT_EQ(g.bulletCount, 2);
    EXPECT_EQ(count(r.sounds(), "SMGReleaseHandle"), 1);
    if (way != Way::FullPull) {
      EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000) << "released, the pair idles";
    }
    if (way == Way::Button) {
      EXPECT_EQ(r.sounds().front(), "m4_Bolt_Release_Down");
      EXPECT_NEAR(r.timesOf("SMGReleaseHandle")[0] * 1000, start, 1) << "the release sounds at once";
    }
  }
}

TEST(SMGHoldOpen, ASmallJoltOrAPullShortOfFullTravelKeepsItOpen) {
  SMGRig r;
  r.ready("auto", 2);
  r.burst();
  r.seatMagazine();
  r.seatMagazine();
  r.jolt(1.1);
  EXPECT_TRUE(r.heldAtLock());
  r.pull(120 - 11);  // from the lock to 11 short of full travel
  r.letGo(3);
  EXPECT_TRUE(r.heldAtLock());
}

TEST(SMGHoldOpen, OnAnEmptyMagazineTheHandleGoesBackButNeverAheadOfTheLock) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("auto", 1);
  r.burst();
  ASSERT_TRUE(r.heldAtLock());
  r.pull(100);
  EXPECT_LT(g.mc_ChargingHandle->x, g.stroke.chargingHandleLock);
  // Pushed forward and let go: it stops at the lock.
  auto p = *r.h.stage().touchPosition(3);
  double maxX = -1e9;
  for (int i = 0; i < 10; ++i) {
    r.h.touchMove(3, p.x + i * 20, p.y);
    r.advance(16);
    maxX = std::max(maxX, g.mc_ChargingHandle->x);
  }
  r.h.touchUp(3, p.x + 200, p.y);
  for (int i = 0; i < 30; ++i) {
    r.advance(10);
    maxX = std::max(maxX, g.mc_ChargingHandle->x);
  }
  EXPECT_LE(maxX, g.stroke.chargingHandleLock);
  EXPECT_TRUE(r.heldAtLock());
}

// Pulled back past the lock, a second finger on the bolt release locks it
// there; the handle let go stays at the lock; the release sends it home.
TEST(SMGHoldOpen, BoltReleaseLocksAPulledHandleByHandAndOnlyClicksWithTheBoltHome) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("semi");
  r.pressBoltRelease();
  r.liftBoltRelease();
  EXPECT_EQ(r.sounds(), Sounds{"m4_Bolt_Release_Down"});
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_TRUE(r.home());

  r.pull(490);  // past the lock and the ejection point
  r.pressBoltRelease();
  EXPECT_TRUE(g.stroke.userManuallyLockingBolt);
  EXPECT_TRUE(r.heldAtLock());
  r.h.touchMove(3, r.at(-700, g.stroke.chargingHandleYBound).x, r.at(0, g.stroke.chargingHandleYBound).y);
  r.advance(50);
  EXPECT_TRUE(r.heldAtLock()) << "the locking hand holds: the handle takes no drag";
  r.letGo(3);
  EXPECT_TRUE(r.heldAtLock());
  r.liftBoltRelease();
  EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
  EXPECT_EQ(g.bulletCount, 29) << "the live round went out on the pull";
  r.advance(1000);  // the thrown round has landed
  r.clear();
  r.pressBoltRelease();
  r.liftBoltRelease();
  r.advance(400);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(r.sounds(), (Sounds{"m4_Bolt_Release_Down", "SMGReleaseHandle"}));

  // Caught by the bolt release on its way home, the handle stays at the lock.
  r.pull(500);
  r.h.touchUp(3, r.h.stage().touchPosition(3)->x, r.h.stage().touchPosition(3)->y);
  r.advance(10);
  ASSERT_LE(g.mc_ChargingHandle->x, g.stroke.chargingHandleLock);
  r.pressBoltRelease();
  r.advance(400);
  EXPECT_TRUE(r.heldAtLock());
  r.liftBoltRelease();
}

// A jam: the case out of line, handle and bolt 270 behind rest, the shot's
// sounds without a click; the trigger clicks; a pull realigns the case at
// x -530 and throws it with the racked flight at the ejection point.
TEST(SMGJam, JammedCaseRealignsAndIsThrownOutByAFullPull) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("auto");
  r.random.rest = kJamDraw;
  r.press();
  r.advance(150);
  r.release();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_DOUBLE_EQ(g.jamPerecentage, 5);
  EXPECT_EQ(r.sounds(), (Sounds{"SMGFire", "m4_Gun_Jam"})) << "a jamming shot does not also click";
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed - 270);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, g.boltClosedX - 270);
  auto& round = *g.mc_ChamberRound;
  EXPECT_DOUBLE_EQ(round.x, g.chamberBulletX + 120);
  EXPECT_DOUBLE_EQ(round.y, g.chamberBulletY + 40);
  EXPECT_DOUBLE_EQ(round.rotation(), 10);
  EXPECT_EQ(g.bulletCount, 30);

  r.clear();
  r.press();
  r.release();
  EXPECT_EQ(r.sounds(), Sounds{"DryFire1911"});

  r.clear();
  r.random.rest = 0.99;
  r.pull(g.mc_ChargingHandle->x - (-540));  // to x -540: past -530, short of the ejection point
  r.advance(250);
  EXPECT_DOUBLE_EQ(round.y, g.chamberBulletY) << "realigned";
  EXPECT_DOUBLE_EQ(round.rotation(), g.chamberBulletRotation);
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 30);
  auto p = *r.h.stage().touchPosition(3);
  r.h.touchMove(3, r.at(g.chargingHandleOpen, 0).x, p.y);
  r.advance(16);
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  EXPECT_EQ(r.childrenOf("bullet_Smoke_Dot"), 0) << "a jammed case throws no smoke";
  r.letGo(3);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
}

TEST(SMGMagazine, DropKeepsOneForALiveRoundAtOrRisingToTheChamber) {
  struct Row {
    const char* what;
    double afterRackMs;  // ms after the handle is let go; < 0: no rack
    double count;
  };
  for (auto [what, afterRackMs, expected] :
       {Row{"chambered", 400, 1}, Row{"rising", 30, 1}, Row{"chamber empty", -1, 0}}) {
    SCOPED_TRACE(what);
    SMGRig r;
    auto& g = *r.gun;
    r.screenStart();
    r.seatMagazine();
    if (afterRackMs >= 0) {
      r.pull(500);
      auto p = *r.h.stage().touchPosition(3);
      r.h.touchUp(3, p.x, p.y);
      r.advance(200 + afterRackMs);  // the handle is home after 0.2 s; the round rises for 0.2 s
      if (afterRackMs < 200) {
        ASSERT_GT(g.mc_ChamberRound->y, g.chamberBulletY);
        ASSERT_LT(g.mc_ChamberRound->y, g.stagingBulletY);
      }
    }
    r.tapOn(*g.mc_hitbox_Reload);
    EXPECT_FALSE(g.magazineInGun) << "a falling magazine is not seated";
    EXPECT_TRUE(g.magazineIsAnimating);
    EXPECT_EQ(g.bulletCount, expected);
    r.advance(600);
    r.seatMagazine();
    EXPECT_EQ(g.bulletCount, expected + 30);
  }
}

TEST(SMGMagazine, ChamberedShotWithNoMagazineReturnsHomeWithoutHoldingOpen) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("semi");
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(600);
  ASSERT_EQ(g.bulletCount, 1);
  r.clear();
  r.press();
  r.advance(300);
  r.release();
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_TRUE(r.home());
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseClosed");
  EXPECT_EQ(count(r.sounds(), "SMGFire"), 1);
  EXPECT_EQ(count(r.sounds(), "SMGReleaseHandle"), 1);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
}

// The burst goes on only from a seated magazine: dropped mid-burst, even with
// rounds written in meanwhile (a fill that took the falling magazine for seated),
// the fire stops with the cycle under way.
TEST(SMGMagazine, ABurstStopsWhenTheMagazineDrops) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("auto");
  r.press();
  r.advance(230);
  r.tapOn(*g.mc_hitbox_Reload, 8);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 0) << "the chamber holds a spent case mid-cycle";
  g.bulletCount = 100000;
  std::size_t fired = r.timesOf("SMGFire").size();
  r.advance(1500);
  EXPECT_EQ(r.timesOf("SMGFire").size(), fired);
  EXPECT_FALSE(g.boltReleaseEngaged);
  r.release();
}

TEST(SMGMagazine, SwipeOfMoreThanThirtyUnitsShakeOrAutoReloadInsertsIt) {
  SMGRig r;
  auto& g = *r.gun;
  r.screenStart();
  auto c = centre(*g.mc_Magazine_All);
  for (double dy : {30.0, 31.0}) {
    r.h.touchDown(6, c.x, c.y);
    r.h.touchMove(6, c.x, c.y - dy);
    r.h.touchUp(6, c.x, c.y - dy);
    r.advance(600);
    EXPECT_EQ(g.magazineInGun, dy > 30) << dy;
  }
  EXPECT_EQ(g.bulletCount, 30);
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(600);
  for (int i = 0; i < 4; ++i) {
    r.accel->setReading(0.5, -0.5, 0.5);
    r.advance(26);
    r.accel->setReading(0, 0, 0);
    r.advance(26);
  }
  r.advance(600);
  EXPECT_TRUE(g.magazineInGun) << "a shake inserts it";
  g.autoReload = true;
  r.clear();
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(1100);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_Mag_Release", "m4_Mag_Eject", "m4_Mag_Insert"}));
}

// The torch comes on with every shot; with the flicker setting it goes out
// after each one, without it only when the burst ends, also by "safe".
TEST(SMGTorch, FlickerFlashesEveryShotAndSafeMidBurstPutsItOut) {
  struct Row {
    const char* what;
    bool flicker;
    bool toSafe;
  };
  for (auto [what, flicker, toSafe] :
       {Row{"steady", false, false}, Row{"flicker", true, false}, Row{"safe mid-burst", false, true}}) {
    SCOPED_TRACE(what);
    SMGRig r;
    auto& g = *r.gun;
    r.ready("auto");
    g.enableCameraFlash = true;
    g.enableFlashPulsate = flicker;
    r.press();
    r.advance(230);  // three shots
    if (toSafe) {
      r.select("safe");
      r.advance(500);
    } else {
      r.release();
      r.advance(500);
    }
    EXPECT_EQ(count(r.sounds(), "SMGFire"), 3);
    r.release();
    auto steps = r.doc->torchSteps();
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(count(steps, "on"), 3);
    auto lastOn = std::find(steps.rbegin(), steps.rend(), "on").base() - steps.begin();
    auto firstOff = std::find(steps.begin(), steps.end(), "off") - steps.begin();
    if (flicker) {
      EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 6),
                (std::vector<std::string>{"on", "off", "on", "off", "on", "off"}));
    } else {
      EXPECT_GE(firstOff, lastOn) << "steady through the burst";
    }
    EXPECT_EQ(steps.back(), "off") << "the torch is out when the burst ends";
  }
}

TEST(SMGRecoil, MirroredWeaponKicksTowardsPlusX) {
  for (bool mirrored : {false, true}) {
    SMGRig r(true, mirrored);
    auto& g = *r.gun;
    r.ready("semi");
    double rest = g.x;
    r.press();
    r.advance(40);
    double dir = mirrored ? -1 : 1;
    double width = g.effects.drawnWidth() * 0.25;
    EXPECT_DOUBLE_EQ(g.effects.recoilDistance, width / 60 * dir);
    EXPECT_DOUBLE_EQ(g.effects.recoilRotation, -1.7 * dir);
    EXPECT_NEAR(g.x, rest - width / 60 * dir, 1e-9);
    EXPECT_NEAR(g.rotation(), -1.7 * dir, 1e-9);
    r.release();
    r.advance(300);
    EXPECT_DOUBLE_EQ(g.x, rest);
  }
}

TEST(SMGSound, TheLastChannelFadesOutAsTheShotStarts) {
  SMGRig r;
  auto& g = *r.gun;
  r.ready("semi");
  auto last = g.sounds.lastChannel();
  ASSERT_TRUE(last);
  r.press();
  r.release();
  r.advance(250);
  EXPECT_DOUBLE_EQ(last->volume(), 0.25) << "halfway through its 0.5 s fade, eased out";
  r.advance(300);
  EXPECT_DOUBLE_EQ(last->volume(), 0);
}

// A hold ends when its finger lifts anywhere, and when the screen lets go.
TEST(SMGControls, TriggerHandleAndBoltReleaseAreLetGoByTheirFingerAnywhereOrByTheScreen) {
  for (bool byScreen : {false, true}) {
    SCOPED_TRACE(byScreen ? "released by the screen" : "finger lifted elsewhere");
    SMGRig r;
    auto& g = *r.gun;
    r.ready("auto");
    r.pull(490, 3);
    r.pressBoltRelease();
    r.press();
    ASSERT_TRUE(g.stroke.userManuallyLockingBolt);
    ASSERT_TRUE(g.repeatCycle);
    if (byScreen) {
      g.releaseHeldControls();
    } else {
      for (int id : {5, 3, 9}) {
        r.h.touchMove(id, 1000, 580);
        r.h.touchUp(id, 1000, 580);
      }
    }
    EXPECT_FALSE(g.repeatCycle);
    EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
    r.advance(600);
    EXPECT_TRUE(r.heldAtLock()) << "the handle let go returns to the lock";
    r.pressBoltRelease();
    r.liftBoltRelease();
    r.advance(1000);
    EXPECT_TRUE(r.home());
    EXPECT_TRUE(r.roundChambered());
    EXPECT_EQ(count(r.sounds(), "SMGFire"), 0) << "the trigger is no longer held";
    // The handle takes a drag again.
    r.pull(100, 4);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed - 100);
    r.letGo(4);
  }
}

TEST(SMGSelector, SlideBetweenAreasTurnsTheLeverOnlyFromATouchThatBeganOnOne) {
  SMGRig r;
  auto& g = *r.gun;
  r.select("semi");
  EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), -22.5);
  r.select("auto");
  EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), -45);
  r.select("safe");
  EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), 0);
  EXPECT_EQ(count(r.sounds(), "m4_Fire_Select"), 3);
  // A finger that slides onto the areas from outside selects nothing.
  auto far = centre(*g.mc_hitbox_Trigger), a = centre(*g.mc_hitbox_Auto);
  r.h.touchDown(7, far.x, far.y);
  r.h.touchMove(7, a.x, a.y);
  r.h.touchUp(7, a.x, a.y);
  EXPECT_EQ(g.firingMode, "safe");
}

TEST(SMGSightsAndLight, SightsFoldAtATapButNotMidFoldAndTheLightToggles) {
  struct Row {
    const char* sight;
    double folded;
  };
  for (auto [sight, folded] : {Row{"rear", -90}, Row{"front", 90}}) {
    SCOPED_TRACE(sight);
    SMGRig r;
    auto& g = *r.gun;
    bool rear = std::string(sight) == "rear";
    auto& area = rear ? *g.mc_hitbox_RearSight : *g.mc_hitbox_FrontSight;
    auto& leaf = rear ? *g.mc_Rear_Sight : *g.mc_Front_Sight;
    r.tapOn(area);
    r.advance(100);
    r.tapOn(area);  // mid-fold: nothing
    r.advance(250);
    EXPECT_DOUBLE_EQ(leaf.rotation(), folded);
    r.tapOn(area);
    r.advance(350);
    EXPECT_DOUBLE_EQ(leaf.rotation(), 0);
    EXPECT_EQ(count(r.sounds(), "m4_SightFold"), 2);
  }
  SMGRig r;
  auto& g = *r.gun;
  r.tapOn(*g.flashlightButton1911);
  EXPECT_TRUE(g.flashLightIsOn);
  EXPECT_TRUE(g.lightGlow1911->visible);
  r.tapOn(*g.flashlightButton1911);
  EXPECT_FALSE(g.lightGlow1911->visible);
  EXPECT_EQ(count(r.sounds(), "FlashLightButton1911"), 2);
}

TEST(SMGCleanup, StopsTheFollowTimerOfAHeldHandleAndWorksWithoutAnAccelerometer) {
  for (bool withAccelerometer : {true, false}) {
    SMGRig r(withAccelerometer);
    auto& g = *r.gun;
    r.ready("auto");
    r.pull(200);
    ASSERT_TRUE(g.stroke.boltTimer->running());
    g.killAllEventMonitorsSMG();
    g.killAllEventMonitorsSMG();
    EXPECT_FALSE(g.stroke.boltTimer->running());
    double hx = g.mc_ChargingHandle->x;
    r.clear();
    r.letGo(3);
    r.press();
    r.advance(500);
    EXPECT_TRUE(r.sounds().empty());
    EXPECT_EQ(g.mc_ChargingHandle->x, hx);
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
