/*
 * Draws one object's own content into a cairo context, and measures it, leaving its children to
 * the caller. drawOwn takes one of two ways: text is laid out by pango and painted inside its
 * clipped box, while shapes become cairo paths that are filled and then stroked. hasOwnDrawing and
 * ownDrawingBounds answer without drawing whether anything would show and how far it reaches. They
 * repeat the conditions and stroke limits of drawText and drawShape, so a change to one side needs
 * the same change on the other. Everything is in the object's own units; the caller sets the
 * matrix first.
 */
#include "draw.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/stage.hpp"

namespace tarvels::render {

using namespace platform;

namespace {

// Makes the paint the source of cr for the next fill or stroke.
void setPaint(cairo_t* cr, const Paint& p) {
  switch (p.kind) {
    case Paint::Kind::None:
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      return;
    case Paint::Kind::Solid:
      cairo_set_source_rgba(cr, p.color.r, p.color.g, p.color.b, p.color.a);
      return;
    case Paint::Kind::Linear:
    case Paint::Kind::Radial: {
      cairo_pattern_t* g = p.kind == Paint::Kind::Linear
                               ? cairo_pattern_create_linear(p.x0, p.y0, p.x1, p.y1)
                               : cairo_pattern_create_radial(p.x0, p.y0, p.r0, p.x1, p.y1, p.r1);
      for (const auto& s : p.stops)
        cairo_pattern_add_color_stop_rgba(g, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
      // Beyond the first and last stop the end colours go on, so a shape larger than its gradient
      // is still filled to its edge.
      cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
      cairo_set_source(cr, g);
      // The context holds its own reference to the pattern, so only the creator's is given up
      // here.
      cairo_pattern_destroy(g);
      return;
    }
  }
}

}  // namespace

// Adds to whatever path is already there; drawShape clears it before and after. Coordinates are
// used as given, under the matrix set on cr.
void appendShapePath(cairo_t* cr, const ShapeDef& s) {
  switch (s.kind) {
    case ShapeDef::Kind::Rect: {
      Rect r = Rect::of(s.x, s.y, s.w, s.h);
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
      break;
    }
    case ShapeDef::Kind::RoundRect: {
      Rect r = Rect::of(s.x, s.y, s.w, s.h);
      // The radius is at most half the shorter side, or the corner arcs would overlap: 30 on a box
      // of 100 by 20 becomes 10, giving round ends.
      double rad = std::clamp(s.radius, 0.0, std::min(r.w, r.h) / 2);
      if (rad <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        break;
      }
      // Without a new sub-path cairo_arc would draw a line from the current point to the first
      // corner.
      cairo_new_sub_path(cr);
      // Four quarter turns from the top right corner, clockwise on a y-down screen; cairo_arc adds
      // the straight sides between them itself.
      cairo_arc(cr, r.right() - rad, r.y + rad, rad, -M_PI / 2, 0);
      cairo_arc(cr, r.right() - rad, r.bottom() - rad, rad, 0, M_PI / 2);
      cairo_arc(cr, r.x + rad, r.bottom() - rad, rad, M_PI / 2, M_PI);
      cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 1.5 * M_PI);
      cairo_close_path(cr);
      break;
    }
    case ShapeDef::Kind::Ellipse: {
      Rect r = Rect::of(s.x, s.y, s.w, s.h);
      if (r.w <= 0 || r.h <= 0) break;
      // An ellipse as four cubic arcs (kappa), so no scaled user space is needed.
      double cx = r.x + r.w / 2, cy = r.y + r.h / 2, rx = r.w / 2, ry = r.h / 2;
      // The control points' distance from the axis as a share of the radius: a radius of 10 gives
      // about 5.52.
      constexpr double k = 0.5522847498307936;
      cairo_new_sub_path(cr);
      cairo_move_to(cr, cx + rx, cy);
      cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
      cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
      cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
      cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
      cairo_close_path(cr);
      break;
    }
    case ShapeDef::Kind::Polygon:
      // Two points are enough: they enclose nothing to fill, but the line between them can be
      // stroked.
      if (s.points.size() < 2) break;
      cairo_move_to(cr, s.points[0].x, s.points[0].y);
      for (std::size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr, s.points[i].x, s.points[i].y);
      cairo_close_path(cr);
      break;
    case ShapeDef::Kind::Path: {
      // The pen position is followed by hand, because a quadratic needs its start point and a
      // segment after Close must begin a new sub-path there. A path that starts without a Move
      // begins at 0, 0.
      double px = 0, py = 0;
      bool open = false;
      for (const auto& c : s.path) {
        switch (c.op) {
          case PathCommand::Op::Move:
            cairo_move_to(cr, c.v[0], c.v[1]);
            px = c.v[0], py = c.v[1];
            open = true;
            break;
          case PathCommand::Op::Line:
            if (!open) cairo_move_to(cr, px, py), open = true;
            cairo_line_to(cr, c.v[0], c.v[1]);
            px = c.v[0], py = c.v[1];
            break;
          case PathCommand::Op::Quad: {
            if (!open) cairo_move_to(cr, px, py), open = true;
            // The quadratic as the cubic it equals.
            double c1x = px + 2.0 / 3.0 * (c.v[0] - px), c1y = py + 2.0 / 3.0 * (c.v[1] - py);
            // Each cubic control point lies two thirds of the way from its end to the quadratic's
            // one: from 0 by way of 3 to 6 gives 2 and 4.
            double c2x = c.v[2] + 2.0 / 3.0 * (c.v[0] - c.v[2]), c2y = c.v[3] + 2.0 / 3.0 * (c.v[1] - c.v[3]);
            cairo_curve_to(cr, c1x, c1y, c2x, c2y, c.v[2], c.v[3]);
            px = c.v[2], py = c.v[3];
            break;
          }
          case PathCommand::Op::Cubic:
            if (!open) cairo_move_to(cr, px, py), open = true;
            cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
            px = c.v[4], py = c.v[5];
            break;
          case PathCommand::Op::Close:
            if (open) {
              cairo_close_path(cr);
              double x, y;
              // After closing, cairo's current point is the start of the sub-path, so a Line that
              // follows goes on from there.
              cairo_get_current_point(cr, &x, &y);
              px = x, py = y;
            }
            open = false;
            break;
        }
      }
      break;
    }
  }
}

bool paints(const ShapeDef& s) { return s.paints(); }

// Fills first and strokes second, so the inner half of the stroke lies over the fill. Both use the
// one path, which is why the preserving calls are needed.
void drawShape(cairo_t* cr, const ShapeDef& s) {
  if (!paints(s)) return;
  cairo_new_path(cr);
  appendShapePath(cr, s);
  if (s.fill.visible()) {
    setPaint(cr, s.fill);
    cairo_set_fill_rule(cr, s.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill_preserve(cr);
  }
  if (s.stroke.paint.visible() && s.stroke.width > 0) {
    setPaint(cr, s.stroke.paint);
    cairo_set_line_width(cr, s.stroke.width);
    switch (s.stroke.join) {
      case StrokeStyle::Join::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
      case StrokeStyle::Join::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
      case StrokeStyle::Join::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    }
    switch (s.stroke.cap) {
      case StrokeStyle::Cap::Butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
      case StrokeStyle::Cap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
      case StrokeStyle::Cap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    }
    // ownDrawingBounds counts on this limit; raising it here alone would let sharp corners reach
    // outside the bounds.
    cairo_set_miter_limit(cr, 4);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

void drawShapes(cairo_t* cr, const std::vector<ShapeDef>& shapes) {
  for (const auto& s : shapes) drawShape(cr, s);
}

namespace {
constexpr double kGutter = 2;  // between a text field's box and its text, as on the original platform
// Under text all selected: a light blue that dark and white text both read on.
constexpr Color kSelection{0.55, 0.75, 1.0, 0.85};

// Each break becomes one space, so a "\r\n" pair gives two. UTF-8 text stays valid, as these bytes
// never occur inside a longer character.
std::string singleLine(const std::string& t) {
  std::string s = t;
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}
}  // namespace

// False off the stage, where there is no focus. The damage digest and the picture cache ask this
// too, so that gaining or losing the focus redraws the field.
bool textEdited(const TextField& t) {
  const auto* s = t.stage();
  return t.input && s && s->focus().get() == &t;
}

void drawText(cairo_t* cr, const TextField& t) {
  const bool editing = textEdited(t);
  // An empty field is still drawn while it is edited, for its caret.
  if ((t.text().empty() && !editing) || t.boxWidth <= 0 || t.boxHeight <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, t.boxWidth, t.boxHeight);
  cairo_clip(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // Glyph metrics independent of the device scale, so the text wraps and lines
  // up the same at every size of the window.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
  cairo_font_options_destroy(fo);
  // The options were changed on the context behind the layout's back; this makes it drop anything
  // computed with the old ones.
  pango_layout_context_changed(layout);

  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, t.format.font.c_str());
  // An absolute size is in the object's units and not in points, so no screen resolution enters:
  // 12 becomes 12 * 1024 pango units.
  pango_font_description_set_absolute_size(fd, t.format.size * PANGO_SCALE);
  pango_font_description_set_weight(fd, t.format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);

  // Kept at zero or more, since pango takes a width of -1 to mean no wrapping.
  double inner = std::max(0.0, t.boxWidth - 2 * kGutter);
  PangoAlignment align = t.format.align == TextFormatDef::Align::Center  ? PANGO_ALIGN_CENTER
                         : t.format.align == TextFormatDef::Align::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT;
  double x = kGutter;
  if (t.multiline) {
    pango_layout_set_text(layout, t.text().c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, align);
  } else {
    // No width is set, so the line never wraps, and it is aligned by hand below. Text wider than
    // its box may start left of it: 120 centred in 100 gives x = -10, and the clip cuts both ends.
    std::string line = singleLine(t.text());
    pango_layout_set_text(layout, line.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double w = static_cast<double>(logical.width) / PANGO_SCALE;
    if (align == PANGO_ALIGN_CENTER) x = (t.boxWidth - w) / 2;
    else if (align == PANGO_ALIGN_RIGHT) x = t.boxWidth - kGutter - w;
  }
  const Color& c = t.format.color;
  // Painted before the text so that it lies beneath the letters.
  if (editing && t.allSelected() && !t.text().empty()) {
    // The whole text marked: what is typed next replaces it.
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_set_source_rgba(cr, kSelection.r, kSelection.g, kSelection.b, kSelection.a);
    // logical.x matters for wrapped text, where centred or right-aligned lines begin away from the
    // layout's origin.
    cairo_rectangle(cr, x + static_cast<double>(logical.x) / PANGO_SCALE, kGutter,
                    static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE);
    cairo_fill(cr);
  }
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_move_to(cr, x, kGutter);
  pango_cairo_show_layout(cr, layout);
  if (editing && !t.allSelected()) {
    // The caret stands after the last character, where typing goes on.
    PangoRectangle caret;
    // Pango counts positions in bytes, so the byte length is the place after the last character.
    pango_layout_get_cursor_pos(layout, static_cast<int>(std::strlen(pango_layout_get_text(layout))), &caret, nullptr);
    double height = static_cast<double>(caret.height) / PANGO_SCALE;
    if (height <= 0) height = t.format.size * 1.2;
    double width = std::max(1.0, t.format.size / 12);
    // Text that overflows would put the caret outside the clip. With a box of 100 and size 24 the
    // caret is 2 wide and stands at 98 at most.
    double cx = std::min(x + static_cast<double>(caret.x) / PANGO_SCALE, t.boxWidth - width);
    cairo_rectangle(cr, cx, kGutter + static_cast<double>(caret.y) / PANGO_SCALE, width, height);
    cairo_fill(cr);
  }
  g_object_unref(layout);
  // Also lifts the clip, which would otherwise cut whatever is drawn next.
  cairo_restore(cr);
}

// One shape that paints is enough; for text the box's size is not looked at.
bool hasOwnDrawing(const DisplayObject& o) {
  if (auto* t = o.asTextField()) return !t->text().empty() || textEdited(*t);
  auto* s = ownShapes(o);
  if (!s) return false;
  // Fully transparent shapes (touch areas) draw nothing.
  for (const auto& shape : *s)
    if (paints(shape)) return true;
  return false;
}

void drawOwn(cairo_t* cr, const DisplayObject& o) {
  if (auto* t = o.asTextField()) {
    drawText(cr, *t);
    return;
  }
  if (auto* s = ownShapes(o)) drawShapes(cr, *s);
}

Rect ownDrawingBounds(const DisplayObject& o) {
  // The whole box, since drawText clips to it; caret and marking are included.
  if (auto* t = o.asTextField()) return Rect::of(0, 0, t->boxWidth, t->boxHeight);
  Rect r;
  if (auto* shapes = ownShapes(o)) {
    for (const auto& s : *shapes) {
      Rect b = s.bounds();
      // Miter joins (limit 4 as drawn) and square caps reach past half the stroke width.
      if (s.stroke.paint.visible()) {
        // A limit of 4 lets a miter reach 4 half widths, or 2 widths, from the corner: 1.5 past
        // the first half. A square cap's corner reaches about 0.71 widths, 0.21 past it, so 0.25
        // is enough.
        if (s.stroke.join == StrokeStyle::Join::Miter) b = b.inflated(1.5 * s.stroke.width);
        else if (s.stroke.cap == StrokeStyle::Cap::Square) b = b.inflated(0.25 * s.stroke.width);
      }
      r.include(b);
    }
  }
  return r;
}

}  // namespace tarvels::render

// fontconfig (under pango) keeps its configuration and font matches for the
// life of the process and never frees them; LeakSanitizer, in the sanitizer
// builds, would report them at exit of every program that draws text. Only
// allocations made inside libfontconfig are excused.
extern "C" const char* __lsan_default_suppressions();
// The sanitizer's runtime finds this by its exact C name. Nothing here calls it, hence the
// attribute that keeps it from being discarded.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
