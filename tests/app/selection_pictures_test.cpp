#include <algorithm>
#include <set>

#include "app/screen_table.hpp"
#include "app_fixture.hpp"
#ifdef TARVELS_HAVE_RENDER
#include "render/renderer.hpp"
#endif

namespace tarvels::app::testing {
namespace {

using platform::DisplayObject;

// Paths (instance names from the weapon down) of the parts whose own drawing is
// seen: shown down the tree, not fully transparent, with paint or text.
void seenParts(const DisplayObject& o, const std::string& path, double alpha, std::set<std::string>& out) {
  alpha *= o.alpha;
  if (!o.visible || o.isMask() || alpha <= 0.5 / 255) return;
  bool draws = false;
  if (const auto* t = o.asTextField()) draws = !t->text().empty();
  if (const auto* shapes = o.ownShapes())
    for (const auto& s : shapes->get()) draws = draws || s.paints();
  if (draws) out.insert(path);
  if (const auto* c = o.asContainer())
    for (const auto& k : c->children()) seenParts(*k, path + "." + k->name, alpha, out);
}
std::set<std::string> seenParts(const DisplayObject& weapon) {
  std::set<std::string> out;
  seenParts(weapon, "", 1, out);
  return out;
}

// One carousel picture as the user has it in front of them.
struct Shown {
  int position;
  bool shortLength;
  std::string label;  // the screen a tap on it opens
};

class SelectionPicturesTest : public AppTest {
 protected:
  // Every picture the carousel shows, reached with the arrows and the length tabs.
  template <class F>
  void walkEveryPicture(F atPicture) {
    toSelection([](platform::SettingsStore& s) {
      s.setInt("hint01Data", 2);
      s.setInt("hint02Data", 2);
    });
    const int places = static_cast<int>(carousel().size());
    for (int p = 1; p <= places; ++p) {
      ASSERT_EQ(sel().position(), p);
      const WeaponScreenRow& row = carouselAt(p);
      atPicture(Shown{p, false, row.label});
      if (!row.carousel.shortLabel.empty()) {
        h->advance(400);  // the tabs slide up
        h->tap("selectionLengthShort");
        atPicture(Shown{p, true, std::string(row.carousel.shortLabel)});
        h->tap("selectionLengthFull");
      }
      h->tap("selecitonRightArrow");
      h->advance(50);
    }
    EXPECT_EQ(sel().position(), 1);  // wrapped
  }
  std::shared_ptr<DisplayObject> weaponArt() { return sel().weaponImg()->getChildByName("weaponArt"); }
  std::shared_ptr<DisplayObject> shownArt() {
    auto art = weaponArt();
    return art ? art : sel().weaponImg()->getChildByName("simpleArt");
  }
};

#ifdef TARVELS_HAVE_RENDER
// The box of the pixels a picture colours, drawn alone at one pixel a unit of
// the picture clip's space with the band's top left corner at (kMargin, kMargin). Faint
// pixels (antialiased edges, touch areas drawn almost transparent) do not count.
constexpr int kMargin = 200;
render::PixelBox drawnBox(const DisplayObject& art) {
  const auto& band = SelectionScreen::kPictureBand;
  render::RenderOptions o;
  o.background = {0, 0, 0, 0};
  o.cache = false;
  render::Renderer r(o);
  render::Surface s(static_cast<int>(band.w) + 2 * kMargin, static_cast<int>(band.h) + 2 * kMargin);
  r.render(art, s, platform::Matrix::translate(kMargin - band.x, kMargin - band.y) * art.localMatrix());
  render::PixelBox box{s.width(), s.height(), 0, 0};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.alphaAt(x, y) >= 16) box = box.united({x, y, x + 1, y + 1});
  return box;
}
#endif

TEST_F(SelectionPicturesTest, EveryPictureFillsTheSameBandByWhatItShows) {
#ifndef TARVELS_HAVE_RENDER
  GTEST_SKIP() << "the pictures are measured by drawing them";
#else
  const auto& band = SelectionScreen::kPictureBand;
  const int w = static_cast<int>(band.w), hgt = static_cast<int>(band.h);
  render::PixelBox full;
  walkEveryPicture([&](const Shown& s) {
    SCOPED_TRACE(s.label);
    ASSERT_TRUE(shownArt());
    render::PixelBox box = drawnBox(*shownArt());
    // Inside the band and centred in it.
    EXPECT_GE(box.x0, kMargin - 2);
    EXPECT_GE(box.y0, kMargin - 2);
    EXPECT_LE(box.x1, kMargin + w + 2);
    EXPECT_LE(box.y1, kMargin + hgt + 2);
    EXPECT_NEAR(box.x0 + box.x1, 2 * kMargin + w, 4);
    EXPECT_NEAR(box.y0 + box.y1, 2 * kMargin + hgt, 4);
    if (!s.shortLength) {
      // As large as the band allows one way or the other.
      EXPECT_TRUE(box.width() >= w - 4 || box.height() >= hgt - 4) << box.width() << " x " << box.height();
      full = box;
    } else {
      // Drawn at the scale of the full length: as tall, and shorter.
      EXPECT_LT(box.width(), full.width() - 20);
      EXPECT_NEAR(box.height(), full.height(), 0.25 * full.height());
    }
  });
#endif
}

// A built weapon's picture is its own clip at rest: no flash, smoke, speed loader,
// case or round of a chamber in view, and it takes no touch.
TEST_F(SelectionPicturesTest, EveryBuiltWeaponIsPicturedAtRest) {
  const std::vector<std::string> neverAtRest = {"FireBurst", "Smoke", "Speed_All", "ChamberRound", "Shell"};
  // The pump shotgun carries its spare shells on its stock, and its shell guide is a part of the action.
  const std::vector<std::string> shownAtRest = {"shottypump_ShellGroup", "shottypump_ShellGuide"};
  int built = 0;
  walkEveryPicture([&](const Shown& s) {
    SCOPED_TRACE(s.label);
    auto art = weaponArt();
    const WeaponScreenRow* screen = weaponScreenByLabel(s.label);
    ASSERT_TRUE(screen);
    ASSERT_EQ(art != nullptr, doc().runtime().symbols.has(std::string(screen->clipClass)));
    if (!art) return;
    ++built;
    EXPECT_FALSE(art->mouseEnabled);
    for (const auto& part : seenParts(*art)) {
      if (std::any_of(shownAtRest.begin(), shownAtRest.end(),
                      [&](const std::string& p) { return part.find(p) != std::string::npos; }))
        continue;
      for (const auto& name : neverAtRest) EXPECT_EQ(part.find(name), std::string::npos) << part;
    }
  });
  EXPECT_GE(built, 12);  // the handguns and the submachine guns
}

#ifdef TARVELS_HAVE_RENDER
// A step of the carousel shows the next weapon without drawing its card and
// parts in that frame (10-13 ms of drawing): the window's renderer drew them
// ahead while the carousel stood. What it shows is what a fresh drawing shows.
TEST_F(SelectionPicturesTest, AStepShowsPicturesDrawnAhead) {
  toSelection([](platform::SettingsStore& s) {
    s.setInt("hint01Data", 2);
    s.setInt("hint02Data", 2);
  });
  render::RenderOptions o;
  o.skipUnchanged = true;
  render::Renderer window(o);
  render::Surface shown(1024, 600);
  render::ScreenMapping mapping(1024, 600);
  for (const char* arrow : {"selecitonRightArrow", "selecitonRightArrow", "selecitonLeftArrow"}) {
    SCOPED_TRACE(arrow);
    for (int f = 0; f < 240; ++f) {
      h->advanceFrames(1);
      window.render(h->stage(), shown, mapping);
    }
    const int from = sel().position();
    h->tap(arrow);
    h->advanceFrames(1);
    window.render(h->stage(), shown, mapping);
    ASSERT_NE(sel().position(), from);
    ASSERT_TRUE(weaponArt());
    // The weapon's number, name and description are text, drawn as they change.
    EXPECT_LE(window.stats().rasterised, 5);
    render::Renderer fresh;
    render::Surface drawn(1024, 600);
    fresh.render(h->stage(), drawn, mapping);
    int differ = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 1024; ++x) differ += shown.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}
#endif

}  // namespace
}  // namespace tarvels::app::testing
