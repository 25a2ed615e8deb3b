// The M700 drawing against what its mechanism and its screen need, its sounds, and pictures.
#include <cstdlib>

#include "m700_rig.hpp"
#include "render/renderer.hpp"
#include "weapons/rifles/m700_sounds.hpp"

namespace tarvels::weapons::test {
namespace {

platform::Rect inClip(const M700All& g, const platform::DisplayObject& o) { return o.getBounds(&g); }

TEST(M700Drawing, PositionsMeetTheMechanism) {
  M700Rig r;
  auto& g = *r.gun;
  EXPECT_DOUBLE_EQ(g.chargingHandleOpen, g.chargingHandleClosed - 250);
  EXPECT_DOUBLE_EQ(g.boltOpenX, g.boltClosedX - 250);
  EXPECT_DOUBLE_EQ(g.stagingBulletY, g.chamberBulletY + 1.5 * g.chamberBulletHeight);
  EXPECT_DOUBLE_EQ(g.magazineStagingY, 198.5);
  // The round rides 300 ahead of the bolt: in the chamber while closed, drawn
  // out by a full stroke, not drawn out again within the feed reach of 160.
  EXPECT_LT(g.chamberBulletX, g.boltClosedX + 300);
  EXPECT_LE(g.boltOpenX + 300, g.chamberBulletX);
  EXPECT_GT(g.boltClosedX - 160 + 300, g.chamberBulletX);
  EXPECT_LT(g.magazineInitialY, g.magazineStagingY - 30);
  // Ten frames of the handle and the bolt, down to up, the flash's still frames.
  for (auto* mc : {g.mc_ChargingHandle.get(), g.mc_Bolt.get()}) {
    EXPECT_EQ(mc->totalFrames(), 10);
    EXPECT_EQ(mc->currentLabel(), "boltHandleDown");
  }
  EXPECT_EQ(g.mc_FireBurst->currentFrameLabel(), "first");
  g.mc_FireBurst->gotoAndStop(g.mc_FireBurst->totalFrames());
  EXPECT_EQ(g.mc_FireBurst->currentFrameLabel(), "last");
  // Set up as the rifle's screen expects it.
  M700Rig fresh;
  auto& f = *fresh.gun;
  EXPECT_EQ(f.firingMode, "safe");
  EXPECT_EQ(f.mc_ChamberRound->currentFrameLabel(), kSpentRound);
  EXPECT_FALSE(f.mc_FireBurst->isPlaying());
  EXPECT_EQ(f.mc_FireBurst->alpha, 0);
  EXPECT_FALSE(f.mc_BarrelSmoke->visible);
  EXPECT_FALSE(f.boltTimer->running());
  EXPECT_EQ(f.accelerometer.accelUpdateInterval, 100000);
  EXPECT_FALSE(f.mc_Scope->mouseEnabled);
  EXPECT_FALSE(f.mc_FireSelector->mouseEnabled);

  // The touch areas do not overlap; the handle's covers the handle on every frame along its travel.
  std::vector<const platform::DisplayObject*> areas = {g.mc_hitbox_Charging_Handle.get(), g.mc_hitbox_Reload.get(),
                                                       g.mc_hitbox_Safe.get(), g.mc_hitbox_Semi.get(),
                                                       g.mc_hitbox_Trigger.get()};
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (std::size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(inClip(g, *areas[i]).intersects(inClip(g, *areas[j]))) << areas[i]->name << " / " << areas[j]->name;
  auto area = inClip(g, *g.mc_hitbox_Charging_Handle);
  for (int frame = 1; frame <= 10; ++frame)
    for (double x : {g.chargingHandleClosed, g.chargingHandleOpen}) {
      g.mc_ChargingHandle->gotoAndStop(frame);
      g.mc_ChargingHandle->x = x;
      auto knob = inClip(g, *g.mc_ChargingHandle);
      EXPECT_TRUE(area.contains({knob.x, knob.y}) && area.contains({knob.right(), knob.bottom()}))
          << "frame " << frame << " at " << x;
    }
  // A dropped magazine lies clear of the well and the trigger, where a finger can swipe it.
  g.mc_Magazine_All->y = g.magazineStagingY;
  for (auto* o : {g.mc_hitbox_Reload.get(), g.mc_hitbox_Trigger.get()})
    EXPECT_FALSE(inClip(g, *g.mc_Magazine_All).intersects(inClip(g, *o))) << o->name;
}

// At the tight layout every control lies on the stage in both hands; at the
// wide one the whole rifle, muzzle to butt, does.
TEST(M700Drawing, TheScreensLayoutsShowItsControlsAndTheWholeRifle) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left hand" : "right hand");
    M700Rig r;
    auto& g = *r.gun;
    auto layout = [&](double x, double y, double w, double h) {
      g.setWidth(w);
      g.setHeight(h);
      if (left) g.scaleX = -std::abs(g.scaleX);
      r.place(left ? 1024 - x : x, y);
    };
    layout(542, 340, 4560.3, 1892.7);
    EXPECT_NEAR(g.scaleX, left ? -0.7 : 0.7, 1e-3) << "the tight layout shows it at 0.7 of its drawn size";
    for (auto* o : {g.mc_hitbox_Charging_Handle.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_Safe.get(),
                    g.mc_hitbox_Semi.get(), g.mc_hitbox_Trigger.get()}) {
      auto b = o->getBounds(nullptr);
      EXPECT_GE(b.x, 0) << o->name;
      EXPECT_LE(b.x + b.w, 1024) << o->name;
      EXPECT_GE(b.y, 0) << o->name;
      EXPECT_LE(b.y + b.h, 600) << o->name;
    }
    layout(356, 200, 1293.9, 537);
    EXPECT_NEAR(g.scaleX, g.scaleY * (left ? -1 : 1), 1e-3) << "never stretched";
    auto whole = g.mc_Receiver->getBounds(nullptr);
    EXPECT_GE(whole.x, 0);
    EXPECT_LE(whole.x + whole.w, 1024);
    EXPECT_GE(whole.y, 0);
  }
}

// A drawing that breaks what the mechanism needs is refused when the clip is
// made, and the fault is said.
TEST(M700Drawing, ADrawingTheMechanismCannotWorkIsRefusedAtLoad) {
  // Each edit: after the anchor, the first `from` becomes `to`.
  struct Case {
    const char* what;
    std::string anchor, from, to, fault;
  } cases[] = {
      {"the round 300 ahead of the bolt", R"("name": "mc_ChamberRound")", R"("x": -40,)", R"("x": 157.5,)",
       "less than 300 ahead"},
      {"the round out of a full stroke's reach", R"("name": "mc_ChamberRound")", R"("x": -40,)", R"("x": -100,)",
       "beyond what a full stroke draws out"},
      {"the round drawn out within the feed reach", R"("name": "mc_ChamberRound")", R"("x": -40,)", R"("x": 0,)",
       "within the feed reach"},
      {"the magazine seated too low", R"("name": "mc_Magazine_All")", R"("y": 0)", R"("y": 170)",
       "the seated magazine"},
      {"the handle's area short of its travel", R"("M700_HitHandle")", R"("rect": [-650, -150, 400, 260])",
       R"("rect": [-460, -150, 210, 260])", "cover the handle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerRifleClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    auto& text = weaponSourceText(sources, "weapons_m700.json");
    auto at = text.find(c.from, text.find(c.anchor));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(h.runtime().classes.create(M700All::kClassName), nullptr);
    EXPECT_TRUE(h.logged("m700_All drawing:")) << "the refusal is logged";
    EXPECT_TRUE(h.logged(c.fault));
  }
}

TEST(M700Drawing, EverySoundItNamesExists) {
  M700Rig r;
  EXPECT_NO_THROW(r.h.services().sounds.validate(m700_sounds::all()));
}

// Pictures written where TARVELS_SCREENSHOT_DIR points: the bolt open at the
// screen's start, a shot, the case thrown, and the wide layout.
TEST(M700Drawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  M700Rig r;
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 15) << what;
    if (dir) picture.writePng(std::string(dir) + "/m700_" + what + ".png");
  };
  r.screenStart();
  shot("open");
  r.seatMagazine();
  r.closeBolt();
  r.toSemi();
  r.pressTrigger();
  r.advance(16);
  shot("shot");
  r.releaseOnTrigger();
  r.advance(600);
  r.takeHandle();
  r.turnHandle(true);
  r.boltBack();
  r.advance(60);
  shot("case");
  r.liftHand();
  g.setWidth(1293.9);
  g.setHeight(537);
  r.place(356, 200);
  r.advance(1500);
  shot("wide");
}

}  // namespace
}  // namespace tarvels::weapons::test
