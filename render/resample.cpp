#include "resample.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARVELS_WIDE 1
#endif
#include <atomic>
#include <bit>
#include <type_traits>

namespace tarvels::render {

namespace {

using platform::Matrix;

// Source positions in 32.32 fixed point: a row's drift over 4096 steps stays far
// below a 128th of a pixel, the bilinear weights' step.
using Fixed = std::int64_t;
constexpr double kFixedOne = 4294967296.0;
// The most source rows one destination row's run is narrowed by (see clipToPaint).
constexpr int kSpanRows = 128;

#if defined(__GNUC__)
#define TARVELS_HOT inline __attribute__((always_inline))
#else
#define TARVELS_HOT inline
#endif

TARVELS_HOT int whole(Fixed f) { return static_cast<int>(f >> 32); }

constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffULL;

// 0xAARRGGBB as four 16-bit lanes, 0x00AA00RR00GG00BB, so a channel times a
// byte never carries into its neighbour.
TARVELS_HOT std::uint64_t spread(std::uint32_t p) {
  std::uint64_t x = p;
  x = (x | x << 16) & 0x0000ffff0000ffffULL;
  return (x | x << 8) & kLanes;
}

TARVELS_HOT std::uint32_t gather(std::uint64_t x) {
  x = (x | x >> 8) & 0x0000ffff0000ffffULL;
  return static_cast<std::uint32_t>(x | x >> 16);
}

// Each lane times k / 255, rounded as pixman rounds (lanes and k at most 255).
TARVELS_HOT std::uint64_t scaleLanes(std::uint64_t x, std::uint32_t k) {
  std::uint64_t t = x * k + 0x0080008000800080ULL;
  return ((t + (t >> 8 & kLanes)) >> 8) & kLanes;
}

// A spread premultiplied source OVER a destination pixel.
TARVELS_HOT std::uint32_t over(std::uint64_t s, std::uint32_t d) {
  auto sa = static_cast<std::uint32_t>(s >> 48);
  std::uint64_t r = s + scaleLanes(spread(d), 255 - sa);
  // A source channel above its alpha would carry into the next lane: saturate instead.
  r |= (r >> 8 & 0x0001000100010001ULL) * 0xff;
  return gather(r & kLanes);
}

TARVELS_HOT void blend(std::uint32_t p, std::uint32_t alpha, std::uint32_t& d) {
  if (alpha == 255) {
    d = (p >> 24) == 255 ? p : over(spread(p), d);
  } else {
    d = over(scaleLanes(spread(p), alpha), d);
  }
}

// Four neighbours weighted by fx, fy (0..127, sevenths of a bit as pixman's).
TARVELS_HOT std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, std::uint32_t fx,
                       std::uint32_t fy) {
  // Blue and red, green and alpha, in 32-bit lanes: a weighted sum needs 22 bits.
  auto br32 = [](std::uint32_t p) { return (p & 0xffu) | static_cast<std::uint64_t>(p & 0xff0000u) << 16; };
  auto ga32 = [](std::uint32_t p) { return (p >> 8 & 0xffu) | static_cast<std::uint64_t>(p >> 24) << 32; };
  std::uint64_t wtl = (128 - fx) * (128 - fy), wtr = fx * (128 - fy), wbl = (128 - fx) * fy, wbr = fx * fy;
  constexpr std::uint64_t kHalf = 0x0000200000002000ULL, kByte = 0x000000ff000000ffULL;
  std::uint64_t rb = (br32(tl) * wtl + br32(tr) * wtr + br32(bl) * wbl + br32(br) * wbr + kHalf) >> 14 & kByte;
  std::uint64_t ga = (ga32(tl) * wtl + ga32(tr) * wtr + ga32(bl) * wbl + ga32(br) * wbr + kHalf) >> 14 & kByte;
  std::uint64_t lanes = rb | ga << 16;  // 0x00AA00RR00GG00BB
  return gather(lanes);
}

#if defined(__SSE2__)
// The same arithmetic on 16-bit lanes, two pixels a register.
TARVELS_HOT __m128i mul255(__m128i x, __m128i k) {
  return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101));
}

TARVELS_HOT __m128i over16(__m128i s, __m128i d) {
  __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_adds_epu16(s, mul255(d, _mm_xor_si128(sa, _mm_set1_epi16(0xff))));
}

// One bilinear sample in the low four lanes; r0 points at its top-left tap.
TARVELS_HOT __m128i bilinear16(const std::uint32_t* r0, std::ptrdiff_t stride, std::uint32_t fx, std::uint32_t fy) {
  __m128i zero = _mm_setzero_si128();
  __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
  __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + stride)), zero);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<short>(128 - fy))),
                            _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy))));
  __m128i lr = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
  __m128i sum = _mm_madd_epi16(lr, _mm_set1_epi32(static_cast<int>(fx << 16 | (128 - fx))));
  sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14);
  return _mm_packs_epi32(sum, sum);
}
#endif

#if defined(TARVELS_WIDE)
// The SSE2 arithmetic on sixteen 16-bit lanes, four pixels a half: the same
// pixels, eight a step, where the CPU has AVX2 (chosen when the program runs).
#define TARVELS_WIDE_FN __attribute__((target("avx2"), always_inline)) inline
TARVELS_WIDE_FN __m256i mul255x8(__m256i x, __m256i k) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(0x80)),
                            _mm256_set1_epi16(0x101));
}

TARVELS_WIDE_FN __m256i over16x8(__m256i s, __m256i d) {
  __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm256_adds_epu16(s, mul255x8(d, _mm256_xor_si256(sa, _mm256_set1_epi16(0xff))));
}

// The columns of eight samples from u on, less c: u + i du in the fixed point
// fetch() steps by (u at least 0), for steps = i du of lanes 0 to 3.
TARVELS_WIDE_FN __m256i columnsFrom(Fixed u, int c, __m256i steps, __m256i fourSteps) {
  __m256i a = _mm256_add_epi64(_mm256_set1_epi64x(u), steps);
  __m256i b = _mm256_srli_epi64(_mm256_add_epi64(a, fourSteps), 32);
  a = _mm256_srli_epi64(a, 32);
  __m256i both = _mm256_permutevar8x32_epi32(_mm256_or_si256(a, _mm256_slli_epi64(b, 32)),
                                             _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
  return _mm256_sub_epi32(both, _mm256_set1_epi32(c));
}

TARVELS_WIDE_FN __m256i eightAt(const std::uint32_t* pixels, std::ptrdiff_t stride, int row, int column) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + row * stride + column));
}

// The lanes of eight samples from v on whose row is not r0: with a row step of
// 0 or 1 of one sign, those on the next row.
TARVELS_WIDE_FN __m256i onRow1(Fixed v, int r0, __m256i steps, __m256i fourSteps) {
  return _mm256_cmpgt_epi32(_mm256_abs_epi32(columnsFrom(v, r0, steps, fourSteps)), _mm256_setzero_si256());
}

// A run's steps in 64-bit lanes: i du and i dv for lanes 0 to 3, and 4 du, 4 dv.
struct Steps {
  __m256i u, u4, v, v4;
};

// Where eight samples from u, v on lie in the picture: row * stride + column.
TARVELS_WIDE_FN __m256i offsetsFrom(Fixed u, Fixed v, const Steps& s, std::ptrdiff_t stride) {
  const __m256i rows = columnsFrom(v, 0, s.v, s.v4), columns = columnsFrom(u, 0, s.u, s.u4);
  return _mm256_add_epi32(_mm256_mullo_epi32(rows, _mm256_set1_epi32(static_cast<int>(stride))), columns);
}

// Eight premultiplied pixels OVER eight of the destination, at alpha16 when translucent.
TARVELS_WIDE_FN __m256i overEight(__m256i sp, __m256i d, bool translucent, __m256i alpha16) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(sp, zero), shi = _mm256_unpackhi_epi8(sp, zero);
  if (translucent) slo = mul255x8(slo, alpha16), shi = mul255x8(shi, alpha16);
  __m256i lo = over16x8(slo, _mm256_unpacklo_epi8(d, zero)), hi = over16x8(shi, _mm256_unpackhi_epi8(d, zero));
  return _mm256_packus_epi16(lo, hi);
}

// What every nearest run of one composition shares, set up once for all its
// rows.
struct NearestRuns {
  const std::uint32_t* pixels;
  std::ptrdiff_t stride;
  int width;
  bool translucent, rowRuns, upRuns;
  Fixed du, dv;
  __m256i alpha16, opaque;
  Steps steps;
};

__attribute__((target("avx2"))) inline NearestRuns nearestRunsOf(const PixelBlock& src, Fixed du, Fixed dv,
                                                                   std::uint32_t a8, bool rowRuns) {
  // A picture drawn smaller than it is shown (a puff drawn at another zoom):
  // each step along the row is 0 or 1 of its columns, so eight pixels sample
  // columns c to c + 7 at most, taken with one load and a permutation. The
  // columns are the ones fetch() takes: u + i du in the same fixed point.
  const bool upRuns = du > 0 && du < static_cast<Fixed>(kFixedOne) && dv > -static_cast<Fixed>(kFixedOne) &&
                      dv < static_cast<Fixed>(kFixedOne);
  return {src.pixels,
          src.stride,
          src.width,
          a8 != 255,
          rowRuns,
          upRuns,
          du,
          dv,
          _mm256_set1_epi16(static_cast<short>(a8)),
          _mm256_set1_epi32(static_cast<int>(0xff000000u)),
          {_mm256_setr_epi64x(0, du, 2 * du, 3 * du), _mm256_set1_epi64x(4 * du), _mm256_setr_epi64x(0, dv, 2 * dv, 3 * dv),
           _mm256_set1_epi64x(4 * dv)}};
}

// The nearest-pixel run from x to xe, eight pixels a step and the last few
// under a mask; u and v are moved on as far. Every sample of the run lies
// inside the picture, so positions are at least 0.
__attribute__((target("avx2"))) inline void nearestEights(const NearestRuns& k, std::uint32_t* row, int x, int xe,
                                                          Fixed& uAt, Fixed& vAt) {
  // Held in registers: the stores into row could alias the positions, which
  // the compiler would otherwise load every step.
  const std::uint32_t* const pixels = k.pixels;
  const std::ptrdiff_t stride = k.stride;
  const int width = k.width;
  const bool translucent = k.translucent, rowRuns = k.rowRuns, upRuns = k.upRuns;
  const Fixed du = k.du, dv = k.dv;
  Fixed u = uAt, v = vAt;
  const __m256i alpha16 = k.alpha16, opaque = k.opaque, zero = _mm256_setzero_si256();
  const Steps& steps = k.steps;
  const Fixed du7 = 7 * du, dv7 = 7 * dv, du8 = 8 * du, dv8 = 8 * dv;
  for (; x + 8 <= xe; x += 8, u += du8, v += dv8) {
    __m256i sp;
    const int r0 = whole(v), r1 = whole(v + dv7), c = whole(u);
    const bool twoRowsAtMost = static_cast<unsigned>(r1 - r0 + 1) <= 2;
    // Where the run steps to the next row, the pixels from there on are taken
    // from that row: both rows hold the columns.
    if (rowRuns && twoRowsAtMost && whole(u + du7) == c + 7) {
      // Eight neighbours on the row, or on two rows: each sampled on one of
      // them, so both loads stay inside the picture.
      sp = eightAt(pixels, stride, r0, c);
      if (r1 != r0) sp = _mm256_blendv_epi8(sp, eightAt(pixels, stride, r1, c), onRow1(v, r0, steps.v, steps.v4));
    } else if (upRuns && twoRowsAtMost && c + 8 <= width) {
      const __m256i at = columnsFrom(u, c, steps.u, steps.u4);
      sp = _mm256_permutevar8x32_epi32(eightAt(pixels, stride, r0, c), at);
      if (r1 != r0)
        sp = _mm256_blendv_epi8(sp, _mm256_permutevar8x32_epi32(eightAt(pixels, stride, r1, c), at),
                                onRow1(v, r0, steps.v, steps.v4));
    } else {
      // Any other step (a picture drawn larger than shown, or turned far):
      // each pixel's own sample, gathered, at row * stride + column.
      sp = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), offsetsFrom(u, v, steps, stride), 4);
    }
    if (_mm256_testz_si256(sp, sp)) continue;
    // Eight opaque pixels (inside a part) hide what lies under them.
    if (!translucent && _mm256_testc_si256(sp, opaque)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), sp);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), overEight(sp, d, translucent, alpha16));
  }
  // The last pixels of the row, fewer than eight: gathered and stored under a
  // mask, so that no lane beyond the run is read or written.
  if (const int n = xe - x; n > 0) {
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sp =
        _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(pixels), offsetsFrom(u, v, steps, stride), mask, 4);
    if (!_mm256_testz_si256(sp, sp)) {
      auto* at8 = reinterpret_cast<int*>(row + x);
      _mm256_maskstore_epi32(at8, mask, overEight(sp, _mm256_maskload_epi32(at8, mask), translucent, alpha16));
    }
    u += n * du;
    v += n * dv;
  }
  uAt = u;
  vAt = v;
}

// Two bilinear samples, one a half: each half holds a pixel's top taps (t16)
// and bottom taps (b16) in 16-bit lanes, weighed by wx (fx << 16 | 128 - fx)
// and wy (fy in both 16-bit halves) in each 32-bit lane of its half; the sums
// in 32-bit lanes.
TARVELS_WIDE_FN __m256i bilinearTwo(__m256i t16, __m256i b16, __m256i wx, __m256i wy) {
  __m256i m = _mm256_add_epi16(_mm256_mullo_epi16(t16, _mm256_sub_epi16(_mm256_set1_epi16(128), wy)),
                               _mm256_mullo_epi16(b16, wy));
  __m256i lr = _mm256_unpacklo_epi16(m, _mm256_srli_si256(m, 8));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(lr, wx), _mm256_set1_epi32(8192)), 14);
}

// The bilinear run from x, four pixels a step while four are left, in the
// SSE2 sample's arithmetic (bilinear16) two pixels a half: the same pixels.
// The four positions step in the same fixed point as one at a time; their top
// pairs of taps come with one gather, the bottom pairs with another. Every
// pixel of the run has all four taps inside the picture.
__attribute__((target("avx2"))) inline int bilinearFours(const PixelBlock& src, std::uint32_t* row, int x, int xe, Fixed& u,
                                                  Fixed& v, Fixed du, Fixed dv, std::uint32_t a8) {
  const __m256i alpha16 = _mm256_set1_epi16(static_cast<short>(a8)), zero = _mm256_setzero_si256();
  const __m256i frac = _mm256_set1_epi64x(127), w128 = _mm256_set1_epi64x(128);
  const __m256i stride = _mm256_set1_epi64x(src.stride);
  const auto* top = reinterpret_cast<const long long*>(src.pixels);
  const auto* bottom = reinterpret_cast<const long long*>(src.pixels + src.stride);
  __m256i us = _mm256_add_epi64(_mm256_set1_epi64x(u), _mm256_setr_epi64x(0, du, 2 * du, 3 * du));
  __m256i vs = _mm256_add_epi64(_mm256_set1_epi64x(v), _mm256_setr_epi64x(0, dv, 2 * dv, 3 * dv));
  const __m256i du4 = _mm256_set1_epi64x(4 * du), dv4 = _mm256_set1_epi64x(4 * dv);
  for (; x + 4 <= xe; x += 4, us = _mm256_add_epi64(us, du4), vs = _mm256_add_epi64(vs, dv4)) {
    // Positions are at least 0 here, so whole() is the high half.
    const __m256i at = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(vs, 32), stride), _mm256_srli_epi64(us, 32));
    const __m256i t = _mm256_i64gather_epi64(top, at, 4), b = _mm256_i64gather_epi64(bottom, at, 4);
    const __m256i any = _mm256_or_si256(t, b);
    if (_mm256_testz_si256(any, any)) continue;
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi64(us, 25), frac);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi64(vs, 25), frac);
    const __m256i wx = _mm256_or_si256(_mm256_slli_epi64(fx, 16), _mm256_sub_epi64(w128, fx));
    const __m256i wy = _mm256_or_si256(_mm256_slli_epi64(fy, 16), fy);
    // The unpacks lay pixels 0 and 2 in the low halves, 1 and 3 in the high;
    // their weights are the 32-bit lanes 0 and 2 of each half.
    const __m256i lo = bilinearTwo(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero),
                                   _mm256_shuffle_epi32(wx, 0x00), _mm256_shuffle_epi32(wy, 0x00));
    const __m256i hi = bilinearTwo(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero),
                                   _mm256_shuffle_epi32(wx, 0xaa), _mm256_shuffle_epi32(wy, 0xaa));
    __m256i sp = _mm256_packs_epi32(lo, hi);  // pixels 0, 1 | 2, 3 in 16-bit lanes
    if (a8 != 255) sp = mul255x8(sp, alpha16);
    const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
    const __m256i r = _mm256_packus_epi16(over16x8(sp, d), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(r, _MM_SHUFFLE(3, 1, 2, 0))));
  }
  u = _mm256_extract_epi64(us, 0);
  v = _mm256_extract_epi64(vs, 0);
  return x;
}

std::atomic<bool> wideAllowed{true};

bool wideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && wideAllowed.load(std::memory_order_relaxed);
}
#endif

// Narrows [lo, hi) of x to where a x + b lies strictly between from and to; ra
// is 1 / a, the same for every row. The callers keep a pixel to spare each
// side, so a product's rounding in place of a quotient's never loses one.
TARVELS_HOT void narrow(double a, double ra, double b, double from, double to, double& lo, double& hi) {
  if (std::abs(a) < 1e-12) {
    if (!(b > from && b < to)) hi = lo;
    return;
  }
  double p = (from - b) * ra, q = (to - b) * ra;
  if (p > q) std::swap(p, q);
  lo = std::max(lo, p);
  hi = std::min(hi, q);
}

// std::floor and std::ceil of an x within int's range, to an int: a row's run
// ends are taken four times a row of every picture.
TARVELS_HOT int floorToInt(double x) {
  int i = static_cast<int>(x);
  return i - (x < i);
}
TARVELS_HOT int ceilToInt(double x) {
  int i = static_cast<int>(x);
  return i + (x > i);
}

// std::llround, inline: a row's start is rounded twice a row of every picture.
TARVELS_HOT Fixed roundToFixed(double x) {
  if (!(std::abs(x) < 0x1p62)) return std::llround(x);
  auto t = static_cast<Fixed>(x);  // toward zero; x - t is exact
  double f = x - static_cast<double>(t);
  return t + (f >= 0.5) - (f <= -0.5);
}

}  // namespace

void allowWideVectors(bool allowed) {
#if defined(TARVELS_WIDE)
  wideAllowed.store(allowed, std::memory_order_relaxed);
#else
  (void)allowed;
#endif
}

namespace {

// Empty spans (from >= to) add nothing.
TARVELS_HOT RowSpan united(RowSpan a, RowSpan b) {
  if (a.from >= a.to) return b;
  if (b.from >= b.to) return a;
  return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

}  // namespace

int spanLevels(int height) {
  // A run is narrowed across at most kSpanRows + 1 rows: levels up to the
  // largest power of two that many rows (or the picture's) hold.
  int n = std::min(std::max(height, 1), kSpanRows + 1), levels = 1;
  while ((2 << (levels - 1)) <= n) ++levels;
  return levels;
}

std::vector<RowSpan> paintedSpans(const PixelBlock& block) {
  const int h = std::max(0, block.height), levels = spanLevels(h);
  std::vector<RowSpan> spans(static_cast<std::size_t>(h) * levels);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = block.pixels + static_cast<std::ptrdiff_t>(y) * block.stride;
    int from = 0, to = block.width;
    while (from < to && row[from] == 0) ++from;
    while (to > from && row[to - 1] == 0) --to;
    spans[static_cast<std::size_t>(y)] = {from, to};
  }
  for (int k = 1; k < levels; ++k) {
    const RowSpan* below = spans.data() + static_cast<std::ptrdiff_t>(k - 1) * h;
    RowSpan* level = spans.data() + static_cast<std::ptrdiff_t>(k) * h;
    const int half = 1 << (k - 1);
    for (int r = 0; r < h; ++r) level[r] = r + half < h ? united(below[r], below[r + half]) : below[r];
  }
  return spans;
}

namespace {

// The rows of a composition; Wide: with the AVX2 runs, compiled for AVX2, so
// that they are inlined and what every row shares is set up once.
template <bool Wide>
TARVELS_HOT PixelBox composeRows(const PixelBlock& src, const PixelBlock& dst, PixelBox clip, const Matrix& srcToDst,
                                 std::uint32_t a8, Sampling sampling) {
  PixelBox changed{0, 0, 0, 0};
  clip.x0 = std::max(clip.x0, 0);
  clip.y0 = std::max(clip.y0, 0);
  clip.x1 = std::min(clip.x1, dst.width);
  clip.y1 = std::min(clip.y1, dst.height);
  const bool linear = sampling == Sampling::Bilinear;
  const int w = src.width, h = src.height;
  // Rows the picture can reach (one pixel more each side for the bilinear taps).
  platform::Rect reach = srcToDst.applyToRect(platform::Rect::of(-1, -1, w + 2, h + 2));
  if (reach.empty || !std::isfinite(reach.x) || !std::isfinite(reach.bottom())) return changed;
  int ry0 = std::max(clip.y0, static_cast<int>(std::max(-1e9, std::floor(reach.y))));
  int ry1 = std::min(clip.y1, static_cast<int>(std::min(1e9, std::ceil(reach.bottom()))));
  if (ry1 <= ry0 || clip.x1 <= clip.x0) return changed;

  const Matrix inv = srcToDst.inverse();
  // Where a destination pixel centre samples: for bilinear, the four taps around
  // the point half a pixel up and left (pixel centres are at +0.5).
  const double shift = linear ? 0.5 : 0;
  const Fixed du = std::llround(inv.a * kFixedOne), dv = std::llround(inv.b * kFixedOne);
  const double ra = 1 / inv.a, rb = 1 / inv.b;
  // Some tap in the picture, and (bilinear) all four taps in it.
  auto touches = [&](Fixed u, Fixed v) {
    int x = whole(u), y = whole(v);
    return linear ? x >= -1 && x < w && y >= -1 && y < h : x >= 0 && x < w && y >= 0 && y < h;
  };
  // Narrows a row's run [xs, xe) to the pixels whose samples may reach paint:
  // the union of the painted spans of the source rows the run crosses (v at
  // its ends, and the row below for the bilinear taps), with a pixel to spare
  // each side. False when the run reaches none. A run across many rows (a part
  // turned far) is kept whole: the union would cost more than it saves.
  auto clipToPaint = [&](const RowSpan* rows, double b, Fixed va, Fixed vb, int& xs, int& xe) {
    int r0 = std::max(0, whole(std::min(va, vb))), r1 = std::min(h - 1, whole(std::max(va, vb)) + 1);
    if (r1 < r0) return false;
    if (r1 - r0 > kSpanRows) return true;
    const int n = r1 - r0 + 1, k = std::bit_width(static_cast<unsigned>(n)) - 1;
    const RowSpan* level = rows + static_cast<std::ptrdiff_t>(k) * h;
    const auto [from, to] = united(level[r0], level[r1 - (1 << k) + 1]);
    if (from >= to) return false;
    double lo = xs, hi = xe;
    narrow(inv.a, ra, b, from - 2, to + 1, lo, hi);
    if (!(hi > lo)) return false;
    xs = std::max(xs, floorToInt(lo) - 1);  // lo and hi lie within [xs, xe]
    xe = std::min(xe, ceilToInt(hi) + 1);
    return xs < xe;
  };
  auto inside = [&](Fixed u, Fixed v) {
    int x = whole(u), y = whole(v);
    return x >= 0 && x < w - 1 && y >= 0 && y < h - 1;
  };
  auto tap = [&](int x, int y) -> std::uint32_t {
    return x >= 0 && y >= 0 && x < w && y < h ? src.pixels[static_cast<std::ptrdiff_t>(y) * src.stride + x] : 0;
  };
  auto edgePixel = [&](Fixed u, Fixed v, std::uint32_t& d) {
    int x = whole(u), y = whole(v);
    std::uint32_t tl = tap(x, y), tr = tap(x + 1, y), bl = tap(x, y + 1), br = tap(x + 1, y + 1);
    if ((tl | tr | bl | br) == 0) return;
    blend(bilinear(tl, tr, bl, br, static_cast<std::uint32_t>(u >> 25 & 127), static_cast<std::uint32_t>(v >> 25 & 127)),
          a8, d);
  };

  // Near whole scale and barely turned (a puff riding the recoil), four
  // neighbouring pixels mostly sample four neighbours on one source row:
  // one load instead of four. With 0 < du < 2 each column step is 0 or 1,
  // or 1 or 2, and with |dv| < 1 each row step is 0 or 1 of one sign, so
  // three column steps of 3 in all and row steps of 0 are each exactly 1
  // and 0: the samples fetch() would take.
  const bool rowRuns = du > 0 && du < 2 * static_cast<Fixed>(kFixedOne) && dv > -static_cast<Fixed>(kFixedOne) &&
                       dv < static_cast<Fixed>(kFixedOne);
#if defined(TARVELS_WIDE)
  std::conditional_t<Wide, NearestRuns, char> runs{};
  if constexpr (Wide) {
    if (!linear) runs = nearestRunsOf(src, du, dv, a8, rowRuns);
  }
#endif
  for (int y = ry0; y < ry1; ++y) {
    double cy = y + 0.5;
    double bu = inv.c * cy + inv.tx + inv.a * 0.5 - shift, bv = inv.d * cy + inv.ty + inv.b * 0.5 - shift;
    double lo = clip.x0, hi = clip.x1;
    narrow(inv.a, ra, bu, linear ? -1 : 0, w, lo, hi);
    narrow(inv.b, rb, bv, linear ? -1 : 0, h, lo, hi);
    if (!(hi > lo)) continue;
    int xs = std::max(clip.x0, floorToInt(lo) - 1);  // lo and hi lie within the clip
    int xe = std::min(clip.x1, ceilToInt(hi) + 1);
    const Fixed u0 = roundToFixed(bu * kFixedOne), v0 = roundToFixed(bv * kFixedOne);
    auto uAt = [&](int x) { return u0 + du * x; };
    auto vAt = [&](int x) { return v0 + dv * x; };
    // The pixels that sample the picture form one run along the row.
    if (src.rows && !clipToPaint(src.rows, bu, vAt(xs), vAt(xe - 1), xs, xe)) continue;
    while (xs < xe && !touches(uAt(xs), vAt(xs))) ++xs;
    while (xe > xs && !touches(uAt(xe - 1), vAt(xe - 1))) --xe;
    if (xs >= xe) continue;
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.stride;
    if (!linear) {
      Fixed u = uAt(xs), v = vAt(xs);
#if defined(TARVELS_WIDE)
      // The wide run takes the whole row, its last pixels under a mask.
      if constexpr (Wide) {
        nearestEights(runs, row, xs, xe, u, v);
      } else
#endif
      {
        auto fetch = [&] {
          std::uint32_t p = src.pixels[static_cast<std::ptrdiff_t>(whole(v)) * src.stride + whole(u)];
          u += du;
          v += dv;
          return p;
        };
        int x = xs;
#if defined(__SSE2__)
        const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(a8)), zero = _mm_setzero_si128();
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; x + 4 <= xe; x += 4) {
          __m128i sp;
          if (rowRuns && whole(v + 3 * dv) == whole(v) && whole(u + 3 * du) == whole(u) + 3) {
            sp = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(src.pixels + static_cast<std::ptrdiff_t>(whole(v)) * src.stride + whole(u)));
            u += 4 * du;
            v += 4 * dv;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sp, zero)) == 0xffff) continue;
          } else {
            std::uint32_t p0 = fetch(), p1 = fetch(), p2 = fetch(), p3 = fetch();
            if ((p0 | p1 | p2 | p3) == 0) continue;
            sp = _mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1), static_cast<int>(p0));
          }
          // Four opaque pixels (inside a part) hide what lies under them.
          if (a8 == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, opaque), opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), sp);
            continue;
          }
          __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
          __m128i slo = _mm_unpacklo_epi8(sp, zero), shi = _mm_unpackhi_epi8(sp, zero);
          if (a8 != 255) slo = mul255(slo, alpha16), shi = mul255(shi, alpha16);
          __m128i lo = over16(slo, _mm_unpacklo_epi8(d, zero)), hi = over16(shi, _mm_unpackhi_epi8(d, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < xe; ++x)
          if (std::uint32_t p = fetch()) blend(p, a8, row[x]);
      }
    } else {
      int fs = xs, fe = xe;
      while (fs < fe && !inside(uAt(fs), vAt(fs))) ++fs;
      while (fe > fs && !inside(uAt(fe - 1), vAt(fe - 1))) --fe;
      for (int x = xs; x < fs; ++x) edgePixel(uAt(x), vAt(x), row[x]);
      Fixed u = uAt(fs), v = vAt(fs);
      const std::ptrdiff_t stride = src.stride;
      auto taps = [&] { return src.pixels + static_cast<std::ptrdiff_t>(whole(v)) * stride + whole(u); };
      // Four equal taps weigh to that pixel exactly: the flat inside of a
      // filled part needs no arithmetic.
      auto flat = [&](const std::uint32_t* r0, std::uint32_t& p) {
        std::uint64_t t, b;
        std::memcpy(&t, r0, 8);
        std::memcpy(&b, r0 + stride, 8);
        p = static_cast<std::uint32_t>(t);
        return t == b && (t >> 32) == p;
      };
      auto fx = [&] { return static_cast<std::uint32_t>(u >> 25 & 127); };
      auto fy = [&] { return static_cast<std::uint32_t>(v >> 25 & 127); };
      int x = fs;
#if defined(__SSE2__)
      const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(a8)), zero = _mm_setzero_si128();
      auto sample16 = [&](const std::uint32_t* r0) {
        std::uint32_t p;
        if (flat(r0, p)) return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero);
        return bilinear16(r0, stride, fx(), fy());
      };
#if defined(TARVELS_WIDE)
      if constexpr (Wide) x = bilinearFours(src, row, x, fe, u, v, du, dv, a8);
#endif
      for (; x + 2 <= fe; x += 2) {
        __m128i s0 = sample16(taps());
        u += du, v += dv;
        __m128i s1 = sample16(taps());
        u += du, v += dv;
        __m128i sp = _mm_unpacklo_epi64(s0, s1);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(sp, zero)) == 0xffff) continue;
        if (a8 == 255 && (_mm_extract_epi16(sp, 3) & _mm_extract_epi16(sp, 7)) == 255) {
          // Both opaque (inside a part): what lies under them does not show.
          _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(sp, sp));
          continue;
        }
        if (a8 != 255) sp = mul255(sp, alpha16);
        __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
        d = over16(sp, d);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(d, d));
      }
#endif
      for (; x < fe; ++x, u += du, v += dv) {
        const std::uint32_t* r0 = taps();
        std::uint32_t p;
        if (!flat(r0, p)) p = bilinear(r0[0], r0[1], r0[stride], r0[stride + 1], fx(), fy());
        if (p) blend(p, a8, row[x]);
      }
      for (int x = std::max(fe, fs); x < xe; ++x) edgePixel(uAt(x), vAt(x), row[x]);
    }
    if (changed.empty()) {
      changed = {xs, y, xe, y + 1};
    } else {
      changed.x0 = std::min(changed.x0, xs);
      changed.x1 = std::max(changed.x1, xe);
      changed.y1 = y + 1;
    }
  }
  return changed;
}

#if defined(TARVELS_WIDE)
__attribute__((target("avx2"), flatten)) PixelBox composeRowsWide(const PixelBlock& src, const PixelBlock& dst, PixelBox clip,
                                                         const Matrix& srcToDst, std::uint32_t a8, Sampling sampling) {
  return composeRows<true>(src, dst, clip, srcToDst, a8, sampling);
}
#endif

}  // namespace

PixelBox composeResampled(const PixelBlock& src, const PixelBlock& dst, PixelBox clip, const Matrix& srcToDst,
                          double alpha, Sampling sampling) {
  if (!src.pixels || !dst.pixels || src.width <= 0 || src.height <= 0) return {0, 0, 0, 0};
  if (!srcToDst.invertible()) return {0, 0, 0, 0};
  auto a8 = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  if (a8 == 0) return {0, 0, 0, 0};
#if defined(TARVELS_WIDE)
  if (wideVectors()) return composeRowsWide(src, dst, clip, srcToDst, a8, sampling);
#endif
  return composeRows<false>(src, dst, clip, srcToDst, a8, sampling);
}

}  // namespace tarvels::render
