// The demo scene against reference pictures committed under reference/.
#include <cstdlib>

#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {

const std::filesystem::path kReferences = TARVELS_RENDER_REFERENCE_DIR;
const std::filesystem::path kOutput = TARVELS_RENDER_OUTPUT_DIR;

// A per-pixel tolerance for small differences of antialiasing between library
// builds: at most 0.2% of the pixels may differ by more than 8 in a channel.
constexpr int kTolerance = 8;
constexpr double kShareAllowed = 0.002;

// Writes the picture as PNG, reads it back and compares it with the reference of that name.
void matchReference(const Surface& picture, const std::string& name) {
  std::filesystem::create_directories(kOutput);
  auto written = kOutput / (name + ".png");
  ASSERT_TRUE(picture.writePng(written.string()));
  Surface back = Surface::readPng(written.string());
  ASSERT_FALSE(back.empty()) << "cannot read back " << written;
  auto ref = kReferences / (name + ".png");
  if (const char* up = std::getenv("TARVELS_UPDATE_REFERENCES"); up && std::string(up) == "1") {
    std::filesystem::create_directories(kReferences);
    ASSERT_TRUE(back.writePng(ref.string()));
    GTEST_SKIP() << "reference written: " << ref;
  }
  Surface want = Surface::readPng(ref.string());
  ASSERT_FALSE(want.empty()) << "no reference picture " << ref
                             << " (check " << written << " by eye, then run with TARVELS_UPDATE_REFERENCES=1)";
  auto d = comparePictures(back, want, kTolerance);
  ASSERT_TRUE(d.sameSize) << name << ": " << back.width() << "x" << back.height() << " drawn, " << want.width()
                          << "x" << want.height() << " expected";
  long allowed = static_cast<long>(kShareAllowed * back.width() * back.height());
  EXPECT_LE(d.pixelsOverTolerance, allowed)
      << name << ": " << d.pixelsOverTolerance << " pixels differ by more than " << kTolerance
      << " (largest difference " << d.maxChannelDifference << "); see " << written;
}

Surface renderWindow(const DisplayObject& root, int w, int h, Orientation o) {
  Renderer r;
  Surface out(w, h);
  r.render(root, out, ScreenMapping(w, h, o));
  return out;
}

// How many pixels of two pictures, b read through a pixel map, differ by more than the tolerance.
template <class Map>
long differing(const Surface& a, const Surface& b, Map map) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      auto [bx, by] = map(x, y);
      std::uint32_t p = a.pixel(x, y), q = b.pixel(bx, by);
      for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((p >> s) & 0xff) - static_cast<int>((q >> s) & 0xff)) > kTolerance) {
          ++n;
          break;
        }
    }
  return n;
}

}  // namespace

TEST(Screenshot, DemoScene) {
  DemoStage demo;
  Surface s = renderWindow(*demo.rt.stage, 1024, 600, Orientation::Default);
  matchReference(s, "demo_scene");
}

TEST(Screenshot, DemoSceneMirrored) {
  DemoStage demo;
  Surface plain = renderWindow(*demo.rt.stage, 1024, 600, Orientation::Default);
  demo.scene->scaleX = -1;
  demo.scene->x = 1024;
  Surface mirrored = renderWindow(*demo.rt.stage, 1024, 600, Orientation::Default);
  matchReference(mirrored, "demo_scene_mirrored");
  // It is the plain picture read from right to left.
  long n = differing(mirrored, plain, [](int x, int y) { return std::pair{1023 - x, y}; });
  EXPECT_LE(n, static_cast<long>(kShareAllowed * 1024 * 600)) << n << " pixels differ from the flipped picture";
}

TEST(Screenshot, DemoSceneTurned) {
  DemoStage demo;
  Surface plain = renderWindow(*demo.rt.stage, 1024, 600, Orientation::Default);
  // A portrait window holding the landscape stage turned a quarter clockwise.
  Surface turned = renderWindow(*demo.rt.stage, 600, 1024, Orientation::RotatedRight);
  matchReference(turned, "demo_scene_rotatedRight");
  // Window pixel (599 - y, x) shows stage pixel (x, y).
  long n = differing(turned, plain, [](int wx, int wy) { return std::pair{wy, 599 - wx}; });
  EXPECT_LE(n, static_cast<long>(kShareAllowed * 1024 * 600)) << n << " pixels differ from the turned picture";

  Surface upside = renderWindow(*demo.rt.stage, 1024, 600, Orientation::UpsideDown);
  n = differing(upside, plain, [](int x, int y) { return std::pair{1023 - x, 599 - y}; });
  EXPECT_LE(n, static_cast<long>(kShareAllowed * 1024 * 600)) << n << " pixels differ upside down";
}

TEST(Screenshot, LetterboxedWindow) {
  DemoStage demo;
  // A square window: the stage height stops at 768 units, bars above and below.
  Surface s = renderWindow(*demo.rt.stage, 800, 800, Orientation::Default);
  EXPECT_TRUE(near(rgba(s, 400, 10), 0, 0, 0, 0)) << str(rgba(s, 400, 10));
  EXPECT_TRUE(near(rgba(s, 400, 790), 0, 0, 0, 0));
  EXPECT_FALSE(near(rgba(s, 400, 400), 0, 0, 0, 10));
}
