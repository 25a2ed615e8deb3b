// The M700 worked as a user works it: the handle turned by finger moves, the
// bolt dragged, the magazine swiped and tapped, the trigger pressed, with the
// sounds, positions, counts and steady-shot calls each step must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "m700_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using platform::Point;

std::string handleLabel(const M700All& g) { return g.mc_ChargingHandle->currentLabel(); }

// ---------------------------------------------------------------- the magazine

// A swipe on the well towards the muzzle drops the magazine only past 30 and
// within the band from 6 above to 5 below where the finger came onto it.
TEST(M700Magazine, ReleaseSwipeDropsOnlyBeyondThirtyWithinItsBand) {
  struct Case {
    double dx, dy;
    bool drops;
  } cases[] = {{30, 0, false}, {31, 0, true}, {31, -5.5, true}, {31, 4.5, true}, {31, -6.5, false}, {31, 5.5, false},
               {-31, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
    M700Rig r;
    auto& g = *r.gun;
    r.screenStart();
    r.seatMagazine();
    r.clear();
    auto at = centre(*g.mc_hitbox_Reload);
    r.h.touchDown(2, at.x, at.y);
    r.h.touchMove(2, at.x + c.dx * r.scale(), at.y + c.dy * r.scale());
    double t0 = r.now();
    if (!c.drops) {
      r.advance(600);
      EXPECT_TRUE(g.magazineInGun);
      EXPECT_EQ(g.mc_Magazine_All->y, g.magazineInitialY);
      EXPECT_EQ(r.sounds(), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(r.sounds(), (std::vector<std::string>{"m700_Mag_Out", "m700_Mag_Release"}));
    EXPECT_TRUE(g.magazineIsAnimating);
    r.h.advanceTo(t0 + 101);
    EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, 4.8) << "knocked loose in 0.1 s";
    EXPECT_NEAR(g.mc_MagRelease->rotation(), -20 * 0.6, 4) << "the release turning";
    r.h.advanceTo(t0 + 301);
    EXPECT_DOUBLE_EQ(g.mc_MagRelease->rotation(), -20) << "the release turned in 0.3 s";
    r.h.advanceTo(t0 + 401);
    EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, 198.5) << "fallen 0.3 s later";
    EXPECT_FALSE(g.magazineInGun);
    EXPECT_FALSE(g.magazineIsAnimating);
    EXPECT_EQ(g.bulletCount, 0) << "the rounds left with it";
    r.advance(600);
    EXPECT_DOUBLE_EQ(g.mc_MagRelease->rotation(), 0) << "the release back";
    r.h.touchUp(2, at.x + c.dx, at.y);
  }
}

// Dropped with a round or a fired case in the chamber, the rifle keeps that one;
// seated again, the magazine adds its five.
TEST(M700Magazine, DropKeepsTheChamberedRoundOrCase) {
  struct Case {
    const char* chamber;
    int afterDrop, afterSeat;
  } cases[] = {{"live round", 1, 6}, {"fired case", 1, 6}, {"empty", 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chamber);
    M700Rig r;
    auto& g = *r.gun;
    r.ready();
    if (std::string(c.chamber) == "fired case") r.fire();
    if (std::string(c.chamber) == "empty") {
      // Worked without firing: the live round is thrown out and lost, the next
      // waits below the chamber; the magazine is dropped with the bolt open.
      r.takeHandle();
      r.turnHandle(true);
      r.boltBack();
      r.liftHand();
    }
    g.unloadMagazine();
    EXPECT_EQ(g.bulletCount, c.afterDrop);
    r.advance(500);
    r.tapOn(*g.mc_hitbox_Reload);
    r.advance(400);
    EXPECT_TRUE(g.magazineInGun);
    EXPECT_EQ(g.bulletCount, c.afterSeat);
  }
}

// The four ways in: a tap on the empty well, an upward swipe on the dropped
// magazine, a shake of all three axes, and automatic reload at the end of a drop.
TEST(M700Magazine, GoesBackInFourWays) {
  enum class Way { Tap, Swipe, Shake, Auto };
  for (Way way : {Way::Tap, Way::Swipe, Way::Shake, Way::Auto}) {
    SCOPED_TRACE(static_cast<int>(way));
    M700Rig r;
    auto& g = *r.gun;
    g.magazineCapacity = 5;
    g.autoReload = way == Way::Auto;
    double dropAt = r.now();
    g.unloadMagazine();
    r.advance(way == Way::Auto ? 0 : 500);
    r.clear();
    switch (way) {
      case Way::Tap:
        r.tapOn(*g.mc_hitbox_Reload);
        break;
      case Way::Swipe: {
        auto at = centre(*g.mc_Magazine_All);
        r.h.touchDown(2, at.x, at.y);
        // In the clip's units, at whatever size the rifle stands.
        r.h.touchMove(2, at.x, at.y - 29.5 * r.scale());
        EXPECT_FALSE(g.magazineIsAnimating) << "under 30 is not yet a swipe";
        r.h.touchMove(2, at.x, at.y - 31 * r.scale());
        r.h.touchUp(2, at.x, at.y - 31 * r.scale());
        break;
      }
      case Way::Shake:
        r.accel->setReading(0.5, 0.5, 1.5);
        r.advance(30);
        break;
      case Way::Auto:
        r.h.advanceTo(dropAt + 417);
        EXPECT_TRUE(g.magazineIsAnimating) << "coming back at once when the drop ends";
        break;
    }
    if (way != Way::Auto) {
      EXPECT_TRUE(g.magazineIsAnimating);
    }
    r.advance(350);
    EXPECT_TRUE(g.magazineInGun);
    EXPECT_EQ(g.mc_Magazine_All->y, g.magazineInitialY);
    EXPECT_EQ(g.bulletCount, 5);
    auto sounds = r.sounds();
    EXPECT_EQ(count(sounds, "m700_Mag_In"), 1);
    EXPECT_EQ(count(sounds, "m700_Mag_Release"), way == Way::Tap ? 1 : 0);
  }
}

// A shake inserts only when every axis moved by more than 0.3 against the
// reference, the magazine is out and the setting allows it.
TEST(M700Magazine, AShakeNeedsAllThreeAxesAndTheSetting) {
  struct Case {
    double x, y, z;
    bool allowed, inserts;
  } cases[] = {{0.5, 0.5, 1.5, true, true}, {0.5, 0.5, 1.0, true, false}, {0.2, 0.5, 1.5, true, false},
               {0.5, 0.5, 1.5, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z << (c.allowed ? "" : ", setting off"));
    M700Rig r;
    auto& g = *r.gun;
    r.accel->setReading(0, 0, 1);
    g.useAccelerometer = c.allowed;
    g.unloadMagazine();
    r.advance(600);
    r.accel->setReading(c.x, c.y, c.z);
    r.advance(30);
    EXPECT_EQ(g.magazineIsAnimating, c.inserts);
  }
}

// ---------------------------------------------------------------- the bolt and the shot

// One hand cycle from the screen's start: the well tapped, the bolt pushed
// home (the round rises at 160 from closed in 0.2 s), the handle turned down
// (the game armed once), "semi", a press fires and leaves the case; raised and
// drawn back, the bolt throws the case racked with smoke; the last case out,
// the forward stroke is dry.
TEST(M700Cycle, OneHandCycleFromTheScreensStart) {
  M700Rig r;
  auto& g = *r.gun;
  r.screenStart();
  EXPECT_EQ(handleLabel(g), "boltHandleUp");
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen);

  double seatAt = r.now();
  r.tapOn(*g.mc_hitbox_Reload);
  r.h.advanceTo(seatAt + 284);
  EXPECT_EQ(g.bulletCount, 0) << "seated only after 0.3 s";
  r.h.advanceTo(seatAt + 317);
  EXPECT_EQ(g.bulletCount, 5);
  r.clear();

  // Forward: nothing rises until the handle is within 160 of closed; then the
  // follower's next pass, within 10 ms, feeds.
  r.takeHandle();
  std::optional<double> fedAt;
  double before = g.mc_ChargingHandle->x;
  auto from = *r.h.stage().touchPosition(M700Rig::kHand);
  for (int i = 1; i <= 27 && !fedAt; ++i) {
    r.h.touchMove(M700Rig::kHand, from.x + 10 * i, from.y);
    r.advance(10);
    if (r.h.runtime().tweens.isTweening(g.mc_ChamberRound.get())) {
      fedAt = g.mc_ChargingHandle->x;
      EXPECT_GE(*fedAt, g.chargingHandleClosed - 160);
      EXPECT_LT(before, g.chargingHandleClosed - 160) << "fed at the first pass within 160";
    }
    before = g.mc_ChargingHandle->x;
    r.advance(6);
  }
  ASSERT_TRUE(fedAt) << "no round rose";
  r.advance(200);
  EXPECT_TRUE(r.roundChambered()) << "risen in 0.2 s";
  r.moveHand(g.chargingHandleClosed - g.mc_ChargingHandle->x + 10, 0, 4);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Push_Forward"), 1);
  EXPECT_EQ(r.game->names(), std::vector<std::string>{});
  r.turnHandle(false);
  EXPECT_EQ(handleLabel(g), "boltHandleDown");
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Handle_Down"), 1);
  r.turnHandle(false, 3);
  EXPECT_EQ(r.game->names(), std::vector<std::string>{"speedUpHYBGameAccelRate"}) << "armed once";
  r.liftHand();
  EXPECT_TRUE(g.chamberReady());

  // "semi" and a press: the shot, the case stays, the count stays, the game is told.
  r.toSemi();
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_DOUBLE_EQ(g.mc_FireSelector->rotation(), 20);
  g.enableCameraFlash = true;
  r.clear();
  r.pressTrigger();
  double shotAt = r.now() - 16;
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"m700_Fire"});
  EXPECT_EQ(g.bulletCount, 5);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 1);
  EXPECT_EQ(r.game->names(), (std::vector<std::string>{"speedUpHYBGameAccelRate", "markBulletHole"}));
  r.advance(300);
  ASSERT_EQ(r.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
  EXPECT_NEAR(r.doc->torch[0].ms, shotAt, 1);
  // Off when the recoil's 0.04 s out turns, on the tick that ends it.
  EXPECT_GT(r.doc->torch[1].ms - shotAt, 40 - 1000.0 / 60) << "off when the recoil turns";
  EXPECT_LE(r.doc->torch[1].ms - shotAt, 40 + 1000.0 / 60);
  r.releaseOnTrigger();
  r.advance(300);
  r.clear();
  r.pressTrigger();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{}) << "no second shot without working the bolt";
  r.releaseOnTrigger();
  r.advance(300);

  // Up one frame a move of more than 1, then back: the case thrown racked, smoking.
  r.clear();
  r.random.push({0.5, 0.5, 0.5});
  r.takeHandle();
  int frame = g.mc_ChargingHandle->currentFrame();
  r.moveHand(0, -0.99, 1);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrame(), frame) << "1 unit or less is not a move";
  r.moveHand(0, -40, 1);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrame(), frame + 1) << "one frame however far";
  EXPECT_EQ(g.mc_Bolt->currentFrame(), frame + 1);
  r.turnHandle(true, 8);
  EXPECT_EQ(handleLabel(g), "boltHandleUp");
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Handle_Up"), 1);
  r.boltBack();
  EXPECT_EQ(g.bulletCount, 4);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Pull_Back"), 1);
  EXPECT_EQ(r.childrenOf("bullet300"), 1) << "the case in the air";
  EXPECT_GE(r.childrenOf("m4_SmokeEffect"), 1) << "a fired case leaves chamber smoke";
  r.advance(60);
  EXPECT_GE(r.childrenOf("bullet_Smoke_Dot"), 1) << "and trails smoke";
  // Racked by hand: its peak is the racked throw's (-400 .. -470 at the draw 0.5), not the fired one's (-500).
  double peak = 0;
  for (int i = 0; i < 20; ++i) {
    for (const auto& c : g.children())
      if (auto* mc = c->asMovieClip(); mc && mc != g.mc_ChamberRound.get() && mc->symbol() &&
                                       mc->symbol()->name == "bullet300")
        peak = std::min(peak, mc->y);
    r.advance(16);
  }
  EXPECT_NEAR(peak, -435, 3);
  r.liftHand();
  r.advance(1200);
  EXPECT_EQ(r.childrenOf("bullet300"), 0) << "landed and gone";
}

// The last case out, the forward stroke is dry and leaves the chamber empty.
TEST(M700Cycle, LastCaseOutLeavesTheChamberEmpty) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  g.bulletCount = 1;  // the chambered round is the last one
  r.fire();
  r.clear();
  r.takeHandle();
  r.turnHandle(true);
  r.boltBack();
  EXPECT_EQ(g.bulletCount, 0);
  r.boltForward();
  r.advance(300);
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Push_Forward_Dry"), 1);
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Push_Forward"), 0);
  EXPECT_FALSE(r.roundChambered());
  EXPECT_NE(g.mc_ChamberRound->y, g.chamberBulletY) << "nothing rose";
  r.turnHandle(false);
  r.liftHand();
  EXPECT_FALSE(g.chamberReady());
}

// The shot wants all seven: rounds, a live round, in the chamber, wholly shown,
// the handle within 20 of closed, the trigger held, the handle turned down.
// Short of one, the trigger moves and nothing fires; with no rounds, it clicks.
TEST(M700Cycle, TheShotTestWantsEveryCondition) {
  struct Case {
    const char* what;
    std::function<void(M700Rig&)> spoil;
    std::vector<std::string> sounds;
    bool triggerMoves;
  };
  const std::vector<Case> cases = {
      {"all seven", [](M700Rig&) {}, {"m700_Fire"}, true},
      {"no rounds", [](M700Rig& r) { r.gun->bulletCount = 0; }, {"ak_Dry_Fire"}, false},
      {"a fired case", [](M700Rig& r) { r.gun->mc_ChamberRound->gotoAndStop(kSpentRound); }, {}, true},
      {"below the chamber", [](M700Rig& r) { r.gun->mc_ChamberRound->y = r.gun->stagingBulletY; }, {}, true},
      {"not wholly shown", [](M700Rig& r) { r.gun->mc_ChamberRound->alpha = 0.5; }, {}, true},
      {"the handle raised", [](M700Rig& r) { r.gun->mc_ChargingHandle->gotoAndStop("boltHandleUp"); }, {}, true},
      {"the handle a frame short of down", [](M700Rig& r) { r.gun->mc_ChargingHandle->gotoAndStop(2); }, {}, true},
      {"the bolt 21 short of closed",
       [](M700Rig& r) {
         r.gun->mc_ChargingHandle->gotoAndStop("boltHandleUp");
         r.gun->mc_ChargingHandle->x = r.gun->chargingHandleClosed - 21;
       },
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M700Rig r;
    auto& g = *r.gun;
    r.ready();
    c.spoil(r);
    r.clear();
    r.pressTrigger();
    r.advance(150);
    EXPECT_EQ(r.sounds(), c.sounds);
    EXPECT_EQ(g.mc_Trigger->rotation(), c.triggerMoves ? 10 : 0);
    EXPECT_EQ(count(r.game->names(), "markBulletHole"), c.sounds == std::vector<std::string>{"m700_Fire"} ? 1 : 0);
    r.releaseOnTrigger();
    r.advance(150);
    EXPECT_EQ(g.mc_Trigger->rotation(), 0);
  }
}

// On "safe" a press only clicks; the selector's sound plays only when the mode changes.
TEST(M700Cycle, SafeClicksAndTheSelectorSoundsOnChange) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  r.swipe(*g.mc_hitbox_Semi, *g.mc_hitbox_Safe);
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"m700_Safety_Off"});
  r.clear();
  r.tapOn(*g.mc_hitbox_Safe, 7);
  r.advance(150);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{}) << "already safe";
  r.pressTrigger();
  r.advance(150);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"ak_Dry_Fire"});
  EXPECT_EQ(g.mc_Trigger->rotation(), 0);
  EXPECT_EQ(r.game->names(), std::vector<std::string>{});
  EXPECT_EQ(g.bulletCount, 5);
}

// Worked without firing, the bolt throws the live round out, lost and
// smokeless; a second backward stroke with nothing fed throws nothing.
TEST(M700Cycle, ALiveRoundWorkedOutIsLostOncePerStroke) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  r.takeHandle();
  r.turnHandle(true);
  r.boltBack();
  EXPECT_EQ(g.bulletCount, 4);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0);
  r.moveHand(40, 0, 4);  // forward, short of the feed
  r.boltBack();
  EXPECT_EQ(g.bulletCount, 4) << "nothing fed, nothing thrown";
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  r.liftHand();
}

// Only a handle within 20 of closed turns down; on leaving its raised frame
// there it snaps shut; a handle let go between 130 and 40 short rests at 130.
TEST(M700Cycle, HandleTurnsDownOnlyNearlyClosedAndRestsInItsNotch) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  r.takeHandle();
  r.turnHandle(true);
  r.moveHand(-60, 0, 6);
  r.turnHandle(false, 3);
  EXPECT_EQ(handleLabel(g), "boltHandleUp") << "60 back: no downward step";
  r.moveHand(45, 0, 5);  // 15 short of closed
  r.turnHandle(false, 1);
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed) << "snapped shut";
  EXPECT_FALSE(g.canDragBolt);
  r.turnHandle(false, 8);
  EXPECT_EQ(handleLabel(g), "boltHandleDown");
  r.turnHandle(false, 3);
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Handle_Down"), 1) << "once per passage";
  r.liftHand();

  g.mc_ChargingHandle->gotoAndStop(5);
  g.mc_ChargingHandle->x = g.chargingHandleClosed - 100;
  g.monitorBoltActivity();
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed - 130);
  EXPECT_EQ(g.mc_Bolt->x, g.boltClosedX - 130);
}

// The steady-shot game is called only while it stands in its slot and is shown.
TEST(M700Game, CalledOnlyWhileShown) {
  struct Case {
    const char* what;
    bool game;
    int active;
    std::vector<std::string> calls;
  } cases[] = {{"shown", true, 2, {"speedUpHYBGameAccelRate", "markBulletHole"}},
               {"hidden", true, 1, {}},
               {"no game in the slot", false, 2, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M700Rig r(true, c.game);
    auto& g = *r.gun;
    if (r.game) r.game->steadyShotGameActive = c.active;
    r.screenStart();
    r.seatMagazine();
    r.closeBolt();
    r.toSemi();
    r.fire();
    EXPECT_EQ(count(r.sounds(), "m700_Fire"), 1);
    if (r.game) {
      EXPECT_EQ(r.game->names(), c.calls);
    }
    // Turning a handle that is down further down, or down on a fired case, does not arm.
    r.takeHandle();
    r.turnHandle(false, 3);
    r.turnHandle(true, 2);
    r.turnHandle(false, 3);
    r.liftHand();
    if (r.game) {
      EXPECT_EQ(r.game->names(), c.calls) << "a fired case arms nothing";
    }
    EXPECT_EQ(g.bulletCount, 5);
  }
}

// The recoil follows the mirroring at the press, its kick the steadier one.
TEST(M700Cycle, RecoilFollowsTheHandAtThePress) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    M700Rig r;
    auto& g = *r.gun;
    if (left) {
      g.scaleX = -g.scaleX;
      r.place(1024 - 542, 340);
    }
    r.ready();
    r.pressTrigger();
    r.advance(20);
    double kick = g.x - (left ? 1024 - 542 : 542);
    EXPECT_EQ(kick < 0, !left) << kick;
    EXPECT_NEAR(g.effects.recoilDistance, (left ? -1 : 1) * g.effects.drawnWidth() * r.scale() / 90, 1e-6);
    EXPECT_DOUBLE_EQ(g.effects.recoilRotation, left ? 1.2 : -1.2);
    r.releaseOnTrigger();
    r.advance(400);
    EXPECT_DOUBLE_EQ(g.x, left ? 1024 - 542 : 542);
  }
}

// Each shot shows the flash's next still frame, "first" again after "last".
TEST(M700Cycle, TheFlashStepsOneStillFramePerShot) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    r.fire();
    frames.push_back(g.mc_FireBurst->currentFrame());
    EXPECT_FALSE(g.mc_FireBurst->isPlaying());
    r.workBolt();
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 1, 2}));
  EXPECT_EQ(g.mc_FireBurst->alpha, 0) << "faded at the recoil's turn";
}

// With the handle down a sideways move leaves it; a move that slides the
// raised bolt 10 or more steps no frame, however far up or down it goes.
TEST(M700Cycle, HandleStepsOnlyOnMovesThatLeaveTheBoltStill) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  r.takeHandle();
  r.moveHand(-80, 0, 8);
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrame(), 1);
  r.turnHandle(true);
  ASSERT_EQ(handleLabel(g), "boltHandleUp");
  r.moveHand(0, -1, 1);  // the first event that finds the handle raised takes hold of it
  ASSERT_TRUE(g.canDragBolt);
  r.moveHand(-12, 6, 1);
  EXPECT_EQ(handleLabel(g), "boltHandleUp") << "the bolt slid 12: no step";
  r.moveHand(0, 6, 1);
  EXPECT_EQ(g.mc_ChargingHandle->currentFrame(), 9) << "a still bolt 12 short of closed steps down";
  r.liftHand();
}

// A forward stroke with the magazine out feeds nothing: the live round worked
// out is lost, and the bolt closes dry on an empty chamber.
TEST(M700Cycle, AForwardStrokeWithTheMagazineOutFeedsNothing) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  auto at = centre(*g.mc_hitbox_Reload);
  r.h.touchDown(2, at.x, at.y);
  r.h.touchMove(2, at.x + 40, at.y);
  r.h.touchUp(2, at.x + 40, at.y);
  r.advance(500);
  ASSERT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 1);
  r.clear();
  r.workBolt();
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_FALSE(r.roundChambered());
  EXPECT_EQ(count(r.sounds(), "m700_Bolt_Push_Forward_Dry"), 1);
  EXPECT_FALSE(g.chamberReady());
}

// Smoke off: no puff, chamber smoke, trail or barrel smoke; the flash, the
// case, its landing and the recoil remain.
TEST(M700Cycle, SmokeFollowsItsSetting) {
  for (bool smoke : {true, false}) {
    SCOPED_TRACE(smoke ? "smoke on" : "smoke off");
    M700Rig r;
    auto& g = *r.gun;
    r.ready();
    g.simulateSmokeEffects = smoke;
    r.pressTrigger();
    EXPECT_EQ(r.childrenOf("muzzleSmoke_PuffRight"), smoke ? 1 : 0);
    EXPECT_GT(g.mc_FireBurst->alpha, 0) << "the flash shows";
    EXPECT_NE(g.x, 542) << "the recoil";
    r.releaseOnTrigger();
    r.advance(1500);
    EXPECT_EQ(g.mc_BarrelSmoke->visible, smoke);
    r.clear();
    r.takeHandle();
    r.turnHandle(true);
    r.boltBack();
    r.advance(30);
    EXPECT_EQ(r.childrenOf("bullet300"), 1);
    EXPECT_EQ(r.childrenOf("m4_SmokeEffect") > 0, smoke);
    EXPECT_EQ(r.childrenOf("bullet_Smoke_Dot") > 0, smoke);
    r.liftHand();
    r.advance(1500);
    auto heard = r.sounds();
    EXPECT_EQ(count(heard, "NineMM_Shell_Bounce_01") + count(heard, "NineMM_Shell_Bounce_02") +
                  count(heard, "NineMM_Shell_Bounce_03"),
              1);
  }
}

// What the screen's status icons read: the handle's label, the bolt's x and
// whether a live round stands locked, ready to fire (the shot's test without
// the count and the trigger).
TEST(M700Status, FactsFollowTheChamberAndTheHandle) {
  M700Rig r;
  auto& g = *r.gun;
  auto facts = [&] { return *g.statusFacts().boltAction; };
  r.screenStart();
  EXPECT_EQ(facts().handleLabel, "boltHandleUp");
  EXPECT_DOUBLE_EQ(facts().boltX, g.boltOpenX);
  EXPECT_FALSE(facts().chambered);
  r.seatMagazine();
  r.closeBolt();
  EXPECT_EQ(facts().handleLabel, "boltHandleDown");
  EXPECT_DOUBLE_EQ(facts().boltX, g.boltClosedX);
  EXPECT_TRUE(facts().chambered);
  r.toSemi();
  r.fire();
  EXPECT_FALSE(facts().chambered) << "a fired case";
  r.takeHandle();
  r.turnHandle(true, 4);
  EXPECT_EQ(facts().handleLabel, "boltHandleTransition");
  r.liftHand();
}

// ---------------------------------------------------------------- held controls and cleanup

// A second finger that ends on the handle lets it go no more than one beside
// it; the screen's release lets it go as a lift would.
TEST(M700Hands, HeldControlsBelongToTheirFingers) {
  M700Rig r;
  auto& g = *r.gun;
  r.ready();
  r.takeHandle();
  r.turnHandle(true);
  r.moveHand(-100, 0, 8);
  auto other = centre(*g.mc_hitbox_Charging_Handle);
  r.h.touchDown(4, other.x + 30, other.y + 60);
  r.h.touchUp(4, other.x + 30, other.y + 60);
  r.advance(16);
  double x = g.mc_ChargingHandle->x;
  r.moveHand(-40, 0, 4);
  EXPECT_NEAR(g.mc_ChargingHandle->x, x - 40, 1e-6) << "still dragged by its own finger";
  EXPECT_TRUE(g.startedOnChargingHandle);
  r.clear();
  g.releaseHeldControls();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"m4_ChargingHandle_Release"});
  EXPECT_TRUE(g.mc_hitbox_Trigger->visible) << "the areas a bolt finger hides come back";
  EXPECT_FALSE(g.boltTimer->running());
  EXPECT_FALSE(g.startedOnChargingHandle);
  r.liftHand();
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"m4_ChargingHandle_Release"}) << "let go once";
}

// Cleanup removes every listener the set-up made (the clip's 22, 20 without
// an accelerometer, and the lifts the trigger and the selector hear on the
// stage), twice harmlessly, and ends everything the clip runs.
TEST(M700Cleanup, RemovesEveryListenerTwiceHarmlessly) {
  for (bool accel : {true, false}) {
    SCOPED_TRACE(accel ? "with an accelerometer" : "without");
    M700Rig r(accel);
    auto& g = *r.gun;
    // What the clip's parts, its timer and its sensors hear, and the stage.
    auto partListeners = [&] {
      std::size_t n = g.boltTimer->listenerCount() + g.listenerCount() + (g.accelerometer.exists() ? 2 : 0);
      std::function<void(const platform::DisplayObject&)> walk = [&](const platform::DisplayObject& o) {
        if (auto* c = o.asContainer())
          for (const auto& k : c->children()) {
            n += k->listenerCount();
            walk(*k);
          }
      };
      walk(g);
      return n;
    };
    const std::size_t parts = partListeners(), stage = r.h.stage().listenerCount();
    r.ready();
    r.fire();
    r.takeHandle();
    r.turnHandle(true);
    r.moveHand(-100, 0, 4);
    g.unloadMagazine();
    r.advance(50);
    g.runCleanup();
    g.runCleanup();
    EXPECT_EQ(partListeners(), 0u);
    EXPECT_EQ(parts, accel ? 21u : 19u);
    EXPECT_EQ(stage - r.h.stage().listenerCount(), 3u) << "the lift of any finger, the selector's and the trigger's";
    EXPECT_FALSE(g.accelerometer.exists());
    EXPECT_EQ(r.h.runtime().tweens.countOf(g.owner()), 0u);
    r.clear();
    r.liftHand();
    r.tapOn(*g.mc_hitbox_Trigger);
    r.advance(2000);
    auto heard = r.sounds();
    EXPECT_EQ(static_cast<int>(heard.size()), count(heard, "NineMM_Shell_Bounce_01") +
                                                  count(heard, "NineMM_Shell_Bounce_02") +
                                                  count(heard, "NineMM_Shell_Bounce_03"))
        << "only a case still in the air may land";
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
