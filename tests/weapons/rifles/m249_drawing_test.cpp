// The M249 drawings against what the mechanism needs of them, the checks made
// when a clip is made from them, and pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/renderer.hpp"
#include "tests/weapons/rifles/m249_rig.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::weapons::test {
namespace {

// Tests the gun's drawing data from three sides. Source text is edited before loading to see which
// drawings clip creation refuses; rigs of both guns are then measured for part positions and touch
// areas, and a last rig is worked through loading and firing while frames are rendered. The edits
// go through this helper, which needs a non-empty search text and resumes past each insertion, so
// a replacement that contains the searched text cannot loop.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(M249Drawing, AClipIsMadeOnlyFromADrawingItsMechanismCanWork) {
  struct Case {
    const char* what;
    std::string from, to;
    bool accepted;
  };
  const std::string bolt = R"("name": "mc_Bolt", "symbol": "m249_Bolt", "x": )";
  // The raw string spans a line break, so it matches only while the JSON keeps this exact line
  // layout and indentation.
  const std::string hit = R"("m249_HitHandle": {
      "shapes": [{ "rect": [)";
  // The bolt cases bracket each limit by one unit: 90 is refused and 91 accepted, 478 refused and
  // 477 accepted.
  const Case cases[] = {{"as drawn", "", "", true},
                        {"bolt at the feed point", bolt + "430", bolt + "90", false},
                        {"bolt just past it", bolt + "430", bolt + "91", true},
                        {"bolt pulled short of the throw-out", bolt + "430", bolt + "478", false},
                        {"bolt just reaching it", bolt + "430", bolt + "477", true},
                        {"handle area short of the rear", hit + "-100", hit + "0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* cls : {M249All::kClassName, M249All::kShortClassName}) {
      // A new harness for each class and case keeps an earlier refusal out of the log searched
      // below.
      platform::Harness h(platform::HarnessOptions{.loadAssets = false});
      registerRifleClips(h.runtime().classes);
      auto sources = weaponSymbolSources();
      // A reference into `sources`, so assigning to it changes what is loaded below.
      auto& text = weaponSourceText(sources, "weapons_m249.json");
      if (!c.from.empty()) {
        // Without this, an edit that matched nothing would leave the drawing as it was, and the
        // accepted cases would still pass.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text = replacedAll(text, c.from, c.to);
      }
      auto loaded = platform::loadSymbolSources(sources, h.runtime().symbols, &h.runtime().classes);
      // Loading must succeed even for a bad drawing, since the refusal is expected from creating
      // the clip.
      ASSERT_TRUE(loaded.ok()) << loaded.message();
      EXPECT_EQ(h.runtime().classes.create(cls) != nullptr, c.accepted) << cls;
      EXPECT_EQ(h.logged("must"), !c.accepted) << "the refusal names the rule";
    }
  }
}

TEST(M249Drawing, FixedPointsMeetTheDrawnParts) {
  for (bool shortGun : {false, true}) {
    M249Rig r(shortGun);
    auto& g = *r.gun;
    // The round rides the bolt where it is drawn, and waits in the tray above it.
    EXPECT_EQ(g.chamberBulletX, g.boltClosedX + M249All::kBulletOffsetToBolt);
    // Stage y grows downward, so the smaller y is the higher one.
    EXPECT_LT(g.stagingBulletY, g.chamberBulletY);
    // The seated belt's top lies in the feed tray, under the closed cover.
    auto tray = g.mc_Receiver->getBounds(&g);
    auto cover = g.mc_Receiver_Cover_All->getBounds(&g);
    double beltTop = M249All::kBeltSnapMinY - 200;
    EXPECT_GT(beltTop, cover.y);
    EXPECT_LT(beltTop, tray.y + tray.h);
    // Every touch area is a fingertip across at a zoom of 0.3, the whole gun 1000 wide.
    for (const auto& area : weaponRow(g.symbol()->name)->controls.touchAreas) {
      // Measured in the gun's own units, so the rig's half scale plays no part: 40 / 0.3 asks for
      // about 133 units on the shorter side.
      auto b = g.findByPath(std::string(area.area))->getBounds(&g);
      EXPECT_GE(std::min(b.w, b.h) * 0.3, 40) << area.area;
    }
  }
}

TEST(M249Drawing, EveryTouchAreaOfTheRowIsReachedAtItsDrawnPlaceInEitherHand) {
  for (bool shortGun : {false, true})
    for (double hand : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(shortGun ? "short" : "full") + (hand > 0 ? " right" : " left"));
      M249Rig r(shortGun);
      // Mirrored before the belt is loaded, because the rig reads the sign of scaleX to find the
      // cover's side of the hinge.
      if (hand < 0) {
        r.gun->scaleX = -M249Rig::kScale;
        r.gun->x = 460;
      }
      r.loadBelt();
      auto& g = *r.gun;
      for (const auto& a : weaponRow(g.symbol()->name)->controls.touchAreas) {
        auto area = g.findByPath(std::string(a.area));
        ASSERT_TRUE(area) << a.area;
        auto b = area->getBounds(nullptr);
        auto hit = r.h.stage().touchTarget(b.x + b.w / 2, b.y + b.h / 2);
        EXPECT_TRUE(within(hit.get(), area.get())) << a.area << " is under " << hit->name;
        if (a.drawing.empty()) continue;
        auto d = g.findByPath(std::string(a.drawing))->getBounds(nullptr);
        // The boxes must truly overlap; sharing only an edge fails.
        EXPECT_TRUE(b.x < d.x + d.w && d.x < b.x + b.w && b.y < d.y + d.h && d.y < b.y + b.h)
            << a.area << " lies off " << a.drawing;
      }
    }
}

// Pictures of the gun at the screen's start, loaded and cocked, mid-burst and
// hot, written where TARVELS_SCREENSHOT_DIR points.
TEST(M249Drawing, Pictures) {
  // Null when the variable is unset: the frames are still rendered and their object counts
  // checked, but nothing is written.
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  for (bool shortGun : {false, true}) {
    M249Rig r(shortGun);
    render::Renderer renderer;
    std::string name = shortGun ? "m249_short_" : "m249_";
    auto shot = [&](const std::string& what) {
      auto picture = renderer.renderStage(r.h.stage(), 1);
      EXPECT_GT(renderer.stats().objects, 20) << what;
      if (dir) picture.writePng(std::string(dir) + "/" + name + what + ".png");
    };
    r.screenStart();
    shot("start");
    r.swipeBox(-80);
    auto& belt = *r.gun->mc_MagazineRound;
    auto p = r.at(belt.x, belt.y - 150);
    r.h.touchDown(2, p.x, p.y);
    // 60 stage units are 120 of the clip's at half scale; the finger stays down so the picture
    // shows the belt held.
    r.h.touchMove(2, p.x, p.y - 60);
    r.advance(50);
    shot("belt_drawn");
    r.h.touchUp(2, p.x, p.y - 60);
    r.advance(600);
    r.dragBeltTo(40);
    r.advance(800);
    r.takeCover();
    r.turnCoverTo(70);
    shot("cover_up");
    // Under the 4 degrees at which the cover shuts, and done before the handle is pulled.
    r.turnCoverTo(2);
    r.lift(6);
    r.toAuto();
    r.pull();
    if (shortGun) r.tapOn(*r.gun->hitbox_Laser);
    shot("cocked");
    // Smoke begins at the eleventh stroke and overheating at the fifty-first, so starting from 20
    // lets a burst of about two shots smoke without jamming.
    r.gun->heatCounter = 20;
    r.press();
    r.advance(150);
    shot("burst");
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
