// What the renderer draws: alpha, visibility, brightness, masks, text, 3D, PNG.
#include <cstdio>

#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {

Surface draw(const DisplayObject& root, int w = 200, int h = 200, RenderOptions o = {}) {
  Renderer r(o);
  Surface s(w, h);
  r.render(root, s, Matrix{});
  return s;
}

// The box of pixels that differ from the background (white).
Rect inkBox(const Surface& s) {
  Rect r;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != 0xffffffffu) r.include(Point{static_cast<double>(x), static_cast<double>(y)});
  return r;
}

}  // namespace

TEST(Drawing, ShapesTransformsAndVisibility) {
  Runtime rt;
  auto parent = std::make_shared<Sprite>();
  parent->x = 100;
  parent->y = 50;
  parent->setRotation(90);
  auto box = parent->addChild(shapeOf({rect(0, 0, 40, 20, kRed)}));
  rt.stage->addChild(parent);
  Surface s = draw(*rt.stage);
  // Turned a quarter: the box reaches down from (100, 50) and to the left.
  EXPECT_TRUE(near(rgba(s, 90, 70), 255, 0, 0)) << str(rgba(s, 90, 70));
  EXPECT_TRUE(near(rgba(s, 110, 70), 255, 255, 255));
  EXPECT_TRUE(near(rgba(s, 90, 85), 255, 0, 0));
  EXPECT_TRUE(near(rgba(s, 90, 95), 255, 255, 255));
  EXPECT_TRUE(near(rgba(s, 90, 45), 255, 255, 255));

  parent->visible = false;
  EXPECT_TRUE(inkBox(draw(*rt.stage)).empty);
  parent->visible = true;
  box->visible = false;
  EXPECT_TRUE(inkBox(draw(*rt.stage)).empty);
}

TEST(Drawing, AlphaIsClampedAndMultipliedDownTheTree) {
  Runtime rt;
  auto parent = std::make_shared<Sprite>();
  auto a = parent->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 10, 10));
  auto b = parent->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 50, 10));
  auto c = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 90, 10));
  auto d = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 130, 10));
  rt.stage->addChild(parent);
  parent->alpha = 0.5;
  a->alpha = 1;
  b->alpha = 0.5;
  c->alpha = 3;   // drawn as 1
  d->alpha = -1;  // drawn as 0
  Surface s = draw(*rt.stage);
  EXPECT_TRUE(near(rgba(s, 20, 20), 255, 128, 128)) << str(rgba(s, 20, 20));
  EXPECT_TRUE(near(rgba(s, 60, 20), 255, 191, 191)) << str(rgba(s, 60, 20));
  EXPECT_TRUE(near(rgba(s, 100, 20), 255, 0, 0)) << str(rgba(s, 100, 20));
  EXPECT_TRUE(near(rgba(s, 140, 20), 255, 255, 255)) << str(rgba(s, 140, 20));
  // Stored as written.
  EXPECT_DOUBLE_EQ(c->alpha, 3);
}

TEST(Drawing, BrightnessFromBlackToWhite) {
  Runtime rt;
  RenderOptions grey;
  grey.background = {0.5, 0.5, 0.5, 1};
  auto parent = std::make_shared<Sprite>();
  rt.stage->addChild(parent);
  double levels[] = {-1, -0.5, 0, 0.5, 1};
  for (int i = 0; i < 5; ++i) {
    auto sq = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, {1, 0.2, 0, 1})}, 10 + 30 * i, 10));
    sq->colorTransform.brightness = levels[i];
  }
  auto nested = parent->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 10, 60));
  parent->colorTransform.brightness = -0.5;
  nested->colorTransform.brightness = -0.5;
  auto lifted = parent->addChild(shapeOf({rect(0, 0, 20, 20, kRed)}, 40, 60));
  lifted->colorTransform.brightness = 1;  // white, then darkened by the parent

  Surface s = draw(*rt.stage, 200, 200, grey);
  EXPECT_TRUE(near(rgba(s, 20, 20), 0, 0, 0)) << str(rgba(s, 20, 20));
  EXPECT_TRUE(near(rgba(s, 50, 20), 128, 26, 0)) << str(rgba(s, 50, 20));
  EXPECT_TRUE(near(rgba(s, 80, 20), 255, 51, 0)) << str(rgba(s, 80, 20));
  EXPECT_TRUE(near(rgba(s, 110, 20), 255, 153, 128)) << str(rgba(s, 110, 20));
  EXPECT_TRUE(near(rgba(s, 140, 20), 255, 255, 255)) << str(rgba(s, 140, 20));
  EXPECT_TRUE(near(rgba(s, 20, 70), 64, 0, 0)) << str(rgba(s, 20, 70));
  EXPECT_TRUE(near(rgba(s, 50, 70), 128, 128, 128)) << str(rgba(s, 50, 70));
}

TEST(Drawing, MaskClipsAndIsNotDrawn) {
  Runtime rt;
  auto holder = std::make_shared<Sprite>();
  rt.stage->addChild(holder);
  // A red square with a blue child, masked by a circle that reaches past it.
  auto masked = std::make_shared<Sprite>();
  masked->graphics.push_back(rect(0, 0, 100, 100, kRed));
  masked->addChild(shapeOf({rect(80, 0, 20, 100, kBlue)}));
  auto mask = shapeOf({circle(100, 50, 40, {0, 1, 0, 1})});
  holder->addChild(masked);
  holder->addChild(mask);
  masked->setMask(mask);

  Surface s = draw(*rt.stage);
  EXPECT_TRUE(near(rgba(s, 70, 50), 255, 0, 0)) << str(rgba(s, 70, 50));    // inside both: the square
  EXPECT_TRUE(near(rgba(s, 90, 50), 0, 0, 255)) << str(rgba(s, 90, 50));    // and its child
  EXPECT_TRUE(near(rgba(s, 20, 50), 255, 255, 255)) << str(rgba(s, 20, 50)); // outside the mask
  EXPECT_TRUE(near(rgba(s, 120, 50), 255, 255, 255)) << str(rgba(s, 120, 50));  // the mask alone: not drawn
  EXPECT_TRUE(near(rgba(s, 95, 5), 255, 255, 255)) << str(rgba(s, 95, 5));  // in the square's corner, outside the circle

  // The clip follows the mask when it moves.
  mask->x = -90;
  Surface moved = draw(*rt.stage);
  EXPECT_TRUE(near(rgba(moved, 20, 50), 255, 0, 0)) << str(rgba(moved, 20, 50));
  EXPECT_TRUE(near(rgba(moved, 70, 50), 255, 255, 255)) << str(rgba(moved, 70, 50));

  // Without the mask the whole square shows, and the old mask is drawn again.
  masked->setMask(nullptr);
  Surface plain = draw(*rt.stage);
  EXPECT_TRUE(near(rgba(plain, 70, 50), 255, 0, 0));
  EXPECT_TRUE(near(rgba(plain, 50, 95), 255, 0, 0));
  EXPECT_TRUE(near(rgba(plain, 20, 50), 0, 255, 0)) << str(rgba(plain, 20, 50));
}

TEST(Drawing, MaskedDemoGripStaysInsideItsMask) {
  DemoStage demo;
  auto texture = demo.scene->part("mc_Pistol.mc_GripTexture");
  auto mask = demo.scene->part("mc_Pistol.mc_GripMask");
  Renderer r;
  Surface with = r.renderStage(*demo.rt.stage);
  texture->visible = false;
  Surface without = r.renderStage(*demo.rt.stage);
  // Where the texture changed the picture, the mask covers.
  Rect maskBox = mask->getBounds(nullptr).inflated(1);
  long changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1024; ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(maskBox.contains({x + 0.5, y + 0.5})) << x << ", " << y;
        if (!maskBox.contains({x + 0.5, y + 0.5})) return;
      }
  EXPECT_GT(changed, 1000);
}

TEST(Drawing, TextFillsItsBoxAndAligns) {
  auto field = [&](TextFormatDef::Align a, double y) {
    TextDef d;
    d.text = "Ready";
    d.w = 180;
    d.h = 30;
    d.format.size = 20;
    d.format.align = a;
    auto t = std::make_shared<TextField>(d);
    t->x = 10;
    t->y = y;
    return t;
  };
  auto left = field(TextFormatDef::Align::Left, 10);
  auto center = field(TextFormatDef::Align::Center, 10);
  auto right = field(TextFormatDef::Align::Right, 10);
  Rect boxes[3];
  int i = 0;
  for (auto& t : {left, center, right}) {
    Runtime one;
    one.stage->addChild(t);
    Rect ink = inkBox(draw(*one.stage));
    ASSERT_FALSE(ink.empty) << "no text drawn";
    // Inside the box (10, 10, 180, 30).
    EXPECT_GE(ink.x, 10);
    EXPECT_GE(ink.y, 10);
    EXPECT_LE(ink.right(), 190);
    EXPECT_LE(ink.bottom(), 40);
    EXPECT_GT(ink.w, 40);  // about five letters of 20 px
    boxes[i++] = ink;
  }
  EXPECT_LT(boxes[0].x, 20);
  EXPECT_NEAR(boxes[1].x + boxes[1].w / 2, 100, 4);
  EXPECT_GT(boxes[2].right(), 180);

  // Text longer than the box is clipped to it.
  Runtime rt2;
  TextDef longDef;
  longDef.text = "A very long line of text that does not fit";
  longDef.w = 100;
  longDef.h = 24;
  auto t = std::make_shared<TextField>(longDef);
  t->x = 20;
  t->y = 20;
  rt2.stage->addChild(t);
  Rect ink = inkBox(draw(*rt2.stage));
  EXPECT_LE(ink.right(), 120);
  EXPECT_GE(ink.x, 20);

  // Multiline text wraps inside the box.
  longDef.multiline = true;
  longDef.h = 120;
  t = std::make_shared<TextField>(longDef);
  t->x = 20;
  t->y = 20;
  Runtime rt3;
  rt3.stage->addChild(t);
  Rect wrapped = inkBox(draw(*rt3.stage));
  EXPECT_LE(wrapped.right(), 120);
  EXPECT_GT(wrapped.h, 40);  // more than one line
}

// A field that takes typing and has the focus shows where typing goes: a caret
// after its text (also with no text), or the whole text marked while all is
// selected; the same renderer drops both once the focus goes.
TEST(Drawing, AnEditedFieldShowsItsCaretOrItsMarking) {
  Runtime rt;
  TextDef d;
  d.text = "12";
  d.w = 120;
  d.h = 30;
  d.format.size = 20;
  d.input = true;
  auto t = rt.stage->addChild(std::make_shared<TextField>(d));
  t->x = 20;
  t->y = 20;
  Renderer r;
  auto frame = [&] {
    Surface s(200, 100);
    r.render(*rt.stage, s, Matrix{});
    return s;
  };
  const Rect plain = inkBox(frame());
  ASSERT_FALSE(plain.empty);

  rt.stage->setFocus(t);
  const Surface edited = frame();
  const Rect withCaret = inkBox(edited);
  EXPECT_GT(withCaret.right(), plain.right() + 1) << "a caret after the last digit";
  EXPECT_LE(withCaret.right(), plain.right() + 6);
  EXPECT_GE(withCaret.h, plain.h) << "the caret is as tall as the text";

  t->setText("");
  EXPECT_FALSE(inkBox(frame()).empty) << "the caret of an empty field";
  t->setText("12");

  t->selectAll();
  const Surface marked = frame();
  // The marking lies under the text: a light blue pixel just right of the first digit's ink.
  int blue = 0;
  for (int y = static_cast<int>(plain.y); y <= plain.bottom(); ++y)
    for (int x = static_cast<int>(plain.x); x <= plain.right(); ++x) {
      Rgba p = rgba(marked, x, y);
      if (p.b > 200 && p.r < 180 && p.g > 150) ++blue;
    }
  EXPECT_GT(blue, 50) << "the text marked while all is selected";
  EXPECT_LE(inkBox(marked).right(), plain.right() + 3) << "no caret beside the marking";

  rt.stage->setFocus(nullptr);
  EXPECT_EQ(inkBox(frame()).right(), plain.right()) << "no caret once the focus has gone";

  // A field that only shows text draws no caret, focused or not.
  t->input = false;
  rt.stage->setFocus(t);
  EXPECT_EQ(inkBox(frame()).right(), plain.right());
}

TEST(Drawing, PartsTurnedIn3DAreForeshortened) {
  Runtime rt;
  auto panel = rt.stage->addChild(shapeOf({rect(0, 0, 200, 100, kRed)}, 412, 250));
  Surface flat = draw(*rt.stage, 1024, 600);
  Rect flatInk = inkBox(flat);
  EXPECT_NEAR(flatInk.w, 199, 1.5);

  panel->rotationY = 60;
  Rect turned = inkBox(draw(*rt.stage, 1024, 600));
  // cos 60 = 0.5 of the width, give or take the perspective.
  EXPECT_GT(turned.w, 80);
  EXPECT_LT(turned.w, 140);
  EXPECT_GE(turned.x, flatInk.x - 2);

  // Turned edge on, its plane through the eye: nothing to see. (Off the
  // centre the same turn shows the face at a slant.)
  panel->rotationY = 90;
  EXPECT_FALSE(inkBox(draw(*rt.stage, 1024, 600)).empty);
  panel->x = 512;
  EXPECT_TRUE(inkBox(draw(*rt.stage, 1024, 600)).empty);
  panel->x = 412;

  // Farther away is smaller.
  panel->rotationY = 0;
  panel->z = 500;
  Rect far = inkBox(draw(*rt.stage, 1024, 600));
  EXPECT_LT(far.w, 150);
  EXPECT_GT(far.w, 50);

  // The projection centre of an ancestor is the vanishing point.
  panel->z = 0;
  auto holder = std::make_shared<Sprite>();
  panel->removeFromParent();
  holder->addChild(panel);
  rt.stage->addChild(holder);
  panel->rotationX = 50;
  Rect underRoot = inkBox(draw(*rt.stage, 1024, 600));
  holder->perspectiveProjection = PerspectiveProjectionData{55, {0, 0}};
  Rect underHolder = inkBox(draw(*rt.stage, 1024, 600));
  EXPECT_GT(std::abs(underHolder.x - underRoot.x) + std::abs(underHolder.w - underRoot.w), 3);

  // The stage matrix of a turned part agrees with what is drawn.
  Matrix m = stageMatrixOf(*panel);
  Point c = m.apply({100, 50});
  EXPECT_NEAR(c.x, underHolder.x + underHolder.w / 2, 3);
}

TEST(Drawing, SurfacePngRoundTrip) {
  Surface s(4, 3);
  s.fill({0.2, 0.4, 0.6, 1});
  auto path = std::filesystem::temp_directory_path() / "tarvels-render-roundtrip.png";
  ASSERT_TRUE(s.writePng(path.string()));
  Surface back = Surface::readPng(path.string());
  std::filesystem::remove(path);
  ASSERT_EQ(back.width(), 4);
  ASSERT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixel(3, 2), s.pixel(3, 2));
  EXPECT_TRUE(Surface::readPng("/nonexistent/x.png").empty());
  auto d = comparePictures(s, back, 0);
  EXPECT_TRUE(d.sameSize);
  EXPECT_EQ(d.pixelsOverTolerance, 0);
}
