// The pixel-exact overlap test of two drawn objects.
#include <cmath>

#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {

// Two 60 x 20 bars, each turned 30 degrees in stage space but placed through
// different parents, B lying along A's long axis `gap` units past A's end.
struct Bars {
  Runtime rt;
  std::shared_ptr<Shape> a, b;
  std::shared_ptr<Sprite> holderB;
  explicit Bars(double gap) {
    a = rt.stage->addChild(shapeOf({rect(0, 0, 60, 20, kRed)}, 200.3, 150.7));
    a->setRotation(30);
    holderB = std::make_shared<Sprite>();
    holderB->x = 40;
    holderB->y = -25;
    holderB->setRotation(12);
    holderB->scaleX = holderB->scaleY = 1.5;
    rt.stage->addChild(holderB);
    b = holderB->addChild(shapeOf({rect(0, 0, 40, 40.0 / 3, kBlue)}));  // 60 x 20 on the stage
    b->setRotation(18);
    Point at = a->localToGlobal({60 + gap, 0});
    Point local = holderB->globalToLocal(at);
    b->x = local.x;
    b->y = local.y;
  }
};

// Each test owns the renderer that draws its objects for the overlap test.
class PixelsOverlap : public ::testing::Test {
 protected:
  bool pixelsOverlap(const DisplayObject& a, const DisplayObject& b, int alphaThreshold) {
    return overlaps_.pixelsOverlap(a, b, alphaThreshold);
  }

 private:
  Renderer overlaps_{overlapOptions()};
};

}  // namespace

TEST_F(PixelsOverlap, RotatedShapesThatTouch) {
  Bars bars(-1);  // one unit into each other
  // The boxes of the two overlap anyway; the drawn pixels overlap too.
  EXPECT_TRUE(bars.a->hitTestObject(*bars.b));
  EXPECT_TRUE(pixelsOverlap(*bars.a, *bars.b, 128));
  EXPECT_TRUE(pixelsOverlap(*bars.b, *bars.a, 128));
}

TEST_F(PixelsOverlap, RotatedShapesThatMissByOnePixel) {
  Bars bars(1);  // one unit apart along the turned axis
  EXPECT_TRUE(bars.a->hitTestObject(*bars.b));  // their boxes still overlap
  EXPECT_FALSE(pixelsOverlap(*bars.a, *bars.b, 128));
  EXPECT_FALSE(pixelsOverlap(*bars.b, *bars.a, 128));
  // Far apart, the boxes do not meet.
  Bars far(100);
  EXPECT_FALSE(pixelsOverlap(*far.a, *far.b, 1));
}

TEST_F(PixelsOverlap, AlphaEdgeUnderAndOverTheThreshold) {
  Runtime rt;
  // A bar fading in from alpha 0 at x = 0 to alpha 255 at x = 255.
  ShapeDef fade = rect(0, 0, 255, 40, kRed);
  fade.fill.kind = Paint::Kind::Linear;
  fade.fill.x0 = 0, fade.fill.x1 = 255;
  fade.fill.stops = {{0, {1, 0, 0, 0}}, {1, {1, 0, 0, 1}}};
  auto a = rt.stage->addChild(shapeOf({fade}, 100, 100));
  // A solid box over the faint end only: alpha there is below about 60.
  auto b = rt.stage->addChild(shapeOf({rect(0, 0, 50, 40, kBlue)}, 100, 100));
  EXPECT_FALSE(pixelsOverlap(*a, *b, 128));
  EXPECT_FALSE(pixelsOverlap(*a, *b, 60));
  EXPECT_TRUE(pixelsOverlap(*a, *b, 40));
  // Moved over the dense end, it hits at that threshold.
  b->x = 300;
  EXPECT_TRUE(pixelsOverlap(*a, *b, 128));
  EXPECT_TRUE(pixelsOverlap(*a, *b, 240));
  EXPECT_FALSE(pixelsOverlap(*a, *b, 255));  // the densest pixel there is about 250
}

TEST_F(PixelsOverlap, ThresholdCountsAlphaAtOrAboveIt) {
  Runtime rt;
  // Fill alpha exactly 100 of 255.
  auto a = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, {1, 0, 0, 100 / 255.0})}, 10, 10));
  auto b = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, kBlue)}, 15, 15));
  EXPECT_TRUE(pixelsOverlap(*a, *b, 100));
  EXPECT_FALSE(pixelsOverlap(*a, *b, 101));
  // 0 counts as 1: transparent pixels never overlap.
  a->graphics[0].fill.color.a = 0;
  a->touchDrawing();
  EXPECT_FALSE(pixelsOverlap(*a, *b, 0));
}

TEST_F(PixelsOverlap, InvisibleHitBoxesStillHit) {
  Runtime rt;
  auto part = std::make_shared<Sprite>();
  part->alpha = 0.2;
  auto hitbox = part->addChild(shapeOf({rect(0, 0, 30, 30, kBlack)}, 50, 50));
  hitbox->alpha = 0;
  hitbox->visible = false;
  rt.stage->addChild(part);
  auto finger = rt.stage->addChild(shapeOf({circle(0, 0, 6, kBlack)}, 60, 60));
  EXPECT_TRUE(pixelsOverlap(*hitbox, *finger, 255));
  finger->x = 20;
  EXPECT_FALSE(pixelsOverlap(*hitbox, *finger, 1));
}

TEST_F(PixelsOverlap, MasksAndChildrenCount) {
  Runtime rt;
  auto group = std::make_shared<Sprite>();
  group->addChild(shapeOf({rect(0, 0, 10, 10, kRed)}, 0, 0));
  group->addChild(shapeOf({rect(0, 0, 10, 10, kRed)}, 100, 0));
  rt.stage->addChild(group);
  auto probe = rt.stage->addChild(shapeOf({rect(0, 0, 10, 10, kBlue)}, 50, 0));
  EXPECT_FALSE(pixelsOverlap(*group, *probe, 128));  // between the two children
  probe->x = 103;
  EXPECT_TRUE(pixelsOverlap(*group, *probe, 128));
  // A mask hides the part it does not cover.
  auto mask = rt.stage->addChild(shapeOf({rect(0, 0, 50, 10, kBlack)}));
  group->setMask(mask);
  EXPECT_FALSE(pixelsOverlap(*group, *probe, 128));
  probe->x = 3;
  EXPECT_TRUE(pixelsOverlap(*group, *probe, 128));
}

TEST_F(PixelsOverlap, DemoSlideAgainstAFinger) {
  DemoStage demo;
  auto hitbox = demo.scene->part("mc_Pistol.mc_Slide.mc_hitbox_Slide");
  auto finger = demo.rt.stage->addChild(shapeOf({circle(0, 0, 10, kBlack)}));
  Point rear = hitbox->localToGlobal({50, 40});
  finger->x = rear.x;
  finger->y = rear.y;
  EXPECT_TRUE(pixelsOverlap(*hitbox, *finger, 128));
  finger->y = hitbox->localToGlobal({50, 76}).y + 11;
  EXPECT_FALSE(pixelsOverlap(*hitbox, *finger, 128));
}
