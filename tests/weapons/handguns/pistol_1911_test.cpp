/*
 * Covers the pistol's whole cycle: seating, racking, firing, jams, reloads, the slide stop and
 * cleanup. The rig turns taps, swipes and draws into touches and moves the clock, and the tests
 * read counts, positions and the sounds played. The rounds counted include the one in the chamber,
 * so chambering leaves the count alone, while a shot or a thrown round lowers it. Many checks
 * depend on stopping the clock at a chosen moment, so the waits are part of what is tested.
 */
#include "pistol_rig.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = PistolRig<Pistol1911>;

TEST(Pistol1911, SeatRackAndFireOneShot) {
  Rig r("stage_Pistol");
  auto& g = *r.gun;
  r.screenStart(7);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 0);

  r.seatMagazine();
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_EQ(g.bulletCount, 7);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"m4_Mag_Release", "PistolMagSlideIn"}));

  // "safe": the slide does not move; grab and release still sound.
  r.clearSounds();
  r.rack(270);
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"m4_ChargingHandle_Grab", "m4_ChargingHandle_Release"}));

  r.select("semi");
  EXPECT_EQ(g.firingMode, "semi");
  EXPECT_EQ(g.mc_FireSelector->rotation(), 7);
  r.clearSounds();
  r.rack(270);
  EXPECT_TRUE(r.chambered());
  EXPECT_TRUE(g.isCocked);
  EXPECT_EQ(g.bulletCount, 7) << "the first stroke after the screen opens throws no case";
  auto s = r.sounds();
  EXPECT_EQ(count(s, "SlideBack1911"), 1);
  EXPECT_EQ(count(s, "SlideForward1911"), 1);
  EXPECT_EQ(count(s, "m4_RoundEject"), 0);

  g.enableCameraFlash = true;
  r.clearSounds();
  double t0 = r.now();
  r.press();
  // 30 ms is before the recoil turns at about 40 ms, so the pistol is caught away from the 620
  // where the rig placed it.
  r.advance(30);
  EXPECT_LT(g.parent()->getChildIndex(g.self().get()), 1);
  EXPECT_LT(g.x, 620.0) << "the recoil kicks a right-handed pistol to the left";
  r.advance(120);
  r.release();
  // Long enough for the recoil to finish: x and rotation must then be back exactly, with no drift
  // left over from the kick.
  r.advance(1200);
  s = r.sounds();
  EXPECT_EQ(count(s, "M9Shot"), 1);
  EXPECT_EQ(count(s, "DryFire1911"), 0) << "a shot is heard without the click";
  EXPECT_EQ(g.bulletCount, 6);
  EXPECT_TRUE(r.chambered());
  EXPECT_TRUE(g.isCocked) << "the stroke cocks the hammer again";
  EXPECT_EQ(g.x, 620.0);
  EXPECT_EQ(g.rotation(), 0.0);
  ASSERT_EQ(r.doc->torch.size(), 2u);
  EXPECT_TRUE(r.doc->torch[0].on);
  EXPECT_NEAR(r.doc->torch[0].ms, t0, 0.001);
  EXPECT_FALSE(r.doc->torch[1].on);
  // The press is not lined up with a frame tick, so the tolerance is about one frame at 60 a
  // second (16.7 ms).
  EXPECT_NEAR(r.doc->torch[1].ms - t0, 40, 17) << "off at the recoil's turning point";
}

// The slide's grip takes a finger that slides onto it (the automatic engine's handle does not).
TEST(Pistol1911, AFingerSlidingOntoTheSlideTakesIt) {
  Rig r("stage_Pistol");
  auto& g = *r.gun;
  r.screenStart(7);
  r.select("semi");
  auto own = g.mc_ChargingHandle->contentBounds();
  platform::Point c = g.mc_ChargingHandle->localToGlobal({own.x + own.w * 0.25, own.y + own.h * 0.3});
  const double scale = std::abs(g.scaleX);
  // The finger goes down in the corner, off the pistol, and reaches the slide only with the first
  // move. The draw then continues in the same touch.
  r.h.touchDown(3, 1, 1);
  for (int i = 0; i <= 10; ++i) {
    // Touches are in stage units, so the 200 clip units of the draw are multiplied by the scale,
    // in ten steps.
    r.h.touchMove(3, c.x - 200 * scale * i / 10, c.y);
    r.advance(16);
  }
  EXPECT_LT(g.mc_ChargingHandle->x, g.chargingHandleClosed - 100);
  EXPECT_TRUE(g.stroke.hold.heldBy(3));
  r.h.touchUp(3, c.x - 200 * scale, c.y);
  r.advance(400);
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_FALSE(g.stroke.hold.held());
}

TEST(Pistol1911, TorchOffFortyMillisecondsAfterTheShot) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.gun->enableCameraFlash = true;
  // Press exactly on a frame tick so the 0.04 s tween ends on the tick 40 ms later.
  r.h.advanceFrames(1);
  double t0 = r.now();
  r.press();
  r.advance(200);
  r.release();
  ASSERT_EQ(r.doc->torch.size(), 2u);
  EXPECT_NEAR(r.doc->torch[1].ms - t0, 40, 1e-3 + 1000.0 / 60);
}

TEST(Pistol1911, AutoBurstEmptiesTheMagazineAndLocksOpen) {
  Rig r("stage_Pistol");
  r.ready(7);
  auto& g = *r.gun;
  r.select("auto");
  r.clearSounds();
  r.press();
  r.advance(2000);
  EXPECT_EQ(count(r.sounds(), "M9Shot"), 7);
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_TRUE(g.boltReleaseEngaged);
  EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseOpen");
  EXPECT_EQ(g.mc_ChargingHandle->x, g.stroke.chargingHandleLock);
  r.release();
  r.advance(100);
  // Neither holding the trigger past the last round nor letting go of it clicks.
  EXPECT_EQ(count(r.sounds(), "DryFire1911"), 0);

  // A fresh magazine, then the slide stop sends the slide home and chambers.
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(500);
  // The first tap took the empty magazine out and this one seats the full one. Seating alone
  // leaves the slide locked back; the stop has to be tapped as well.
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(500);
  EXPECT_EQ(g.bulletCount, 7);
  EXPECT_TRUE(g.boltReleaseEngaged);
  r.tapOn(*g.mc_hitbox_BoltRelease);
  r.advance(500);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_TRUE(r.chambered());
}

TEST(Pistol1911, ReleasingMidBurstFiresNoFurtherRound) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.select("auto");
  r.clearSounds();
  r.press();
  r.advance(100);
  r.release();
  r.advance(1000);
  int shots = count(r.sounds(), "M9Shot");
  EXPECT_GE(shots, 1);
  EXPECT_LT(shots, 7);
  // Seven rounds less the shots fired: two shots leave five. The number of shots depends on the
  // timing, so it is taken from the sounds.
  EXPECT_EQ(r.gun->bulletCount, 8 - shots - 1);
}

TEST(Pistol1911, LastRoundWithTheMagazineOutClosesOnAnEmptyChamber) {
  Rig r("stage_Pistol");
  r.ready(7);
  auto& g = *r.gun;
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(500);
  EXPECT_EQ(g.bulletCount, 1) << "the chambered round stays";
  EXPECT_EQ(g.mc_ChamberRound->alpha, 1);
  r.shoot();
  EXPECT_EQ(g.bulletCount, 0);
  // With no magazine in the pistol the last shot does not lock the slide back, unlike the end of
  // the burst above.
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
}

TEST(Pistol1911, DropDuringTheRoundsRiseKeepsTheRoundItShows) {
  Rig r("stage_Pistol");
  auto& g = *r.gun;
  r.screenStart(7);
  r.seatMagazine();
  r.select("semi");
  r.rack(270, false);
  // The finger is lifted by hand, because the rig's own wait would carry the round past its rise.
  auto p = r.h.stage().touchPosition(3);
  r.h.touchUp(3, p->x, p->y);
  r.advance(100);  // the slide runs forward and the round is rising
  // Stops the test unless the round is still on its way up (y falls as it rises); otherwise the
  // drop below would check a different case.
  ASSERT_GT(g.mc_ChamberRound->y, g.chamberBulletY);
  g.unloadMagazine();
  r.advance(600);
  EXPECT_EQ(g.mc_ChamberRound->y, g.chamberBulletY);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 1);
  EXPECT_EQ(g.bulletCount, 1) << "a round seen in the chamber is counted";
  r.clearSounds();
  r.shoot();
  EXPECT_EQ(count(r.sounds(), "M9Shot"), 1);
}

TEST(Pistol1911, RackingWithTheMagazineOutThrowsTheLiveRoundOut) {
  Rig r("stage_Pistol");
  r.ready(7);
  auto& g = *r.gun;
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(500);
  r.clearSounds();
  int before = g.numChildren();
  // The finger stays on the slide so that the children are counted while the thrown round is still
  // in the air. Exactly one more child means that no smoke was added with it.
  r.rack(270, false);
  EXPECT_EQ(g.numChildren(), before + 1) << "one live round in the air, no smoke";
  r.letGoOfSlide();
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.mc_ChamberRound->alpha, 0);
}

TEST(Pistol1911, JamAndItsClearing) {
  Rig r("stage_Pistol");
  r.ready(7);
  auto& g = *r.gun;
  r.random.push({0.5, 0.5, 0.95});  // puff alpha, flash alpha, jam roll 5
  r.clearSounds();
  r.press();
  r.advance(200);
  r.release();
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(g.jamPerecentage, 5);
  EXPECT_EQ(g.mc_ChamberRound->x, g.chamberBulletX + 120);
  EXPECT_EQ(g.mc_ChamberRound->rotation(), 10);
  EXPECT_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen + 130);
  // The shot was heard but the jammed case still counts; the count becomes 6 only after the draw
  // that clears it.
  EXPECT_EQ(g.bulletCount, 7);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"M9Shot", "m4_Gun_Jam"}));

  r.clearSounds();
  r.press();
  r.advance(50);
  r.release();
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"DryFire1911"}));
  EXPECT_EQ(g.mc_Trigger->x, g.triggerInitialX);

  int before = g.numChildren();
  // The sum comes to 131: the slide stands 130 short of fully open, so this draw just reaches the
  // end of its travel.
  r.rack(g.chargingHandleOpen + 130 - g.chargingHandleOpen + 1, false);
  EXPECT_FALSE(g.rifleIsJammed);
  EXPECT_EQ(g.jamPerecentage, 0);
  EXPECT_EQ(g.numChildren(), before + 1) << "the case leaves without smoke";
  r.letGoOfSlide();
  EXPECT_EQ(g.bulletCount, 6);
  EXPECT_TRUE(r.chambered());
  r.clearSounds();
  r.shoot();
  EXPECT_EQ(count(r.sounds(), "M9Shot"), 1);
}

TEST(Pistol1911, NoJamWhenJamsAreOff) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.gun->simulateJams = false;
  // 0.95 is the jam roll that stopped the pistol in the test above. Here the whole magazine must
  // still fire, which shows that the switch wins over the roll.
  r.random.rest = 0.95;
  r.select("auto");
  r.press();
  r.advance(2000);
  EXPECT_FALSE(r.gun->rifleIsJammed);
  EXPECT_EQ(r.gun->bulletCount, 0);
}

TEST(Pistol1911, DryFirePresses) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> arrange;
  };
  std::vector<Case> cases = {
      {"on safe", [](Rig& r) {
         r.ready(7);
         r.select("safe");
       }},
      {"on an empty chamber", [](Rig& r) {
         r.screenStart(7);
         r.seatMagazine();
         r.select("semi");
         // Cocks the hammer without a stroke, so the chamber stays empty and is the only reason
         // left for the click.
         r.gun->cockHandle();
         r.advance(300);
       }},
      {"with the hammer lowered", [](Rig& r) {
         r.ready(7);
         // A readied pistol has its hammer cocked, so a single tap lowers it.
         r.tapOn(*r.gun->mc_hitbox_CockingHandle);
         r.advance(300);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r("stage_Pistol");
    c.arrange(r);
    double count0 = r.gun->bulletCount;
    r.clearSounds();
    r.shoot();
    auto s = r.sounds();
    EXPECT_EQ(count(s, "DryFire1911"), 1);
    EXPECT_EQ(count(s, "M9Shot"), 0);
    EXPECT_EQ(r.gun->bulletCount, count0);
  }
}

TEST(Pistol1911, HammerTapCocksThenTheNextPressFires) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.tapOn(*r.gun->mc_hitbox_CockingHandle);
  r.advance(300);
  EXPECT_FALSE(r.gun->isCocked);
  r.tapOn(*r.gun->mc_hitbox_CockingHandle);
  r.advance(300);
  EXPECT_TRUE(r.gun->isCocked);
  r.clearSounds();
  r.shoot();
  EXPECT_EQ(count(r.sounds(), "M9Shot"), 1);
}

TEST(Pistol1911, SafeIsRefusedWithTheSlideOpen) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.rack(270, false);
  auto a = centre(*r.gun->mc_hitbox_Semi), b = centre(*r.gun->mc_hitbox_Safe);
  // A second finger does the swipe while finger 3 still holds the slide back.
  r.h.touchDown(7, a.x, a.y);
  r.h.touchMove(7, b.x, b.y);
  r.h.touchUp(7, b.x, b.y);
  EXPECT_EQ(r.gun->firingMode, "semi");
}

TEST(Pistol1911, SwipeAndShakeSeatTheDroppedMagazine) {
  {
    Rig r("stage_Pistol");
    r.screenStart(7);
    auto c = centre(*r.gun->mc_Magazine_All);
    r.h.touchDown(2, c.x, c.y);
    // The line to cross lies between 90 and 120 above the starting point: the first swipe stops
    // short of it and the second passes it.
    r.h.touchMove(2, c.x, c.y - 90);
    r.h.touchUp(2, c.x, c.y - 90);
    r.advance(500);
    EXPECT_FALSE(r.gun->magazineInGun) << "a swipe short of the line does nothing";
    r.h.touchDown(2, c.x, c.y);
    r.h.touchMove(2, c.x, c.y - 60);
    r.h.touchMove(2, c.x, c.y - 120);
    r.h.touchUp(2, c.x, c.y - 120);
    r.advance(500);
    EXPECT_TRUE(r.gun->magazineInGun);
    EXPECT_EQ(r.gun->bulletCount, 7);
  }
  {
    Rig r("stage_Pistol");
    r.screenStart(7);
    // The accelerometer is read at short intervals only while the magazine is out; once it is
    // seated the interval goes to 100000.
    EXPECT_EQ(r.gun->accelerometer.accelUpdateInterval, 25);
    EXPECT_EQ(r.gun->accelerometer.accelUpdateInterval2, 50);
    r.accel->shake();
    r.advance(600);
    EXPECT_TRUE(r.gun->magazineInGun);
    EXPECT_EQ(r.gun->accelerometer.accelUpdateInterval, 100000) << "idle again once seated";
  }
}

TEST(Pistol1911, AutoReloadKeepsTheChamberedRoundPlusACapacity) {
  Rig r("stage_Pistol");
  r.ready(7);
  r.gun->autoReload = true;
  r.tapOn(*r.gun->mc_hitbox_Reload);
  // One tap does both halves of the reload, so the wait covers the drop and the seating. The
  // chambered round plus a magazine of 7 gives 8.
  r.advance(1200);
  EXPECT_TRUE(r.gun->magazineInGun);
  EXPECT_EQ(r.gun->bulletCount, 8);
}

TEST(Pistol1911, CleanupSilencesEverythingAndCanRunTwice) {
  Rig r("stage_Pistol");
  r.ready(7);
  auto& g = *r.gun;
  r.select("auto");
  r.press();
  // Stops with a stroke under way, so that cleanup has running tweens and pending calls to end.
  r.advance(20);  // mid-burst
  g.killAllEventMonitorsPistol();
  g.killAllEventMonitorsPistol();
  EXPECT_EQ(g.tweens().countOf(g.owner()), 0u) << "a tween or delayed call of the clip outlived its cleanup";
  r.advance(3000);
  r.release();
  int shots = count(r.sounds(), "M9Shot");
  EXPECT_LE(shots, 1) << "a stroke in flight fires nothing more";
  // Taken after the long wait, when anything from the interrupted burst would already have shown.
  double countAfter = g.bulletCount;
  std::string mode = g.firingMode;
  r.clearSounds();
  for (auto part : {g.mc_hitbox_Trigger, g.mc_hitbox_Reload, g.mc_hitbox_BoltRelease,
                    g.mc_hitbox_CockingHandle, g.flashlightButton1911})
    r.tapOn(*part);
  r.rack(270);
  r.select("semi");
  r.accel->shake();
  r.advance(3000);
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_EQ(g.bulletCount, countAfter);
  EXPECT_EQ(g.firingMode, mode);
  EXPECT_FALSE(g.stroke.boltTimer->running());
  EXPECT_FALSE(g.effects.smokeAnimationActive);
  // Counts pending calls in the whole runtime, not just those owned by the pistol as above.
  EXPECT_EQ(r.h.runtime().tweens.delayedCallCount(), 0u);
}

}  // namespace
}  // namespace tarvels::weapons::test
