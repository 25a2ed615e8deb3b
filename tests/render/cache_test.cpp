// The cache of drawn parts: what is drawn again, when, and what is freed.
#include "platform/base/log.hpp"
#include <functional>

#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {

struct Scene {
  Runtime rt;
  std::vector<std::shared_ptr<Shape>> parts;
  explicit Scene(int n = 10) {
    for (int i = 0; i < n; ++i) {
      auto s = shapeOf({circle(0, 0, 8, kRed)}, 20 + 15 * i, 30);
      s->setRotation(7 * i);
      parts.push_back(rt.stage->addChild(s));
    }
  }
};

}  // namespace

TEST(RenderCache, AStillSceneIsComposedWithoutDrawing) {
  Scene sc;
  Renderer r;
  Surface s(200, 100);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 10);
  EXPECT_EQ(r.stats().composed, 10);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_EQ(r.stats().composed, 10);
  EXPECT_EQ(r.stats().resampled, 0);
  EXPECT_EQ(r.cacheEntries(), 10u);
}

TEST(RenderCache, OnlyTheChangedDrawingIsDrawnAgain) {
  Scene sc;
  Renderer r;
  Surface s(200, 100);
  r.render(*sc.rt.stage, s, Matrix{});
  sc.parts[3]->graphics[0].fill = Paint::solid(kBlue);
  sc.parts[3]->touchDrawing();
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
  EXPECT_TRUE(near(rgba(s, 65, 30), 0, 0, 255)) << str(rgba(s, 65, 30));

  // A new shape count is seen even without touchDrawing().
  sc.parts[4]->graphics.push_back(rect(-2, -2, 4, 4, kBlack));
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);

  // Alpha needs no drawing: it is applied when composing.
  sc.parts[5]->alpha = 0.5;
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_TRUE(near(rgba(s, 95, 30), 255, 128, 128)) << str(rgba(s, 95, 30));

  // Brightness is drawn into the cached picture.
  sc.parts[6]->colorTransform.brightness = -1;
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
  EXPECT_TRUE(near(rgba(s, 110, 30), 0, 0, 0)) << str(rgba(s, 110, 30));
}

TEST(RenderCache, FramesAndTextAreDrawnAgain) {
  DemoStage demo;
  Renderer r;
  Surface s(1024, 600);
  r.render(*demo.rt.stage, s, Matrix{});
  auto box = demo.scene->part<MovieClip>("cb_Light");
  box->gotoAndStop("on");
  r.render(*demo.rt.stage, s, Matrix{});
  EXPECT_GE(r.stats().rasterised, 1);  // the tick
  EXPECT_LE(r.stats().rasterised, 2);  // the tick and the box's frame drawing at most

  auto caption = demo.scene->part<TextField>("caption");
  caption->setText("Beretta 92FS");
  r.render(*demo.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
  caption->format.color = {1, 0, 0, 1};  // no touchDrawing(): the format is compared too
  r.render(*demo.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
}

TEST(RenderCache, MovingPartsAreResampledThenDrawnSharpWhenStill) {
  Scene sc;
  Renderer r;
  Surface s(200, 100);
  r.render(*sc.rt.stage, s, Matrix{});
  sc.parts[0]->x += 0.4;
  sc.parts[1]->setRotation(sc.parts[1]->rotation() + 20);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_EQ(r.stats().resampled, 2);
  // Standing still for a frame, they are drawn afresh in their new pose.
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().settled, 2);
  EXPECT_EQ(r.stats().rasterised, 2);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 0);
  EXPECT_EQ(r.stats().resampled, 0);
  // Then the picture is what a fresh renderer draws.
  Renderer fresh;
  Surface t(200, 100);
  fresh.render(*sc.rt.stage, t, Matrix{});
  EXPECT_EQ(comparePictures(s, t, 0).pixelsOverTolerance, 0);

  // A large change of scale is drawn afresh at once.
  sc.parts[2]->scaleX = sc.parts[2]->scaleY = 2;
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
  EXPECT_EQ(r.stats().resampled, 0);
}

// A hard part kicked back and turned a little from its picture (a recoil) is
// taken by the nearest pixel while it moves: each pixel shows what the fresh
// drawing shows at it or a neighbour, but for an edge's antialiasing, which
// comes from the picture's turn (up to 83 of 255 here; a pixel misplaced
// further would differ by all of it). A glide with no turn, and a larger turn,
// stay bilinear.
TEST(RenderCache, APartTurnedALittleInMotionIsTakenByTheNearestPixelWithinAPixel) {
  struct Case {
    const char* what;
    double dx, turn;
    int snapped;
  } cases[] = {
      {"a recoil's kick and turn", -3.3, -2.0, 1},
      {"turned the other way", -1.6, 1.2, 1},
      {"a glide without a turn", -0.4, 0, 0},
      {"turned far", -2, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime rt;
    auto part = rt.stage->addChild(
        shapeOf({rect(-60, -20, 120, 40, kRed), rect(-40, -10, 30, 20, kBlue), circle(35, 0, 12, kBlack)}, 100, 60));
    Renderer r;
    Surface s(200, 120);
    r.render(*rt.stage, s, Matrix{});
    part->x += c.dx;
    part->setRotation(c.turn);
    r.render(*rt.stage, s, Matrix{});
    ASSERT_EQ(r.stats().resampled, 1);
    EXPECT_EQ(r.stats().snapped, c.snapped);
    if (!c.snapped) continue;
    Renderer fresh;
    Surface t(200, 120);
    fresh.render(*rt.stage, t, Matrix{});
    // The largest difference of a pixel from the nearest match among the fresh
    // drawing's pixel there and its neighbours.
    int worst = 0;
    for (int y = 1; y < 119; ++y)
      for (int x = 1; x < 199; ++x) {
        int best = 255;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            Rgba a = rgba(s, x, y), b = rgba(t, x + i, y + j);
            best = std::min(best, std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}));
          }
        worst = std::max(worst, best);
      }
    EXPECT_LE(worst, 96);
  }
}

TEST(RenderCache, AMovingPartUnderAMaskIsResampledWithinTheMask) {
  Runtime rt;
  // Away from the target's corner, so a mask's work area has an origin of its own.
  auto part = rt.stage->addChild(shapeOf({rect(0, 0, 60, 40, kRed), rect(40, 5, 15, 30, kBlue)}, 130, 70));
  auto mask = rt.stage->addChild(shapeOf({circle(0, 0, 25, kBlack)}, 175, 90));
  part->setMask(mask);
  Renderer r;
  Surface s(300, 200);
  r.render(*rt.stage, s, Matrix{});
  part->x += 0.5;
  r.render(*rt.stage, s, Matrix{});
  ASSERT_EQ(r.stats().resampled, 1);
  ASSERT_EQ(r.stats().masked, 1);
  Renderer fresh;
  Surface t(300, 200);
  fresh.render(*rt.stage, t, Matrix{});
  // A half-pixel move resampled blurs edges by a level or so; misplaced, it would differ by far more.
  auto d = comparePictures(s, t, 2);
  EXPECT_EQ(d.pixelsOverTolerance, 0) << "largest difference " << d.maxChannelDifference;
  EXPECT_TRUE(near(rgba(s, 180, 90), 0, 0, 255));
  EXPECT_TRUE(near(rgba(s, 140, 75), 255, 255, 255));  // the part, outside the mask
}

namespace {

// A smoke-like blob: a radial gradient that fades out before its ellipse's edge.
ShapeDef softBlob(double r) {
  ShapeDef s = circle(0, 0, r, kWhite);
  s.fill.kind = Paint::Kind::Radial;
  s.fill.r1 = r;
  s.fill.stops = {{0, Color{0.8, 0.8, 0.8, 0.7}}, {1, Color{0.8, 0.8, 0.8, 0}}};
  return s;
}

}  // namespace

TEST(RenderCache, SoftDrawingsAreResampledByTheNearestPixelHardOnesBilinearly) {
  Runtime rt;
  auto smoke = rt.stage->addChild(shapeOf({softBlob(60)}, 80, 70));
  auto part = rt.stage->addChild(shapeOf({rect(-20, -10, 40, 20, kRed)}, 200, 70));
  smoke->alpha = part->alpha = 0.6;
  Renderer r;
  Surface s(300, 150);
  r.render(*rt.stage, s, Matrix{});
  for (auto& o : {smoke, part}) {
    o->x += 0.4;
    o->scaleX = o->scaleY = 1.1;
    o->setRotation(3);
  }
  r.render(*rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().resampled, 2);
  EXPECT_EQ(r.stats().nearest, 1);
  // Still moving, the blob shows no stairs: within a few levels of what is drawn afresh.
  part->visible = false;
  smoke->x += 0.3;
  smoke->setRotation(5);
  r.render(*rt.stage, s, Matrix{});
  ASSERT_EQ(r.stats().nearest, 1);
  RenderOptions plain;
  plain.cache = false;
  Renderer fresh(plain);
  Surface t(300, 150);
  fresh.render(*rt.stage, t, Matrix{});
  auto d = comparePictures(s, t, 6);
  EXPECT_EQ(d.pixelsOverTolerance, 0) << "largest difference " << d.maxChannelDifference;
}

TEST(RenderCache, ANewSoftPuffStartsFromTheLastOnesPictureAHardPartIsDrawnSharp) {
  struct Case {
    const char* what;
    ShapeDef shape;
    int rasterised, nearest;
  };
  for (const Case& c : {Case{"smoke", softBlob(30), 0, 1}, Case{"hard part", circle(0, 0, 30, kBlue), 1, 0}}) {
    SCOPED_TRACE(c.what);
    Runtime rt;
    SymbolDef d;
    d.name = "puff";
    d.frames.emplace_back().shapes = {c.shape};
    auto def = std::make_shared<const SymbolDef>(std::move(d));
    auto first = rt.stage->addChild(std::make_shared<MovieClip>(def));
    first->x = 50;
    first->y = 50;
    Renderer r;
    Surface s(200, 100);
    r.render(*rt.stage, s, Matrix{});
    auto next = rt.stage->addChild(std::make_shared<MovieClip>(def));
    next->x = 120.4;
    next->y = 50.3;
    next->scaleX = next->scaleY = 1.1;
    r.render(*rt.stage, s, Matrix{});
    EXPECT_EQ(r.stats().rasterised, c.rasterised);
    EXPECT_EQ(r.stats().nearest, c.nearest);
    // Standing still, it is drawn sharp the frame after.
    r.render(*rt.stage, s, Matrix{});
    EXPECT_EQ(r.stats().settled, c.nearest);
  }
}

TEST(RenderCache, ExactModeDrawsEveryNewPose) {
  Scene sc;
  RenderOptions o;
  o.exact = true;
  Renderer r(o);
  Surface s(200, 100);
  r.render(*sc.rt.stage, s, Matrix{});
  sc.parts[0]->x += 0.4;
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 1);
  EXPECT_EQ(r.stats().resampled, 0);
  // Whole-pixel moves reuse the drawing.
  sc.parts[0]->x += 3;
  sc.parts[0]->y -= 2;
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised, 0);
}

TEST(RenderCache, TheCacheIsInvisible) {
  DemoStage demo;
  demo.scene->part("mc_Pistol")->setRotation(3);
  RenderOptions none;
  none.cache = false;
  Renderer cached, direct(none);
  Surface a(1024, 600), b(1024, 600);
  cached.render(*demo.rt.stage, a, Matrix::scale(1, 1));
  cached.render(*demo.rt.stage, a, Matrix::scale(1, 1));
  direct.render(*demo.rt.stage, b, Matrix::scale(1, 1));
  EXPECT_EQ(direct.cacheEntries(), 0u);
  auto d = comparePictures(a, b, 2);
  EXPECT_LE(d.pixelsOverTolerance, 50) << "largest difference " << d.maxChannelDifference;
}

// Shared pictures freed for being idle in the frame that finds the cache over
// its budget: the budget's pass must step over the places they left.
TEST(RenderCache, IdleSharedPicturesFreedWhileOverTheBudgetLeaveNoHoles) {
  DemoStage demo;
  auto& stage = *demo.rt.stage;
  for (int i = 0; i < 20; ++i) stage.addChild(shapeOf({rect(0, 0, 100, 100, kRed)}, 40 * i, 400));
  Renderer r;
  r.options().sharedIdleFramesKept = 0;
  Surface s(1024, 600);
  r.render(stage, s, Matrix{});
  ASSERT_GT(r.cacheEntries(), 20u);  // the demo's symbols' pictures too
  // Its symbols' pictures idle, and the cache over a budget now set for five rectangles.
  demo.scene->visible = false;
  r.options().cacheBudgetBytes = 5 * 104 * 104 * 4;
  r.render(stage, s, Matrix{});
  EXPECT_LE(r.cacheBytes(), r.options().cacheBudgetBytes);
  EXPECT_TRUE(near(rgba(s, 810, 450), 255, 0, 0));
}

TEST(RenderCache, EntriesOfRemovedObjectsAreFreed) {
  Scene sc;
  Renderer r;
  Surface s(200, 100);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.cacheEntries(), 10u);
  for (int i = 0; i < 4; ++i) sc.rt.stage->removeChild(sc.parts[static_cast<std::size_t>(i)]);
  sc.parts.erase(sc.parts.begin(), sc.parts.begin() + 4);  // the last owners let go
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.cacheEntries(), 6u);
  EXPECT_EQ(r.stats().cacheEntries, 6u);

  // Kept but not drawn: freed after idleFramesKept frames.
  r.options().idleFramesKept = 3;
  sc.parts[0]->visible = false;
  for (int i = 0; i < 3; ++i) r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.cacheEntries(), 6u);
  r.render(*sc.rt.stage, s, Matrix{});
  EXPECT_EQ(r.cacheEntries(), 5u);
}

TEST(RenderCache, TheCacheKeepsWithinItsBudget) {
  Runtime rt;
  for (int i = 0; i < 20; ++i) rt.stage->addChild(shapeOf({rect(0, 0, 100, 100, kRed)}, 5 * i, 0));
  RenderOptions o;
  o.cacheBudgetBytes = 5 * 104 * 104 * 4;  // room for five of them
  Renderer r(o);
  Surface s(300, 150);
  r.render(*rt.stage, s, Matrix{});
  EXPECT_LE(r.cacheBytes(), o.cacheBudgetBytes);
  EXPECT_LE(r.cacheEntries(), 5u);
  // Still drawn right.
  EXPECT_TRUE(near(rgba(s, 150, 50), 255, 0, 0));
}

TEST(RenderCache, AHugeDrawingIsDrawnOnlyWhereTheTargetShowsIt) {
  Runtime rt;
  auto big = rt.stage->addChild(shapeOf({rect(0, 0, 100, 100, kRed)}));
  big->scaleX = big->scaleY = 100;  // 10000 pixels a side
  Renderer r;
  Surface s(100, 100);
  r.render(*rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().direct, 0);
  EXPECT_EQ(r.stats().rasterised, 1);
  EXPECT_LE(r.cacheBytes(), std::size_t{240 * 240 * 4}) << "the target and a margin about it";
  EXPECT_TRUE(near(rgba(s, 50, 50), 255, 0, 0));
}

TEST(RenderCache, ADrawingReachingOffTheTargetIsDrawnAgainWhenMoreOfItComesIntoView) {
  // Red, then green, then blue along 900 units, seen through a 100-pixel target
  // as the drawing slides: each frame as a renderer without a cache draws it.
  auto scene = [](Runtime& rt) {
    return rt.stage->addChild(shapeOf({rect(0, 0, 300, 100, kRed), rect(300, 0, 300, 100, Color{0, 1, 0, 1}),
                                       rect(600, 0, 300, 100, kBlue)},
                                      50, 0));
  };
  Runtime cachedRt, plainRt;
  auto cached = scene(cachedRt), plain = scene(plainRt);
  RenderOptions none;
  none.cache = false;
  Renderer r, direct(none);
  Surface s(100, 100), t(100, 100);
  struct Step {
    double x;
    int rasterised;  // 1: drawn again, 0: the picture held it
  };
  for (const Step& step : {Step{50, 1}, Step{40, 0}, Step{-400, 1}, Step{-400.4, 0}, Step{-700, 1}, Step{-400, 1}}) {
    SCOPED_TRACE("at x " + std::to_string(step.x));
    cached->x = plain->x = step.x;
    r.render(*cachedRt.stage, s, Matrix{});
    direct.render(*plainRt.stage, t, Matrix{});
    EXPECT_EQ(r.stats().rasterised, step.rasterised);
    EXPECT_EQ(comparePictures(s, t, 2).pixelsOverTolerance, 0);
    EXPECT_LE(r.cacheBytes(), std::size_t{240 * 240 * 4});
  }
}

namespace {
// Renders the stage twice into `s`, with a red square at (20, 20) beside what it
// holds; returns the log lines of both renders.
std::vector<std::string> renderTwiceBesideASquare(Runtime& rt, Renderer& r, Surface& s) {
  std::vector<std::string> lines;
  auto old = setLogSink([&](const std::string& l) { lines.push_back(l); });
  rt.stage->addChild(shapeOf({rect(0, 0, 10, 10, kRed)}, 20, 20));
  r.render(*rt.stage, s, Matrix{});
  r.render(*rt.stage, s, Matrix{});
  setLogSink(old);
  return lines;
}
}  // namespace

TEST(RenderCache, ADrawingOutOfReachIsSkippedAndLoggedOnce) {
  Runtime rt;
  auto far = shapeOf({rect(1e300, 0, 10, 10, kRed)});
  far->name = "farAway";
  rt.stage->addChild(far);
  rt.stage->addChild(shapeOf({rect(-1e200, 0, 2e200, 10, kBlue)}));
  Renderer r;
  Surface s(100, 100);
  auto lines = renderTwiceBesideASquare(rt, r, s);
  ASSERT_EQ(lines.size(), 2u);  // one line each, not one a frame
  EXPECT_NE(lines[0].find("'farAway'"), std::string::npos) << lines[0];
  EXPECT_TRUE(near(rgba(s, 25, 25), 255, 0, 0));  // the rest is drawn as usual
  // Back in reach, it is drawn again.
  far->graphics = {rect(50, 50, 10, 10, kBlue)};
  far->touchDrawing();
  r.render(*rt.stage, s, Matrix{});
  EXPECT_TRUE(near(rgba(s, 55, 55), 0, 0, 255));
}

// Text scaled to a size no font can take (a stored layout far beyond the stage) draws
// nothing, once logged, while the rest of the stage is drawn.
TEST(RenderCache, TextTallerThanAnyScreenIsSkippedAndLoggedOnce) {
  Runtime rt;
  auto holder = std::make_shared<Sprite>();
  auto caption = std::make_shared<TextField>();
  caption->name = "caption";
  caption->format.size = 40;
  caption->boxWidth = 0.05;
  caption->boxHeight = 0.05;
  caption->setText("W");
  caption->format.color = kRed;
  holder->addChild(caption);
  holder->scaleX = holder->scaleY = 2000;  // 80 000 px tall glyphs in a 100 px box
  rt.stage->addChild(holder);
  Renderer r;
  Surface s(100, 100);
  auto lines = renderTwiceBesideASquare(rt, r, s);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'caption'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("taller than any screen"), std::string::npos) << lines[0];
  EXPECT_TRUE(near(rgba(s, 25, 25), 255, 0, 0));
  for (int x : {5, 60, 95}) EXPECT_FALSE(near(rgba(s, x, 60), 255, 0, 0)) << x << ": " << str(rgba(s, x, 60));
}

namespace {

// A six-frame loop like a smoke puff: each frame its own drawing and an inline part.
std::shared_ptr<const SymbolDef> loopSymbol() {
  SymbolDef d;
  d.name = "puffLoop";
  for (int i = 0; i < 6; ++i) {
    FrameDef f;
    f.shapes = {circle(0, 0, 10 + 3 * i, kBlue)};
    ChildDef c;
    c.shapes = {rect(-4, -4, 8 + i, 8, kRed)};
    c.x = 5;
    f.children.push_back(c);
    d.frames.push_back(f);
  }
  return std::make_shared<const SymbolDef>(std::move(d));
}

}  // namespace

TEST(RenderCache, ALoopingClipIsDrawnOnceAFrameForAllItsInstances) {
  Runtime rt;
  auto def = loopSymbol();
  std::vector<std::shared_ptr<MovieClip>> clips;
  for (int i = 0; i < 3; ++i) {
    auto mc = rt.stage->addChild(std::make_shared<MovieClip>(def));
    mc->x = 40 + 60 * i;
    mc->y = 50;
    clips.push_back(mc);
  }
  Renderer r;
  Surface s(240, 100);
  int firstLoop = 0;
  for (int f = 0; f < 6; ++f) {
    r.render(*rt.stage, s, Matrix{});
    firstLoop += r.stats().rasterised;
    rt.clock.advanceFrames(1);
  }
  // Each frame's two drawings once, shared by the three clips.
  EXPECT_EQ(firstLoop, 12);
  auto bytes = r.cacheBytes();
  int later = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    r.render(*rt.stage, s, Matrix{});
    later += r.stats().rasterised;
    rt.clock.advanceFrames(1);
  }
  EXPECT_EQ(later, 0) << "a minute of the loop drew nothing new";
  EXPECT_EQ(r.cacheBytes(), bytes);
  // And what is composed is what a renderer without a cache draws.
  RenderOptions plain;
  plain.cache = false;
  Renderer fresh(plain);
  Surface t(240, 100);
  r.render(*rt.stage, s, Matrix{});
  fresh.render(*rt.stage, t, Matrix{});
  EXPECT_EQ(comparePictures(s, t, 0).pixelsOverTolerance, 0);
}

TEST(RenderCache, ATransparentTouchAreaIsNeverDrawnButStillTakesTouches) {
  Runtime rt;
  auto area = rt.stage->addChild(shapeOf({rect(0, 0, 50, 50, Color{1, 0, 0, 0})}, 10, 10));
  Renderer r;
  Surface s(100, 100);
  r.render(*rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().rasterised + r.stats().composed + r.stats().direct, 0);
  EXPECT_EQ(r.cacheBytes(), 0u);
  EXPECT_TRUE(near(rgba(s, 30, 30), 255, 255, 255));
  EXPECT_TRUE(area->hitTestPoint(30, 30, true));
}

TEST(RenderCache, AnUnchangedFrameIsNotComposedAgainAndAnyChangeIsSeen) {
  DemoStage demo;
  RenderOptions o;
  o.skipUnchanged = true;
  Renderer r(o);
  Surface s(1024, 600);
  ScreenMapping m(1024, 600);
  auto caption = demo.scene->part<TextField>("caption");
  auto box = demo.scene->part<MovieClip>("cb_Light");
  auto masked = demo.rt.stage->addChild(shapeOf({rect(0, 0, 100, 100, kRed)}, 600, 400));
  auto mask = demo.rt.stage->addChild(shapeOf({rect(0, 0, 50, 50, kBlack)}, 600, 400));
  mask->visible = false;  // a mask cuts whether shown or not
  masked->setMask(mask);
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a move by a third of a pixel", [&] { box->x += 0.34; }},
      {"alpha", [&] { box->alpha = 0.5; }},
      {"hidden", [&] { box->visible = false; }},
      {"shown again", [&] { box->visible = true; }},
      {"a frame", [&] { box->gotoAndStop("on"); }},
      {"a text", [&] { caption->setText("changed"); }},
      {"a text's colour", [&] { caption->format.color = {1, 0, 0, 1}; }},
      {"brightness", [&] { caption->colorTransform.brightness = 0.5; }},
  };
  r.render(*demo.rt.stage, s, m);
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // Settle whatever the last change left moving, then nothing is drawn.
    for (int i = 0; i < 3; ++i) r.render(*demo.rt.stage, s, m);
    EXPECT_TRUE(r.stats().unchanged);
    c.make();
    r.render(*demo.rt.stage, s, m);
    EXPECT_FALSE(r.stats().unchanged);
  }
  for (int i = 0; i < 3; ++i) r.render(*demo.rt.stage, s, m);
  Renderer fresh;
  Surface t(1024, 600);
  fresh.render(*demo.rt.stage, t, m);
  EXPECT_EQ(comparePictures(s, t, 0).pixelsOverTolerance, 0);
  // Another target is drawn in full.
  Surface other(1024, 600);
  r.render(*demo.rt.stage, other, m);
  EXPECT_FALSE(r.stats().unchanged);
  EXPECT_EQ(comparePictures(other, t, 0).pixelsOverTolerance, 0);
}

TEST(RenderCache, AWindowFrameComposesOnlyWhatChangedAndShowsWhatAFullFrameShows) {
  DemoStage demo;
  RenderOptions o;
  o.skipUnchanged = true;
  Renderer window(o), full;  // full: the same decisions, every pixel composed
  Surface s(1024, 600), t(1024, 600);
  ScreenMapping m(1024, 600);
  auto& stage = *demo.rt.stage;
  auto caption = demo.scene->part<TextField>("caption");
  auto box = demo.scene->part<MovieClip>("cb_Light");
  auto a = stage.addChild(shapeOf({rect(0, 0, 80, 60, kRed)}, 500, 300));
  auto b = stage.addChild(shapeOf({circle(0, 0, 30, kBlue)}, 560, 330));
  auto masked = stage.addChild(shapeOf({rect(0, 0, 100, 100, kRed), circle(50, 50, 20, kBlue)}, 700, 400));
  auto mask = stage.addChild(shapeOf({circle(0, 0, 40, kBlack)}, 750, 450));
  mask->visible = false;
  masked->setMask(mask);
  std::shared_ptr<Shape> extra;
  struct Change {
    const char* what;
    std::function<void()> make;
    bool local;  // composes less than the whole window
  };
  const Change changes[] = {
      {"a sub-pixel move, resampled then drawn sharp", [&] { a->x += 0.4; }, true},
      {"a turn", [&] { b->setRotation(20); }, true},
      {"alpha", [&] { a->alpha = 0.5; }, true},
      {"hidden", [&] { b->visible = false; }, true},
      {"shown again", [&] { b->visible = true; }, true},
      {"a new drawing", [&] { extra = stage.addChild(shapeOf({rect(0, 0, 30, 30, kBlue)}, 100, 500)); }, true},
      {"removed", [&] { stage.removeChild(extra); }, true},
      {"the mask moved", [&] { mask->x -= 13.5; }, true},
      {"inside the masked part", [&] { masked->setRotation(10); }, true},
      {"a frame", [&] { box->gotoAndStop("on"); }, true},
      {"a text", [&] { caption->setText("changed"); }, true},
      {"brightness", [&] { caption->colorTransform.brightness = 0.5; }, true},
      {"drawn in another order", [&] { stage.swapChildren(a, b); }, false},
  };
  auto both = [&] {
    window.render(stage, s, m);
    full.render(stage, t, m);
    auto d = comparePictures(s, t, 0);
    EXPECT_EQ(d.pixelsOverTolerance, 0) << "largest difference " << d.maxChannelDifference;
  };
  both();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    both();
    const PixelBox& d = window.stats().damage;
    if (c.local) EXPECT_LT(d.width() * d.height(), 1024 * 600 / 4);
    else EXPECT_EQ(d, (PixelBox{0, 0, 1024, 600}));
    for (int i = 0; i < 3; ++i) both();
    EXPECT_TRUE(window.stats().unchanged);
  }
}

TEST(RenderCache, ASlowDriftIsShownInWholePixelStepsAndExactlyWhenComposedOverOrStopped) {
  Runtime rt;
  rt.stage->addChild(shapeOf({rect(0, 0, 300, 200, Color{0.2, 0.3, 0.4, 1})}));
  auto drifting = rt.stage->addChild(shapeOf({rect(0, 0, 60, 40, kRed), circle(30, 20, 12, kBlue)}, 40.3, 50.2));
  auto passer = rt.stage->addChild(shapeOf({rect(0, 0, 20, 20, kWhite)}, 200, 150));
  RenderOptions o;
  o.skipUnchanged = true;
  Renderer window(o), full;
  Surface s(1024, 600), t(1024, 600);  // a pixel a unit
  ScreenMapping m(1024, 600);
  auto both = [&] {
    window.render(*rt.stage, s, m);
    full.render(*rt.stage, t, m);
    return comparePictures(s, t, 0);
  };
  both();
  int composed = 0;
  for (int i = 0; i < 50; ++i) {
    drifting->x += 0.05;
    auto d = both();
    composed += !window.stats().unchanged;
    // Less than a pixel behind: no edge differs by its whole contrast.
    EXPECT_LT(d.maxChannelDifference, 250) << "frame " << i;
  }
  // Two and a half pixels of drift: its first move, then a step a whole pixel.
  EXPECT_EQ(composed, 3);
  // Something composed over it shows it where it is.
  drifting->x += 0.05;
  passer->x = 70;
  passer->y = 60;
  EXPECT_EQ(both().pixelsOverTolerance, 0);
  for (int i = 0; i < 3; ++i) {
    drifting->x += 0.05;
    both();
  }
  // Standing still: where it is at once (resampled, as after a skipped frame), sharp the frame after.
  EXPECT_LE(both().maxChannelDifference, 70);
  EXPECT_EQ(both().pixelsOverTolerance, 0);
  EXPECT_EQ(both().pixelsOverTolerance, 0);
  EXPECT_TRUE(window.stats().unchanged);
}

TEST(RenderCache, APictureKeepsOnlyThePixelsItShowsAndLooksTheSame) {
  // A faint wash that rounds to nothing around a small disc: the drawing's
  // bounds are far larger than what it shows. It must look as the disc alone,
  // still and resampled.
  Runtime washed, plain;
  auto a = washed.stage->addChild(shapeOf({rect(0, 0, 150, 150, Color{1, 0, 0, 0.001}), circle(20, 20, 10, kRed)}, 10, 10));
  auto b = plain.stage->addChild(shapeOf({circle(20, 20, 10, kRed)}, 10, 10));
  Renderer ra, rb;
  Surface s(200, 200), t(200, 200);
  for (auto move : std::vector<std::function<void(DisplayObject&)>>{
           [](DisplayObject&) {}, [](DisplayObject& o) { o.x += 0.4; }, [](DisplayObject& o) { o.setRotation(15); },
           [](DisplayObject& o) { o.scaleX = 1.1; }}) {
    move(*a);
    move(*b);
    ra.render(*washed.stage, s, Matrix{});
    rb.render(*plain.stage, t, Matrix{});
    EXPECT_LE(ra.cacheBytes(), std::size_t{26 * 26 * 4});
    EXPECT_EQ(comparePictures(s, t, 0).pixelsOverTolerance, 0);
  }
  EXPECT_EQ(ra.stats().resampled, 1);
}

// An opaque picture (a screen's background) is copied onto the target rather
// than blended: it shows what blending it shows, hides what lies under it, and
// leaves the pixels beside it, in a window's frame that composes only a box too.
TEST(RenderCache, AnOpaquePictureIsCopiedAndShowsWhatBlendingShows) {
  Runtime rt;
  rt.stage->addChild(shapeOf({rect(0, 0, 200, 150, Color{0.2, 0.6, 0.3, 0.5})}));
  auto card = rt.stage->addChild(shapeOf({rect(0, 0, 120, 80, Color{0.9, 0.8, 0.1, 1})}, 30, 20));
  rt.stage->addChild(shapeOf({circle(0, 0, 12, Color{0.1, 0.2, 0.9, 0.7})}, 125, 50));
  RenderOptions window, none;
  window.skipUnchanged = true;
  none.cache = false;
  Renderer cached(window), direct(none);
  Surface a(200, 150), b(200, 150);
  ScreenMapping m(200, 150);
  // In view, half off the target, then only a box composed; on whole pixels,
  // so it is composed from its picture unresampled.
  for (double x : {30.0, 110.0, 111.0, 20.0}) {  // the x of its left edge
    SCOPED_TRACE(x);
    card->x = x;
    cached.render(*rt.stage, a, m);
    direct.render(*rt.stage, b, m);
    // Cached edges differ from cairo's direct ones by a few levels (as anywhere).
    auto d = comparePictures(a, b, 2);
    EXPECT_LE(d.pixelsOverTolerance, 100) << "largest difference " << d.maxChannelDifference;
    EXPECT_EQ(a.pixel(static_cast<int>(x) - 10, 60), b.pixel(static_cast<int>(x) - 10, 60)) << "beside it";
    EXPECT_EQ(a.pixel(static_cast<int>(x) + 5, 60), b.pixel(static_cast<int>(x) + 5, 60)) << "on it";
  }
}

// A window's background is laid under what its frame draws first, unless that
// is an opaque picture covering the whole box: the same pixels either way.
TEST(RenderCache, TheBackgroundShowsWhereverTheFirstDrawingLeavesItBare) {
  const Color grey{0.5, 0.5, 0.5, 1}, green{0.2, 0.6, 0.3, 1};
  struct Case {
    const char* what;
    double x, alpha;
    bool masked;
  };
  const Case cases[] = {
      {"an opaque backdrop over the whole window", 0, 1, false},
      {"a backdrop short of the left edge", 20, 1, false},
      {"a translucent backdrop", 0, 0.5, false},
      {"a masked backdrop", 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime rt;
    auto back = rt.stage->addChild(shapeOf({rect(0, 0, 1024, 600, green)}, c.x, 0));
    back->alpha = c.alpha;
    if (c.masked) {
      auto mask = rt.stage->addChild(shapeOf({circle(0, 0, 100, kBlack)}, 512, 300));
      mask->visible = false;
      back->setMask(mask);
    }
    auto ball = rt.stage->addChild(shapeOf({circle(0, 0, 30, kBlue)}, 300, 300));
    RenderOptions window, none;
    window.skipUnchanged = true;
    none.cache = false;
    window.background = none.background = grey;
    Renderer cached(window), direct(none);
    // Whatever the target held before shows through where nothing was laid.
    Surface a(1024, 600), b(1024, 600);
    a.fill(kRed);
    b.fill(kRed);
    ScreenMapping m(1024, 600);
    // The whole window, then only the box the ball leaves and enters.
    for (double x : {300.0, 340.0}) {
      ball->x = x;
      cached.render(*rt.stage, a, m);
      direct.render(*rt.stage, b, m);
      for (auto [px, py] : {std::pair{10, 10}, {10, 300}, {512, 300}, {300, 300}, {340, 300}, {1000, 590}})
        EXPECT_EQ(a.pixel(px, py), b.pixel(px, py)) << "at " << px << ", " << py << " after the ball at " << x;
    }
  }
}

namespace {

// A drawing shown, then moved by a sub-pixel step: whether its picture was
// taken by the nearest pixel (1) or bilinearly (0).
int nearestOnceMoved(std::vector<ShapeDef> shapes) {
  Runtime rt;
  auto smoke = rt.stage->addChild(shapeOf(std::move(shapes), 80, 70));
  Renderer r;
  Surface s(200, 150);
  r.render(*rt.stage, s, Matrix{});
  smoke->x += 0.4;
  r.render(*rt.stage, s, Matrix{});
  EXPECT_EQ(r.stats().resampled, 1);
  return r.stats().nearest;
}

}  // namespace

TEST(RenderCache, OneHardEdgeAnywhereInASoftPictureMakesItHard) {
  // The blob is soft; a small opaque square at any place in it (either end of
  // a row, the last row) has a hard edge, so the picture is sampled bilinearly.
  for (Point at : {Point{-62, 0}, Point{-30, -30}, Point{0, 0}, Point{45, 20}, Point{60, 0}, Point{0, 60}}) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    EXPECT_EQ(nearestOnceMoved({softBlob(60), rect(at.x, at.y, 2, 2, kBlack)}), 0);
  }
}

TEST(RenderCache, ASoftPictureMayHaveAFewPixelsALittleOverTheStep) {
  // A white square in the blob's middle is a step of 112 of 255 (the blob is 143
  // there, premultiplied): a little over the step. Two pixels a side make eight
  // pairs, under one in 1024 pixels of the picture; eight a side make 32, over.
  struct Case {
    double side;
    Color color;
    int nearest;
  };
  for (const Case& c : {Case{2, kWhite, 1}, Case{8, kWhite, 0}, Case{2, kBlack, 0}}) {
    SCOPED_TRACE(std::to_string(c.side) + " a side, " + (c.nearest ? "soft" : "hard"));
    EXPECT_EQ(nearestOnceMoved({softBlob(60), rect(0, 0, c.side, c.side, c.color)}), c.nearest);
  }
}

namespace {

// A window's renderer on a 240 x 100 target, with the options given.
struct SmallWindow {
  explicit SmallWindow(RenderOptions o = {}) : r([&] {
    o.skipUnchanged = true;
    return o;
  }()) {}
  Renderer r;
  Surface s{240, 100};
  ScreenMapping m{240, 100};
  void draw(const DisplayObject& root) { r.render(root, s, m); }
};

}  // namespace

// A soft picture stands for poses near its own turn, not for one a quarter
// turn away (the home screen's puffs and a weapon's): a puff drawn ahead gets a
// picture of its own turn, sampled a row of neighbours at a time.
TEST(RenderCache, ASoftPictureTurnedFarDoesNotStandForAPuffDrawnAhead) {
  // And nothing is drawn ahead past the cache's budget: what that freed would
  // be drawn again the next frame.
  struct Case {
    double turn;
    std::size_t budget;
    int drawnAhead;
  };
  for (const Case& c : {Case{90, std::size_t{128} << 20, 1}, Case{5, std::size_t{128} << 20, 0},
                        Case{90, 2000, 0}}) {
    SCOPED_TRACE(std::to_string(c.turn) + " degrees, a budget of " + std::to_string(c.budget));
    Runtime rt;
    SymbolDef d;
    d.name = "puff";
    ShapeDef blob = softBlob(30);
    blob.w = 90;  // an oval: its turn shows
    d.frames.emplace_back().shapes = {blob};
    auto def = std::make_shared<const SymbolDef>(std::move(d));
    auto shown = rt.stage->addChild(std::make_shared<MovieClip>(def));
    shown->x = 60;
    shown->y = 50;
    shown->setRotation(c.turn);
    RenderOptions o;
    o.cacheBudgetBytes = c.budget;
    SmallWindow w(o);
    w.draw(*rt.stage);
    auto ahead = rt.stage->addChild(std::make_shared<MovieClip>(def));
    ahead->visible = false;
    ahead->drawAhead = true;
    ahead->x = 160.3;
    ahead->y = 50;
    int drawn = 0;
    for (int f = 0; f < 3; ++f) {
      w.draw(*rt.stage);
      drawn += w.r.stats().drawnAhead;
    }
    EXPECT_EQ(drawn, c.drawnAhead);
  }
}

// Past a full budget a picture is drawn ahead only where pictures nothing has
// drawn for a while make the room (another weapon the carousel showed): they
// are freed, and what is shown stays.
TEST(RenderCache, APictureIsDrawnAheadPastTheBudgetOnlyWhatIdlePicturesHold) {
  for (bool leftIdle : {true, false}) {
    SCOPED_TRACE(leftIdle ? "the first picture unseen" : "the first picture shown");
    Runtime rt;
    auto symbolOf = [](const char* name, ShapeDef shape) {
      SymbolDef d;
      d.name = name;
      d.frames.emplace_back().shapes = {shape};
      return std::make_shared<const SymbolDef>(std::move(d));
    };
    auto before = rt.stage->addChild(std::make_shared<MovieClip>(symbolOf("before", circle(0, 0, 30, kRed))));
    before->x = before->y = 50;
    // A dot stepping to and fro: every frame is composed.
    auto dot = rt.stage->addChild(shapeOf({circle(0, 0, 3, kBlack)}, 10, 90));
    SmallWindow w;
    w.draw(*rt.stage);
    w.r.options().cacheBudgetBytes = w.r.cacheBytes() + 100;  // the pictures drawn and a little
    dot->x = 5;
    w.draw(*rt.stage);
    before->visible = !leftIdle;
    auto ahead = rt.stage->addChild(std::make_shared<MovieClip>(symbolOf("next", circle(0, 0, 15, kBlue))));
    ahead->visible = false;
    ahead->drawAhead = true;
    ahead->x = 150;
    ahead->y = 50;
    int drawn = 0;
    for (int f = 0; f < 2 * w.r.options().idleFramesKept; ++f) {
      dot->x = 10 + 5 * (f % 2);
      w.draw(*rt.stage);
      drawn += w.r.stats().drawnAhead;
    }
    EXPECT_EQ(drawn, leftIdle ? 1 : 0);
    EXPECT_LE(w.r.cacheBytes(), w.r.options().cacheBudgetBytes);
  }
}

// A hidden clip marked to be drawn ahead: the window's renderer draws its
// frames' pictures in frames with nothing else to draw, one a frame; it takes
// no room in its parent, and a copy shown later in that pose draws nothing new.
TEST(RenderCache, AClipDrawnAheadLeavesItsCopiesNothingToDraw) {
  Runtime rt;
  auto def = loopSymbol();
  auto holder = rt.stage->addChild(std::make_shared<MovieClip>(def));
  holder->x = 40;
  holder->y = 50;
  holder->stop();
  const Rect room = holder->localBounds();
  auto ahead = std::make_shared<MovieClip>(def);
  ahead->visible = false;
  ahead->drawAhead = true;
  ahead->x = 120;
  ahead->y = 10;
  holder->addChild(ahead);
  ahead->play();
  EXPECT_EQ(holder->localBounds().w, room.w);
  EXPECT_EQ(holder->localBounds().h, room.h);

  RenderOptions o;
  o.skipUnchanged = true;
  Renderer r(o);
  Surface s(240, 100);
  ScreenMapping m(240, 100);
  r.render(*rt.stage, s, m);
  EXPECT_EQ(r.stats().drawnAhead, 0) << "the first frame drew the holder";
  int ahead6 = 0;
  for (int f = 0; f < 12; ++f) {
    rt.clock.advanceFrames(1);
    r.render(*rt.stage, s, m);
    EXPECT_TRUE(r.stats().unchanged) << "nothing shown changed";
    EXPECT_LE(r.stats().drawnAhead, 1);
    ahead6 += r.stats().drawnAhead;
  }
  // Each frame's own drawing and its inline part, once.
  EXPECT_EQ(ahead6, 12);

  // A copy shown where the hidden one stands draws nothing of its own.
  auto shown = std::make_shared<MovieClip>(def);
  shown->x = 120;
  shown->y = 10;
  holder->addChild(shown);
  int drawn = 0;
  for (int f = 0; f < 6; ++f) {
    r.render(*rt.stage, s, m);
    drawn += r.stats().rasterised;
    rt.clock.advanceFrames(1);
  }
  EXPECT_EQ(drawn, 0);
  Renderer fresh;
  Surface t(240, 100);
  fresh.render(*rt.stage, t, m);
  r.render(*rt.stage, s, m);
  EXPECT_EQ(comparePictures(s, t, 0).pixelsOverTolerance, 0);
}
