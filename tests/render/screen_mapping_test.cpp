// From the window to the stage and back, for each orientation.
#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {
// Compares within 1e-9 instead of exactly, since points pass through scaling and turning in
// floating point; what names the case in a failure.
void expectPoint(Point got, Point want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}
}  // namespace

TEST(ScreenMapping, OrientationNames) {
  for (auto o : {Orientation::Default, Orientation::RotatedRight, Orientation::RotatedLeft, Orientation::UpsideDown})
    EXPECT_EQ(parseOrientation(orientationName(o)), o);
  // An unknown name gives an empty result instead of falling back to Default.
  EXPECT_FALSE(parseOrientation("sideways"));
  EXPECT_EQ(parseOrientation("rotatedRight"), Orientation::RotatedRight);
}

// The stage stays 1024 units wide, and its height is 1024 * h / w, held between 1024 / 2.4 (about
// 426.67) and 768. For 1280x720 that gives 576 at scale 1.25, so window (640, 360) is stage (512,
// 288).
TEST(ScreenMapping, StageHeightFollowsTheWindow) {
  ScreenMapping plain(1024, 600);
  EXPECT_DOUBLE_EQ(plain.stageWidth(), 1024);
  EXPECT_DOUBLE_EQ(plain.stageHeight(), 600);
  EXPECT_DOUBLE_EQ(plain.scale(), 1);
  ScreenMapping hd(1280, 720);
  EXPECT_DOUBLE_EQ(hd.stageHeight(), 576);
  EXPECT_DOUBLE_EQ(hd.scale(), 1.25);
  expectPoint(hd.toStage({640, 360}), {512, 288}, "centre");
  // 1024 * 1536 / 2048 is exactly 768, the upper limit, so this window is filled without bars.
  ScreenMapping tablet(2048, 1536);
  EXPECT_DOUBLE_EQ(tablet.stageHeight(), 768);
  // Beyond the limits the picture is letterboxed.
  ScreenMapping square(800, 800);
  EXPECT_DOUBLE_EQ(square.stageHeight(), 768);
  EXPECT_DOUBLE_EQ(square.scale(), 800.0 / 1024);
  // 768 units at 800 / 1024 make 600 pixels, which leaves 200 of the 800 to split into bars of 100
  // above and below. (400, 50) therefore lies in the upper bar.
  Rect pic = square.pictureRect();
  EXPECT_DOUBLE_EQ(pic.x, 0);
  EXPECT_DOUBLE_EQ(pic.y, 100);
  EXPECT_DOUBLE_EQ(pic.h, 600);
  EXPECT_FALSE(square.onPicture({400, 50}));
  EXPECT_TRUE(square.onPicture({400, 400}));
  // 1024 * 600 / 3000 would be 204.8, below the lower limit, so the height is raised to 1024 / 2.4
  // and the picture no longer fills the width.
  ScreenMapping wide(3000, 600);
  EXPECT_DOUBLE_EQ(wide.stageHeight(), 1024 / 2.4);
  EXPECT_GT(wide.pictureRect().x, 0);  // bars left and right
}

TEST(ScreenMapping, EachOrientationMapsWindowPointsBackToTheStage) {
  struct Case {
    Orientation o;
    int w, h;
    Point stageOrigin, stageFar;  // where stage (0, 0) and (1024, 600) land in the window
  } cases[] = {
      {Orientation::Default, 1024, 600, {0, 0}, {1024, 600}},
      {Orientation::RotatedRight, 600, 1024, {600, 0}, {0, 1024}},
      {Orientation::RotatedLeft, 600, 1024, {0, 1024}, {600, 0}},
      {Orientation::UpsideDown, 1024, 600, {1024, 600}, {0, 0}},
  };
  // With no scaling, RotatedRight sends stage (x, y) to window (600 - y, x) and RotatedLeft sends
  // it to (y, 1024 - x).
  for (const auto& c : cases) {
    ScreenMapping m(c.w, c.h, c.o);
    const char* n = orientationName(c.o);
    EXPECT_DOUBLE_EQ(m.stageHeight(), 600) << n;
    expectPoint(m.toWindow({0, 0}), c.stageOrigin, n);
    expectPoint(m.toWindow({1024, 600}), c.stageFar, n);
    expectPoint(m.toStage(c.stageOrigin), {0, 0}, n);
    expectPoint(m.toStage(c.stageFar), {1024, 600}, n);
    // Any window point goes back to where it came from.
    for (Point p : {Point{10, 20}, Point{300.5, 511.25}, Point{599, 1}}) {
      expectPoint(m.toWindow(m.toStage(p)), p, n);
      // The opposite round trip: here p is taken as a stage point, so the two transforms must be
      // inverses in both orders.
      expectPoint(m.windowToStage().apply(m.stageToWindow().apply(p)), p, n);
    }
  }
  // Turned right, moving down the window moves right along the stage.
  ScreenMapping right(600, 1024, Orientation::RotatedRight);
  // These land on stage (100, 300) and (200, 300).
  Point a = right.toStage({300, 100}), b = right.toStage({300, 200});
  EXPECT_NEAR(b.x - a.x, 100, 1e-9);
  EXPECT_NEAR(b.y - a.y, 0, 1e-9);
  // And scaled in a larger window, letterboxed in the turned frame.
  ScreenMapping big(1200, 2400, Orientation::RotatedLeft);
  // The turned frame is 2400 by 1200, so the height is 512, above the lower limit, and the
  // conditional picks 512.
  EXPECT_DOUBLE_EQ(big.stageHeight(), 1024 * 1200 / 2400.0 < 1024 / 2.4 ? 1024 / 2.4 : 512);
  expectPoint(big.toStage(big.toWindow({512, 100})), {512, 100}, "big");
}

TEST(ScreenMapping, TouchesInATurnedWindowReachTheRightPart) {
  DemoStage demo;
  ScreenMapping m(600, 1024, Orientation::RotatedRight);
  auto hitbox = demo.scene->part("mc_Pistol.mc_Slide.mc_hitbox_Slide");
  Point onStage = hitbox->localToGlobal({120, 30});
  Point inWindow = m.toWindow(onStage);
  Point back = m.toStage(inWindow);
  auto target = demo.rt.stage->touchTarget(back.x, back.y);
  auto slide = demo.scene->part<MovieClip>("mc_Pistol.mc_Slide");
  // The hit may be the slide itself or something inside it, such as the hitbox.
  EXPECT_TRUE(target == slide || slide->contains(target.get())) << target->name;
  // The window pixel there shows the slide (not the background).
  Renderer r;
  Surface s(600, 1024);
  r.render(*demo.rt.stage, s, m);
  Surface plain = r.renderStage(*demo.rt.stage);
  Rgba seen = rgba(s, static_cast<int>(inWindow.x), static_cast<int>(inWindow.y));
  Rgba want = rgba(plain, static_cast<int>(onStage.x), static_cast<int>(onStage.y));
  // Truncating to whole pixels can pick neighbours, as window x runs against stage y, hence the
  // tolerance of 6.
  EXPECT_TRUE(near(seen, want.r, want.g, want.b, 6)) << str(seen) << " " << str(want);
}
