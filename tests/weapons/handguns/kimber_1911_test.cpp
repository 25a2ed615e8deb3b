/*
 * Plays the pistol as a user would, on a headless stage: touches and clock steps go in through the
 * rig, and the slide, hammer, selector and light are then read straight from the clip. Slide
 * positions are in the clip's own units, with the back towards smaller x. Each test builds its own
 * rig, so no state passes between them. Timing matters, because the slide stop and the run home
 * act some time after the finger lifts.
 */
#include "pistol_rig.hpp"
#include "weapons/handguns/kimber_1911.hpp"

namespace tarvels::weapons::test {
namespace {

using Rig = PistolRig<Kimber1911>;

// Draws the slide to x (clip units), lets go and waits.
void letGoAt(Rig& r, double x, double waitMs = 400) {
  // The rig draws by a distance, so the wanted position is turned into one from where the slide
  // stands: 166.3 to -255 is a draw of 421.3 units.
  r.rack(r.gun->mc_ChargingHandle->x - x, false);
  r.letGoOfSlide();
  // Only the part of the wait above 400 ms is spent here; the default adds nothing, and a shorter
  // wait cannot go negative.
  r.advance(waitMs - 400 > 0 ? waitMs - 400 : 0);
}

TEST(Kimber1911, SetUpValues) {
  Rig r("stage_1911Kimber");
  auto& g = *r.gun;
  EXPECT_TRUE(g.magazineInGun);
  EXPECT_TRUE(g.enableCameraFlash);
  EXPECT_DOUBLE_EQ(g.chargingHandleClosed, 166.3);
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, -320);
}

TEST(Kimber1911, SlideStopEngagesAfterTheLockTween) {
  Rig r("stage_1911Kimber");
  auto& g = *r.gun;
  r.screenStart(0);  // an empty magazine
  r.seatMagazine();
  r.select("semi");
  r.rack(g.chargingHandleClosed + 300, false);  // to x -300 on an empty magazine
  // The finger is lifted where it already is, by hand, so the clock can be stopped between the
  // slide reaching -250 and the stop engaging.
  auto p = r.h.stage().touchPosition(3);
  r.h.touchUp(3, p->x, p->y);
  r.advance(105);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, -250);
  EXPECT_FALSE(g.boltReleaseEngaged) << "not at once";
  r.advance(30);
  EXPECT_TRUE(g.boltReleaseEngaged);
  EXPECT_EQ(g.mc_BoltRelease->currentFrameLabel(), "BoltReleaseOpen");
  // Guarded while back: hammer and "safe"/"semi" take no touches; "auto" still does.
  EXPECT_FALSE(g.mc_hitbox_CockingHandle->visible);
  EXPECT_FALSE(g.mc_hitbox_Safe->visible);
  EXPECT_TRUE(g.mc_hitbox_Auto->visible);

  // Drawn to -260 the stop drops and the slide runs home.
  r.rack(g.mc_ChargingHandle->x + 260, false);
  // From -250, x + 260 is a draw of 10 units. The stop must drop during the draw itself, so it is
  // checked before the finger lifts.
  EXPECT_FALSE(g.boltReleaseEngaged);
  r.letGoOfSlide();
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_TRUE(g.mc_hitbox_Safe->visible);
}

TEST(Kimber1911, LetGoShortOfTheLockRunsHome) {
  Rig r("stage_1911Kimber");
  auto& g = *r.gun;
  r.screenStart(0);
  r.seatMagazine();
  r.select("semi");
  // -255 is already behind the -250 where the stop holds the slide, yet it runs home: locking
  // takes a longer draw, such as the one to -300 above.
  letGoAt(r, -255);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
  EXPECT_FALSE(g.boltReleaseEngaged);
}

TEST(Kimber1911, SafeWithinTenOfRestAndHammerBarredOnSafe) {
  Rig r("stage_1911Kimber");
  auto& g = *r.gun;
  r.ready(8);
  g.mc_ChargingHandle->x = g.chargingHandleClosed - 15;
  g.fl_EngageMode("safe");
  EXPECT_EQ(g.firingMode, "semi");
  g.mc_ChargingHandle->x = g.chargingHandleClosed - 5;
  g.fl_EngageMode("safe");
  EXPECT_EQ(g.firingMode, "safe");
  g.mc_ChargingHandle->x = g.chargingHandleClosed;
  bool cocked = g.isCocked;
  r.clearSounds();
  r.tapOn(*g.mc_hitbox_CockingHandle);
  r.advance(300);
  EXPECT_EQ(g.isCocked, cocked);
  // The refused tap still makes exactly one sound, though the hammer stays as it was.
  EXPECT_EQ(r.sounds().size(), 1u);
}

TEST(Kimber1911, CompensatorGivesTheSmallerRecoilBothWays) {
  for (double sign : {1.0, -1.0}) {
    for (bool comp : {true, false}) {
      Rig r("stage_1911Kimber");
      auto& g = *r.gun;
      g.scaleX *= sign;
      g.holdingGrip = comp;
      // The recoil figures are read after this call, once mirroring and grip are set. A shown
      // width of 700 gives a distance of 10 with the compensator and 14 without, negative when
      // mirrored.
      g.updateLeftFlipState();
      double shown = std::abs(g.effects.drawnWidth() * g.scaleX);
      EXPECT_NEAR(g.effects.recoilDistance, shown / (comp ? 70 : 50) * sign, 1e-9);
      EXPECT_NEAR(g.effects.recoilRotation, (comp ? -1.7 : -2.2) * sign, 1e-9);
    }
  }
}

TEST(Kimber1911, JamStandsTheSlideAtTen) {
  Rig r("stage_1911Kimber");
  auto& g = *r.gun;
  r.ready(8);
  r.random.push({0.5, 0.5, 0.95});
  r.shoot();
  EXPECT_TRUE(g.rifleIsJammed);
  // 10 lies between open (-320) and closed (166.3), so the slide is caught 156.3 units short of
  // closing.
  EXPECT_NEAR(g.mc_ChargingHandle->x, 10, 1e-9);
  EXPECT_NEAR(g.mc_Bolt->x, g.boltOpenX + 430, 1e-9);
  EXPECT_NEAR(g.mc_ChamberRound->x, g.chamberBulletX + 220, 1e-9);
}

TEST(Kimber1911, CleanupEndsTheLightWidgetFirst) {
  Rig r("stage_1911Kimber");
  auto& light = *r.gun->acc_Flashlight01_All;
  r.tapOn(*light.hitbox_Light_Switch);
  EXPECT_TRUE(light.lightOn);
  EXPECT_TRUE(light.acc_Flashlight_Glow->visible);
  r.gun->killAllEventMonitorsPistol();
  r.tapOn(*light.hitbox_Light_Switch);
  EXPECT_TRUE(light.lightOn) << "the light keeps its state";
}

}  // namespace
}  // namespace tarvels::weapons::test
