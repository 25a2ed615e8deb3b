// The M4 in the user's terms: the charging handle and the bolt it carries, the
// bolt catch, the dust cover, the dejammer, the stock, the magazine and its
// accelerometer, the selector and the cleanup, on the virtual clock.
#include "m4_rig.hpp"

namespace tarvels::weapons::test {
namespace {

TEST(M4, SetUpOpensEmptyOnSafeWithItsGeometry) {
  M4RigFull r;
  auto& g = *r.gun;
  EXPECT_EQ(g.firingMode, "safe");
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_EQ(g.magazineCapacity, 0);
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_FALSE(g.magazineIsAnimating);
  EXPECT_FALSE(g.enableCameraFlash);
  EXPECT_FALSE(g.enableFlashPulsate);
  EXPECT_FALSE(g.silencerEquiped);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 430);
  EXPECT_DOUBLE_EQ(g.boltOpenX, -60);
  EXPECT_DOUBLE_EQ(g.stroke.boltLockX, -47);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + 1.5 * g.chamberBulletHeight);
  EXPECT_DOUBLE_EQ(g.magazineStagingX, g.magazineInitialX + 30);
  EXPECT_DOUBLE_EQ(g.magazineStagingY, g.magazineInitialY + 500);
  EXPECT_DOUBLE_EQ(g.magazineStagingRotation, -10);
  EXPECT_DOUBLE_EQ(g.stockDragTravel, -1585.4 - g.stockDragClosed);
  EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseClosed");
  EXPECT_EQ(g.mc_DustCoverAll->currentFrameLabel(), "startOpenAnimation");
  EXPECT_FALSE(g.dustCoverOpen);
  EXPECT_TRUE(g.acc_GrenadeLauncher->launcherHasFired) << "the launcher is emptied";
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval2, 100000);
}

// A full pull and release with a live round in: it is thrown out live on the
// racked flight with the eject sound, the next shows live and rises in 0.2 s.
TEST(M4Handle, AFullPullThrowsTheLiveRoundAndFeedsTheNext) {
  M4RigFull r;
  auto& g = *r.gun;
  r.loaded();
  ASSERT_TRUE(r.roundChambered());
  ASSERT_EQ(g.bulletCount, 30);
  r.random.rest = 0.99;  // the racked flight peaks near -460, the fired one near -760
  r.fullPull();
  ASSERT_EQ(r.childrenOf("bullet556Real"), 1);
  EXPECT_EQ(g.bulletCount, 29);
  EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kLiveRound);
  EXPECT_EQ(count(r.sounds(), "m4_RoundEject"), 1);
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_RackBack"), 1);
  double peak = 0;
  for (int i = 0; i < 20; ++i) {
    r.advance(16);
    for (const auto& c : g.children())
      if (auto* mc = c->asMovieClip(); mc && mc != g.mc_ChamberRound.get() && mc->symbol() &&
                                        mc->symbol()->name == "bullet556Real") {
        EXPECT_EQ(mc->currentFrameLabel(), kLiveRound) << "thrown live";
        peak = std::min(peak, mc->y);
      }
  }
  EXPECT_NEAR(peak, -460, 15) << "the racked flight";
  EXPECT_EQ(r.childrenOf("m4_SmokeEffect"), 0) << "a live round throws no smoke";

  // Let go: the bolt runs home and the next round rises in 0.2 s on the way.
  auto p = *r.h.stage().touchPosition(3);
  r.h.touchUp(3, p.x, p.y);
  double rose = -1;
  for (int ms = 16; ms <= 500 && rose < 0; ms += 16) {
    r.advance(16);
    if (g.mc_ChamberRound->y == g.chamberBulletY) rose = ms;
  }
  EXPECT_GT(rose, 150);
  EXPECT_LT(rose, 400);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_LockForward"), 1);
}

TEST(M4Handle, APullThatStopsShortSoundsNoRackAndThrowsNothing) {
  M4RigFull r;
  auto& g = *r.gun;
  r.loaded();
  // The round is thrown only once the bolt is 400 back (the handle 333 back).
  r.pull(300);
  r.letGo();
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(r.childrenOf("bullet556Real"), 0);
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_RackBack"), 0);
  EXPECT_TRUE(r.roundChambered());
  for (int i = 0; i < 2; ++i) r.fullStroke();
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_RackBack"), 2) << "once a pull that gets there";
}

// An empty seated magazine holds the bolt at -47 on a full pull; the handle
// stays where it is let go; a new magazine leaves the readers armed, and a
// jolt of more than 1.2 g lets the bolt go home, feeding a round.
TEST(M4Catch, AnEmptyMagazineHoldsTheBoltOpenUntilAJolt) {
  M4RigFull r;
  auto& g = *r.gun;
  r.screenStart(0);  // an empty magazine
  r.seatMagazine();
  r.fullPull();
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -47);
  EXPECT_TRUE(r.heldOpen());
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen) << "the handle stays where it is let go";
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -47);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval2, 50);

  r.dropMagazine();
  g.magazineCapacity = 30;
  r.seatMagazine();
  EXPECT_TRUE(r.heldOpen()) << "a magazine going in does not let the bolt go";
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25) << "still armed for the jolt";
  r.clear();
  r.joltNow(1.3);
  r.advance(400);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
  EXPECT_EQ(g.bulletCount, 30);
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 100000);
  EXPECT_EQ(count(r.sounds(), "m4_Bolt_LockForward"), 1);
}

TEST(M4Catch, TheCatchLocksAFullyDrawnBoltAndLetsGoAtTheNextTouch) {
  M4RigFull r;
  auto& g = *r.gun;
  r.loaded();
  // Forward, a touch only sounds.
  r.tapOn(*g.mc_hitbox_BoltRelease, 9);
  EXPECT_EQ(r.sounds(), Sounds{"m4_Bolt_Release_Down"});
  EXPECT_FALSE(g.boltReleaseEngaged);

  // Drawn fully back, the catch locks the bolt at -60; the handle goes home alone.
  r.fullPull();
  r.pressOn(*g.mc_hitbox_BoltRelease, 9);
  EXPECT_TRUE(r.heldOpen());
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -60);
  r.pullTo(g.chargingHandleOpen + 100);
  r.letGo();
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -60);
  r.liftOn(*g.mc_hitbox_BoltRelease, 9);
  EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
  // The next touch lets it go: bolt home, a round fed.
  r.tapOn(*g.mc_hitbox_BoltRelease, 9);
  r.advance(400);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
}

// Locked back by hand with rounds in, a handle let go within 10 of its back
// end frees the bolt at once and both run home.
TEST(M4Catch, AHandleLetGoAtTheBackFreesAHandLockedBolt) {
  M4RigFull r;
  auto& g = *r.gun;
  r.loaded();
  r.fullPull();
  r.pressOn(*g.mc_hitbox_BoltRelease, 9);
  r.liftOn(*g.mc_hitbox_BoltRelease, 9);
  ASSERT_TRUE(r.heldOpen());
  r.letGo();
  r.advance(200);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_TRUE(r.home());
  EXPECT_TRUE(r.roundChambered());
}

TEST(M4Catch, WithNoMagazineAFullPullFreesAHeldBolt) {
  M4RigFull r;
  auto& g = *r.gun;
  r.heldOpenOnAnEmptyMagazine();
  ASSERT_TRUE(r.heldOpen());
  r.dropMagazine();
  r.fullPull();
  EXPECT_FALSE(g.boltReleaseEngaged);
  r.letGo();
  EXPECT_TRUE(r.home());
}

TEST(M4Dejammer, ItSendsAHeldBoltHomeEvenEmpty) {
  M4RigFull r;
  auto& g = *r.gun;
  r.heldOpenOnAnEmptyMagazine();
  ASSERT_TRUE(r.heldOpen());
  r.clear();
  r.tapOn(*g.mc_hitbox_Dejam);
  r.advance(100);
  EXPECT_DOUBLE_EQ(g.mc_Dejam_Button->x, g.deJammerOriginalX + 37.5) << "three quarters in at half its time";
  r.advance(400);
  EXPECT_FALSE(g.boltReleaseEngaged);
  EXPECT_TRUE(r.home());
  EXPECT_DOUBLE_EQ(g.mc_Dejam_Button->x, g.deJammerOriginalX);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_Dejammer", "m4_Bolt_LockForward"}));
  EXPECT_EQ(g.accelerometer.accelUpdateInterval, 25) << "the dejammer leaves the readers as they are";
  // It locks open again only when drawn back to -60.
  r.pull(200);
  r.letGo();
  EXPECT_FALSE(g.boltReleaseEngaged);
}

TEST(M4DustCover, TheBoltOpensItATouchClosesItAndNotWhileItSwings) {
  M4RigFull r;
  auto& g = *r.gun;
  r.loaded();
  EXPECT_TRUE(g.dustCoverOpen) << "the rack opened it";
  r.advance(200);
  ASSERT_EQ(g.mc_DustCoverAll->currentFrameLabel(), "startCloseAnimation");
  r.clear();
  r.tapOn(*g.mc_DustCoverAll);
  EXPECT_FALSE(g.dustCoverOpen);
  r.tapOn(*g.mc_DustCoverAll);
  EXPECT_FALSE(g.dustCoverOpen) << "a touch while it swings does nothing";
  r.advance(200);
  EXPECT_EQ(g.mc_DustCoverAll->currentFrameLabel(), "startOpenAnimation");
  EXPECT_EQ(r.sounds(), Sounds{"m4_DustCover_Close"});
  // A pull short of the window leaves it shut; one through the window opens it.
  r.pull(20);
  r.letGo();
  EXPECT_FALSE(g.dustCoverOpen);
  r.pull(60);
  r.letGo();
  EXPECT_TRUE(g.dustCoverOpen);
  EXPECT_EQ(count(r.sounds(), "m4_DustCover_Open"), 1);
}

TEST(M4Stock, ItSlidesBetweenItsBackEndAndRestAndStaysWhereLetGo) {
  M4RigFull r;
  auto& g = *r.gun;
  const double rest = g.mc_Stock_All->x;
  auto c = centre(*g.mc_Stock_All);
  r.h.touchDown(4, c.x, c.y);
  r.advance(300);
  EXPECT_DOUBLE_EQ(g.mc_Stock_All->getChildByName("mc_Stock_Adjust_Handle")->rotation(), 15);
  for (int i = 1; i <= 10; ++i) {
    r.h.touchMove(4, c.x - 12 * i, c.y);
    r.advance(16);
  }
  EXPECT_DOUBLE_EQ(g.mc_Stock_All->x, -1585.4) << "120 stage units are 480 of the clip's: it stops at its end";
  r.h.touchMove(4, c.x - 20, c.y);
  r.h.touchUp(4, c.x - 20, c.y);
  r.advance(400);
  EXPECT_DOUBLE_EQ(g.mc_Stock_All->x, rest - 80);
  EXPECT_DOUBLE_EQ(g.mc_Stock_All->getChildByName("mc_Stock_Adjust_Handle")->rotation(), 0);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_FS_Squeeze", "m4_FS_Release"}));
}

// The drop keeps only what the chamber holds and the count includes; a
// capacity-30 magazine then adds its 30.
TEST(M4Magazine, ADropKeepsTheChamberedRoundAndAnInsertAddsTheMagazine) {
  struct Case {
    const char* what;
    int kept;
  };
  const Case cases[] = {{"live round chambered", 1}, {"no round chambered", 0}, {"empty weapon", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M4RigFull r;
    auto& g = *r.gun;
    r.screenStart();
    r.seatMagazine();
    if (std::string(c.what) == "live round chambered") r.fullStroke();
    if (std::string(c.what) == "empty weapon") {
      r.dropMagazine();
      r.seatMagazine();
      g.bulletCount = 0;
    }
    r.tapReload();
    EXPECT_TRUE(g.magazineInGun) << "it counts as seated until the drop ends";
    EXPECT_TRUE(g.magazineIsAnimating);
    EXPECT_EQ(g.bulletCount, c.kept);
    EXPECT_EQ(g.mc_MagazineRound->visible, c.kept > 0 || std::string(c.what) != "empty weapon");
    r.tapReload();  // only sounds while it falls
    r.advance(600);
    EXPECT_FALSE(g.magazineInGun);
    EXPECT_TRUE(g.mc_MagazineRound->visible);
    r.seatMagazine();
    EXPECT_EQ(g.bulletCount, c.kept + 30);
  }
}

TEST(M4Magazine, ASwipeUpOrAShakeSeatsADroppedOneAndAutoReloadTakesASecond) {
  M4RigFull r;
  auto& g = *r.gun;
  r.screenStart();
  auto swipeUp = [&](double stageUnits) {
    auto c = centre(*g.mc_Magazine_All);
    r.h.touchDown(6, c.x, c.y);
    r.h.touchMove(6, c.x, c.y - stageUnits);
    r.h.touchUp(6, c.x, c.y - stageUnits);
    r.advance(16);
  };
  swipeUp(50);
  EXPECT_FALSE(g.magazineIsAnimating) << "50 is not enough";
  swipeUp(51);
  EXPECT_TRUE(g.magazineIsAnimating);
  r.advance(600);
  EXPECT_TRUE(g.magazineInGun);
  swipeUp(80);
  EXPECT_FALSE(g.magazineIsAnimating) << "a swipe on the seated magazine does nothing";

  r.dropMagazine();
  r.shake();
  r.advance(600);
  EXPECT_TRUE(g.magazineInGun);
  r.shake();
  EXPECT_FALSE(g.magazineIsAnimating) << "a shake with it seated does nothing";

  g.autoReload = true;
  const double t0 = r.now();
  r.tapReload();
  while (!(g.magazineInGun && !g.magazineIsAnimating) && r.now() - t0 < 2000) r.advance(16);
  EXPECT_NEAR(r.now() - t0, 1000, 20);
}

TEST(M4Selector, ASlideMovesTheLeverAndSoundsOnlyAChange) {
  M4RigFull r;
  auto& g = *r.gun;
  struct Step {
    const char* mode;
    double rotation;
    const char* label;
  };
  const Step steps[] = {{"auto", -180, "FireModeAuto"}, {"semi", -90, "FireModeSemi"}, {"safe", 0, "FireModeSafe"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.mode);
    r.clear();
    r.select(s.mode);
    EXPECT_EQ(g.firingMode, s.mode);
    EXPECT_NEAR(g.mc_FireSelector->rotation(), s.rotation, 1e-9);
    EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), s.label);
    EXPECT_EQ(r.sounds(), Sounds{"m4_Fire_Select"});
  }
  r.clear();
  r.swipe(*g.mc_hitbox_Safe, *g.mc_hitbox_Safe);
  EXPECT_EQ(r.sounds(), Sounds{});
}

// The cleanup, twice, leaves nothing that reaches the clip, with or without
// accelerometers and whatever its widget slots hold.
TEST(M4Cleanup, AfterCleanupNothingReachesTheClip) {
  for (bool withAccelerometer : {true, false}) {
    SCOPED_TRACE(withAccelerometer);
    M4RigFull r(withAccelerometer);
    auto& g = *r.gun;
    r.loaded();
    // A light with no touch handling of its own, and a slot left empty.
    auto plainLight = std::make_shared<platform::MovieClip>(r.h.runtime(), "acc_Flashlight01_All_594");
    plainLight->name = "acc_Flashlight01_All";
    g.removeChild(g.acc_Flashlight01_All.get());
    g.addChild(plainLight);
    g.acc_Flashlight01_All = plainLight;
    g.removeChild(g.acc_Grip.get());
    g.acc_Grip = nullptr;
    r.pull(100);
    g.killAllEventMonitorsM4();
    g.killAllEventMonitorsM4();
    r.h.touchUp(3, 0, 0);
    r.advance(500);
    r.clear();
    const double handleX = g.mc_ChargingHandle->x, boltX = g.mc_Bolt->x;
    for (platform::DisplayObject* o : std::initializer_list<platform::DisplayObject*>{g.mc_hitbox_Trigger.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_BoltRelease.get(),
                    g.mc_hitbox_Safe.get(), g.mc_hitbox_Auto.get(), g.mc_hitbox_Dejam.get(),
                    g.mc_DustCoverAll.get(), g.mc_Stock_All.get(), g.mc_hitbox_ChargingHandle.get(),
                    g.acc_GrenadeLauncher->mc_Trigger_Hitbox.get()})
      r.tapOn(*o);
    r.fullPull();
    r.letGo();
    if (withAccelerometer) r.shake();
    r.advance(1000);
    EXPECT_EQ(r.sounds(), Sounds{});
    EXPECT_EQ(g.firingMode, "safe");
    EXPECT_EQ(g.bulletCount, 30);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, handleX);
    EXPECT_DOUBLE_EQ(g.mc_Bolt->x, boltX);
    EXPECT_EQ(r.h.runtime().tweens.countOf(g.owner()), 0u);
    std::function<void(platform::DisplayObject&)> noListeners = [&](platform::DisplayObject& o) {
      auto* mc = o.asMovieClip();
      EXPECT_EQ(o.listenerCount(), 0u) << o.name << " in " << (o.parent() ? o.parent()->name : "") << " "
                                       << (mc && mc->symbol() ? mc->symbol()->name : "");
      if (auto* c = o.asContainer())
        for (const auto& k : c->children()) noListeners(*k);
    };
    for (const auto& k : g.children())
      if (k.get() != plainLight.get()) noListeners(*k);
  }
}

TEST(M4Hold, ReleaseHeldControlsLetsGoOfTriggerHandleAndCatch) {
  M4RigFull r;
  auto& g = *r.gun;
  r.ready("auto");
  r.press();
  r.advance(50);
  g.releaseHeldControls();
  r.advance(400);
  EXPECT_FALSE(g.repeatCycle);
  const double left = g.bulletCount;
  r.advance(400);
  EXPECT_EQ(g.bulletCount, left) << "the burst ended";
  r.release();
  r.pull(200);
  g.releaseHeldControls();
  r.advance(400);
  EXPECT_TRUE(r.home());
  r.fullPull();
  r.pressOn(*g.mc_hitbox_BoltRelease, 9);
  g.releaseHeldControls();
  EXPECT_FALSE(g.stroke.userManuallyLockingBolt);
}

}  // namespace
}  // namespace tarvels::weapons::test
