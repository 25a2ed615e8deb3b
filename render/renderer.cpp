/*
 * Draws a display tree onto a cairo surface. Each node's stage matrix, opacity and tint are worked
 * out from its parent's on the way down, and toTarget is applied last, when a node's own drawing
 * is made. prepare or beginFrame has to run before a tree is drawn, since they reset the target
 * rectangles, the active masks and the list of projections that states point into. The same walk
 * serves whole frames, frames limited to a damaged box, and the test of whether two objects share
 * pixels.
 */
#include <cairo.h>

#include "platform/core/stage.hpp"
#include "renderer_impl.hpp"

namespace tarvels::render {

namespace {

// The focal length is the distance at which the stage width fills the field of view: 1024 wide at
// 55 degrees gives 512 / tan(27.5°), about 984. The finite test comes before the clamp because
// clamp lets NaN through.
Projection makeProjection(const PerspectiveProjectionData& p, Point centerOnStage, double stageWidth) {
  double fov = std::clamp(std::isfinite(p.fieldOfView) ? p.fieldOfView : 55.0, 1.0, 179.0);
  return {centerOnStage, stageWidth / 2 / std::tan(fov * M_PI / 360.0)};
}

// Least-squares affine map of the points from[i] onto to[i].
bool fitAffine(const Point* from, const Point* to, int n, Matrix& out) {
  // u and v are source coordinates. The su.. sums form the symmetric matrix, and the sx.. and sy..
  // sums are the right-hand sides for the two output coordinates.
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
  // The determinant vanishes when the source points lie on one line, and no single affine map is
  // then the best.
  if (std::abs(det) < 1e-12) return false;
  auto solve = [&](double r1, double r2, double r3, double& p1, double& p2, double& p3) {
    p1 = (r1 * (a22 * a33 - a23 * a23) - a12 * (r2 * a33 - a23 * r3) + a13 * (r2 * a23 - a22 * r3)) / det;
    p2 = (a11 * (r2 * a33 - a23 * r3) - r1 * (a12 * a33 - a23 * a13) + a13 * (a12 * r3 - r2 * a13)) / det;
    p3 = (a11 * (a22 * r3 - r2 * a23) - a12 * (a12 * r3 - r2 * a13) + r1 * (a12 * a23 - a22 * a13)) / det;
  };
  // The matrix reads x' = a·u + c·v + tx and y' = b·u + d·v + ty, so each output coordinate is
  // solved on its own with the same determinant.
  solve(sxu, sxv, sx, out.a, out.c, out.tx);
  solve(syu, syv, sy, out.b, out.d, out.ty);
  return finite(out);
}

bool has3D(const DisplayObject& o) { return o.z != 0 || o.rotationX != 0 || o.rotationY != 0; }

// The object's place in the stage when turned in 3D under the parent's stage matrix P.
bool projectedMatrix(const DisplayObject& o, const Matrix& P, const Projection& proj, Matrix& out) {
  // Bounds without area would put the corners on a line and make the fit fail, so a 100 x 100
  // square is used, kept at the bounds' origin when there is one.
  Rect b = o.localBounds();
  if (b.empty || b.w <= 0 || b.h <= 0) b = Rect::of(b.empty ? 0 : b.x, b.empty ? 0 : b.y, 100, 100);
  Point corners[4] = {{b.x, b.y}, {b.right(), b.y}, {b.right(), b.bottom()}, {b.x, b.bottom()}};
  Point projected[4];
  double rx = o.rotationX * M_PI / 180, ry = o.rotationY * M_PI / 180, rz = o.rotation() * M_PI / 180;
  // P has no z axis, so depth takes its mean scale: a P that doubles both axes has determinant 4,
  // and z = 100 counts as 200.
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
    // Perspective shrinks distances from the centre: with focal 1000 and zs 1000, k is 0.5 and a
    // point 200 right of the centre lands 100 right of it. One corner at or behind the eye has
    // already rejected the whole object.
    double k = proj.focal / depth;
    projected[i] = {proj.center.x + (q.x - proj.center.x) * k, proj.center.y + (q.y - proj.center.y) * k};
  }
  // The projected corners need not form a parallelogram, so the result is the closest affine map
  // and loses the keystone shape. Corners that collapse onto a line give a matrix that cannot be
  // inverted, and are refused.
  return fitAffine(corners, projected, 4, out) && out.invertible();
}

}  // namespace

// ---------------------------------------------------------------- poses and the tree

void Renderer::Impl::prepare(const Matrix& stageToTarget, int w, int h) {
  // States hold pointers into projections, so none may be kept across this call.
  projections.clear();
  activeMasks.clear();
  toTarget = stageToTarget;
  targetRect = Rect::of(0, 0, w, h);
  viewRect = targetRect;
}

// trackDamage and stats.damage get whole-target defaults here, so a caller that draws less must
// set its own values afterwards.
void Renderer::Impl::beginFrame(const Matrix& stageToTarget, int w, int h) {
  ++frame;
  stats = RenderStats{};
  settleBudget = opt.settlesPerFrame;
  trackDamage = false;
  prepare(stageToTarget, w, h);
  budget = budgetFor(w, h);
  stats.damage = {0, 0, w, h};
}

// Adds an entry at each call; the pointer holds until prepare clears the list. The root's own
// projection centre is used unmapped, since the root's matrix is left out of the stage.
const Projection* Renderer::Impl::rootProjection(const DisplayObject& root) {
  double sw = 1024, sh = 600;
  if (auto* s = dynamic_cast<const Stage*>(&root)) sw = s->stageWidth, sh = s->stageHeight;
  if (root.perspectiveProjection) {
    projections.push_back(makeProjection(*root.perspectiveProjection, root.perspectiveProjection->projectionCenter, sw));
  } else {
    projections.push_back(makeProjection(PerspectiveProjectionData{}, {sw / 2, sh / 2}, sw));
  }
  return &projections.back();
}

double Renderer::Impl::rootStageWidth(const DisplayObject& o) {
  auto* s = dynamic_cast<const Stage*>(o.root());
  return s ? s->stageWidth : 1024;
}

// The child's state under its parent's; false when it cannot be drawn (a
// degenerate or non-finite pose, or turned behind the eye).
bool Renderer::Impl::childState(const DisplayObject& o, const State& parent, State& s, bool isRoot) {
  // Copying the parent first lets a node without a projection of its own inherit the nearest one
  // above it.
  s = parent;
  if (isRoot) {
    s.stage = Matrix{};
  } else if (has3D(o)) {
    // The parent's projection is used here; the object's own, added below, applies to its
    // descendants.
    if (!projectedMatrix(o, parent.stage, *parent.projection, s.stage)) return false;
  } else {
    s.stage = parent.stage * o.localMatrix();
  }
  if (!finite(s.stage) || !s.stage.invertible()) return false;
  // An opacity that is not finite hides the object. Otherwise opacities multiply: 0.5 under 0.5
  // gives 0.25.
  double a = std::isfinite(o.alpha) ? std::clamp(o.alpha, 0.0, 1.0) : 0.0;
  s.alpha = parent.alpha * a;
  s.tint = parent.tint.withChild(o.colorTransform.brightness);
  if (o.perspectiveProjection && !isRoot) {
    // The centre is given in the object's coordinates, so it goes through the new stage matrix,
    // which must be final by now.
    projections.push_back(makeProjection(*o.perspectiveProjection,
                                         s.stage.apply(o.perspectiveProjection->projectionCenter),
                                         rootStageWidth(o)));
    // Ancestors' states still point at earlier entries, so the list must keep its elements in
    // place as it grows.
    s.projection = &projections.back();
  }
  return true;
}

// The state of o as it stands in its tree (alpha and tint included).
bool Renderer::Impl::stateOf(const DisplayObject& o, State& out) {
  // Parent links lead upwards but states build downwards, so the path is collected from o and then
  // reversed. Visibility plays no part, so a hidden object has a state too.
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
bool Renderer::Impl::parentStateOf(const DisplayObject& o, State& out) {
  // With no parent, the caller must pass isRoot = true to childState, as pixelsOverlap does.
  if (o.parent()) return stateOf(*o.parent(), out);
  out = State{};
  out.projection = rootProjection(o);
  return true;
}

void Renderer::Impl::drawNode(cairo_t* cr, const DisplayObject& o, const State& parent, Mode mode,
                              const DisplayObject* drawRoot, bool isTreeRoot) {
  bool isDrawRoot = &o == drawRoot;
  // The object a drawing was asked for is drawn even when hidden or serving as a mask; the same
  // flags still drop its descendants.
  if (!isDrawRoot && (!o.visible || o.isMask())) return;
  ++stats.objects;
  State s;
  if (!childState(o, parent, s, isTreeRoot)) return;
  if (mode == Mode::Mask) {
    // For a mask, opacity and tint are reset at every node, so a faint mask cuts as fully as a
    // solid one.
    s.alpha = 1;
    s.tint = Tint{};
  } else if (isDrawRoot && mode == Mode::Alone) {
    // Only the draw root is reset, which cancels what its ancestors gave it; its descendants keep
    // their own opacity and tint.
    s.alpha = 1;
    s.tint = Tint{};
  }
  // Below half of one 8-bit level nothing would show: 0.001 is skipped, 0.003 is drawn. Children
  // can be skipped too, as their opacity is at most the parent's.
  if (s.alpha <= 0.5 / 255) return;
  auto mask = o.mask();
  // An object that is its own mask, or whose mask is already in activeMasks, is drawn as if it had
  // none.
  if (mask && std::find(activeMasks.begin(), activeMasks.end(), mask.get()) == activeMasks.end() &&
      mask.get() != &o) {
    drawMasked(cr, o, s, *mask, mode);
    return;
  }
  drawContent(cr, o, s, mode, drawRoot);
}

void Renderer::Impl::drawContent(cairo_t* cr, const DisplayObject& o, const State& s, Mode mode,
                                 const DisplayObject* drawRoot) {
  // The object's own drawing goes under its children, and later children cover earlier ones.
  drawOwnDrawing(cr, o, toTarget * s.stage, s.alpha, s.tint);
  if (auto* c = o.asContainer()) {
    for (const auto& k : c->children()) drawNode(cr, *k, s, mode, drawRoot, false);
  }
}

void Renderer::Impl::drawTree(cairo_t* cr, const DisplayObject& root) {
  State s;
  s.projection = rootProjection(root);
  drawNode(cr, root, s, Mode::Normal, nullptr, true);
}


// ---------------------------------------------------------------- Renderer

Renderer::Renderer(RenderOptions options) : options_(options), impl_(std::make_unique<Impl>(options_, stats_)) {}

// Defined here because destroying impl_ needs the complete Impl type.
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
  // SOURCE replaces the old pixels, alpha included; with OVER a translucent background would let
  // the previous frame through.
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
    // damage needs the matrix and rectangles that prepare sets. The frame counter is left alone,
    // so an unchanged frame does not advance it.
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
  // Must follow beginFrame, which turns tracking off and reports the whole target as damaged.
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
  // The letterbox is painted only if the box reaches outside the picture: with the picture at x
  // 100 to 900, a box from 0 needs it, one from 200 to 300 within its height does not.
  if (x0 > box.x0 || y0 > box.y0 || x1 < box.x1 || y1 < box.y1) {
    const Color& lb = options_.letterbox;
    cairo_set_source_rgba(cr, lb.r, lb.g, lb.b, lb.a);
    cairo_paint(cr);
  }
  // A cairo clip can only shrink, so this one comes after the letterbox and leaves the overlap of
  // box and picture.
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // The background is not painted up front: its area and colour must be set before the tree is
  // drawn, and fillBackground follows the tree. A box from x 50 to 400 over a picture from 100 to
  // 900 gives 100 to 400.
  im.pendingBackground = {std::max(box.x0, static_cast<int>(x0)), std::max(box.y0, static_cast<int>(y0)),
                          std::min(box.x1, static_cast<int>(x1)), std::min(box.y1, static_cast<int>(y1))};
  im.backgroundColour = options_.background;
  im.drawTree(cr, root);
  im.fillBackground(cr);
  cairo_destroy(cr);
  // Drawing ahead is left for frames that rasterised nothing, so the extra work does not add to a
  // busy one.
  if (options_.skipUnchanged && stats_.rasterised == 0) im.drawAheadOne();
  im.endFrame();
}

Surface Renderer::renderStage(const DisplayObject& root, double scale) {
  double sw = 1024, sh = 600;
  if (auto* s = dynamic_cast<const Stage*>(&root)) sw = s->stageWidth, sh = s->stageHeight;
  // Written as a negation so that NaN also falls back to 1.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // The small subtraction absorbs rounding: 100 * 1.1 comes out just above 110 and would otherwise
  // give 111 pixels.
  Surface out(static_cast<int>(std::ceil(sw * scale - 1e-9)), static_cast<int>(std::ceil(sh * scale - 1e-9)));
  render(root, out, Matrix::scale(scale, scale));
  return out;
}

bool Renderer::pixelsOverlap(const DisplayObject& a, const DisplayObject& b, int alphaThreshold) {
  // At least 1, since a threshold of 0 would count empty pixels as hits.
  int threshold = std::clamp(alphaThreshold, 1, 255);
  Impl& im = *impl_;
  im.lastTarget = nullptr;
  im.beginFrame(Matrix{}, 0, 0);
  Impl::State pa, pb, sa, sb;
  bool ok = im.parentStateOf(a, pa) && im.parentStateOf(b, pb) && im.childState(a, pa, sa, a.parent() == nullptr) &&
            im.childState(b, pb, sb, b.parent() == nullptr);
  Rect area;
  // Both boxes are in stage units, so objects whose bounds do not meet are settled without
  // drawing.
  if (ok) area = intersection(sa.stage.applyToRect(a.localBounds()), sb.stage.applyToRect(b.localBounds()));
  bool hit = false;
  if (ok && !area.empty && withinReach(area)) {
    // Rounding outwards keeps partly covered edge pixels: 10.3 to 12.2 becomes 10 to 13, three
    // columns.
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
        // Moves the common box's corner to the origin at one pixel per stage unit, so the same
        // index in both buffers is the same stage point.
        im.toTarget = Matrix::translate(-x0, -y0);
        im.targetRect = im.viewRect = Rect::of(0, 0, w, h);
        cairo_t* cr = cairo_create(buf[i]);
        im.drawNode(cr, *objs[i], *parents[i], Impl::Mode::Alone, objs[i], objs[i]->parent() == nullptr);
        cairo_destroy(cr);
        // cairo requires a flush before the pixels are read directly.
        cairo_surface_flush(buf[i]);
      }
      const unsigned char* da = cairo_image_surface_get_data(buf[0]);
      const unsigned char* db = cairo_image_surface_get_data(buf[1]);
      // One stride serves both buffers, as they share format and width.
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
  // Failure gives the all-zero matrix, which cannot be inverted and so differs from any matrix
  // stateOf accepts. No beginFrame is needed, because stateOf adds the projections it uses itself.
  if (!im.stateOf(o, s)) return Matrix{0, 0, 0, 0, 0, 0};
  return s.stage;
}

}  // namespace tarvels::render
