#include "renderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "draw.hpp"
#include "picture_memory.hpp"
#include "platform/base/log.hpp"
#include "platform/core/stage.hpp"
#include "resample.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvels::render {

using namespace platform;

namespace {

std::string describe(const DisplayObject& o) {
  return o.name.empty() ? std::string("an unnamed object") : "'" + escapeForLog(o.name) + "'";
}

// Whether pixel bounds can be cast to int: finite and well inside its range.
bool withinReach(const Rect& r) {
  constexpr double kFar = 1 << 30;
  return std::abs(r.x) < kFar && std::abs(r.y) < kFar && std::abs(r.right()) < kFar && std::abs(r.bottom()) < kFar;
}

// Text drawn taller than this (in pixels) is larger than any screen.
constexpr double kTallestText = 4096;

bool textTooTall(const DisplayObject& o, const Matrix& pose) {
  const auto* t = o.asTextField();
  return t && !(t->format.size * std::sqrt(std::abs(pose.determinant())) <= kTallestText);
}

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t c = toCairo(m);
  cairo_set_matrix(cr, &c);
}

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

Rect intersection(const Rect& a, const Rect& b) {
  if (a.empty || b.empty) return {};
  double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  if (r < x || btm < y) return {};
  return Rect{x, y, r - x, btm - y, false};
}

// A brightness-style colour transform on premultiplied pixels: c' = m c + o a.
struct Tint {
  double m = 1, o = 0;
  bool identity() const { return std::abs(m - 1) < 1e-6 && std::abs(o) < 1e-6; }
  bool same(const Tint& t) const { return std::abs(m - t.m) < 1.0 / 1024 && std::abs(o - t.o) < 1.0 / 1024; }
  // This transform after the object's own brightness b.
  Tint withChild(double b) const {
    b = std::isfinite(b) ? std::clamp(b, -1.0, 1.0) : 0;
    Tint c = b >= 0 ? Tint{1 - b, b} : Tint{1 + b, 0};
    return {c.m * m, c.o * m + o};
  }
};

// Paints the tint over what the group holds so far (alpha unchanged).
void applyTint(cairo_t* cr, const Tint& t) {
  if (t.identity()) return;
  double k = std::clamp(1 - t.m, 0.0, 1.0);
  double s = k > 0 ? std::clamp(t.o / k, 0.0, 1.0) : 0;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source_rgba(cr, s, s, s, k);
  cairo_paint(cr);
  cairo_restore(cr);
}

struct Projection {
  Point center;    // stage units
  double focal = 0;
};

Projection makeProjection(const PerspectiveProjectionData& p, Point centerOnStage, double stageWidth) {
  double fov = std::clamp(std::isfinite(p.fieldOfView) ? p.fieldOfView : 55.0, 1.0, 179.0);
  return {centerOnStage, stageWidth / 2 / std::tan(fov * M_PI / 360.0)};
}

// Least-squares affine map of the points from[i] onto to[i].
bool fitAffine(const Point* from, const Point* to, int n, Matrix& out) {
  double suu = 0, suv = 0, svv = 0, su = 0, sv = 0;
  double sxu = 0, sxv = 0, sx = 0, syu = 0, syv = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    double u = from[i].x, v = from[i].y;
    suu += u * u, suv += u * v, svv += v * v, su += u, sv += v;
    sxu += to[i].x * u, sxv += to[i].x * v, sx += to[i].x;
    syu += to[i].y * u, syv += to[i].y * v, sy += to[i].y;
  }
  // Normal equations [suu suv su; suv svv sv; su sv n] p = rhs, by Cramer's rule.
  double a11 = suu, a12 = suv, a13 = su, a22 = svv, a23 = sv, a33 = n;
  double det = a11 * (a22 * a33 - a23 * a23) - a12 * (a12 * a33 - a23 * a13) + a13 * (a12 * a23 - a22 * a13);
  if (std::abs(det) < 1e-12) return false;
  auto solve = [&](double r1, double r2, double r3, double& p1, double& p2, double& p3) {
    p1 = (r1 * (a22 * a33 - a23 * a23) - a12 * (r2 * a33 - a23 * r3) + a13 * (r2 * a23 - a22 * r3)) / det;
    p2 = (a11 * (r2 * a33 - a23 * r3) - r1 * (a12 * a33 - a23 * a13) + a13 * (a12 * r3 - r2 * a13)) / det;
    p3 = (a11 * (a22 * r3 - r2 * a23) - a12 * (a12 * r3 - r2 * a13) + r1 * (a12 * a23 - a22 * a13)) / det;
  };
  solve(sxu, sxv, sx, out.a, out.c, out.tx);
  solve(syu, syv, sy, out.b, out.d, out.ty);
  return finite(out);
}

bool has3D(const DisplayObject& o) { return o.z != 0 || o.rotationX != 0 || o.rotationY != 0; }

// The object's place in the stage when turned in 3D under the parent's stage matrix P.
bool projectedMatrix(const DisplayObject& o, const Matrix& P, const Projection& proj, Matrix& out) {
  Rect b = o.localBounds();
  if (b.empty || b.w <= 0 || b.h <= 0) b = Rect::of(b.empty ? 0 : b.x, b.empty ? 0 : b.y, 100, 100);
  Point corners[4] = {{b.x, b.y}, {b.right(), b.y}, {b.right(), b.bottom()}, {b.x, b.bottom()}};
  Point projected[4];
  double rx = o.rotationX * M_PI / 180, ry = o.rotationY * M_PI / 180, rz = o.rotation() * M_PI / 180;
  double zScale = std::sqrt(std::abs(P.determinant()));
  for (int i = 0; i < 4; ++i) {
    // Scale, then turn about x, y and z, then move: the object's pose in the parent's 3D space.
    double px = o.scaleX * corners[i].x, py = o.scaleY * corners[i].y, pz = 0;
    double y1 = py * std::cos(rx) - pz * std::sin(rx), z1 = py * std::sin(rx) + pz * std::cos(rx);
    double x2 = px * std::cos(ry) + z1 * std::sin(ry), z2 = -px * std::sin(ry) + z1 * std::cos(ry);
    double x3 = x2 * std::cos(rz) - y1 * std::sin(rz), y3 = x2 * std::sin(rz) + y1 * std::cos(rz);
    Point q = P.apply({x3 + o.x, y3 + o.y});
    double zs = (z2 + o.z) * zScale;
    double depth = proj.focal + zs;
    if (depth <= 1e-6 || !std::isfinite(depth)) return false;  // at or behind the eye
    double k = proj.focal / depth;
    projected[i] = {proj.center.x + (q.x - proj.center.x) * k, proj.center.y + (q.y - proj.center.y) * k};
  }
  return fitAffine(corners, projected, 4, out) && out.invertible();
}

struct TextKey {
  std::string font;
  double size = 0;
  Color color;
  bool bold = false;
  TextFormatDef::Align align = TextFormatDef::Align::Left;
  double w = 0, h = 0;
  bool multiline = false;
  bool operator==(const TextKey&) const = default;
};

TextKey textKeyOf(const DisplayObject& o) {
  TextKey k;
  if (auto* t = o.asTextField()) {
    k = {t->format.font, t->format.size, t->format.color, t->format.bold, t->format.align,
         t->boxWidth, t->boxHeight, t->multiline};
  }
  return k;
}

// The same as textKeyOf(o) == k, without copying the font's name every frame.
bool sameText(const TextKey& k, const DisplayObject& o) {
  auto* t = o.asTextField();
  if (!t) return k == TextKey{};
  const auto& f = t->format;
  return k.font == f.font && k.size == f.size && k.color == f.color && k.bold == f.bold && k.align == f.align &&
         k.w == t->boxWidth && k.h == t->boxHeight && k.multiline == t->multiline;
}

std::size_t shapeCountOf(const DisplayObject& o) {
  auto* s = ownShapes(o);
  return s ? s->size() : 0;
}

double columnLength(double a, double b) { return std::hypot(a, b); }

// True when no channel of any pixel differs from its right or lower neighbour
// by more than `step` (of 255), but for at most one pair in 1024 pixels that
// differ by at most half as much again: a picture with no hard edge, such as
// smoke. A big puff's frame drawn from overlapping gradients has a pixel or two
// just over the step where two rims cross, which shows no stairs either; a
// hard part's outline has a pair over it on every row.
bool withoutHardEdges(cairo_surface_t* surface, int step) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return false;
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  auto n = static_cast<std::ptrdiff_t>(w) * 4;
  const int hardStep = step + step / 2;
  const std::int64_t allowed = static_cast<std::int64_t>(w) * h / 1024;
  std::int64_t pairs = 0;
  // A soft picture is scanned whole when it is drawn (the first frame of a
  // puff): sixteen bytes a step where the machine has SSE2.
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    const unsigned char* below = y + 1 < h ? row + stride : row;
    int largest = 0;
    std::ptrdiff_t i = 0, j = 0;
#if defined(__SSE2__)
    auto load = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto difference = [](__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); };
    __m128i most = _mm_setzero_si128();
    for (; i + 4 + 16 <= n; i += 16) most = _mm_max_epu8(most, difference(load(row + i), load(row + i + 4)));
    for (; j + 16 <= n; j += 16) most = _mm_max_epu8(most, difference(load(row + j), load(below + j)));
    alignas(16) unsigned char lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
    for (unsigned char l : lanes) largest = std::max(largest, static_cast<int>(l));
#endif
    for (; i + 4 < n; ++i) largest = std::max(largest, std::abs(row[i] - row[i + 4]));
    for (; j < n; ++j) largest = std::max(largest, std::abs(row[j] - below[j]));
    if (largest <= step) continue;
    if (largest > hardStep) return false;
    // A rare row with a step a little over: count its pairs (one per pixel and neighbour).
    for (std::ptrdiff_t x = 0; x < n; x += 4) {
      auto over = [&](const unsigned char* a, const unsigned char* b) {
        for (int c = 0; c < 4; ++c)
          if (std::abs(a[c] - b[c]) > step) return true;
        return false;
      };
      if (x + 4 < n && over(row + x, row + x + 4) && ++pairs > allowed) return false;
      if (over(row + x, below + x) && ++pairs > allowed) return false;
    }
  }
  return true;
}

// The box of an ARGB32 surface's pixels that are not fully transparent (empty when none is).
PixelBox shownBox(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  if (!data) return {0, 0, w, h};
  PixelBox box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    int left = 0, right = w;
    while (left < w && row[left] == 0) ++left;
    if (left == w) continue;
    while (row[right - 1] == 0) --right;
    box.x0 = std::min(box.x0, left);
    box.x1 = std::max(box.x1, right);
    box.y0 = std::min(box.y0, y);
    box.y1 = y + 1;
  }
  return box.x1 > box.x0 ? box : PixelBox{};
}

}  // namespace

// ---------------------------------------------------------------- the cache

struct Renderer::Impl {
  // One rasterised drawing: pixels of an object's own drawing in one device pose.
  struct Picture {
    Tint tint;
    Matrix raster;                  // own units -> raster pixels
    Matrix linear;                  // the device pose's linear part at raster time
    double phaseX = 0, phaseY = 0;  // its sub-pixel offset
    int x0 = 0, y0 = 0;             // raster origin relative to the whole-pixel device offset
    bool soft = false;              // no hard edge: resampled by the nearest pixel
    cairo_surface_t* surface = nullptr;  // null: nothing to draw
    int w = 0, h = 0;
    std::vector<RowSpan> rows;  // each row's painted span, for resampling (none when exact)
    // Drawn only where the target shows it (a drawing reaching far off the
    // stage): the raster pixels it holds, outside which it knows nothing.
    bool partial = false;
    Rect coverage;
    std::uint64_t lastUsed = 0;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
      if (surface) cairo_surface_destroy(surface);
    }
    std::size_t bytes() const { return surface ? static_cast<std::size_t>(w) * h * 4 : 0; }
  };
  using PicturePtr = std::unique_ptr<Picture>;

  // Pictures of a shape list shared by symbol instances, by the list and the tint:
  // one per pose drawn, shared by every object showing that list.
  struct SharedKey {
    const void* list;
    std::int64_t m, o;  // the tint, in 1/1024 steps
    bool operator==(const SharedKey&) const = default;
  };
  struct SharedKeyHash {
    std::size_t operator()(const SharedKey& k) const {
      std::size_t h = std::hash<const void*>()(k.list);
      h ^= std::hash<std::int64_t>()(k.m) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h ^= std::hash<std::int64_t>()(k.o) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
    }
  };
  static constexpr std::size_t kPosesPerList = 8;
  // Neighbouring pixels of a soft picture differ by at most this (of 255): taken
  // by the nearest pixel within rescaleFactor of its scale, it shows no stairs,
  // and that costs a third of bilinear sampling (large smoke puffs above all).
  static constexpr int kSoftStep = 80;

  // What the renderer knows of one object across frames.
  struct Entry {
    std::weak_ptr<const EventDispatcher> owner;
    // The object's own picture (text, or shapes of its own), valid for this content.
    std::uint64_t version = 0;
    std::size_t shapeCount = 0;
    TextKey text;
    PicturePtr own;
    bool drawn = false;
    bool outOfReach = false;  // logged when first seen
    std::uint64_t lastUsed = 0;
    Matrix previousPose;
    std::uint64_t previousFrame = 0;
    std::uint64_t resampledIn = 0;  // the last frame that composed it resampled
  };

  struct State {
    Matrix stage;  // own units -> stage
    double alpha = 1;
    Tint tint;
    const Projection* projection = nullptr;
  };

  enum class Mode { Normal, Mask, Alone };

  RenderOptions& opt;
  RenderStats& stats;
  std::unordered_map<const DisplayObject*, Entry> cache;
  std::unordered_map<SharedKey, std::vector<PicturePtr>, SharedKeyHash> shared;
  std::size_t bytes = 0;
  std::size_t budget = 0;  // this frame's, from the options and the target
  std::uint64_t frame = 0;
  int settleBudget = 0;
  std::deque<Projection> projections;
  std::vector<const DisplayObject*> activeMasks;
  Matrix toTarget;  // stage -> target pixels
  Rect targetRect;  // the target's pixels this frame composes
  Rect viewRect;    // all of the target's pixels: what a picture is drawn for
  // How far beyond the target a picture is drawn, so that a part recoiling or a
  // puff drifting at the stage's edge is not drawn again every frame.
  static constexpr double kViewMargin = 64;

  Impl(RenderOptions& o, RenderStats& s) : opt(o), stats(s) {}

  // A digest of everything that decides the picture: each visible object's
  // identity, pose, alpha, tint, mask and drawing (its version and list).
  static void mix(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; }
  static void mix(std::uint64_t& h, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(h, bits);
  }
  // A mask counts whether visible or not (it is never drawn itself, but cuts).
  static void signatureOf(const DisplayObject& o, std::uint64_t& h, bool asMask = false) {
    mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&o)));
    mix(h, static_cast<std::uint64_t>(o.visible) | static_cast<std::uint64_t>(o.isMask()) << 1);
    if (!o.visible && !asMask) return;
    for (double v : {o.x, o.y, o.scaleX, o.scaleY, o.rotation(), o.alpha, o.z, o.rotationX, o.rotationY,
                     o.colorTransform.brightness})
      mix(h, v);
    if (!asMask)
      if (auto m = o.mask()) signatureOf(*m, h, true);
    if (o.perspectiveProjection) {
      mix(h, o.perspectiveProjection->fieldOfView);
      mix(h, o.perspectiveProjection->projectionCenter.x);
      mix(h, o.perspectiveProjection->projectionCenter.y);
    }
    mixDrawing(o, h);
    if (auto* c = o.asContainer())
      for (const auto& k : c->children()) signatureOf(*k, h, asMask);
  }

  // What the object draws itself: its version, shape list and text format.
  static void mixDrawing(const DisplayObject& o, std::uint64_t& h) {
    mix(h, o.drawVersion());
    if (auto* shapes = o.ownShapes()) {
      mix(h, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&shapes->get())));
      mix(h, static_cast<std::uint64_t>(shapes->size()));
    }
    if (auto* t = o.asTextField()) {
      const auto& f = t->format;
      for (double v : {f.size, f.color.r, f.color.g, f.color.b, f.color.a, t->boxWidth, t->boxHeight}) mix(h, v);
      mix(h, static_cast<std::uint64_t>(f.bold) | static_cast<std::uint64_t>(f.align) << 1 |
                 static_cast<std::uint64_t>(t->multiline) << 3);
      mix(h, static_cast<std::uint64_t>(std::hash<std::string>()(f.font)));
    }
  }

  // ------------------------------------------------------------ damage
  //
  // A window's frame composes again only the pixels that can differ from the
  // last frame's: the boxes of drawings that changed, came or went, and of those
  // resampled last time (they may be drawn sharp now). A masked object counts
  // as one drawing with its subtree and mask. Everything is drawn in full when
  // the target, its mapping or the order of the drawings changed.
  //
  // A drawing that drifts slowly (the home screen's hero) is left where it was
  // shown while it stays within kHeldDrift of it, unless the frame composes
  // anything over it; it is composed again when it drifts further or stops.
  // A whole pixel: the drift is drawn at the rate it moves whole pixels, and
  // each step costs one resampling and one update of the window. Only a drift
  // is held: a drawing that stood still last frame is shown where it moved to.
  static constexpr double kHeldDrift = 1;  // pixels
  struct Drawn {
    const DisplayObject* object;
    std::uint64_t digest;  // all but the pose of a plain drawing; everything of a masked one
    PixelBox box;          // where it is shown
    bool plain = false;    // its own drawing, no mask
    Matrix pose, shown;    // its device pose now, and the pose it is shown in
    Rect bounds;           // of its own drawing, in its units
    bool held = false;
    bool moving = false;   // its pose differs from last frame's
  };
  std::vector<Drawn> drawn, lastDrawn;
  std::vector<PixelBox> resampledBoxes, lastResampledBoxes;
  std::unordered_map<const DisplayObject*, std::size_t> lastIndex;
  std::vector<char> matched;
  std::uint64_t lastFrameKey = 0;
  const void* lastTarget = nullptr;
  bool trackDamage = false;  // this frame is a window's

  // ownDrawingBounds, kept for the lists symbols share (they never change).
  std::unordered_map<const void*, Rect> sharedBounds;
  Rect drawingBounds(const DisplayObject& o) {
    const ShapeList* shapes = ownShapes(o);
    const void* list = shapes ? shapes->sharedKey() : nullptr;
    if (!list) return ownDrawingBounds(o);
    auto [it, added] = sharedBounds.try_emplace(list);
    if (added) it->second = ownDrawingBounds(o);
    return it->second;
  }

  PixelBox wholeTarget() const {
    return {0, 0, static_cast<int>(targetRect.right()), static_cast<int>(targetRect.bottom())};
  }

  PixelBox pixelBoxOf(const Rect& r) const {
    if (r.empty) return {};
    if (!withinReach(r)) return wholeTarget();
    return PixelBox{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                    static_cast<int>(std::ceil(r.right())), static_cast<int>(std::ceil(r.bottom()))}
        .intersected(wholeTarget());
  }

  PixelBox boxAt(const Matrix& pose, const Rect& bounds) const {
    return pixelBoxOf(pose.applyToRect(bounds).inflated(2));
  }

  // Whether the drawing's corners lie within kHeldDrift of where they were shown.
  static bool nearShown(const Matrix& pose, const Matrix& shown, const Rect& b) {
    if (b.empty) return false;
    for (Point c : {Point{b.x, b.y}, Point{b.right(), b.y}, Point{b.x, b.bottom()}, Point{b.right(), b.bottom()}}) {
      Point p = pose.apply(c), q = shown.apply(c);
      if (!(std::hypot(p.x - q.x, p.y - q.y) < kHeldDrift)) return false;
    }
    return true;
  }

  static void mixState(std::uint64_t& h, const Matrix& pose, const State& s) {
    for (double v : {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty, s.alpha, s.tint.m, s.tint.o}) mix(h, v);
  }

  // The drawings of the tree, in the order drawNode draws them.
  // A hidden object drawn ahead: its own drawing and its children's, in the pose
  // they would be shown in.
  struct Ahead {
    const DisplayObject* object;
    std::weak_ptr<const EventDispatcher> owner;
    Matrix pose;
    Tint tint;
  };
  std::vector<Ahead> ahead;

  void noteAhead(const DisplayObject& o, const State& s) {
    if (hasOwnDrawing(o)) ahead.push_back({&o, o.weak_from_this(), toTarget * s.stage, s.tint});
    if (auto* c = o.asContainer())
      for (const auto& k : c->children()) {
        State ks;
        if (k->visible && !k->isMask() && childState(*k, s, ks, false)) noteAhead(*k, ks);
      }
  }

  // Draws one picture of the objects drawn ahead that no picture of its list can
  // stand for yet; false when they are all ready.
  bool drawAheadOne() {
    for (const Ahead& a : ahead) {
      if (a.owner.expired()) continue;
      const ShapeList* shapes = ownShapes(*a.object);
      const void* list = shapes ? shapes->sharedKey() : nullptr;
      if (!list) continue;
      auto& poses = shared[SharedKey{list, std::llround(a.tint.m * 1024), std::llround(a.tint.o * 1024)}];
      // A soft picture stands for a pose near its own; one turned far from it
      // (the home screen's puffs) is sampled a pixel at a time, at twice the cost.
      // The picture standing for a pose drawn ahead is kept as if drawn.
      auto stands = std::find_if(poses.begin(), poses.end(), [&](const PicturePtr& p) {
        return (samePose(*p, a.pose) || (p->soft && scaleFit(*p, a.pose) > 0 && linearDistance(*p, a.pose) < kNearPose)) &&
               covers(*p, a.pose, *a.object);
      });
      if (stands != poses.end()) {
        (*stands)->lastUsed = frame;
        continue;
      }
      // Never past the budget: what it freed would be drawn again the next frame.
      Rect r = intersection(a.pose.applyToRect(ownDrawingBounds(*a.object)), viewRect.inflated(kViewMargin));
      if (!withinReach(r) || static_cast<double>(bytes) + (r.w + 4) * (r.h + 4) * 4 > static_cast<double>(budget))
        continue;
      PicturePtr* taken = nullptr;
      if (poses.size() < kPosesPerList) {
        taken = &poses.emplace_back(std::make_unique<Picture>());
      } else {
        // A full set gives up a picture nothing has drawn for as long as an object's own is kept (another screen's).
        auto oldest = std::min_element(poses.begin(), poses.end(),
                                       [](const PicturePtr& x, const PicturePtr& y) { return x->lastUsed < y->lastUsed; });
        if ((*oldest)->lastUsed + static_cast<std::uint64_t>(std::max(0, opt.idleFramesKept)) >= frame) continue;
        taken = &*oldest;
      }
      auto& slot = *taken;
      if (!rasterise(*slot, *a.object, a.pose, a.tint)) {
        drop(slot);
        poses.erase(std::remove(poses.begin(), poses.end(), nullptr), poses.end());
        continue;
      }
      slot->lastUsed = frame;
      ++stats.drawnAhead;
      return true;
    }
    return false;
  }

  void collect(const DisplayObject& o, const State& parent, bool isRoot) {
    if (!isRoot && !o.visible && o.drawAhead && !o.isMask()) {
      State s;
      if (childState(o, parent, s, false)) noteAhead(o, s);
      return;
    }
    if (!isRoot && (!o.visible || o.isMask())) return;
    State s;
    if (!childState(o, parent, s, isRoot)) return;
    if (s.alpha <= 0.5 / 255) return;
    Matrix pose = toTarget * s.stage;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (double v : {s.alpha, s.tint.m, s.tint.o}) mix(h, v);
    if (auto mask = o.mask(); mask && mask.get() != &o) {
      mixState(h, pose, s);
      signatureOf(o, h);
      Rect area;
      State mp, ms;
      if (parentStateOf(*mask, mp) && childState(*mask, mp, ms, mask->parent() == nullptr)) {
        Matrix maskPose = toTarget * ms.stage;
        mixState(h, maskPose, ms);
        area = intersection(maskPose.applyToRect(mask->localBounds()).inflated(2),
                            pose.applyToRect(o.localBounds()).inflated(2));
      }
      drawn.push_back({&o, h, pixelBoxOf(area), false, pose, pose, Rect{}});
      return;
    }
    if (hasOwnDrawing(o)) {
      mixDrawing(o, h);
      Rect b = drawingBounds(o);
      drawn.push_back({&o, h, boxAt(pose, b), true, pose, pose, b});
    }
    if (auto* c = o.asContainer())
      for (const auto& k : c->children()) collect(*k, s, false);
  }

  // The box of target pixels this frame may change; empty when the target holds its picture already.
  PixelBox damage(const DisplayObject& root, const Surface& target) {
    std::uint64_t key = 0xcbf29ce484222325ULL;
    for (double v : {toTarget.a, toTarget.b, toTarget.c, toTarget.d, toTarget.tx, toTarget.ty,
                     static_cast<double>(target.width()), static_cast<double>(target.height()), opt.background.r,
                     opt.background.g, opt.background.b, opt.background.a, opt.letterbox.r, opt.letterbox.g,
                     opt.letterbox.b, opt.letterbox.a})
      mix(key, v);
    std::swap(drawn, lastDrawn);
    drawn.clear();
    std::swap(resampledBoxes, lastResampledBoxes);
    resampledBoxes.clear();
    ahead.clear();
    State s;
    s.projection = rootProjection(root);
    collect(root, s, true);
    bool full = key != lastFrameKey || target.cairoSurface() != lastTarget;
    lastFrameKey = key;
    lastTarget = target.cairoSurface();
    if (full) return wholeTarget();
    lastIndex.clear();
    for (std::size_t i = 0; i < lastDrawn.size(); ++i) lastIndex.emplace(lastDrawn[i].object, i);
    matched.assign(lastDrawn.size(), 0);
    PixelBox d;
    std::size_t previous = 0;
    bool anyHeld = false;
    for (Drawn& n : drawn) {
      auto it = lastIndex.find(n.object);
      if (it == lastIndex.end()) {
        d = d.united(n.box);
        continue;
      }
      if (matched[it->second] || it->second < previous) return wholeTarget();  // drawn in another order
      matched[it->second] = 1;
      previous = it->second;
      const Drawn& l = lastDrawn[it->second];
      bool samePose = !n.plain || std::memcmp(&n.pose, &l.shown, sizeof(Matrix)) == 0;
      bool moving = n.moving = std::memcmp(&n.pose, &l.pose, sizeof(Matrix)) != 0;
      // Resampled last frame and standing still now: it may be drawn sharp.
      auto e = cache.find(n.object);
      bool sharpens = !moving && e != cache.end() && e->second.resampledIn == frame && frame != 0;
      if (!sharpens && l.digest == n.digest && l.plain == n.plain && samePose && n.box == l.box) continue;
      if (!opt.exact && !sharpens && n.plain && l.plain && l.digest == n.digest && moving && l.moving &&
          nearShown(n.pose, l.shown, n.bounds)) {
        n.held = anyHeld = true;
        n.shown = l.shown;
        n.box = l.box;
        continue;
      }
      d = d.united(l.box).united(n.box);
    }
    for (std::size_t i = 0; i < lastDrawn.size(); ++i)
      if (!matched[i]) d = d.united(lastDrawn[i].box);
    for (const PixelBox& b : lastResampledBoxes) d = d.united(b);
    // What the frame composes over a held drawing shows it where it is now.
    for (bool grew = anyHeld; grew;) {
      grew = false;
      for (Drawn& n : drawn) {
        if (!n.held || n.box.intersected(d).empty()) continue;
        n.held = false;
        n.shown = n.pose;
        d = d.united(n.box);
        n.box = boxAt(n.pose, n.bounds);
        d = d.united(n.box);
        grew = true;
      }
    }
    return d.intersected(wholeTarget());
  }
  ~Impl() { clear(); }

  void clear() {
    cache.clear();
    shared.clear();
    sharedBounds.clear();
    bytes = 0;
  }

  void drop(PicturePtr& p) {
    if (!p) return;
    bytes -= p->bytes();
    p.reset();
  }

  std::size_t pictureCount() const {
    std::size_t n = 0;
    for (auto& [k, e] : cache) n += e.own ? 1 : 0;
    for (auto& [k, v] : shared) n += v.size();
    return n;
  }

  void prepare(const Matrix& stageToTarget, int w, int h) {
    projections.clear();
    activeMasks.clear();
    toTarget = stageToTarget;
    targetRect = Rect::of(0, 0, w, h);
    viewRect = targetRect;
  }

  void beginFrame(const Matrix& stageToTarget, int w, int h) {
    ++frame;
    stats = RenderStats{};
    settleBudget = opt.settlesPerFrame;
    trackDamage = false;
    prepare(stageToTarget, w, h);
    budget = budgetFor(w, h);
    stats.damage = {0, 0, w, h};
  }

  // A screen's worth of pictures for a target of w x h pixels (none: the cap alone).
  std::size_t budgetFor(int w, int h) const {
    double screens = static_cast<double>(w) * h * 4 * opt.cacheBudgetScreens;
    if (!(screens > 0)) return opt.cacheBudgetBytes;
    return std::min(opt.cacheBudgetBytes, static_cast<std::size_t>(screens));
  }

  void endFrame() {
    auto idle = static_cast<std::uint64_t>(std::max(0, opt.idleFramesKept));
    auto sharedIdle = static_cast<std::uint64_t>(std::max(0, opt.sharedIdleFramesKept));
    // Another screen's shared pictures go once nothing has drawn them for a while.
    bool dropped = false;
    for (auto& [k, v] : shared)
      for (auto& p : v)
        if (p->lastUsed + sharedIdle < frame) {
          drop(p);
          dropped = true;
        }
    for (auto it = cache.begin(); it != cache.end();) {
      Entry& e = it->second;
      if (e.owner.expired() || e.lastUsed + idle < frame) {
        drop(e.own);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
    // Shared pictures outlive the objects that showed them (the next puff shows
    // them again); they go least recently drawn first when over the budget.
    if (bytes > budget) {
      dropped = true;
      std::vector<std::pair<std::uint64_t, PicturePtr*>> order;
      for (auto& [k, e] : cache)
        if (e.own) order.push_back({e.own->lastUsed, &e.own});
      for (auto& [k, v] : shared)
        for (auto& p : v) order.push_back({p->lastUsed, &p});
      std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (auto& [used, p] : order) {
        if (bytes <= budget) break;
        drop(*p);
      }
      for (auto& [k, e] : cache)
        if (!e.own) e.drawn = false;
    }
    if (dropped)
      for (auto it = shared.begin(); it != shared.end();) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        it = v.empty() ? shared.erase(it) : std::next(it);
      }
    stats.cacheEntries = pictureCount();
    stats.cacheBytes = bytes;
  }
  // ------------------------------------------------------------ poses

  const Projection* rootProjection(const DisplayObject& root) {
    double sw = 1024, sh = 600;
    if (auto* s = dynamic_cast<const Stage*>(&root)) sw = s->stageWidth, sh = s->stageHeight;
    if (root.perspectiveProjection) {
      projections.push_back(makeProjection(*root.perspectiveProjection, root.perspectiveProjection->projectionCenter, sw));
    } else {
      projections.push_back(makeProjection(PerspectiveProjectionData{}, {sw / 2, sh / 2}, sw));
    }
    return &projections.back();
  }

  double rootStageWidth(const DisplayObject& o) {
    auto* s = dynamic_cast<const Stage*>(o.root());
    return s ? s->stageWidth : 1024;
  }

  // The child's state under its parent's; false when it cannot be drawn (a
  // degenerate or non-finite pose, or turned behind the eye).
  bool childState(const DisplayObject& o, const State& parent, State& s, bool isRoot) {
    s = parent;
    if (isRoot) {
      s.stage = Matrix{};
    } else if (has3D(o)) {
      if (!projectedMatrix(o, parent.stage, *parent.projection, s.stage)) return false;
    } else {
      s.stage = parent.stage * o.localMatrix();
    }
    if (!finite(s.stage) || !s.stage.invertible()) return false;
    double a = std::isfinite(o.alpha) ? std::clamp(o.alpha, 0.0, 1.0) : 0.0;
    s.alpha = parent.alpha * a;
    s.tint = parent.tint.withChild(o.colorTransform.brightness);
    if (o.perspectiveProjection && !isRoot) {
      projections.push_back(makeProjection(*o.perspectiveProjection,
                                           s.stage.apply(o.perspectiveProjection->projectionCenter),
                                           rootStageWidth(o)));
      s.projection = &projections.back();
    }
    return true;
  }

  // The state of o as it stands in its tree (alpha and tint included).
  bool stateOf(const DisplayObject& o, State& out) {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* p = &o; p; p = p->parent()) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    State s;
    s.projection = rootProjection(*chain.front());
    State next;
    childState(*chain.front(), s, next, true);
    s = next;
    for (std::size_t i = 1; i < chain.size(); ++i) {
      if (!childState(*chain[i], s, next, false)) return false;
      s = next;
    }
    out = s;
    return true;
  }

  // The state a child of o's parent starts from (o's parent's, or the root's).
  bool parentStateOf(const DisplayObject& o, State& out) {
    if (o.parent()) return stateOf(*o.parent(), out);
    out = State{};
    out.projection = rootProjection(o);
    return true;
  }

  // ------------------------------------------------------------ own drawings

  // Draws o's own drawing into p in the device pose; false when it cannot be cached.
  bool rasterise(Picture& p, const DisplayObject& o, const Matrix& pose, const Tint& tint) {
    Rect b = ownDrawingBounds(o);
    p.tint = tint;
    p.linear = {pose.a, pose.b, pose.c, pose.d, 0, 0};
    p.phaseX = pose.tx - std::floor(pose.tx);
    p.phaseY = pose.ty - std::floor(pose.ty);
    p.lastUsed = frame;
    Matrix sub{pose.a, pose.b, pose.c, pose.d, p.phaseX, p.phaseY};
    Rect r = sub.applyToRect(b);
    auto release = [&] {
      if (p.surface) {
        bytes -= p.bytes();
        cairo_surface_destroy(p.surface);
        p.surface = nullptr;
      }
    };
    p.partial = false;
    if (r.empty) {
      release();
      return true;
    }
    if (!withinReach(r)) {
      release();
      return false;
    }
    // Only what the target can show, and a margin about it: a puff or a barrel
    // reaching far off the stage is not drawn whole.
    Rect view = viewRect.inflated(kViewMargin);
    view = Rect::of(view.x - std::floor(pose.tx), view.y - std::floor(pose.ty), view.w, view.h);
    if (!(r.x >= view.x && r.y >= view.y && r.right() <= view.right() && r.bottom() <= view.bottom())) {
      r = intersection(r, view);
      p.partial = true;
      if (r.empty) {
        // Nothing of it can be shown: an empty picture that knows as much.
        release();
        p.raster = Matrix::translate(-view.x, -view.y) * sub;
        p.x0 = static_cast<int>(view.x), p.y0 = static_cast<int>(view.y);
        p.coverage = Rect::of(0, 0, view.w, view.h);
        return true;
      }
    }
    if (r.w > opt.maxCachedSide || r.h > opt.maxCachedSide) {
      release();
      return false;
    }
    int x0 = static_cast<int>(std::floor(r.x)) - 1, y0 = static_cast<int>(std::floor(r.y)) - 1;
    int x1 = static_cast<int>(std::ceil(r.right())) + 1, y1 = static_cast<int>(std::ceil(r.bottom())) + 1;
    int w = x1 - x0, h = y1 - y0;
    if (w > opt.maxCachedSide || h > opt.maxCachedSide) {
      release();
      return false;
    }
    if (!p.surface || p.w != w || p.h != h) {
      release();
      p.surface = newPictureSurface(w, h);
      if (!p.surface) return false;
      p.w = w;
      p.h = h;
      bytes += p.bytes();
    }
    p.x0 = x0;
    p.y0 = y0;
    p.raster = Matrix::translate(-x0, -y0) * sub;
    // A partial picture's outer pixels are drawn whole: cairo's edges of a
    // drawing cut by the surface are the same as uncut.
    p.coverage = Rect::of(0, 0, w, h);
    cairo_t* cr = cairo_create(p.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    setMatrix(cr, p.raster);
    drawOwn(cr, o);
    applyTint(cr, tint);
    cairo_destroy(cr);
    p.soft = !opt.exact && withoutHardEdges(p.surface, kSoftStep);
    trimToShown(p);
    // A resampled picture skips what lies beside its paint, row by row.
    p.rows.clear();
    if (!opt.exact && p.surface) p.rows = paintedSpans(block(p.surface));
    ++stats.rasterised;
    return true;
  }

  // Keeps only the box of pixels that are not fully transparent: a drawing's
  // bounds are loose about what it shows (a turned square about a round puff,
  // gradients fading out before their shape's edge), and every composition walks
  // the whole picture. What lies outside a picture is transparent to every
  // sampling, so the frames show the same pixels.
  void trimToShown(Picture& p) {
    PixelBox shown = shownBox(p.surface);
    if (shown.x0 == 0 && shown.y0 == 0 && shown.x1 == p.w && shown.y1 == p.h) return;
    bytes -= p.bytes();
    if (shown.empty()) {
      cairo_surface_destroy(p.surface);
      p.surface = nullptr;
      p.w = p.h = 0;
      return;
    }
    int w = shown.width(), h = shown.height();
    cairo_surface_t* trimmed = newPictureSurface(w, h);
    if (!trimmed) {
      bytes += p.bytes();
      return;
    }
    const unsigned char* from = cairo_image_surface_get_data(p.surface);
    int fromStride = cairo_image_surface_get_stride(p.surface);
    unsigned char* to = cairo_image_surface_get_data(trimmed);
    int toStride = cairo_image_surface_get_stride(trimmed);
    for (int y = 0; y < h; ++y)
      std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride,
                  from + static_cast<std::ptrdiff_t>(y + shown.y0) * fromStride + std::ptrdiff_t{4} * shown.x0,
                  static_cast<std::size_t>(w) * 4);
    cairo_surface_mark_dirty(trimmed);
    cairo_surface_destroy(p.surface);
    p.surface = trimmed;
    p.w = w;
    p.h = h;
    p.x0 += shown.x0;
    p.y0 += shown.y0;
    p.raster = Matrix::translate(-shown.x0, -shown.y0) * p.raster;
    p.coverage = Rect::of(p.coverage.x - shown.x0, p.coverage.y - shown.y0, p.coverage.w, p.coverage.h);
    bytes += p.bytes();
  }

  void drawOwnDirect(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha, const Tint& tint) {
    ++stats.direct;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    bool group = alpha < 1 || !tint.identity();
    if (group) {
      Rect r = intersection(pose.applyToRect(ownDrawingBounds(o)).inflated(2), targetRect);
      if (r.empty) {
        cairo_restore(cr);
        return;
      }
      cairo_rectangle(cr, std::floor(r.x), std::floor(r.y), std::ceil(r.right()) - std::floor(r.x),
                      std::ceil(r.bottom()) - std::floor(r.y));
      cairo_clip(cr);
      cairo_push_group(cr);
    }
    setMatrix(cr, pose);
    drawOwn(cr, o);
    if (group) {
      applyTint(cr, tint);
      cairo_pop_group_to_source(cr);
      cairo_identity_matrix(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
  }

  static bool samePose(const Picture& p, const Matrix& pose) {
    double k = std::max(1e-9, std::max({std::abs(pose.a), std::abs(pose.b), std::abs(pose.c), std::abs(pose.d)}));
    double tol = 1e-7 * k;
    return std::abs(pose.a - p.linear.a) <= tol && std::abs(pose.b - p.linear.b) <= tol &&
           std::abs(pose.c - p.linear.c) <= tol && std::abs(pose.d - p.linear.d) <= tol &&
           std::abs(pose.tx - std::floor(pose.tx) - p.phaseX) < 1.0 / 256 &&
           std::abs(pose.ty - std::floor(pose.ty) - p.phaseY) < 1.0 / 256;
  }

  // Whether the picture holds all the target shows of o's drawing in this pose:
  // always, but for one drawn only in part. The target's whole picture counts,
  // not the box a frame composes, so a picture is not drawn again as that moves.
  bool covers(const Picture& p, const Matrix& pose, const DisplayObject& o) {
    if (!p.partial) return true;
    Rect b = drawingBounds(o);
    Rect seen = intersection(pose.applyToRect(b).inflated(1), viewRect);
    if (seen.empty) return true;
    Matrix toRaster = p.raster * pose.inverse();
    Rect need = intersection(toRaster.applyToRect(seen), p.raster.applyToRect(b));
    if (need.empty) return true;
    constexpr double kSlack = 1e-6;
    const Rect& c = p.coverage;
    return need.x >= c.x - kSlack && need.y >= c.y - kSlack && need.right() <= c.right() + kSlack &&
           need.bottom() <= c.bottom() + kSlack;
  }

  // How far the pose's linear part is from the picture's, in the pose's scale:
  // 0 the same, 0.2 about eleven degrees of turn or a fifth of the scale, 1 a
  // quarter turn or a flip.
  static double linearDistance(const Picture& p, const Matrix& pose) {
    double k = std::max(1e-12, std::max(columnLength(pose.a, pose.b), columnLength(pose.c, pose.d)));
    return std::max({std::abs(pose.a - p.linear.a), std::abs(pose.b - p.linear.b), std::abs(pose.c - p.linear.c),
                     std::abs(pose.d - p.linear.d)}) /
           k;
  }
  static constexpr double kNearPose = 0.2;

  // How far the pose's scale is from the picture's (1: the same), or 0 beyond rescaleFactor.
  double scaleFit(const Picture& p, const Matrix& pose) const {
    double f = std::max(1.0, opt.rescaleFactor);
    double sx = columnLength(pose.a, pose.b) / std::max(1e-12, columnLength(p.linear.a, p.linear.b));
    double sy = columnLength(pose.c, pose.d) / std::max(1e-12, columnLength(p.linear.c, p.linear.d));
    if (!(sx <= f && sx >= 1 / f && sy <= f && sy >= 1 / f)) return 0;
    return 1 / (std::max(sx, 1 / sx) * std::max(sy, 1 / sy));
  }

  bool drawnLastFrame(const Entry& e) const { return e.previousFrame != 0 && e.previousFrame + 1 == frame; }

  bool still(const Entry& e, const Matrix& pose) const {
    const Matrix& q = e.previousPose;
    return drawnLastFrame(e) && q.a == pose.a && q.b == pose.b && q.c == pose.c && q.d == pose.d &&
           q.tx == pose.tx && q.ty == pose.ty;
  }

  static PixelBlock block(cairo_surface_t* s) {
    return PixelBlock{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)),
                      cairo_image_surface_get_stride(s) / 4, cairo_image_surface_get_width(s),
                      cairo_image_surface_get_height(s)};
  }

  // True when it resampled the picture onto the target.
  bool compose(cairo_t* cr, const Picture& p, const Matrix& pose, double alpha, bool exactPose) {
    if (!p.surface) return false;
    ++stats.composed;
    if (exactPose) {
      double ox = std::floor(pose.tx) + p.x0, oy = std::floor(pose.ty) + p.y0;
      if (ox >= targetRect.right() || oy >= targetRect.bottom() || ox + p.w <= targetRect.x || oy + p.h <= targetRect.y)
        return false;
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, p.surface, ox, oy);
    } else {
      ++stats.resampled;
      Matrix toDevice = pose * p.raster.inverse();
      Rect r = toDevice.applyToRect(Rect::of(0, 0, p.w, p.h));
      if (r.empty || !r.intersects(targetRect)) return false;
      // Inside a mask the drawing is no object of the damage's own: keep its box.
      if (trackDamage && !activeMasks.empty()) resampledBoxes.push_back(pixelBoxOf(r.inflated(1)));
      if (p.soft) ++stats.nearest;
      if (composeResampledInto(cr, p, toDevice, alpha)) return true;
      setMatrix(cr, toDevice);
      cairo_set_source_surface(cr, p.surface, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), p.soft ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
      cairo_identity_matrix(cr);
    }
    if (alpha >= 1) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
    return !exactPose;
  }

  // Resamples the picture straight into the pixels of what cr draws on (the
  // target or a mask's group), within its clip; false when that is no ARGB32 image.
  static bool composeResampledInto(cairo_t* cr, const Picture& p, const Matrix& toDevice, double alpha) {
    cairo_surface_t* t = cairo_get_group_target(cr);
    if (cairo_surface_get_type(t) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(t) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_format(p.surface) != CAIRO_FORMAT_ARGB32)
      return false;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(t, &dx, &dy);
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    // The renderer's clips are whole-pixel boxes.
    PixelBox clip{static_cast<int>(std::lround(cx0 + dx)), static_cast<int>(std::lround(cy0 + dy)),
                  static_cast<int>(std::lround(cx1 + dx)), static_cast<int>(std::lround(cy1 + dy))};
    cairo_surface_flush(t);
    PixelBlock from = block(p.surface);
    if (static_cast<int>(p.rows.size()) == p.h) from.rows = p.rows.data();
    PixelBox changed = composeResampled(from, block(t), clip, Matrix::translate(dx, dy) * toDevice,
                                        alpha, p.soft ? Sampling::Nearest : Sampling::Bilinear);
    if (!changed.empty()) cairo_surface_mark_dirty(t);
    return true;
  }

  // A shared list's picture for this pose: one drawn in it, else (when not exact,
  // for a moving object) the nearest in scale to resample, else a new one. Null
  // when it cannot be cached.
  Picture* sharedPicture(const void* list, const DisplayObject& o, const Entry& e, const Matrix& pose,
                         const Tint& tint, bool& exactPose) {
    auto& poses = shared[SharedKey{list, std::llround(tint.m * 1024), std::llround(tint.o * 1024)}];
    Picture* best = nullptr;
    double bestDistance = 0;
    for (auto& p : poses) {
      if (!covers(*p, pose, o)) continue;
      if (samePose(*p, pose)) {
        exactPose = true;
        return p.get();
      }
      if (opt.exact || scaleFit(*p, pose) == 0) continue;
      // The nearest in scale and turn: the least resampling, and a picture in
      // the pose's own turn is taken a row of neighbours at a time.
      double distance = linearDistance(*p, pose);
      if (!best || distance < bestDistance) bestDistance = distance, best = p.get();
    }
    // A moving object is resampled from the nearest pose; one that came to rest
    // is drawn sharp (within the frame's settle budget), as is one drawn first,
    // unless the picture is soft: a new smoke puff starts from the last one's.
    if (best && !drawnLastFrame(e) && !best->soft) best = nullptr;
    if (best && still(e, pose) && settleBudget > 0) {
      --settleBudget;
      ++stats.settled;
      best = nullptr;
    }
    if (best) {
      exactPose = false;
      return best;
    }
    // A new pose: a fresh picture, or the least recently drawn of a full set.
    PicturePtr* slot = nullptr;
    if (poses.size() < kPosesPerList) {
      slot = &poses.emplace_back(std::make_unique<Picture>());
    } else {
      slot = &*std::min_element(poses.begin(), poses.end(),
                                [](const PicturePtr& a, const PicturePtr& b) { return a->lastUsed < b->lastUsed; });
    }
    if (!rasterise(**slot, o, pose, tint)) {
      drop(*slot);
      poses.erase(std::remove(poses.begin(), poses.end(), nullptr), poses.end());
      return nullptr;
    }
    exactPose = true;
    return slot->get();
  }

  void drawOwnDrawing(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha, const Tint& tint) {
    if (!hasOwnDrawing(o)) return;
    auto owner = o.weak_from_this();
    if (!opt.cache || owner.expired()) {
      drawOwnDirect(cr, o, pose, alpha, tint);
      return;
    }
    Entry& e = cache[&o];
    // A freed object's address taken by a new one: start afresh.
    if (e.owner.owner_before(owner) || owner.owner_before(e.owner)) {
      drop(e.own);
      e = Entry{};
      e.owner = owner;
    }
    e.lastUsed = frame;
    // Text drawn taller than any screen is skipped: no font can be made for it.
    if (textTooTall(o, pose)) {
      if (!e.outOfReach) trace("renderer: the text of " + describe(o) + " would be drawn taller than any screen; not drawn");
      e.outOfReach = true;
      drop(e.own);
      return;
    }
    const ShapeList* shapes = ownShapes(o);
    const void* list = shapes ? shapes->sharedKey() : nullptr;
    Picture* p = nullptr;
    bool exactPose = false;
    if (list) {
      drop(e.own);
      p = sharedPicture(list, o, e, pose, tint, exactPose);
    } else {
      bool valid = e.drawn && e.own && e.version == o.drawVersion() && e.shapeCount == shapeCountOf(o) &&
                   e.own->tint.same(tint) && sameText(e.text, o);
      if (valid) {
        exactPose = samePose(*e.own, pose);
        if (!covers(*e.own, pose, o)) {
          valid = false;
        } else if (!exactPose) {
          if (opt.exact || scaleFit(*e.own, pose) == 0) {
            valid = false;
          } else if (still(e, pose) && settleBudget > 0) {
            --settleBudget;
            ++stats.settled;
            valid = false;
          }
        }
      }
      if (!valid) {
        if (!e.own) e.own = std::make_unique<Picture>();
        e.version = o.drawVersion();
        e.shapeCount = shapeCountOf(o);
        e.text = textKeyOf(o);
        e.drawn = rasterise(*e.own, o, pose, tint);
        if (!e.drawn) drop(e.own);
        exactPose = true;
      }
      p = e.own.get();
    }
    e.previousPose = pose;
    e.previousFrame = frame;
    if (!p) {
      // A drawing no picture can hold, far out or of no finite size, is skipped.
      if (!withinReach(pose.applyToRect(ownDrawingBounds(o)))) {
        if (!e.outOfReach)
          trace("renderer: the drawing of " + describe(o) + " lies out of any picture's reach; not drawn");
        e.outOfReach = true;
        return;
      }
      e.outOfReach = false;
      drawOwnDirect(cr, o, pose, alpha, tint);
      return;
    }
    e.outOfReach = false;
    p->lastUsed = frame;
    if (compose(cr, *p, pose, alpha, exactPose)) e.resampledIn = frame;
  }
  // ------------------------------------------------------------ the tree

  void drawNode(cairo_t* cr, const DisplayObject& o, const State& parent, Mode mode, const DisplayObject* drawRoot,
                bool isTreeRoot) {
    bool isDrawRoot = &o == drawRoot;
    if (!isDrawRoot && (!o.visible || o.isMask())) return;
    ++stats.objects;
    State s;
    if (!childState(o, parent, s, isTreeRoot)) return;
    if (mode == Mode::Mask) {
      s.alpha = 1;
      s.tint = Tint{};
    } else if (isDrawRoot && mode == Mode::Alone) {
      s.alpha = 1;
      s.tint = Tint{};
    }
    if (s.alpha <= 0.5 / 255) return;
    auto mask = o.mask();
    if (mask && std::find(activeMasks.begin(), activeMasks.end(), mask.get()) == activeMasks.end() &&
        mask.get() != &o) {
      drawMasked(cr, o, s, *mask, mode);
      return;
    }
    drawContent(cr, o, s, mode, drawRoot);
  }

  void drawContent(cairo_t* cr, const DisplayObject& o, const State& s, Mode mode, const DisplayObject* drawRoot) {
    drawOwnDrawing(cr, o, toTarget * s.stage, s.alpha, s.tint);
    if (auto* c = o.asContainer()) {
      for (const auto& k : c->children()) drawNode(cr, *k, s, mode, drawRoot, false);
    }
  }

  void drawMasked(cairo_t* cr, const DisplayObject& o, const State& s, const DisplayObject& mask, Mode mode) {
    ++stats.masked;
    State maskParent;
    if (!parentStateOf(mask, maskParent)) return;
    State maskState;
    if (!childState(mask, maskParent, maskState, mask.parent() == nullptr)) return;
    // Nothing shows outside the mask's box: work only there.
    Rect area = intersection((toTarget * maskState.stage).applyToRect(mask.localBounds()).inflated(2), targetRect);
    area = intersection(area, (toTarget * s.stage).applyToRect(o.localBounds()).inflated(2));
    if (area.empty) return;
    double x0 = std::floor(area.x), y0 = std::floor(area.y);
    double x1 = std::ceil(area.right()), y1 = std::ceil(area.bottom());
    if (x1 <= x0 || y1 <= y0) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    activeMasks.push_back(&mask);
    cairo_push_group(cr);
    drawContent(cr, o, s, mode, &o);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    drawNode(cr, mask, maskParent, Mode::Mask, &mask, mask.parent() == nullptr);
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    activeMasks.pop_back();
    cairo_identity_matrix(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, coverage);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(coverage);
    cairo_restore(cr);
  }

  void drawTree(cairo_t* cr, const DisplayObject& root) {
    State s;
    s.projection = rootProjection(root);
    drawNode(cr, root, s, Mode::Normal, nullptr, true);
  }
};

// ---------------------------------------------------------------- Renderer

Renderer::Renderer(RenderOptions options) : options_(options), impl_(std::make_unique<Impl>(options_, stats_)) {}

Renderer::~Renderer() = default;

std::size_t Renderer::cacheEntries() const { return impl_->pictureCount(); }
std::size_t Renderer::cacheBytes() const { return impl_->bytes; }
void Renderer::clearCache() { impl_->clear(); }
void Renderer::forgetTarget() { impl_->lastTarget = nullptr; }

void Renderer::render(const DisplayObject& root, Surface& target, const Matrix& stageToTarget) {
  if (target.empty()) return;
  // Whatever this draws, the window's next frame is composed in full.
  impl_->lastTarget = nullptr;
  impl_->beginFrame(stageToTarget, target.width(), target.height());
  cairo_t* cr = cairo_create(target.cairoSurface());
  const Color& bg = options_.background;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  impl_->drawTree(cr, root);
  cairo_destroy(cr);
  impl_->endFrame();
}

void Renderer::render(const DisplayObject& root, Surface& target, const ScreenMapping& mapping) {
  if (target.empty()) return;
  Impl& im = *impl_;
  PixelBox box{0, 0, target.width(), target.height()};
  if (options_.skipUnchanged) {
    im.prepare(mapping.stageToWindow(), target.width(), target.height());
    box = im.damage(root, target);
    if (box.empty()) {
      stats_ = RenderStats{};
      stats_.unchanged = true;
      // A frame with nothing to compose has time for one picture drawn ahead.
      im.drawAheadOne();
      stats_.cacheEntries = im.pictureCount();
      stats_.cacheBytes = im.bytes;
      return;
    }
  }
  im.beginFrame(mapping.stageToWindow(), target.width(), target.height());
  im.trackDamage = options_.skipUnchanged;
  stats_.damage = box;
  // Outside the box the target keeps the last frame; inside, the frame is drawn in full.
  im.targetRect = Rect::of(box.x0, box.y0, box.width(), box.height());
  cairo_t* cr = cairo_create(target.cairoSurface());
  cairo_rectangle(cr, box.x0, box.y0, box.width(), box.height());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The picture's box on whole pixels, so the clip stays a plain rectangle.
  Rect pic = mapping.pictureRect();
  double x0 = std::round(pic.x), y0 = std::round(pic.y), x1 = std::round(pic.right()), y1 = std::round(pic.bottom());
  if (x0 > box.x0 || y0 > box.y0 || x1 < box.x1 || y1 < box.y1) {
    const Color& lb = options_.letterbox;
    cairo_set_source_rgba(cr, lb.r, lb.g, lb.b, lb.a);
    cairo_paint(cr);
  }
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  const Color& bg = options_.background;
  cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  im.drawTree(cr, root);
  cairo_destroy(cr);
  if (options_.skipUnchanged && stats_.rasterised == 0) im.drawAheadOne();
  im.endFrame();
}

Surface Renderer::renderStage(const DisplayObject& root, double scale) {
  double sw = 1024, sh = 600;
  if (auto* s = dynamic_cast<const Stage*>(&root)) sw = s->stageWidth, sh = s->stageHeight;
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  Surface out(static_cast<int>(std::ceil(sw * scale - 1e-9)), static_cast<int>(std::ceil(sh * scale - 1e-9)));
  render(root, out, Matrix::scale(scale, scale));
  return out;
}

bool Renderer::pixelsOverlap(const DisplayObject& a, const DisplayObject& b, int alphaThreshold) {
  int threshold = std::clamp(alphaThreshold, 1, 255);
  Impl& im = *impl_;
  im.lastTarget = nullptr;
  im.beginFrame(Matrix{}, 0, 0);
  Impl::State pa, pb, sa, sb;
  bool ok = im.parentStateOf(a, pa) && im.parentStateOf(b, pb) && im.childState(a, pa, sa, a.parent() == nullptr) &&
            im.childState(b, pb, sb, b.parent() == nullptr);
  Rect area;
  if (ok) area = intersection(sa.stage.applyToRect(a.localBounds()), sb.stage.applyToRect(b.localBounds()));
  bool hit = false;
  if (ok && !area.empty && withinReach(area)) {
    double x0 = std::floor(area.x), y0 = std::floor(area.y);
    double x1 = std::ceil(area.right()), y1 = std::ceil(area.bottom());
    // A huge common box is looked at in its first 4096 x 4096 pixels.
    x1 = std::min(x1, x0 + 4096);
    y1 = std::min(y1, y0 + 4096);
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    if (w > 0 && h > 0) {
      cairo_surface_t* buf[2] = {cairo_image_surface_create(CAIRO_FORMAT_A8, w, h),
                                 cairo_image_surface_create(CAIRO_FORMAT_A8, w, h)};
      const DisplayObject* objs[2] = {&a, &b};
      const Impl::State* parents[2] = {&pa, &pb};
      for (int i = 0; i < 2; ++i) {
        im.toTarget = Matrix::translate(-x0, -y0);
        im.targetRect = im.viewRect = Rect::of(0, 0, w, h);
        cairo_t* cr = cairo_create(buf[i]);
        im.drawNode(cr, *objs[i], *parents[i], Impl::Mode::Alone, objs[i], objs[i]->parent() == nullptr);
        cairo_destroy(cr);
        cairo_surface_flush(buf[i]);
      }
      const unsigned char* da = cairo_image_surface_get_data(buf[0]);
      const unsigned char* db = cairo_image_surface_get_data(buf[1]);
      int stride = cairo_image_surface_get_stride(buf[0]);
      for (int y = 0; y < h && !hit; ++y) {
        const unsigned char* ra = da + static_cast<std::ptrdiff_t>(y) * stride;
        const unsigned char* rb = db + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x)
          if (ra[x] >= threshold && rb[x] >= threshold) {
            hit = true;
            break;
          }
      }
      cairo_surface_destroy(buf[0]);
      cairo_surface_destroy(buf[1]);
    }
  }
  im.endFrame();
  return hit;
}

RenderOptions overlapOptions() {
  RenderOptions o;
  o.exact = true;
  o.cacheBudgetBytes = std::size_t{32} << 20;
  return o;
}

Matrix stageMatrixOf(const DisplayObject& o) {
  RenderOptions opts;
  RenderStats stats;
  Renderer::Impl im(opts, stats);
  Renderer::Impl::State s;
  if (!im.stateOf(o, s)) return Matrix{0, 0, 0, 0, 0, 0};
  return s.stage;
}

}  // namespace tarvels::render
