// The short M4 where it differs from the M4: the rear sight, the fore-grip
// and its recoil, the layout that does not recompute the recoil, the bolt that
// follows every magazine change, and its cleanup.
#include "m4_rig.hpp"

namespace tarvels::weapons::test {
namespace {

TEST(M4Short, TheRearSightFlipsOnceATapAndNotWhileItMoves) {
  M4RigShort r;
  auto& g = *r.gun;
  r.tapOn(*g.mc_hitbox_RearSight);
  r.advance(100);
  r.tapOn(*g.mc_hitbox_RearSight);
  r.advance(300);
  EXPECT_DOUBLE_EQ(g.mc_Rear_Sight->rotation(), -90);
  r.tapOn(*g.mc_hitbox_RearSight);
  r.advance(400);
  EXPECT_DOUBLE_EQ(g.mc_Rear_Sight->rotation(), 0);
  EXPECT_EQ(r.sounds(), (Sounds{"m4_SightFold", "m4_SightFold"}));
}

// The grip counts from the next shot of a burst; sliding off it lets go.
TEST(M4Short, TheForeGripSteadiesTheNextShotsOfABurst) {
  M4RigShort r;
  auto& g = *r.gun;
  r.ready("auto");
  const double width = g.effects.drawnWidth() * 0.25;
  r.pressOn(*g.mc_hitbox_VerticalGrip, 8);
  EXPECT_TRUE(g.holdingGrip);
  r.press();
  r.advance(20);
  EXPECT_NEAR(g.effects.recoilDistance, width / 120, 1e-9);
  auto c = centre(*g.mc_hitbox_VerticalGrip);
  r.h.touchMove(8, c.x, c.y + 400);  // off the grip
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_NEAR(g.effects.recoilDistance, width / 80, 1e-9);
  EXPECT_NEAR(g.effects.recoilRotation, -1.8, 1e-9);
  r.release();
  r.h.touchUp(8, c.x, c.y + 400);
}

TEST(M4Short, ALayoutChangeKeepsTheKickUntilTheNextTriggerTouch) {
  M4RigShort r;
  auto& g = *r.gun;
  r.ready("semi");
  const double before = g.effects.recoilDistance;
  g.scaleX = g.scaleY = 0.5;
  g.updateTarvelStageX();
  EXPECT_DOUBLE_EQ(g.effects.recoilDistance, before);
  r.press();
  EXPECT_NEAR(g.effects.recoilDistance, g.effects.drawnWidth() * 0.5 / 80, 1e-9);
  r.release();
}

// With the bolt locked back by hand, dropping the magazine moves it to the
// hold-open point at once.
TEST(M4Short, TheBoltFollowsAMagazineChangeAtOnce) {
  M4RigShort r;
  auto& g = *r.gun;
  r.screenStart();
  r.seatMagazine();
  r.fullPull();  // the round is thrown out: nothing is left in the chamber
  r.pressOn(*g.mc_hitbox_BoltRelease, 9);
  r.liftOn(*g.mc_hitbox_BoltRelease, 9);
  ASSERT_DOUBLE_EQ(g.mc_Bolt->x, -60);
  r.tapReload();
  EXPECT_EQ(g.bulletCount, 0);
  EXPECT_DOUBLE_EQ(g.mc_Bolt->x, -47) << "held open at once, the magazine still counting as seated";
  r.letGo();
}

TEST(M4Short, AfterCleanupTheSightAndGripIgnoreTouches) {
  M4RigShort r;
  auto& g = *r.gun;
  g.killAllEventMonitorsM4();
  g.killAllEventMonitorsM4();
  r.tapOn(*g.mc_hitbox_RearSight);
  r.pressOn(*g.mc_hitbox_VerticalGrip, 8);
  r.advance(500);
  EXPECT_DOUBLE_EQ(g.mc_Rear_Sight->rotation(), 0);
  EXPECT_FALSE(g.holdingGrip);
  EXPECT_EQ(r.sounds(), Sounds{});
  // A puppet's step still moves the parts.
  r.h.runtime().tweens.to(g.mc_ChargingHandle, 0.2, {{"x", g.chargingHandleOpen}});
  r.advance(300);
  EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleOpen);
}

// As a tutorial puppet it has no slot: a trigger or grip touch passes over the recoil.
TEST(M4Short, WithoutItsSlotATouchPassesOverTheRecoil) {
  M4RigShort r;
  auto& g = *r.gun;
  r.doc->slots.clear();
  r.ready("semi");
  r.pressOn(*g.mc_hitbox_VerticalGrip, 8);
  r.press();
  r.advance(300);
  r.release();
  EXPECT_EQ(count(r.sounds(), "m4_Fire"), 1);
}

}  // namespace
}  // namespace tarvels::weapons::test
