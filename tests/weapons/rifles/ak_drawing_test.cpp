// The AK drawings against what the mechanism needs of them, their sounds,
// the checks made when they are loaded, and pictures.
#include <cstdlib>

#include "ak_rig.hpp"
#include "render/renderer.hpp"
#include "weapons/rifles/rifle_rows.hpp"

namespace tarvels::weapons::test {
namespace {

template <class Rig>
void checkRelations() {
  Rig r;
  auto& g = *r.gun;
  // The carried round reaches the ejection point 260 to 450 behind rest.
  double reach = g.boltClosedX + 130 - g.chamberBulletX;
  EXPECT_GT(reach, AKSAll::kFeedLine);
  EXPECT_LE(reach, 450);
  // The jam leaves the handle 130 short; the stuck case drops into line before the port.
  EXPECT_LT(AKSAll::kJamClearX, g.chargingHandleClosed - 130);
  EXPECT_GT(AKSAll::kJamClearX, g.chargingHandleClosed - reach);
  EXPECT_LT(g.magazineInitialY, g.magazineStagingY - 30);
  // The selector areas do not overlap, so a slide passes from one to the next.
  auto s = g.mc_hitbox_Safe->getBounds(&g), a = g.mc_hitbox_Auto->getBounds(&g), m = g.mc_hitbox_Semi->getBounds(&g);
  EXPECT_FALSE(s.intersects(a));
  EXPECT_FALSE(a.intersects(m));
  // Every control its row names takes a touch at its centre, the handle on its knob.
  const auto& controls = (Rig::kShort ? akShortRow() : akRow()).controls;
  ASSERT_FALSE(controls.touchAreas.empty());
  for (const auto& a : controls.touchAreas) {
    auto o = g.findByPath(std::string(a.area));
    ASSERT_TRUE(o) << a.area;
    auto c = centre(*o);
    auto t = r.h.stage().touchTarget(c.x, c.y);
    EXPECT_EQ(t.get(), o.get()) << a.area << " reached " << (t ? t->name : "nothing");
    if (!a.drawing.empty()) {
      EXPECT_TRUE(g.findByPath(std::string(a.drawing))) << a.drawing;
    }
  }
  for (const auto& stop : controls.selector) EXPECT_TRUE(g.findByPath(std::string(stop.area))) << stop.area;
  auto knob = r.at(g.chargingHandleClosed + 55, g.mc_ChargingHandle->y - 55);
  EXPECT_EQ(r.h.stage().touchTarget(knob.x, knob.y).get(), g.mc_ChargingHandle.get());
  // Every sound it names exists.
  auto names = g.constants.sounds.all();
  names.insert(names.end(), {"ak_FS_Button", "ak_FS_Fold"});
  EXPECT_NO_THROW(r.h.services().sounds.validate(names));
}

TEST(AKDrawing, PositionsMeetTheMechanism) {
  checkRelations<AKRig>();
  checkRelations<AKShortRig>();
}

// A drawing whose round, handle or magazine breaks the rules is refused when
// the clip is made, naming the drawing and the part.
TEST(AKDrawing, ADrawingOutsideTheRulesIsRefusedAtLoad) {
  // The first clip's drawing with one part's x or y changed.
  auto withValue = [](std::string text, const std::string& part, const std::string& key, const std::string& v) {
    auto at = text.find("\"name\": \"" + part + "\"");
    at = text.find("\"" + key + "\": ", at) + key.size() + 4;
    text.replace(at, text.find_first_of(",}", at) - at, v);
    return text;
  };
  struct Case {
    const char* part;
    const char* key;
    const char* value;
    bool accepted;
  };
  // The bolt stands at 100, the handle at 350: the round rides to 230 at rest.
  const Case cases[] = {{"mc_ChamberRound", "x", "-30.5", true},  {"mc_ChamberRound", "x", "-30", false},
                        {"mc_ChamberRound", "x", "-220", true},   {"mc_ChamberRound", "x", "-220.5", false},
                        {"mc_ChargingHandle", "x", "260", false}, {"mc_ChargingHandle", "x", "490", false},
                        {"mc_ChargingHandle", "x", "300", true},  {"mc_Magazine_All", "y", "541.85", false},
                        {"mc_Magazine_All", "y", "541", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.key + " " + c.value);
    platform::Harness h(platform::HarnessOptions{.loadAssets = false});
    registerRifleClips(h.runtime().classes);
    auto sources = weaponSymbolSources();
    auto& text = weaponSourceText(sources, "weapons_ak.json");
    text = withValue(text, c.part, c.key, c.value);
    auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(h.runtime().classes.create(AKSAll::kClassName) != nullptr, c.accepted);
    EXPECT_EQ(h.logged(std::string("aks_All drawing, ") + c.part), !c.accepted) << "the refusal names the part";
  }
}

// Pictures of the AK loaded, mid-burst with smoke, jammed, with the
// magazine out and folded, written where TARVELS_SCREENSHOT_DIR points.
TEST(AKDrawing, Pictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  AKRig r;
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/ak_" + what + ".png");
  };
  r.ready("auto", 5);
  r.advance(1000);
  shot("loaded");
  r.press();
  r.advance(130);
  shot("mid_burst");
  r.advance(2000);
  r.release();
  r.tapOn(*g.mc_hitbox_Reload, 9);
  r.advance(600);
  shot("magazine_out");
  r.tapStockFold();
  r.advance(1600);
  shot("folded");
  r.seatMagazine();
  r.select("semi");
  r.fullStroke();
  r.jamAtPress();
  shot("jammed");
}

}  // namespace
}  // namespace tarvels::weapons::test
