// An object drawn through its mask.
#include "renderer_impl.hpp"

namespace tarvels::render {

// Draws the object and its mask into two groups, then paints the first through the second. Without
// a state for the mask, or without overlap, nothing is drawn.
void Renderer::Impl::drawMasked(cairo_t* cr, const DisplayObject& o, const State& s, const DisplayObject& mask,
                                Mode mode) {
  ++stats.masked;
  State maskParent;
  if (!parentStateOf(mask, maskParent)) return;
  State maskState;
  if (!childState(mask, maskParent, maskState, mask.parent() == nullptr)) return;
  // Nothing shows outside the mask's box: work only there.
  Rect area = intersection((toTarget * maskState.stage).applyToRect(mask.localBounds()).inflated(2), targetRect);
  // The same 2 pixel margins as in collect(), so the painted area stays within the box reported as
  // damage.
  area = intersection(area, (toTarget * s.stage).applyToRect(o.localBounds()).inflated(2));
  if (area.empty) return;
  double x0 = std::floor(area.x), y0 = std::floor(area.y);
  double x1 = std::ceil(area.right()), y1 = std::ceil(area.bottom());
  if (x1 <= x0 || y1 <= y0) return;
  fillBackground(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  // Every early return lies above this push, which keeps it paired with the pop below.
  activeMasks.push_back(&mask);
  cairo_push_group(cr);
  drawContent(cr, o, s, mode, &o);
  cairo_pattern_t* content = cairo_pop_group(cr);
  // Only the mask's alpha is kept; its colours have no effect.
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

}  // namespace tarvels::render
