// The MP9 drawing against what its mechanism and its screen need, its sounds, and pictures.
#include <cstdlib>

#include "mp9_rig.hpp"
#include "render/renderer.hpp"

namespace tarvels::weapons::test {
namespace {

platform::Rect inClip(const MP9All& g, const platform::DisplayObject& o) { return o.getBounds(&g); }

TEST(MP9Drawing, PositionsMeetTheMechanism) {
  MP9Rig r;
  auto& g = *r.gun;
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 203);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 203);
  EXPECT_DOUBLE_EQ(g.stroke.boltLockX, g.boltOpenX + 10);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + g.chamberBulletHeight);
  EXPECT_DOUBLE_EQ(g.magazineStagingX, g.magazineInitialX);
  EXPECT_DOUBLE_EQ(g.magazineStagingY, 900);
  // The chamber round between the bolt's reaches: a full rack carries it behind
  // the extraction line, a bolt jammed 75 short keeps it ahead of that line.
  EXPECT_LE(g.boltOpenX + 115, g.chamberBulletX);
  EXPECT_LT(g.chamberBulletX, g.boltClosedX + 40);
  EXPECT_LE(g.chamberBulletX, g.boltClosedX + 105) << "a closed bolt carries the round past the feed line";

  // The dropped magazine is out of view at both of the screen's layouts (clip y, width).
  auto mag = g.mc_Magazine_All->getBounds(g.mc_Magazine_All.get());
  for (auto [y, width] : {std::pair{277.0, 3198.85}, {272.0, 2639.9}})
    EXPECT_GT(y + (g.magazineStagingY + mag.y) * width / g.localBounds().w, 600) << width;
  // The touch areas: the handle's covers its whole travel; none overlaps another.
  auto handle = inClip(g, *g.mc_hitbox_ChargingHandle), knob = inClip(g, *g.mc_ChargingHandle);
  EXPECT_LT(handle.x, knob.x - 203);
  EXPECT_GT(handle.x + handle.w, knob.x + knob.w);
  std::vector<const platform::DisplayObject*> areas = {
      g.mc_hitbox_ChargingHandle.get(), g.mc_hitbox_Trigger.get(),  g.mc_hitbox_Reload.get(),
      g.mc_hitbox_BoltRelease.get(),    g.mc_hitbox_Fire_Selector.get(), g.mc_MagWipe_HitBox.get(),
      g.mc_hitbox_Stock.get(),          g.mc_hitbox_VerticalGrip.get()};
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (std::size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(inClip(g, *areas[i]).intersects(inClip(g, *areas[j]))) << areas[i]->name << " / " << areas[j]->name;
  // The stock's area at its other place does not cover the handle's either.
  g.mc_hitbox_Stock->x = MP9All::kStockAreaLastX;
  EXPECT_FALSE(inClip(g, *g.mc_hitbox_Stock).intersects(handle));
  // Accessories wait for the panel; the stock runs between its two labelled ends.
  for (auto* p : {g.acc_Suppressor.get(), g.acc_Optics_All.get()}) EXPECT_FALSE(p->visible);
  EXPECT_FALSE(g.acc_Flashlight01_All->visible);
  EXPECT_EQ(g.acc_Optics_All->totalFrames(), 6);
  EXPECT_EQ(g.mc_Stock->currentFrameLabel(), "first");
  g.mc_Stock->gotoAndStop(g.mc_Stock->totalFrames());
  EXPECT_EQ(g.mc_Stock->currentFrameLabel(), "last");
}

// The screen sets both width and height from its presets (tight 3198.85 x
// 2423.4, wide 2639.9 x 2000): the drawing keeps their proportions, so the
// weapon is never stretched, and its origin's layouts show the whole weapon wide.
// A drawing whose chamber round a jam would throw out, or a rack never, is
// refused when the clip is made.
TEST(MP9Drawing, AChamberRoundOutOfTheBoltsReachIsRefusedAtLoad) {
  for (const char* x : {"\"x\": 0,", "\"x\": -170,"}) {
    SCOPED_TRACE(x);
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerSmgClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    auto& text = weaponSourceText(sources, "weapons_mp9.json");
    const std::string drawn = "\"mc_ChamberRound\", \"symbol\": \"bullet9mm\", \"x\": -60,";
    auto at = text.find(drawn);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, drawn.size(), "\"mc_ChamberRound\", \"symbol\": \"bullet9mm\", " + std::string(x));
    auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(h.runtime().classes.create(MP9All::kClassName), nullptr);
    EXPECT_TRUE(h.logged("mp9_All drawing: the chamber round at x")) << "the refusal is logged";
  }
}

TEST(MP9Drawing, TheScreensLayoutsScaleItEvenlyAndShowItWhole) {
  MP9Rig r;
  auto& g = *r.gun;
  EXPECT_NEAR(g.scaleX, g.scaleY, 1e-4);
  g.setWidth(3198.85);
  g.setHeight(2423.4);
  EXPECT_NEAR(g.scaleX, g.scaleY, 1e-4);
  g.setWidth(2639.9);
  g.setHeight(2000);
  auto shown = [&](const platform::DisplayObject& o) { return o.getBounds(nullptr); };
  for (auto* p : {g.mc_Receiver.get(), g.mc_Stock.get(), g.pistol1911LowerSeeThrough.get(), g.mc_Magazine_All.get()}) {
    auto b = shown(*p);
    EXPECT_GE(b.x, 0) << p->name;
    EXPECT_LE(b.x + b.w, 1024) << p->name;
    EXPECT_GE(b.y, 0) << p->name;
    EXPECT_LE(b.y + b.h, 600) << p->name;
    if (p == g.mc_Stock.get()) {
      g.mc_Stock->gotoAndStop("last");
      EXPECT_GE(shown(*p).x, 0) << "the unfolded stock";
    }
  }
}

TEST(MP9Drawing, EverySoundItNamesExists) {
  MP9Rig r;
  auto names = r.gun->constants.sounds.all();
  names.push_back("mp9_Stock_Close");
  names.push_back("mp9_Stock_Open");
  EXPECT_NO_THROW(r.h.services().sounds.validate(names));
}

// Pictures written where TARVELS_SCREENSHOT_DIR points: loaded, a held burst
// with smoke, the bolt caught open with the magazine out and the stock folded.
TEST(MP9Drawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  MP9Rig r;
  auto& g = *r.gun;
  g.simulateJams = false;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/mp9_" + what + ".png");
  };
  r.loaded();
  r.advance(1000);
  shot("loaded");
  r.toAuto();
  r.press();
  r.advance(230);
  shot("burst");
  r.advance(2000);
  r.release();
  ASSERT_TRUE(g.boltReleaseEngaged);
  r.dropMagazine();
  r.advance(1500);
  shot("held_open_magazine_out_stock_folded");
}

}  // namespace
}  // namespace tarvels::weapons::test
