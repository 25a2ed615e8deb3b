#pragma once
// Composition of a cached picture that is not on whole pixels (a moving,
// turning or scaling part): the picture is resampled through an affine map and
// laid OVER the target with a constant alpha, in one pass over the pixels it
// covers. Cheaper than cairo's general path for turned pictures, which fetches
// every pixel of the box into a buffer and then composes the buffer.
#include <cstdint>
#include <vector>

#include "platform/core/geometry.hpp"
#include "surface.hpp"

namespace tarvels::render {

// The columns [from, to) of one row of a picture that hold any paint (from >= to:
// none).
struct RowSpan {
  int from = 0, to = 0;
};

// Premultiplied ARGB32 pixels in cairo's layout; stride in pixels. rows, when
// given, holds paintedSpans(): the pixels whose samples fall wholly outside
// the rows' spans are transparent, and the composition skips them.
struct PixelBlock {
  std::uint32_t* pixels = nullptr;
  int stride = 0;
  int width = 0, height = 0;
  const RowSpan* rows = nullptr;
};

// The painted span of each of block's rows (the first height entries), then
// level after level (spanLevels of them in all) for k = 1, 2, ... the union of
// the spans of rows r to r + 2^k - 1 at entry k * height + r: a run crossing
// many rows of a turned picture finds the union of theirs in two looks.
std::vector<RowSpan> paintedSpans(const PixelBlock& block);
int spanLevels(int height);

enum class Sampling { Nearest, Bilinear };

// Whether the composition may use the CPU's wider vector unit (AVX2) where it
// has one; the pixels are the same either way. Allowed unless said otherwise:
// for tests and benches that compare the two.
void allowWideVectors(bool allowed);

// Lays src OVER dst at alpha (0..1), src's pixel space mapped into dst's by
// srcToDst, touching only dst pixels inside clip (itself within dst). A pixel
// takes the source at its centre; outside src everything is transparent.
// Returns the box of dst pixels that may have changed (empty when none).
PixelBox composeResampled(const PixelBlock& src, const PixelBlock& dst, PixelBox clip,
                          const platform::Matrix& srcToDst, double alpha, Sampling sampling);

}  // namespace tarvels::render
