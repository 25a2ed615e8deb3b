#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace tarvels::platform {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
  // "#rgb", "#rrggbb" or "#rrggbbaa"; nullopt when malformed.
  static std::optional<Color> parse(const std::string& text);
};

struct GradientStop {
  double offset = 0;
  Color color;
};

// A fill or stroke paint. Gradient coordinates are in the shape's own units.
struct Paint {
  enum class Kind { None, Solid, Linear, Radial };
  Kind kind = Kind::None;
  Color color;
  // Linear: from (x0, y0) to (x1, y1). Radial: circle (x0, y0, r0) to circle (x1, y1, r1).
  double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  std::vector<GradientStop> stops;

  static Paint solid(Color c) {
    Paint p;
    p.kind = Kind::Solid;
    p.color = c;
    return p;
  }
  bool visible() const { return kind != Kind::None; }
  // True when it colours some pixel: a solid colour or a stop not fully transparent.
  bool shows() const { return strongestAlpha() > 0; }
  // The alpha of its most opaque colour (0 for no paint).
  double strongestAlpha() const;
};

struct StrokeStyle {
  Paint paint;  // Kind::None: no stroke
  double width = 1;
  enum class Join { Miter, Round, Bevel } join = Join::Round;
  enum class Cap { Butt, Round, Square } cap = Cap::Round;
};

struct PathCommand {
  enum class Op { Move, Line, Quad, Cubic, Close };
  Op op = Op::Move;
  double v[6] = {0, 0, 0, 0, 0, 0};  // end point last: Quad (cx cy x y), Cubic (c1 c2 x y)
};

// One drawn shape of a symbol frame, in the owner's units.
struct ShapeDef {
  enum class Kind { Rect, RoundRect, Ellipse, Polygon, Path };
  Kind kind = Kind::Rect;
  double x = 0, y = 0, w = 0, h = 0;  // Rect, RoundRect, Ellipse (bounding box)
  double radius = 0;                  // RoundRect corner
  std::vector<Point> points;          // Polygon (closed)
  std::vector<PathCommand> path;      // Path
  bool evenOdd = false;               // fill rule for paths and polygons
  Paint fill;
  StrokeStyle stroke;

  // Flattened outlines (closed polygons) of the filled area.
  std::vector<std::vector<Point>> outlines() const;
  // Bounds including half the stroke width.
  Rect bounds() const;
  // False when the shape leaves every pixel as it is (no paint, or fully transparent):
  // a touch area, say.
  bool paints() const { return fill.shows() || (stroke.width > 0 && stroke.paint.shows()); }
  // The alpha of its most opaque paint.
  double strongestAlpha() const {
    return std::max(fill.strongestAlpha(), stroke.width > 0 ? stroke.paint.strongestAlpha() : 0.0);
  }
  // True when p lies on the fill (by its rule) or within half the stroke width of the outline.
  // Boxes and ellipses are tested here, inline: hit tests run through whole scenes.
  bool contains(Point p) const {
    if (kind == Kind::Rect || kind == Kind::Ellipse) {
      Rect r = Rect::of(x, y, w, h);
      double half = stroke.paint.visible() ? stroke.width / 2 : 0;
      if (!r.inflated(half).contains(p)) return false;
      if (kind == Kind::Rect) {
        if (fill.visible() && r.contains(p)) return true;
        if (half <= 0) return false;
        bool inner = p.x > r.x + half && p.x < r.right() - half && p.y > r.y + half && p.y < r.bottom() - half;
        return !inner;
      }
      if (fill.visible() && half <= 0) {
        double rx = r.w / 2, ry = r.h / 2;
        if (rx <= 0 || ry <= 0) return false;
        double dx = (p.x - (r.x + rx)) / rx, dy = (p.y - (r.y + ry)) / ry;
        return dx * dx + dy * dy <= 1;
      }
    }
    return outlineContains(p);
  }

 private:
  // contains() by the flattened outlines.
  bool outlineContains(Point p) const;
};

// The shapes an object draws. A list taken from a symbol is shared with the
// symbol and every other instance showing it (a frame change copies nothing);
// the first change through a mutating call gives the object a copy of its own.
// sharedKey() names a shared list for picture caches: the same key, the same pixels.
class ShapeList {
 public:
  ShapeList() = default;
  ShapeList(std::vector<ShapeDef> shapes)  // NOLINT: a plain list converts
      : own_(std::make_shared<std::vector<ShapeDef>>(std::move(shapes))), list_(own_) {}
  // Shares `shapes`; `owner` keeps them alive (the symbol they belong to).
  template <class Owner>
  static ShapeList sharing(const std::shared_ptr<Owner>& owner, const std::vector<ShapeDef>& shapes) {
    ShapeList l;
    l.list_ = std::shared_ptr<const std::vector<ShapeDef>>(owner, &shapes);
    return l;
  }
  ShapeList& operator=(std::vector<ShapeDef> shapes) { return *this = ShapeList(std::move(shapes)); }

  const std::vector<ShapeDef>& get() const { return list_ ? *list_ : empty_; }
  operator const std::vector<ShapeDef>&() const { return get(); }  // NOLINT
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  const ShapeDef& operator[](std::size_t i) const { return get()[i]; }

  // Mutating access: the object's own copy from here on.
  std::vector<ShapeDef>& edit();
  ShapeDef& operator[](std::size_t i) { return edit()[i]; }
  void push_back(ShapeDef s) { edit().push_back(std::move(s)); }
  void clear() { *this = ShapeList(); }

  const void* sharedKey() const { return own_ ? nullptr : list_.get(); }
  bool sameListAs(const ShapeList& o) const { return list_ == o.list_; }

 private:
  static const std::vector<ShapeDef> empty_;
  std::shared_ptr<std::vector<ShapeDef>> own_;        // set when the list is this object's
  std::shared_ptr<const std::vector<ShapeDef>> list_;  // what is drawn
};

// Parses SVG path data (M L H V C S Q T Z, absolute and relative; A is not supported
// and reported). Returns nullopt and fills error when malformed.
std::optional<std::vector<PathCommand>> parseSvgPath(const std::string& d, std::string* error);

}  // namespace tarvels::platform
