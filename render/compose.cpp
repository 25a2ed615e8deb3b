// Pictures laid onto the target: on whole pixels, resampled, or drawn directly.
#include "renderer_impl.hpp"

namespace tarvels::render {

void Renderer::Impl::fillBackground(cairo_t* cr) {
  if (pendingBackground.empty()) return;
  pendingBackground = {0, 0, 0, 0};
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, backgroundColour.r, backgroundColour.g, backgroundColour.b, backgroundColour.a);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Renderer::Impl::drawOwnDirect(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha,
                                   const Tint& tint) {
  fillBackground(cr);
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

PixelBlock Renderer::Impl::block(cairo_surface_t* s) {
  return PixelBlock{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)),
                    cairo_image_surface_get_stride(s) / 4, cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s)};
}

// How far (as in linearDistance) a moving hard picture's pose may be from the
// picture's own to be taken by the nearest pixel: a recoil's turn of up to about
// three degrees, or a scale a few percent off. Each pixel then shows a pixel of
// the picture at most half a pixel from where it belongs, its antialiased edges
// kept, with a step of a pixel where the turn crosses a row; in motion the eye
// cannot tell, and the part is drawn sharp in the frame it stops. A pose that
// only moves the picture stays bilinear: a slow glide would be seen to step.
constexpr double kSnapDistance = 0.06, kSameLinear = 1e-9;

// True when it resampled the picture onto the target.
bool Renderer::Impl::compose(cairo_t* cr, const Picture& p, const Matrix& pose, double alpha, bool exactPose,
                             bool moving) {
  if (!p.surface) return false;
  ++stats.composed;
  if (exactPose) {
    double ox = std::floor(pose.tx) + p.x0, oy = std::floor(pose.ty) + p.y0;
    if (ox >= targetRect.right() || oy >= targetRect.bottom() || ox + p.w <= targetRect.x || oy + p.h <= targetRect.y)
      return false;
    const PixelBox& bg = pendingBackground;
    if (p.opaque && alpha >= 1 && ox <= bg.x0 && oy <= bg.y0 && ox + p.w >= bg.x1 && oy + p.h >= bg.y1)
      pendingBackground = {0, 0, 0, 0};
    fillBackground(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, p.surface, ox, oy);
    if (p.opaque && alpha >= 1) {
      // OVER an opaque picture is its copy: pixman copies rows where it would blend each pixel.
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr, ox, oy, p.w, p.h);
      cairo_fill(cr);
      cairo_restore(cr);
      return false;
    }
  } else {
    fillBackground(cr);
    ++stats.resampled;
    Matrix toDevice = pose * p.raster.inverse();
    Rect r = toDevice.applyToRect(Rect::of(0, 0, p.w, p.h));
    if (r.empty || !r.intersects(targetRect)) return false;
    // Inside a mask the drawing is no object of the damage's own: keep its box.
    if (trackDamage && !activeMasks.empty()) resampledBoxes.push_back(pixelBoxOf(r.inflated(1)));
    Sampling sampling = Sampling::Bilinear;
    if (p.soft) {
      ++stats.nearest;
      sampling = Sampling::Nearest;
    } else if (double d = linearDistance(p, pose); moving && d > kSameLinear && d < kSnapDistance) {
      ++stats.snapped;
      sampling = Sampling::Nearest;
    }
    if (composeResampledInto(cr, p, toDevice, alpha, sampling)) return true;
    setMatrix(cr, toDevice);
    cairo_set_source_surface(cr, p.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             sampling == Sampling::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_identity_matrix(cr);
  }
  if (alpha >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha);
  return !exactPose;
}

// Resamples the picture straight into the pixels of what cr draws on (the
// target or a mask's group), within its clip; false when that is no ARGB32 image.
bool Renderer::Impl::composeResampledInto(cairo_t* cr, const Picture& p, const Matrix& toDevice, double alpha,
                                          Sampling sampling) {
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
  if (p.rows.size() == static_cast<std::size_t>(p.h) * spanLevels(p.h)) from.rows = p.rows.data();
  PixelBox changed = composeResampled(from, block(t), clip, Matrix::translate(dx, dy) * toDevice,
                                      alpha, sampling);
  if (!changed.empty()) cairo_surface_mark_dirty(t);
  return true;
}

}  // namespace tarvels::render
