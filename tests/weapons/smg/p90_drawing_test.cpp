// The P90 drawing against what its mechanism needs, its sounds, and pictures.
#include <cstdlib>

#include "bullpup_rig.hpp"
#include "render/renderer.hpp"
#include "weapons/smg/p90_all.hpp"

namespace tarvels::weapons::test {
namespace {

// Builds the gun on a rig's stage and compares its drawn geometry, frame counts and touch areas
// with the numbers its code works by. A second test checks the sound names against the sound
// service, and the last drives the gun through touches and renders it in both orientations. Each
// test makes its own rig.
TEST(P90Drawing, PositionsMeetTheMechanism) {
  BullpupRig<P90All> r("stage_P90");
  auto& g = *r.gun;
  expectChamberMeetsTheStrokes(g);
  auto area = g.mc_hitbox_ChargingHandle->getBounds(&g);
  // The handle's area must reach at least 20 units past both ends of its travel.
  EXPECT_LT(area.x, g.chargingHandleOpen - 20);
  EXPECT_GT(area.x + area.w, g.chargingHandleClosed + 20);
  auto trigger = g.mc_hitbox_Trigger->getBounds(&g);
  EXPECT_TRUE(trigger.contains({g.triggerInitialX - 30, g.mc_Trigger->y}));
  auto selector = g.mc_hitbox_Fire_Selector->getBounds(&g);
  EXPECT_GT(selector.w, 2 * P90All::kSelectorStep + 40) << "room for a two-step turn";
  for (auto* hb : {g.mc_hitbox_Trigger.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_ChargingHandle.get(),
                   g.mc_hitbox_Fire_Selector.get()}) {
    auto c = centre(*hb);
    // Comparing the pointer proves that no other object takes the touch at the area's centre.
    EXPECT_EQ(r.h.stage().touchTarget(c.x, c.y).get(), hb) << hb->name;
  }
  // Read before the loop below, which leaves the selector on its last frame.
  EXPECT_EQ(g.mc_FireSelector->currentFrameLabel(), "Safe");
  auto labels = std::vector<std::string>{};
  for (int f = 1; f <= g.mc_FireSelector->totalFrames(); ++f) {
    g.mc_FireSelector->gotoAndStop(f);
    labels.push_back(g.mc_FireSelector->currentFrameLabel());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Safe", "Semi", "Auto"}));
  for (auto* p : {g.mc_Receiver.get(), g.mc_Forend.get()}) EXPECT_EQ(p->totalFrames(), 3);
  EXPECT_EQ(g.mc_Upper->totalFrames(), 2);
  EXPECT_EQ(g.acc_Suppressor->totalFrames(), 3);
  EXPECT_EQ(g.acc_Optics_All->totalFrames(), 8);
}

TEST(P90Drawing, EverySoundItNamesExists) {
  BullpupRig<P90All> r("stage_P90");
  EXPECT_NO_THROW(r.h.services().sounds.validate(r.gun->constants.sounds.all()));
}

// Pictures of the P90 loaded, mid-burst and mirrored for the left hand with its
// readout turned the right way round, written where TARVELS_SCREENSHOT_DIR points.
TEST(P90Drawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  render::Renderer renderer;
  for (bool mirrored : {false, true}) {
    BullpupRig<P90All> r("stage_P90", true, mirrored);
    auto& g = *r.gun;
    // The screen keeps the readout's text readable on a mirrored weapon.
    if (mirrored) g.mc_FS_Readout->scaleX = -std::abs(g.mc_FS_Readout->scaleX);
    auto shot = [&](const std::string& what) {
      auto picture = renderer.renderStage(r.h.stage(), 1);
      // Checked even when no directory is set, so the drawing is exercised on every run.
      EXPECT_GT(renderer.stats().objects, 20) << what;
      if (dir) picture.writePng(std::string(dir) + "/p90_" + what + ".png");
    };
    r.loaded(50);
    auto a = centre(*g.mc_hitbox_Fire_Selector);
    // 40 * 0.25 gives 10 stage pixels, with the sign flipped when mirrored.
    double toAuto = (mirrored ? 1 : -1) * 0.25 * 40;
    r.h.touchDown(7, a.x, a.y);
    // Eight small moves, because one move turns the selector by at most one step.
    for (int i = 1; i <= 8; ++i) r.h.touchMove(7, a.x + toAuto * i / 8, a.y);
    r.h.touchUp(7, a.x + toAuto, a.y);
    ASSERT_EQ(g.mc_FireSelector->currentFrameLabel(), "Auto");
    r.advance(200);
    if (mirrored) {
      shot("mirrored_auto");
      // Only the unmirrored pass goes on to fire.
      continue;
    }
    shot("loaded_auto");
    r.press();
    r.advance(300);
    r.drawBack(3);
    r.advance(150);
    shot("mid_burst");
    r.release();
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
