// Resampled composition of a picture against what cairo composes from it.
#include "render/resample.hpp"

#include <cairo.h>

#include "render_fixtures.hpp"

using namespace tarvels::render;
using namespace tarvels::render::testing;

namespace {

PixelBlock blockOf(Surface& s) {
  return {reinterpret_cast<std::uint32_t*>(s.data()), s.stride() / 4, s.width(), s.height()};
}

// A part with hard edges, a translucent disc and paint up to two of its borders
// (the taps beyond them are transparent).
Surface picture() {
  Surface s(61, 43);
  cairo_t* cr = cairo_create(s.cairoSurface());
  cairo_set_source_rgba(cr, 0.9, 0.2, 0.1, 1);
  cairo_rectangle(cr, 0, 0, 40, 43);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.1, 0.3, 0.8, 0.55);
  cairo_arc(cr, 42, 20, 16.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_rectangle(cr, 8.5, 6, 9, 30.25);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

// An opaque grey with a translucent band: what the picture is laid over.
Surface backdrop() {
  Surface s(140, 110);
  cairo_t* cr = cairo_create(s.cairoSurface());
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
  cairo_rectangle(cr, 0, 0, 140, 70);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0.6, 0, 0.4);
  cairo_rectangle(cr, 0, 70, 140, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

}  // namespace

TEST(Resample, ComposesAsCairoDoes) {
  struct Case {
    const char* what;
    Sampling sampling;
    Matrix toDst;
    double alpha;
    PixelBox clip;
  };
  const PixelBox all{0, 0, 140, 110};
  auto turned = [](double deg, double s, double x, double y) {
    return Matrix::translate(x, y) * Matrix::rotateDegrees(deg) * Matrix::scale(s, s);
  };
  const Case cases[] = {
      {"bilinear, a sub-pixel move", Sampling::Bilinear, Matrix::translate(30.4, 20.7), 1, all},
      {"bilinear, turned and scaled, half seen", Sampling::Bilinear, turned(7, 1.1, 40.3, 30.6), 0.5, all},
      {"bilinear, turned the other way over the band", Sampling::Bilinear, turned(-33, 0.85, 50.2, 60.1), 1, all},
      {"bilinear, half off the target", Sampling::Bilinear, turned(12, 1, -25.5, 80.25), 0.8, all},
      {"bilinear, within a clip", Sampling::Bilinear, turned(20, 1.2, 35.3, 15.9), 1, {45, 25, 90, 60}},
      {"nearest, turned and scaled", Sampling::Nearest, turned(9, 1.15, 40.3, 20.2), 1, all},
      {"nearest, half seen, off the right edge", Sampling::Nearest, turned(-15, 0.9, 110.6, 50.45), 0.6, all},
      {"nearest, within a clip", Sampling::Nearest, turned(25, 1, 50.3, 10.9), 0.7, {20, 30, 70, 95}},
      // A puff riding a recoil: four neighbours on one source row at a time.
      {"nearest, a recoil's turn", Sampling::Nearest, turned(-1.7, 1, 30.4, 20.7), 0.8, all},
      {"nearest, a recoil's turn, flipped upside down", Sampling::Nearest,
       turned(2.4, 1, 45.6, 70.3) * Matrix::scale(1.04, -1.04), 1, all},
  };
  Surface src = picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface before = backdrop(), ours = backdrop(), theirs = backdrop();
    PixelBox changed = composeResampled(blockOf(src), blockOf(ours), c.clip, c.toDst, c.alpha, c.sampling);
    ours.markDirty();

    cairo_t* cr = cairo_create(theirs.cairoSurface());
    cairo_rectangle(cr, c.clip.x0, c.clip.y0, c.clip.x1 - c.clip.x0, c.clip.y1 - c.clip.y0);
    cairo_clip(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, c.toDst.a, c.toDst.b, c.toDst.c, c.toDst.d, c.toDst.tx, c.toDst.ty);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, src.cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             c.sampling == Sampling::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, c.alpha);
    cairo_destroy(cr);

    auto d = comparePictures(ours, theirs, 2);
    EXPECT_EQ(d.pixelsOverTolerance, 0) << "largest difference " << d.maxChannelDifference;
    ASSERT_FALSE(changed.empty());
    long drawn = 0;
    for (int y = 0; y < 110; ++y)
      for (int x = 0; x < 140; ++x) {
        bool differs = ours.pixel(x, y) != before.pixel(x, y);
        drawn += differs;
        bool inBox = x >= changed.x0 && x < changed.x1 && y >= changed.y0 && y < changed.y1;
        bool inClip = x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
        if (differs) {
          ASSERT_TRUE(inBox && inClip) << x << ", " << y;
        }
      }
    EXPECT_GT(drawn, 300);
  }
}

// Eight pixels a step (four bilinear) where the CPU has the wider vector unit,
// four (two) where it has not: the same pixels, for poses of either fetch (four
// neighbours on a row at a time, and a far turn taking each pixel on its own),
// a part near its own pose sampled bilinear, and any alpha.
TEST(Resample, WideAndNarrowVectorsLayTheSamePixels) {
  struct Case {
    const char* what;
    Matrix toDst;
    double alpha;
    Sampling sampling = Sampling::Nearest;
  };
  const Case cases[] = {
      {"a puff riding the recoil", Matrix::translate(20.6, 15.3) * Matrix::rotateDegrees(-1.4), 0.7},
      {"the same, opaque", Matrix::translate(20.6, 15.3) * Matrix::rotateDegrees(-1.4), 1},
      {"turned far and scaled", Matrix::translate(60.2, 5.5) * Matrix::rotateDegrees(38) * Matrix::scale(1.2, 1.2), 0.45},
      {"mirrored", Matrix::translate(110.4, 30.8) * Matrix::scale(-1, 1), 0.9},
      // Drawn smaller than shown (at another zoom): up to eight columns a load.
      {"a puff drawn smaller, riding the recoil",
       Matrix::translate(12.3, 8.9) * Matrix::rotateDegrees(2.6) * Matrix::scale(1.147, 1.147), 0.6},
      {"the same, opaque, flipped upside down",
       Matrix::translate(14.7, 80.2) * Matrix::rotateDegrees(-1.9) * Matrix::scale(1.6, -1.147), 1},
      // Drawn larger than shown: a column skipped now and then, each pixel gathered.
      {"a puff drawn larger, riding the recoil",
       Matrix::translate(22.1, 9.6) * Matrix::rotateDegrees(1.3) * Matrix::scale(0.93, 0.93), 0.6},
      {"the same, opaque, turned the other way", Matrix::translate(25.4, 12.2) * Matrix::rotateDegrees(-2.2) *
       Matrix::scale(0.81, 0.97), 1},
      {"bilinear, a part recoiling", Matrix::translate(20.6, 15.3) * Matrix::rotateDegrees(-1.4), 1, Sampling::Bilinear},
      {"bilinear, turned far, scaled and translucent",
       Matrix::translate(60.2, 5.5) * Matrix::rotateDegrees(38) * Matrix::scale(1.2, 1.2), 0.45, Sampling::Bilinear},
      {"bilinear, mirrored on a sub-pixel", Matrix::translate(110.4, 30.8) * Matrix::scale(-1, 1), 0.9,
       Sampling::Bilinear},
  };
  Surface src = picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface wide = backdrop(), narrow = backdrop(), before = backdrop();
    allowWideVectors(true);
    composeResampled(blockOf(src), blockOf(wide), {0, 0, 140, 110}, c.toDst, c.alpha, c.sampling);
    allowWideVectors(false);
    composeResampled(blockOf(src), blockOf(narrow), {0, 0, 140, 110}, c.toDst, c.alpha, c.sampling);
    allowWideVectors(true);
    wide.markDirty();
    narrow.markDirty();
    EXPECT_EQ(comparePictures(wide, narrow, 0).pixelsOverTolerance, 0);
    EXPECT_GT(comparePictures(wide, before, 0).pixelsOverTolerance, 300);
  }
}

TEST(Resample, NothingIsDrawnForAPictureOutOfTheClipOrFullyTransparent) {
  Surface src = picture();
  Surface dst = backdrop(), before = backdrop();
  EXPECT_TRUE(composeResampled(blockOf(src), blockOf(dst), {0, 0, 140, 110}, Matrix::translate(200.5, 0), 1,
                               Sampling::Bilinear)
                  .empty());
  EXPECT_TRUE(composeResampled(blockOf(src), blockOf(dst), {0, 0, 30, 30}, Matrix::translate(60.5, 60.5), 1,
                               Sampling::Nearest)
                  .empty());
  composeResampled(blockOf(src), blockOf(dst), {0, 0, 140, 110}, Matrix::translate(10.5, 10.5), 0,
                   Sampling::Bilinear);
  dst.markDirty();
  EXPECT_EQ(comparePictures(dst, before, 0).pixelsOverTolerance, 0);
}

// The painted spans of the picture's rows skip only what composes to nothing:
// the pixels are those of the whole picture walked, for the poses a weapon takes
// under recoil, a puff turned and scaled, and a part half off the target.
TEST(Resample, SkippingBesideThePaintChangesNoPixel) {
  struct Case {
    const char* what;
    Sampling sampling;
    double degrees, scale, x, y, alpha;
  };
  const Case cases[] = {
      {"a recoil's turn", Sampling::Bilinear, -1.7, 1, 20.35, 18.8, 1},
      {"a recoil's turn, translucent", Sampling::Bilinear, 1.2, 1, 31.6, 12.15, 0.6},
      {"a sub-pixel move", Sampling::Bilinear, 0, 1, 14.3, 25.55, 1},
      {"turned far and scaled down", Sampling::Bilinear, 33, 0.8, 60.2, 2.4, 1},
      {"turned past the rows it narrows by", Sampling::Bilinear, 88, 3, 120.5, -10.2, 1},
      {"scaled up, half off the target", Sampling::Bilinear, -8, 1.3, -20.7, 40.1, 0.85},
      {"a puff turned and scaled", Sampling::Nearest, 17, 1.4, 40.3, 20.2, 0.7},
      {"a puff upside down", Sampling::Nearest, 180, 1, 100.6, 80.45, 1},
  };
  // The picture with its right and lower parts cleared: rows of different spans, some empty.
  Surface src = picture();
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (y > 38 || (y > 12 && x > 45 + y / 3) || (y < 3 && x < 10))
        reinterpret_cast<std::uint32_t*>(src.data() + static_cast<std::ptrdiff_t>(y) * src.stride())[x] = 0;
  src.markDirty();
  PixelBlock whole = blockOf(src), spanned = whole;
  auto rows = paintedSpans(whole);
  spanned.rows = rows.data();
  EXPECT_EQ(rows[40].from, rows[40].to);
  EXPECT_EQ(rows[1].from, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix m = Matrix::translate(c.x, c.y) * Matrix::rotateDegrees(c.degrees) * Matrix::scale(c.scale, c.scale);
    Surface walked = backdrop(), skipped = backdrop(), before = backdrop();
    composeResampled(whole, blockOf(walked), {0, 0, 140, 110}, m, c.alpha, c.sampling);
    composeResampled(spanned, blockOf(skipped), {0, 0, 140, 110}, m, c.alpha, c.sampling);
    EXPECT_GT(comparePictures(walked, before, 0).pixelsOverTolerance, 100);
    EXPECT_EQ(comparePictures(walked, skipped, 0).pixelsOverTolerance, 0);
  }
}
