// The SMG drawing against what its mechanism and its screen need, its sounds,
// the checks made when it is loaded, and pictures.
#include <cstdlib>

#include "render/renderer.hpp"
#include "smg_rig.hpp"

namespace tarvels::weapons::test {
namespace {

TEST(SMGDrawing, PositionsMeetTheMechanismAndTheScreensLayout) {
  SMGRig r;
  auto& g = *r.gun;
  // The ejection point inside the travel and behind the raise point.
  double port = g.chamberBulletX - g.boltClosedX;
  EXPECT_GE(port, 500);
  EXPECT_LT(port, 700);
  double ejectAt = g.chargingHandleClosed - (1000 - port);  // handle x where the round is thrown
  EXPECT_LT(ejectAt, g.chargingHandleClosed - SMGAll1p4::kRaiseZone);
  EXPECT_GT(g.stroke.chargingHandleLock, ejectAt) << "the lock itself throws nothing";
  EXPECT_GT(g.chargingHandleClosed, -260);
  EXPECT_LE(g.chargingHandleClosed, -30);
  EXPECT_GT(g.chargingHandleClosed - 270, SMGAll1p4::kJamRealignX) << "a jammed handle is not yet realigned";

  // The screen lays the clip out by width and height to presets of one shape.
  auto b = g.localBounds();
  EXPECT_NEAR(b.w / b.h, 2131.1 / 1480.4, 1e-4);
  EXPECT_NEAR(b.w / b.h, 1252.4 / 870, 1e-3);
  // The dropped magazine stays inside that extent, so a zoom with it out keeps the size.
  g.mc_Magazine_All->y = g.magazineStagingY;
  auto out = g.localBounds();
  EXPECT_DOUBLE_EQ(out.w, b.w);
  EXPECT_DOUBLE_EQ(out.h, b.h);
  g.mc_Magazine_All->y = g.magazineInitialY;

  // The selector areas do not overlap, so a slide passes from one to the next.
  auto s = g.mc_hitbox_Safe->getBounds(&g), m = g.mc_hitbox_Semi->getBounds(&g), a = g.mc_hitbox_Auto->getBounds(&g);
  EXPECT_FALSE(s.intersects(m));
  EXPECT_FALSE(m.intersects(a));
  // Every control takes a touch at its centre.
  for (auto* o : {g.mc_hitbox_Trigger.get(), g.mc_hitbox_Reload.get(), g.mc_hitbox_BoltRelease.get(),
                  g.mc_hitbox_Safe.get(), g.mc_hitbox_Semi.get(), g.mc_hitbox_Auto.get(),
                  g.mc_hitbox_RearSight.get(), g.mc_hitbox_FrontSight.get(), g.flashlightButton1911.get()}) {
    auto c = centre(*o);
    auto t = r.h.stage().touchTarget(c.x, c.y);
    EXPECT_EQ(t.get(), o) << o->name << " reached " << (t ? t->name : "nothing");
  }
  auto hc = r.at(g.chargingHandleClosed, g.stroke.chargingHandleYBound);
  EXPECT_EQ(r.h.stage().touchTarget(hc.x, hc.y).get(), g.mc_ChargingHandle.get());
  EXPECT_EQ(g.mc_BoltRelease->totalFrames(), 2);
}

TEST(SMGDrawing, EverySoundItNamesExists) {
  SMGRig r;
  auto names = r.gun->constants.sounds.all();
  names.push_back("m4_SightFold");
  names.push_back("FlashLightButton1911");
  EXPECT_NO_THROW(r.h.services().sounds.validate(names));
}

// A drawing whose chamber round or handle breaks the rules is refused when the clip is made.
TEST(SMGDrawing, ADrawingOutsideTheRulesIsRefusedAtLoad) {
  struct Case {
    const char* part;
    const char* x;
    bool accepted;
  };
  // The bolt stands at -770.
  const Case cases[] = {{"mc_ChamberRound", "-270", true},   {"mc_ChamberRound", "-271", false},
                        {"mc_ChamberRound", "-71", true},    {"mc_ChamberRound", "-70", false},
                        {"mc_ChargingHandle", "-30", true},  {"mc_ChargingHandle", "-29", false},
                        {"mc_ChargingHandle", "-259", true}, {"mc_ChargingHandle", "-260", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " at " + c.x);
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerSmgClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    auto& text = weaponSourceText(sources, "weapons_smg.json");
    text = withPartX(text, c.part, c.x);
    auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(h.runtime().classes.create(SMGAll1p4::kClassName) != nullptr, c.accepted);
    EXPECT_EQ(h.logged("must be in"), !c.accepted) << "the refusal names the rule";
  }
}

// Pictures of the SMG loaded, mid-burst with smoke, held open with the sights
// folded and the light on, and jammed, written where TARVELS_SCREENSHOT_DIR points.
TEST(SMGDrawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  SMGRig r;
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/smg_" + what + ".png");
  };
  r.ready("auto", 4);
  r.advance(1000);
  shot("loaded");
  r.press();
  r.advance(150);
  shot("mid_burst");
  r.advance(2000);
  r.release();
  r.tapOn(*g.mc_hitbox_RearSight);
  r.tapOn(*g.mc_hitbox_FrontSight);
  r.tapOn(*g.flashlightButton1911);
  r.advance(2000);
  ASSERT_TRUE(g.boltReleaseEngaged);
  shot("held_open");
  r.seatMagazine();
  shot("magazine_out");
}

}  // namespace
}  // namespace tarvels::weapons::test
