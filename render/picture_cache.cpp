// The cache of pictures: what is drawn into it, when a picture stands for a
// pose, and what is kept and freed (see README.md).
#include "renderer_impl.hpp"

#include <string>

#include "picture_memory.hpp"
#include "platform/base/log.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvels::render {

namespace {

std::string describe(const DisplayObject& o) {
  return o.name.empty() ? std::string("an unnamed object") : "'" + escapeForLog(o.name) + "'";
}

// Text drawn taller than this (in pixels) is larger than any screen.
constexpr double kTallestText = 4096;

bool textTooTall(const DisplayObject& o, const Matrix& pose) {
  const auto* t = o.asTextField();
  return t && !(t->format.size * std::sqrt(std::abs(pose.determinant())) <= kTallestText);
}

TextKey textKeyOf(const DisplayObject& o) {
  TextKey k;
  if (auto* t = o.asTextField()) {
    bool edited = textEdited(*t);
    k = {t->format.font, t->format.size, t->format.color, t->format.bold, t->format.align,
         t->boxWidth, t->boxHeight, t->multiline, edited && !t->allSelected(), edited && t->allSelected()};
  }
  return k;
}

// The same as textKeyOf(o) == k, without copying the font's name every frame.
bool sameText(const TextKey& k, const DisplayObject& o) {
  auto* t = o.asTextField();
  if (!t) return k == TextKey{};
  const auto& f = t->format;
  return k.font == f.font && k.size == f.size && k.color == f.color && k.bold == f.bold && k.align == f.align &&
         k.w == t->boxWidth && k.h == t->boxHeight && k.multiline == t->multiline &&
         k.caret == (textEdited(*t) && !t->allSelected()) && k.marked == (textEdited(*t) && t->allSelected());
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

// Whether every pixel of an ARGB32 surface is opaque (a screen's background).
bool wholeOpaque(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return false;
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint32_t all = 0xff000000u;
    for (int x = 0; x < w; ++x) all &= row[x];
    if ((all >> 24) != 0xff) return false;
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

void Renderer::Impl::clear() {
  cache.clear();
  shared.clear();
  sharedBounds.clear();
  bytes = 0;
}

void Renderer::Impl::drop(PicturePtr& p) {
  if (!p) return;
  bytes -= p->bytes();
  p.reset();
}

std::size_t Renderer::Impl::pictureCount() const {
  std::size_t n = 0;
  for (auto& [k, e] : cache) n += e.own ? 1 : 0;
  for (auto& [k, v] : shared) n += v.size();
  return n;
}

// A screen's worth of pictures for a target of w x h pixels (none: the cap alone).
std::size_t Renderer::Impl::budgetFor(int w, int h) const {
  double screens = static_cast<double>(w) * h * 4 * opt.cacheBudgetScreens;
  if (!(screens > 0)) return opt.cacheBudgetBytes;
  return std::min(opt.cacheBudgetBytes, static_cast<std::size_t>(screens));
}

void Renderer::Impl::endFrame() {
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
      for (auto& p : v)
        if (p) order.push_back({p->lastUsed, &p});  // not one freed as idle above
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

// Draws o's own drawing into p in the device pose; false when it cannot be cached.
bool Renderer::Impl::rasterise(Picture& p, const DisplayObject& o, const Matrix& pose, const Tint& tint,
                               double margin) {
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
  Rect view = viewRect.inflated(margin);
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
      p.w = p.h = 0;
      p.soft = false;
      p.opaque = false;
      p.rows.clear();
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
  p.opaque = p.surface && wholeOpaque(p.surface);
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
void Renderer::Impl::trimToShown(Picture& p) {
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

bool Renderer::Impl::samePose(const Picture& p, const Matrix& pose) {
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
bool Renderer::Impl::covers(const Picture& p, const Matrix& pose, const DisplayObject& o) {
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
double Renderer::Impl::linearDistance(const Picture& p, const Matrix& pose) {
  double k = std::max(1e-12, std::max(columnLength(pose.a, pose.b), columnLength(pose.c, pose.d)));
  return std::max({std::abs(pose.a - p.linear.a), std::abs(pose.b - p.linear.b), std::abs(pose.c - p.linear.c),
                   std::abs(pose.d - p.linear.d)}) /
         k;
}

// How far the pose's scale is from the picture's (1: the same), or 0 beyond rescaleFactor.
double Renderer::Impl::scaleFit(const Picture& p, const Matrix& pose) const {
  double f = std::max(1.0, opt.rescaleFactor);
  double sx = columnLength(pose.a, pose.b) / std::max(1e-12, columnLength(p.linear.a, p.linear.b));
  double sy = columnLength(pose.c, pose.d) / std::max(1e-12, columnLength(p.linear.c, p.linear.d));
  if (!(sx <= f && sx >= 1 / f && sy <= f && sy >= 1 / f)) return 0;
  return 1 / (std::max(sx, 1 / sx) * std::max(sy, 1 / sy));
}

bool Renderer::Impl::still(const Entry& e, const Matrix& pose) const {
  const Matrix& q = e.previousPose;
  return drawnLastFrame(e) && q.a == pose.a && q.b == pose.b && q.c == pose.c && q.d == pose.d &&
         q.tx == pose.tx && q.ty == pose.ty;
}

// A shared list's picture for this pose: one drawn in it, else (when not exact,
// for a moving object) the nearest in scale to resample, else a new one. Null
// when it cannot be cached.
Renderer::Impl::Picture* Renderer::Impl::sharedPicture(const void* list, const DisplayObject& o, const Entry& e,
                                                       const Matrix& pose, const Tint& tint, bool& exactPose) {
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

void Renderer::Impl::drawOwnDrawing(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha, const Tint& tint) {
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
  const bool moving = drawnLastFrame(e) && !still(e, pose);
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
  if (compose(cr, *p, pose, alpha, exactPose, moving)) e.resampledIn = frame;
}

}  // namespace tarvels::render
