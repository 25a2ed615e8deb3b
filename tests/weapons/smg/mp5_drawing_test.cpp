// The MP5 drawing against what its mechanism needs, its sounds, and pictures.
#include <cstdlib>

#include "mp5_rig.hpp"
#include "render/renderer.hpp"

namespace tarvels::weapons::test {
namespace {

platform::Rect inClip(const MP5All& g, const platform::DisplayObject& o) { return o.getBounds(&g); }

TEST(MP5Drawing, PositionsMeetTheMechanism) {
  MP5Rig r;
  auto& g = *r.gun;
  const auto& k = g.constants;
  // Set-up records the geometry from the drawing.
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 185);
  EXPECT_DOUBLE_EQ(g.chargingToBoltDistance, g.mc_ChargingHandle->x - g.mc_Bolt->x);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 155);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + g.chamberBulletHeight / 2);
  EXPECT_DOUBLE_EQ(g.magazineInitialX, 540.45);
  EXPECT_DOUBLE_EQ(g.magazineInitialY, 141.95);
  EXPECT_GT(g.magazineStagingY - g.magazineInitialY, 30) << "a swipe never acts on a seated magazine";

  // Where the round stands (bolt + 90) against the eject and feed points.
  auto roundAt = [&](double boltX) { return boltX + k.bulletOffsetToBolt; };
  EXPECT_LE(roundAt(g.boltOpenX), g.ejectPointX()) << "a fired stroke throws the case out";
  EXPECT_GT(roundAt(g.boltClosedX), g.feedPointX()) << "a closed bolt carries the round past the feed point";
  EXPECT_GT(roundAt(g.boltOpenX + k.jamBoltDX), g.ejectPointX()) << "a jammed bolt holds its case in the port";
  EXPECT_GT(roundAt(g.boltClosedX - k.jamClearBack), g.ejectPointX()) << "settling a jam throws nothing yet";
  EXPECT_LE(roundAt(g.boltClosedX + g.stroke.chargingHandleTravel), g.ejectPointX()) << "a full rack throws the round";

  // The handle's area covers its whole travel with room for the notch gesture.
  auto area = inClip(g, *g.mc_hitbox_ChargingHandle);
  EXPECT_LT(area.x, g.chargingHandleOpen - 30);
  EXPECT_GT(area.x + area.w, g.chargingHandleClosed + 30);
  EXPECT_LT(area.y, g.stroke.chargingHandleYBound - 2 * k.notchFingerTravel);
  EXPECT_GT(area.y + area.h, g.stroke.chargingHandleYBound + 2 * k.notchFingerTravel);
  // The three selector areas do not overlap, so a slide passes from one to the next.
  auto s = inClip(g, *g.mc_hitbox_Safe), m = inClip(g, *g.mc_hitbox_Semi), a = inClip(g, *g.mc_hitbox_Auto);
  EXPECT_FALSE(s.intersects(m));
  EXPECT_FALSE(m.intersects(a));
  // The touch areas lie on top, so nothing drawn takes their touches.
  for (auto* hb : {g.mc_hitbox_Trigger.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_ChargingHandle.get(),
                   g.mc_hitbox_Safe.get()}) {
    auto c = centre(*hb);
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), hb) << hb->name;
  }
  // Accessories wait for the panel; the collapsible stock is the first stock.
  for (auto* p : {g.acc_Suppressor.get(), g.acc_Optics_All.get(), g.acc_Flashlight.get()}) EXPECT_FALSE(p->visible);
  EXPECT_FALSE(g.acc_Grip->visible);
  EXPECT_EQ(g.mc_Stocks->totalFrames(), 4);
  EXPECT_EQ(g.mc_Forend->totalFrames(), 2);
  EXPECT_EQ(g.acc_Optics_All->totalFrames(), 6);
}

TEST(MP5Drawing, EverySoundItNamesExists) {
  MP5Rig r;
  auto names = r.gun->constants.sounds.all();
  names.push_back("m4_FS_Squeeze");
  names.push_back("m4_FS_Release");
  EXPECT_NO_THROW(r.h.services().sounds.validate(names));
}

// Pictures of the MP5 loaded, mid-burst and jammed, written where
// TARVELS_SCREENSHOT_DIR points; each must show the whole weapon.
TEST(MP5Drawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  MP5Rig r;
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/mp5_" + what + ".png");
  };
  r.loaded();
  r.advance(1000);
  shot("loaded");
  r.select("auto");
  r.random.push({0.3, 0.5, 0.2, 0.9, 0.2, 0.3, 0.5, 0.5, 0.2, 0.9, 0.2, 0.3});
  r.press();
  r.advance(250);
  shot("mid_burst");
  r.release();
  r.advance(2000);
  g.simulateSmokeEffects = false;
  r.random.push({0.5, (150.0 - 5) / 150});
  r.press();
  r.advance(400);
  r.release();
  ASSERT_TRUE(g.rifleIsJammed);
  shot("jammed");
}

}  // namespace
}  // namespace tarvels::weapons::test
