// The AUG drawing against what its mechanism needs, its sounds, and pictures.
#include <cstdlib>

#include "bullpup_rig.hpp"
#include "render/renderer.hpp"
#include "weapons/smg/aug_all.hpp"

namespace tarvels::weapons::test {
namespace {

// Bounds are taken in the clip's own coordinates, so they compare directly with its travel limits
// and part positions at whatever scale the stage shows it.
platform::Rect inClip(const WeaponClip& g, const platform::DisplayObject& o) { return o.getBounds(&g); }

TEST(AUGDrawing, PositionsMeetTheMechanism) {
  BullpupRig<AUGAll> r("stage_AUG");
  auto& g = *r.gun;
  const auto& k = g.constants;
  expectChamberMeetsTheStrokes(g);
  EXPECT_DOUBLE_EQ(g.magazineInitialX, -383.75);
  EXPECT_DOUBLE_EQ(g.magazineInitialY, 182.5);

  auto area = inClip(g, *g.mc_hitbox_ChargingHandle);
  // The handle opens toward smaller x, so the left edge is checked against the open position and
  // the right edge against the closed one, with 30 units to spare at each end.
  EXPECT_LT(area.x, g.chargingHandleOpen - 30);
  EXPECT_GT(area.x + area.w, g.chargingHandleClosed + 30);
  EXPECT_LT(area.y, g.mc_ChargingHandle->y - 2 * k.notchFingerTravel);
  EXPECT_GT(area.y + area.h, g.mc_ChargingHandle->y + 2 * k.notchFingerTravel);
  auto trigger = inClip(g, *g.mc_hitbox_Trigger);
  EXPECT_TRUE(trigger.contains({g.triggerInitialX - 30, g.mc_Trigger->y})) << "the pulled trigger stays on its area";
  for (auto* hb : {g.mc_hitbox_Trigger.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_ChargingHandle.get(),
                   g.mc_hitbox_Fire_Selector.get(), g.mc_hitbox_BoltRelease.get()}) {
    // A touch at an area's centre must find that very object; anything lying over it would take
    // the touch instead.
    auto c = centre(*hb);
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), hb) << hb->name;
  }
  EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "FireModeSafe");
  EXPECT_EQ(g.acc_Optics_All->totalFrames(), 6);
  EXPECT_EQ(g.acc_Suppressor->totalFrames(), 2);
  EXPECT_TRUE(g.acc_Bipod->getChildByName("acc_Bipod_Leg_02"));
}

TEST(AUGDrawing, EverySoundItNamesExists) {
  BullpupRig<AUGAll> r("stage_AUG");
  EXPECT_NO_THROW(r.h.services().sounds.validate(r.gun->constants.sounds.all()));
}

// Pictures of the AUG loaded, mid-burst and held open after its last round,
// written where TARVELS_SCREENSHOT_DIR points.
TEST(AUGDrawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  BullpupRig<AUGAll> r("stage_AUG");
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    // Checked with or without a directory to write to: an unset variable skips only the PNG, not
    // the rendering.
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/aug_" + what + ".png");
  };
  // Three rounds: the press fires one, then drawing the finger back 3 units, past the 1.5 needed
  // with the bolt at rest, starts a burst that spends the other two.
  r.loaded(3);
  r.tapOn(*g.mc_hitbox_Fire_Selector, 8);
  r.advance(1000);
  shot("loaded");
  r.press();
  r.advance(300);  // the first shot's recoil has settled
  r.drawBack(3);
  r.advance(25);
  shot("mid_burst");
  r.advance(400);
  r.release();
  r.advance(1500);
  ASSERT_TRUE(g.boltReleaseEngaged);
  shot("held_open");
}

}  // namespace
}  // namespace tarvels::weapons::test
