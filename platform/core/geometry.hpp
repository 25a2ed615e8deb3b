#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvels::platform {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// An axis-aligned box. An empty box (nothing inside) has w = h = 0 and empty = true.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty = true;

  static Rect of(double x, double y, double w, double h) {
    // Negative sizes are normalised, so a box written from its far corner works too.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    return Rect{x, y, w, h, false};
  }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  bool contains(Point p) const {
    return !empty && p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom();
  }
  bool intersects(const Rect& o) const {
    return !empty && !o.empty && x <= o.right() && o.x <= right() && y <= o.bottom() &&
           o.y <= bottom();
  }
  void include(Point p) {
    if (empty) { *this = Rect{p.x, p.y, 0, 0, false}; return; }
    double r = std::max(right(), p.x), b = std::max(bottom(), p.y);
    x = std::min(x, p.x);
    y = std::min(y, p.y);
    w = r - x;
    h = b - y;
  }
  void include(const Rect& o) {
    if (o.empty) return;
    include(Point{o.x, o.y});
    include(Point{o.right(), o.bottom()});
  }
  Rect inflated(double d) const { return empty ? *this : Rect{x - d, y - d, w + 2 * d, h + 2 * d, false}; }
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotateDegrees(double deg) {
    // Quarter turns are exact (a part turned 90 degrees keeps whole-unit bounds), and
    // most objects are not turned at all.
    if (deg == 0) return {};
    double q = deg / 90.0;
    if (q == std::floor(q)) {
      // The turn count modulo 4 taken in floating point: any whole q, however large
      // (every double above 2^53 is whole), gives an exact 0..3 with no integer cast.
      double turns = std::fmod(q, 4.0);
      if (turns < 0) turns += 4.0;
      if (turns == 1) return {0, 1, -1, 0, 0, 0};
      if (turns == 2) return {-1, 0, 0, -1, 0, 0};
      if (turns == 3) return {0, -1, 1, 0, 0, 0};
      if (turns == 0) return {};
    }
    double r = deg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this applied after m (m first, then this).
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  bool invertible() const { return std::abs(determinant()) > 1e-12; }
  Matrix inverse() const {
    double det = determinant();
    if (std::abs(det) < 1e-300) return {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  Rect applyToRect(const Rect& r) const {
    Rect out;
    if (r.empty) return out;
    out.include(apply({r.x, r.y}));
    out.include(apply({r.right(), r.y}));
    out.include(apply({r.x, r.bottom()}));
    out.include(apply({r.right(), r.bottom()}));
    return out;
  }
};

// Degrees read back in [-180, 180).
inline double normaliseDegrees(double deg) {
  if (!std::isfinite(deg)) return 0;
  double r = std::fmod(deg + 180.0, 360.0);
  if (r < 0) r += 360.0;
  return r - 180.0;
}

}  // namespace tarvels::platform
