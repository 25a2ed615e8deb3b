// The M4 drawings against what the mechanism and a finger need, the sounds
// they name, the checks made when a clip is made, and pictures.
#include <cstdlib>

#include "m4_rig.hpp"
#include "render/renderer.hpp"

namespace tarvels::weapons::test {
namespace {

// Every area the row names takes a touch at its centre and at its drawing's,
// and a fingertip (40 stage units) all round it at a zoom that shows the
// whole rifle on the stage, in both hands.
template <class Rig>
void areasTakeAFinger() {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "left hand" : "right hand");
    Rig r(true, mirrored);
    auto& g = *r.gun;
    for (const auto& a : Rig::row().controls.touchAreas) {
      SCOPED_TRACE(std::string(a.area));
      auto area = g.findByPath(std::string(a.area));
      ASSERT_TRUE(area);
      auto reaches = [&](platform::Point p) {
        for (auto t = r.h.stage().touchTarget(p.x, p.y); t; t = t->parent() ? t->parent()->self() : nullptr)
          if (t == area) return true;
        return false;
      };
      auto b = area->getBounds(nullptr);
      EXPECT_GE(std::min(b.w, b.h), 40);
      auto c = centre(*area);
      for (double fx : {-0.5, 0.0, 0.5})
        for (double fy : {-0.5, 0.0, 0.5}) EXPECT_TRUE(reaches({c.x + fx * 38, c.y + fy * 38})) << fx << ", " << fy;
      if (!a.drawing.empty()) {
        EXPECT_TRUE(reaches(centre(*g.findByPath(std::string(a.drawing))))) << a.drawing;
      }
    }
  }
}

TEST(M4Drawing, EveryAreaTakesAFingertipAtItsPlace) {
  {
    SCOPED_TRACE("M4");
    areasTakeAFinger<M4RigFull>();
  }
  {
    SCOPED_TRACE("short M4");
    areasTakeAFinger<M4RigShort>();
  }
}

TEST(M4Drawing, TheHandlesAreaCoversItsWholeTravel) {
  M4RigFull r;
  auto& g = *r.gun;
  auto area = g.mc_hitbox_ChargingHandle->getBounds(&g);
  for (double x : {g.chargingHandleClosed, g.chargingHandleOpen}) {
    g.mc_ChargingHandle->x = x;
    auto handle = g.mc_ChargingHandle->getBounds(&g);
    EXPECT_GE(handle.x, area.x);
    EXPECT_LE(handle.x + handle.w, area.x + area.w);
  }
}

TEST(M4Drawing, EverySoundItNamesExists) {
  M4RigFull r;
  auto names = r.gun->constants.sounds.all();
  for (const char* s : {"m4_Dejammer", "m4_DustCover_Open", "m4_DustCover_Close", "m4_FS_Squeeze", "m4_FS_Release",
                        "m4_SightFold"})
    names.push_back(s);
  EXPECT_NO_THROW(r.h.services().sounds.validate(names));
}

// A drawing whose bolt or chamber round the mechanism cannot work is refused
// when the clip is made, naming the part.
TEST(M4Drawing, ADrawingOutsideTheRulesIsRefusedAtLoad) {
  struct Case {
    const char* part;
    const char* x;
    bool accepted;
  };
  // The round rides 370 ahead of the bolt: thrown with the bolt from -60 to
  // just short of 133 (where a jam leaves it), and the bolt from 456 down
  // reaches -60 on a full pull.
  const Case cases[] = {{"mc_ChamberRound", "310", true},  {"mc_ChamberRound", "309", false},
                        {"mc_ChamberRound", "502", true},  {"mc_ChamberRound", "503", false},
                        {"mc_Bolt", "456", true},          {"mc_Bolt", "457", false}};
  const std::pair<const char*, const char*> clips[] = {{M4All::kClassName, M4All::kSymbol},
                                                       {M4AllShort::kClassName, M4AllShort::kSymbol}};
  for (const auto& [clip, symbol] : clips)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(clip) + ": " + c.part + " at " + c.x);
      platform::Harness h(platform::HarnessOptions{.loadAssets = false});
      registerRifleClips(h.runtime().classes);
      auto sources = weaponSymbolSources();
      auto& text = weaponSourceText(sources, "weapons_m4.json");
      text = withPartX(text, c.part, c.x, "\"" + std::string(symbol) + "\": {");
      auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
      ASSERT_TRUE(loaded.ok()) << loaded.message();
      EXPECT_EQ(h.runtime().classes.create(clip) != nullptr, c.accepted);
      EXPECT_EQ(h.logged(std::string(symbol) + ": " + c.part), !c.accepted) << "the refusal names the part";
    }
}

// Pictures of the two loaded, mid-burst with smoke, held open and jammed,
// written where TARVELS_SCREENSHOT_DIR points.
template <class Rig>
void pictures(const std::string& name) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  Rig r;
  auto& g = *r.gun;
  render::Renderer renderer;
  auto shot = [&](const std::string& what) {
    auto picture = renderer.renderStage(r.h.stage(), 1);
    EXPECT_GT(renderer.stats().objects, 20) << what;
    if (dir) picture.writePng(std::string(dir) + "/" + name + "_" + what + ".png");
  };
  r.ready("auto", 4);
  r.advance(1000);
  shot("loaded");
  r.press();
  r.advance(150);
  shot("mid_burst");
  r.advance(2000);
  r.release();
  ASSERT_TRUE(g.boltReleaseEngaged);
  shot("held_open");
  r.dropMagazine();
  shot("magazine_out");
  r.seatMagazine();
  r.tapOn(*g.mc_hitbox_BoltRelease);
  r.advance(500);
  r.jamNextShot();
  r.press();
  r.advance(300);
  r.release();
  ASSERT_TRUE(g.rifleIsJammed);
  shot("jammed");
}

TEST(M4Drawing, Pictures) {
  pictures<M4RigFull>("m4");
  pictures<M4RigShort>("m4_short");
}

}  // namespace
}  // namespace tarvels::weapons::test
