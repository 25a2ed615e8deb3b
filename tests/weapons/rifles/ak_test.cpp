// The AK in the user's terms: the handle that is the bolt carrier, the safety
// that blocks it, semi and auto fire, jams, the rocked magazine, the folding
// stock and the recoil it steadies, on the virtual clock.
#include <algorithm>
#include <cmath>
#include <functional>

#include "ak_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Sounds = std::vector<std::string>;

TEST(AK, SetUpOpensOnSafeWithItsGeometry) {
  AKRig r;
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.magazineCapacity, 0);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_FALSE(g.enableCameraFlash);
  EXPECT_FALSE(g.enableFlashPulsate);
  EXPECT_FALSE(g.stockIsFolded);
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 450);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 450);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + 1.5 * g.chamberBulletHeight);
  EXPECT_DOUBLE_EQ(g.magazineStagingX, 359.2);
  EXPECT_DOUBLE_EQ(g.magazineStagingY, 571.85);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_EQ(g.mc_FireBurst->alpha, 0);
  EXPECT_FALSE(g.mc_BarrelSmoke->visible);
  EXPECT_EQ(g.effects.receiverIndex, g.getChildIndex(g.mc_ReceiverCover.get()));
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
  EXPECT_DOUBLE_EQ(g.effects.stageGunX, 300) << "the set-up records the rest x";
}

// The scenarios of the handle, the safety and the trigger, each from a rifle
// loaded on "semi" (30 counted, a round chambered) unless it says otherwise:
// what the chamber, the count, the handle and the sounds show at the end.
TEST(AKScenario, HandleSafetyAndTrigger) {
  struct Pins {
    double count;
    std::string label;
    bool chambered;      // a live round opaque in the chamber pose
    double handleBack;   // how far the handle stands behind rest
    Sounds heard;        // in order
    std::vector<std::string> thrown{};  // labels of what is still in the air
  };
  struct Case {
    const char* name;
    std::function<void(AKRig&)> act;
    Pins pins;
  };
  const Case cases[] = {
      {"a full pull throws the live round out whole and the return feeds the next",
       [](AKRig& r) { r.pull(450); },
       {29, kLiveRound, false, 450, {"ak_ChargingHandleGrab", "m4_RoundEject", "ak_Bolt_Back"},
        {kLiveRound}}},
      {"let go, the handle runs home and a round rises",
       [](AKRig& r) { r.fullStroke(); },
       {29, kLiveRound, true, 0,
        {"ak_ChargingHandleGrab", "m4_RoundEject", "ak_Bolt_Back", "m4_ChargingHandle_Release", "ak_Bolt_Forward"},
        {kLiveRound}}},
      {"on safe the carrier stops 240 back and nothing moves or is thrown",
       [](AKRig& r) {
         r.select("safe");
         r.clear();
         r.pull(450);
       },
       {30, kLiveRound, true, 240, {"ak_ChargingHandleGrab"}}},
      {"on safe the let-go runs it home with the bolt-forward sound",
       [](AKRig& r) {
         r.select("safe");
         r.clear();
         r.pull(450);
         r.letGo();
       },
       {30, kLiveRound, true, 0, {"ak_ChargingHandleGrab", "m4_ChargingHandle_Release", "ak_Bolt_Forward"}}},
      {"a pull short of the ejection point throws nothing and sounds no rack",
       [](AKRig& r) {
         r.pull(300);
         r.letGo();
       },
       {30, kLiveRound, true, 0, {"ak_ChargingHandleGrab", "m4_ChargingHandle_Release", "ak_Bolt_Forward"}}},
      {"a press on safe clicks and leaves the trigger",
       [](AKRig& r) {
         r.select("safe");
         r.clear();
         r.press();
         r.advance(300);
       },
       {30, kLiveRound, true, 0, {"ak_Dry_Fire"}}},
      {"a press on semi fires once, throws the case and feeds the next",
       [](AKRig& r) {
         r.press();
         r.advance(300);
       },
       {29, kLiveRound, true, 0, {"ak_Fire"}, {kSpentRound}}},
      {"safe reached in the rearward stroke leaves the fired case standing",
       [](AKRig& r) { r.safeInTheRearwardStroke(); },
       {30, kSpentRound, false, 0, {"ak_Fire", "ak_Fire_Selector"}}},
      {"that case fires nothing on a later press",
       [](AKRig& r) {
         r.safeInTheRearwardStroke();
         r.select("semi");
         r.clear();
         r.press();
         r.advance(300);
       },
       {30, kSpentRound, false, 0, {}}},
      {"the next pull off safe throws that case out and feeds a round",
       [](AKRig& r) {
         r.safeInTheRearwardStroke();
         r.select("semi");
         r.clear();
         r.fullStroke();
       },
       {29, kLiveRound, true, 0,
        {"ak_ChargingHandleGrab", "m4_RoundEject", "ak_Bolt_Back", "m4_ChargingHandle_Release", "ak_Bolt_Forward"},
        {kSpentRound}}},
      {"a jam sounds the shot and the jam, not the dry click, and stops 130 short",
       [](AKRig& r) { r.jamAtPress(); },
       {30, kSpentRound, false, 130, {"ak_Fire", "m4_Gun_Jam"}}},
      {"a press on the jammed rifle clicks dry",
       [](AKRig& r) {
         r.jamAtPress();
         r.clear();
         r.press(6);
         r.advance(300);
       },
       {30, kSpentRound, false, 130, {"ak_Dry_Fire"}}},
      {"a full pull throws the stuck case out without smoke and clears the jam",
       [](AKRig& r) {
         r.jamAtPress();
         r.clear();
         r.fullStroke();
       },
       {29, kLiveRound, true, 0,
        {"ak_ChargingHandleGrab", "m4_RoundEject", "ak_Bolt_Back", "m4_ChargingHandle_Release", "ak_Bolt_Forward"},
        {kSpentRound}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AKRig r;
    r.ready("semi");
    c.act(r);
    const auto& p = c.pins;
    auto& g = *r.gun;
    EXPECT_EQ(g.bulletCount, p.count);
    EXPECT_EQ(r.label(), p.label);
    EXPECT_EQ(r.roundChambered(), p.chambered);
    EXPECT_DOUBLE_EQ(r.handleBack(), p.handleBack);
    EXPECT_DOUBLE_EQ(r.boltBack(), p.handleBack) << "the bolt stands as far back as the carrier";
    EXPECT_EQ(r.sounds(), p.heard);
    EXPECT_EQ(r.thrownLabels(), p.thrown);
    EXPECT_FALSE(g.rifleIsJammed && p.label == kLiveRound);
  }
}

TEST(AKHandle, ALiveRoundFliesRackedWithoutSmokeAndTheNextRisesAtTheFeedLine) {
  AKRig r;
  auto& g = *r.gun;
  r.ready("semi");
  r.random.rest = 0.99;  // the racked flight peaks near -470, the fired one near -800
  r.pull(450);
  double peak = 0;
  for (int i = 0; i < 12; ++i) {
    for (const auto& c : g.children())
      if (auto* mc = dynamic_cast<platform::MovieClip*>(c.get());
          mc && mc != g.mc_ChamberRound.get() && mc->symbol() && mc->symbol()->name == "bullet762")
        peak = std::min(peak, mc->y);
    r.advance(16);
  }
  EXPECT_NEAR(peak, -400 - 0.99 * 70, 1);
  EXPECT_EQ(r.childrenOf("bullet_Smoke_Dot"), 0);
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0);
  // Let go: the round rises once the handle passes 260 behind rest, in 0.2 s.
  auto p = *r.h.stage().touchPosition(3);
  r.h.touchUp(3, p.x, p.y);
  double fedAt = -1, feedLineAt = -1;
  for (int i = 0; i < 40 && fedAt < 0; ++i) {
    r.advance(1000.0 / 60);
    if (feedLineAt < 0 && r.handleBack() <= AKSAll::kFeedLine) feedLineAt = r.now();
    if (r.roundChambered()) fedAt = r.now();
  }
  ASSERT_GT(feedLineAt, 0);
  EXPECT_NEAR(fedAt - feedLineAt, 200, 20);
  EXPECT_EQ(g.bulletCount, 29);
}

TEST(AKFire, AutoFiresEverySixTicksAndTheLastRunsTheBoltHomeOnAnEmptyChamber) {
  AKRig r;
  auto& g = *r.gun;
  r.ready("auto", 3);
  g.enableCameraFlash = true;
  r.burst();
  auto shots = r.timesOf("ak_Fire");
  ASSERT_EQ(shots.size(), 3u);
  // Six ticks a shot once the burst runs on the frame clock.
  EXPECT_NEAR(shots[2] - shots[1], 0.1, 1e-6);
  EXPECT_LE(shots[1] - shots[0], 0.1 + 1e-6);
  auto forward = r.timesOf("ak_Bolt_Forward");
  ASSERT_EQ(forward.size(), 1u);
  EXPECT_NEAR(forward[0] - shots[2], 2 / 60.0, 1e-6) << "at the end of the last rearward stroke";
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
  EXPECT_DOUBLE_EQ(r.handleBack(), 0);
  EXPECT_EQ(count(r.sounds(), "ak_Dry_Fire"), 0);
  // The torch is lit through the burst and goes out at the last recoil's
  // return, and again 0.1 s after the last round.
  ASSERT_EQ(r.doc->torchSteps(), (std::vector<std::string>{"on", "on", "on", "off", "off"}));
  EXPECT_NEAR(r.doc->torch.back().ms / 1000 - forward[0], 0.1, 1 / 60.0 + 1e-9);
}

TEST(AKFire, SemiFiresOncePerPressAndSafeMidBurstPutsTheTorchOut) {
  {
    AKRig r;
    r.ready("semi");
    r.burst(600);
    EXPECT_EQ(count(r.sounds(), "ak_Fire"), 1);
    r.burst(600);
    EXPECT_EQ(count(r.sounds(), "ak_Fire"), 2);
    EXPECT_EQ(r.gun->bulletCount, 28);
  }
  AKRig r;
  auto& g = *r.gun;
  r.ready("auto");
  g.enableCameraFlash = true;
  r.press();
  r.advance(250);
  r.select("safe");
  r.advance(500);
  EXPECT_GE(count(r.sounds(), "ak_Fire"), 2);
  ASSERT_FALSE(r.doc->torch.empty());
  EXPECT_FALSE(r.doc->torch.back().on) << "a burst ended by safe leaves no torch lit";
}

// When the torch goes out, by mode and flicker, for a trigger held 0.5 s on
// a rifle with 30 rounds: the torch calls in order with their times from the press.
TEST(AKFire, TheTorchFollowsTheBurstOrEveryShot) {
  struct Case {
    const char* mode;
    bool flicker;
    std::vector<std::pair<std::string, double>> calls;  // "on"/"off", seconds after the press
  };
  const double f = 1 / 60.0;
  const Case cases[] = {
      // Lit through the burst; out at the recoil's return once the finger is up,
      // and as the last cycle ends without a next shot.
      {"auto", false,
       {{"on", 0}, {"on", 0.1}, {"on", 0.2}, {"on", 0.3}, {"on", 0.4}, {"on", 0.5}, {"off", 0.5 + 3 * f}, {"off", 0.6}}},
      // Out at every recoil return (at once on "auto"), lit again by the next shot.
      {"auto", true, {{"on", 0}, {"off", 3 * f}, {"on", 0.1}, {"off", 0.1 + 3 * f}, {"on", 0.2}, {"off", 0.2 + 3 * f},
                      {"on", 0.3}, {"off", 0.3 + 3 * f}, {"on", 0.4}, {"off", 0.4 + 3 * f}, {"on", 0.5},
                      {"off", 0.5 + 3 * f}, {"off", 0.6}}},
      // One shot: 0.1 s after the recoil's return and after the end of the cycle.
      {"semi", false, {{"on", 0}, {"off", 3 * f + 0.1}, {"off", 6 * f + 0.1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.flicker ? " with flicker" : ""));
    AKRig r;
    auto& g = *r.gun;
    r.ready(c.mode);
    g.enableCameraFlash = true;
    g.enableFlashPulsate = c.flicker;
    r.h.advanceFrames(1);
    const double t0 = r.now() / 1000;
    r.press();
    r.advance(500);
    r.release();
    r.advance(500);
    std::vector<std::pair<std::string, double>> seen;
    for (const auto& t : r.doc->torch) seen.push_back({t.on ? "on" : "off", t.ms / 1000 - t0});
    ASSERT_EQ(seen.size(), c.calls.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first, c.calls[i].first) << i;
      EXPECT_NEAR(seen[i].second, c.calls[i].second, f / 2 + 1e-9) << i;
    }
  }
}

// The trigger's finger lifted elsewhere on the rifle, or slid off the trigger
// and held down, ends the burst after the running cycle.
TEST(AKFire, ATriggerFingerLiftedOrSlidOffEndsTheBurst) {
  for (bool lifts : {true, false}) {
    SCOPED_TRACE(lifts ? "lifted on the magazine release" : "slid off and held");
    AKRig r;
    r.ready("auto");
    r.press();
    r.advance(150);
    auto c = centre(*r.gun->mc_hitbox_Reload);
    r.h.touchMove(5, c.x, c.y);
    if (lifts) r.h.touchUp(5, c.x, c.y);
    r.advance(1000);
    int shots = count(r.sounds(), "ak_Fire");
    EXPECT_GE(shots, 2);
    EXPECT_LE(shots, 3);
  }
}

// What a drop leaves counted: what the chamber holds stays, a live round or a
// fired case not yet thrown out; a jammed rifle dropped and reloaded ends
// with a whole magazine once the stuck case is out.
TEST(AKMagazine, ADropKeepsWhatTheChamberHolds) {
  struct Case {
    const char* name;
    std::function<void(AKRig&)> before;
    double afterDrop, afterInsert, afterClear;
    const char* chamberAfterInsert = kLiveRound;
  };
  const Case cases[] = {
      {"a round chambered", [](AKRig&) {}, 1, 31, 30},
      {"the handle held a little back", [](AKRig& r) { r.pull(100); }, 1, 31, 30},
      {"a fired case left standing by safe in the rearward stroke",
       [](AKRig& r) {
         r.safeInTheRearwardStroke();
         r.select("semi");
       },
       1, 31, 30, kSpentRound},
      {"jammed", [](AKRig& r) { r.jamAtPress(); },
       1, 31, 30, kSpentRound},
      {"nothing left: every round worked out by hand",
       [](AKRig& r) {
         while (r.gun->bulletCount > 0) r.fullStroke();
       },
       0, 30, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AKRig r;
    auto& g = *r.gun;
    r.ready("semi");
    c.before(r);
    r.tapOn(*g.mc_hitbox_Reload, 9);
    r.advance(600);
    EXPECT_FALSE(g.magazineInGun);
    EXPECT_EQ(g.bulletCount, c.afterDrop);
    r.seatMagazine();
    EXPECT_EQ(g.bulletCount, c.afterInsert);
    EXPECT_EQ(r.label(), c.chamberAfterInsert) << "a case in the chamber stays a case";
    if (r.h.stage().touchPosition(3)) r.letGo();
    r.fullStroke();
    EXPECT_EQ(g.bulletCount, c.afterClear);
    EXPECT_FALSE(g.rifleIsJammed);
    EXPECT_TRUE(r.roundChambered());
  }
}

TEST(AKMagazine, JammedDroppedAndReloadedFiresAWholeMagazine) {
  AKRig r;
  auto& g = *r.gun;
  r.ready("auto");
  r.jamAtPress();
  ASSERT_TRUE(g.rifleIsJammed);
  g.simulateJams = false;
  r.tapOn(*g.mc_hitbox_Reload, 9);
  r.advance(600);
  r.seatMagazine();
  r.fullStroke();
  EXPECT_EQ(g.bulletCount, 30);
  r.clear();
  r.burst(4000);
  EXPECT_EQ(count(r.sounds(), "ak_Fire"), 30);
  EXPECT_EQ(g.bulletCount, 0);
}

TEST(AKMagazine, RocksOutAndInThroughTheKnockPoseUnderItsLever) {
  AKRig r;
  auto& g = *r.gun;
  r.ready("semi");
  const auto& m = *g.mc_Magazine_All;
  r.tapOn(*g.mc_hitbox_Reload, 9);
  EXPECT_EQ(r.sounds(), (Sounds{"ak_Mag_Release", "ak_Mag_Out"}));
  r.advance(200);
  EXPECT_NEAR(m.x, AKSAll::kKnockX, 1e-6);
  EXPECT_NEAR(m.y, AKSAll::kKnockY, 1e-6);
  EXPECT_NEAR(m.rotation(), -22, 1e-6);
  EXPECT_NEAR(g.mc_MagRelease->rotation(), -25 * 0.889, 2) << "the lever on its way to -25";
  EXPECT_TRUE(g.magazineInGun) << "counted in until the drop ends";
  r.advance(320);
  EXPECT_DOUBLE_EQ(m.x, 359.2);
  EXPECT_DOUBLE_EQ(m.y, 571.85);
  EXPECT_NEAR(m.rotation(), -22, 1e-6);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25);
  r.advance(400);
  EXPECT_NEAR(g.mc_MagRelease->rotation(), 0, 1e-6);

  r.clear();
  r.tapOn(*g.mc_hitbox_Reload, 9);
  r.advance(300);
  EXPECT_NEAR(m.x, AKSAll::kKnockX, 1e-6);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 1);
  r.advance(220);
  EXPECT_DOUBLE_EQ(m.x, g.magazineInitialX);
  EXPECT_DOUBLE_EQ(m.y, g.magazineInitialY);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 31);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
  EXPECT_EQ(r.sounds(), (Sounds{"ak_Mag_Release", "ak_Mag_In"}));
}

TEST(AKMagazine, AFingerPushesInOnlyAfterMovingUpMoreThanThirtyAndAShakeOnlyOnAllAxes) {
  AKRig r;
  auto& g = *r.gun;
  r.screenStart();
  auto c = centre(*g.mc_Magazine_All);
  r.h.touchDown(4, c.x, c.y);
  r.h.touchMove(4, c.x, c.y - 30);
  r.advance(100);
  EXPECT_FALSE(g.magazineIsAnimating) << "30 up is not enough";
  r.h.touchMove(4, c.x, c.y - 31);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.h.touchUp(4, c.x, c.y - 31);
  r.advance(600);
  EXPECT_EQ(g.bulletCount, 30);

  r.tapOn(*g.mc_hitbox_Reload, 9);
  r.advance(600);
  ASSERT_FALSE(g.magazineInGun);
  r.clear();
  for (auto [x, y, z, seats] : {std::tuple{0.5, 0.5, 0.0, false}, std::tuple{0.5, 0.0, 0.5, false},
                                std::tuple{0.5, 0.5, 0.5, true}}) {
    SCOPED_TRACE(testing::Message() << "shake " << x << " " << y << " " << z);
    r.accel->setReading(0, 0, 0);
    r.advance(120);
    r.accel->setReading(x, y, z);
    r.advance(30);
    EXPECT_EQ(g.magazineIsAnimating, seats);
    r.accel->setReading(0, 0, 0);
    r.advance(600);
  }
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(count(r.sounds(), "ak_Mag_In"), 1);
}

TEST(AKSelector, ASwipeSetsEachModeItReachesWithOneSoundPerChange) {
  AKRig r;
  auto& g = *r.gun;
  auto a = centre(*g.mc_hitbox_Safe), b = centre(*g.mc_hitbox_Auto), c = centre(*g.mc_hitbox_Semi);
  r.h.touchDown(7, a.x, a.y);
  r.h.touchMove(7, b.x, b.y);
  EXPECT_EQ(g.firingMode, "auto");
  r.advance(150);
  EXPECT_NEAR(g.mc_FireSelector->rotation(), 11, 1e-6);
  r.h.touchMove(7, c.x, c.y);
  r.h.touchUp(7, c.x, c.y);
  r.advance(150);
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_NEAR(g.mc_FireSelector->rotation(), 20, 1e-6);
  EXPECT_EQ(r.sounds(), (Sounds{"ak_Fire_Selector", "ak_Fire_Selector"}));
  // A finger that began elsewhere and slides across the areas changes nothing.
  r.h.touchDown(8, a.x - 400, a.y);
  r.h.touchMove(8, a.x, a.y);
  r.h.touchUp(8, a.x, a.y);
  EXPECT_EQ(g.firingMode, "semi");
}

// The kick is the slot's shown width over the divisor, the stock unfolded
// steadying it; mirrored, the other way.
TEST(AKStock, FoldsInOneAndAHalfSecondsAndAFoldedStockKicksHarder) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "left hand" : "right hand");
    AKRig r(true, mirrored);
    auto& g = *r.gun;
    r.ready("semi");
    const double width = g.localBounds().w * 0.25, sign = mirrored ? -1 : 1;
    r.press();
    EXPECT_NEAR(g.effects.recoilDistance, sign * width / 117, 1e-9);
    EXPECT_NEAR(g.effects.recoilRotation, sign * -1.2, 1e-9);
    r.release();
    r.advance(1500);  // the case lands

    r.clear();
    r.tapStockFold();
    EXPECT_TRUE(g.stockIsFolded) << "at once";
    EXPECT_TRUE(g.stockIsAnimating);
    r.advance(750);
    r.tapStockFold();  // while it turns: the button only
    EXPECT_TRUE(g.stockIsFolded);
    r.advance(800);
    EXPECT_FALSE(g.stockIsAnimating);
    EXPECT_NEAR(g.mc_Stock_All->rotation(), 180 - 2.5, 1e-6);
    EXPECT_NEAR(g.mc_Stock_Shoulder_Pad->rotation(), 90, 1e-6);
    EXPECT_FALSE(g.mc_Stock_Arm->visible);
    EXPECT_TRUE(g.mc_Stock_Arm_Flipped->visible);
    EXPECT_EQ(r.sounds(), (Sounds{"ak_FS_Button", "ak_FS_Fold", "ak_FS_Button"}));
    double rest = g.effects.stageGunX;
    r.press();
    EXPECT_NEAR(g.effects.recoilDistance, sign * width / 65, 1e-9);
    EXPECT_NEAR(g.effects.recoilRotation, sign * -2, 1e-9);
    r.advance(40);
    EXPECT_NEAR(g.x, rest - sign * width / 65, 1e-6);
    EXPECT_NEAR(g.rotation(), sign * -2, 1e-6);
    r.release();
    r.advance(400);
    EXPECT_NEAR(g.x, rest, 1e-9);

    r.tapStockFold();
    EXPECT_FALSE(g.stockIsFolded);
    r.advance(1600);
    EXPECT_NEAR(g.mc_Stock_All->rotation(), 0, 1e-6);
    EXPECT_TRUE(g.mc_Stock_Arm->visible);
    EXPECT_FALSE(g.mc_Stock_Arm_Flipped->visible);
  }
}

TEST(AKStock, AMagazineLyingOutMakesWayForTheStockAndComesBack) {
  AKRig r;
  auto& g = *r.gun;
  r.screenStart();
  r.tapStockFold();
  r.advance(300);
  EXPECT_NEAR(g.mc_Magazine_All->alpha, 0, 1e-9);
  EXPECT_NEAR(g.mc_Magazine_All->y, g.magazineStagingY + 600, 1e-6);
  r.advance(1500);
  EXPECT_NEAR(g.mc_Magazine_All->alpha, 1, 1e-9);
  EXPECT_NEAR(g.mc_Magazine_All->y, g.magazineStagingY, 1e-6);
  // Seated while the stock turns: it still goes home, opaque, and counts.
  r.tapStockFold();
  r.advance(100);
  r.seatMagazine();
  r.advance(1500);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_NEAR(g.mc_Magazine_All->alpha, 1, 1e-9);
  EXPECT_DOUBLE_EQ(g.mc_Magazine_All->y, g.magazineInitialY);
}

TEST(AKCleanup, TwiceLeavesNothingThatReachesTheClip) {
  for (bool withAccelerometer : {true, false}) {
    SCOPED_TRACE(withAccelerometer ? "with accelerometer" : "without");
    AKRig r(withAccelerometer);
    auto& g = *r.gun;
    r.ready("auto");
    r.pull(200);
    g.killAllEventMonitorsAKS();
    g.killAllEventMonitorsAKS();
    EXPECT_EQ(g.listenerCount(), 0u);
    EXPECT_EQ(r.h.runtime().tweens.countOf(g.owner()), 0u);
    r.clear();
    double x = g.mc_ChargingHandle->x;
    r.letGo();
    r.press();
    r.tapStockFold();
    r.tapOn(*g.mc_hitbox_Reload, 9);
    if (withAccelerometer) r.accel->setReading(1, 1, 1);
    r.advance(2000);
    EXPECT_EQ(r.sounds(), Sounds{});
    EXPECT_EQ(g.mc_ChargingHandle->x, x);
    EXPECT_EQ(g.bulletCount, 30);
    EXPECT_FALSE(g.stockIsFolded);
  }
}

// ---------------------------------------------------------------- the short AK

TEST(AKShort, DiffersFromTheAKOnlyWhereItsRowAndRulesSay) {
  AKShortRig r;
  auto& g = *r.gun;
  EXPECT_TRUE(g.manualEject);
  // A second clip set up beside the one in the slot: the AK records the slot's
  // x as its rest, the short AK nothing.
  for (const char* cls : {AKSAll::kClassName, AKSAllShort::kClassName}) {
    AKRig ak;
    auto other = std::dynamic_pointer_cast<AKSAll>(ak.h.runtime().classes.create(cls));
    ak.doc->slots["stage_AK_Short"] = ak.gun;
    ak.doc->addChild(other);
    other->setUp();
    EXPECT_DOUBLE_EQ(other->effects.stageGunX, cls == AKSAll::kClassName ? 300 : 0) << cls;
  }

  r.ready("safe");
  r.press();
  EXPECT_TRUE(g.triggerTouched) << "every press counts as the trigger's touch";
  EXPECT_EQ(r.sounds(), Sounds{"ak_Dry_Fire"});
  r.release();
  r.pull(50);
  EXPECT_FALSE(g.triggerTouched) << "until the handle is touched";
  r.letGo();

  // Its puff stands at its own muzzle and drifts 200.
  r.select("semi");
  r.press();
  std::shared_ptr<platform::MovieClip> puff;
  for (const auto& c : g.children())
    if (auto mc = std::dynamic_pointer_cast<platform::MovieClip>(c);
        mc && mc->visible && mc->symbol() && mc->symbol()->name == "muzzleSmoke_PuffRight")
      puff = mc;
  ASSERT_TRUE(puff);
  EXPECT_DOUBLE_EQ(puff->x, 997);
  EXPECT_DOUBLE_EQ(puff->y, -16);
  EXPECT_NEAR(puff->width(), 861, 1e-6);
  r.advance(600);
  EXPECT_NEAR(puff->x, 1197, 1e-6);
}

// A press on the jammed rifle: the AK runs its monitor before the test, which
// carries the stuck case back onto the bolt; the short AK tests first and
// leaves the case where the jam put it. Neither fires or turns its trigger.
TEST(AKShort, APressOnAJammedRifleMovesNothingOnTheShortAK) {
  auto pressJammed = [](auto& r) {
    r.ready("semi");
    r.jamAtPress();
    r.clear();
    const double x = r.gun->mc_ChamberRound->x;
    r.press();
    r.advance(300);
    EXPECT_EQ(r.sounds(), Sounds{"ak_Dry_Fire"});
    EXPECT_DOUBLE_EQ(r.gun->mc_Trigger->rotation(), 0);
    return r.gun->mc_ChamberRound->x - x;
  };
  AKRig ak;
  AKShortRig shortAk;
  EXPECT_DOUBLE_EQ(pressJammed(shortAk), 0);
  const double moved = pressJammed(ak);
  EXPECT_DOUBLE_EQ(moved, ak.gun->mc_Bolt->x + 130 - (ak.gun->chamberBulletX + 170));
}

// The short AK sets up with no slot or document, as the tutorials place it.
TEST(AKShort, SetsUpAndCleansUpWithNoSlot) {
  platform::Harness h;
  registerRifleClips(h.runtime().classes);
  loadWeaponAssets(h);
  auto clip = std::dynamic_pointer_cast<AKSAllShort>(h.runtime().classes.create(AKSAllShort::kClassName));
  ASSERT_TRUE(clip);
  h.stage().addChild(clip);
  clip->setUp();
  EXPECT_DOUBLE_EQ(clip->effects.stageGunX, 0);
  clip->killAllEventMonitorsAKS();
  clip->killAllEventMonitorsAKS();
  EXPECT_EQ(h.runtime().tweens.countOf(clip->owner()), 0u);
}

// On the AK a press that cannot fire still stops the handle's timer; the
// short AK tests first and leaves a held handle's timer running.
TEST(AKShort, APressWhileTheHandleIsHeldBackStopsTheTimerOnlyOnTheAK) {
  auto held = [](auto& r) {
    r.ready("semi");
    r.pull(100);
    r.press();
    return r.gun->stroke.boltTimer->running();
  };
  AKRig ak;
  AKShortRig shortAk;
  EXPECT_FALSE(held(ak));
  EXPECT_TRUE(held(shortAk));
}

}  // namespace
}  // namespace tarvels::weapons::test
