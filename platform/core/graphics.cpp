/*
 * Turns vector drawing data into lists of points and answers questions about them. Path text
 * becomes path commands in parseSvgPath, flattenPath turns those into polylines, and
 * ShapeDef::outlines gives polylines for every kind of shape. Both bounds and outlineContains
 * start from outlines, so the box and the hit test agree on the same approximated curves. Colour
 * text, paint alpha and the copy-before-edit of shared shape lists are handled here too.
 */
#include "graphics.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tarvels::platform {

const std::vector<ShapeDef> ShapeList::empty_;

std::vector<ShapeDef>& ShapeList::edit() {
  // Held here twice (own_ and list_) when no other list shares it.
  if (!own_ || own_.use_count() != 2) {
    // The shapes are copied into a vector of this list's own before it is handed out, so an edit
    // can't reach other holders of the old vector. A reference from an earlier call still points
    // at the old vector after this, so it should not be kept.
    own_ = std::make_shared<std::vector<ShapeDef>>(get());
    list_ = own_;
  }
  return *own_;
}

// Takes # and 3, 6 or 8 hex digits, the last pair of 8 being alpha; any other length or character
// gives nullopt. "#f80" is widened to "ff8800", which reads as 1, 0.533, 0 with alpha 1.
std::optional<Color> Color::parse(const std::string& text) {
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  std::string hex = text.substr(1);
  for (char ch : hex)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  auto byte = [&](int i) { return std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16) / 255.0; };
  Color c{byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : 1.0};
  return c;
}

namespace {

constexpr int kCurveSteps = 16;

// Both ends of the arc are included, so steps + 1 points are added. With y growing downwards,
// -pi/2 is the top and growing angles run clockwise.
void ellipsePoints(std::vector<Point>& out, double cx, double cy, double rx, double ry, double a0,
                   double a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    double t = a0 + (a1 - a0) * i / steps;
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

// One polyline for each run between moves and closes. The closing edge is not added as a point.
std::vector<std::vector<Point>> flattenPath(const std::vector<PathCommand>& path) {
  std::vector<std::vector<Point>> out;
  std::vector<Point> cur;
  Point pen{0, 0};
  auto flush = [&] {
    // A run of one point, such as a move followed by another move, has no edge and is dropped.
    if (cur.size() >= 2) out.push_back(cur);
    cur.clear();
  };
  for (const auto& c : path) {
    switch (c.op) {
      case PathCommand::Op::Move:
        flush();
        pen = {c.v[0], c.v[1]};
        cur.push_back(pen);
        break;
      case PathCommand::Op::Line:
        // After a close, or with no move at all, the run is empty and has to begin where the pen
        // stands.
        if (cur.empty()) cur.push_back(pen);
        pen = {c.v[0], c.v[1]};
        cur.push_back(pen);
        break;
      case PathCommand::Op::Quad: {
        if (cur.empty()) cur.push_back(pen);
        Point p0 = pen, p1{c.v[0], c.v[1]}, p2{c.v[2], c.v[3]};
        // Starts at 1 because the curve's first point is already in the run; the last step has t =
        // 1 and lands on the end point.
        for (int i = 1; i <= kCurveSteps; ++i) {
          double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          cur.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                         u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        pen = p2;
        break;
      }
      case PathCommand::Op::Cubic: {
        if (cur.empty()) cur.push_back(pen);
        Point p0 = pen, p1{c.v[0], c.v[1]}, p2{c.v[2], c.v[3]}, p3{c.v[4], c.v[5]};
        for (int i = 1; i <= kCurveSteps; ++i) {
          double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
          double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
          cur.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                         b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
        }
        pen = p3;
        break;
      }
      case PathCommand::Op::Close:
        // Drawing that goes on after a close without a move starts from the closed run's first
        // point.
        if (!cur.empty()) pen = cur.front();
        flush();
        break;
    }
  }
  flush();
  return out;
}

// Projects p onto the line and clamps to the segment's ends. For (0,0)-(10,0) and p = (13,4), t is
// 1.3, clamped to 1, and the distance is 5. A segment of no length measures to a.
double distanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

std::vector<std::vector<Point>> ShapeDef::outlines() const {
  std::vector<std::vector<Point>> out;
  switch (kind) {
    case Kind::Rect: {
      Rect r = Rect::of(x, y, w, h);
      out.push_back({{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}});
      break;
    }
    case Kind::RoundRect: {
      Rect r = Rect::of(x, y, w, h);
      // A radius beyond half the shorter side would make the corner arcs overlap: a 100 by 20 box
      // with radius 50 gets 10.
      double rad = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
      std::vector<Point> pts;
      // The corners go clockwise from the top right, each arc starting where a straight side ends,
      // so the sides need no points of their own.
      ellipsePoints(pts, r.right() - rad, r.y + rad, rad, rad, -M_PI / 2, 0, 4);
      ellipsePoints(pts, r.right() - rad, r.bottom() - rad, rad, rad, 0, M_PI / 2, 4);
      ellipsePoints(pts, r.x + rad, r.bottom() - rad, rad, rad, M_PI / 2, M_PI, 4);
      ellipsePoints(pts, r.x + rad, r.y + rad, rad, rad, M_PI, 1.5 * M_PI, 4);
      out.push_back(std::move(pts));
      break;
    }
    case Kind::Ellipse: {
      Rect r = Rect::of(x, y, w, h);
      std::vector<Point> pts;
      ellipsePoints(pts, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, 0, 2 * M_PI, 48);
      out.push_back(std::move(pts));
      break;
    }
    case Kind::Polygon:
      if (points.size() >= 2) out.push_back(points);
      break;
    case Kind::Path:
      out = flattenPath(path);
      break;
  }
  return out;
}

double Paint::strongestAlpha() const {
  switch (kind) {
    case Kind::None: return 0;
    case Kind::Solid: return color.a;
    // Gradients count by their most opaque stop; one with no stops gives 0.
    default: {
      double a = 0;
      for (const auto& stop : stops) a = std::max(a, stop.color.a);
      return a;
    }
  }
}

Rect ShapeDef::bounds() const {
  Rect r;
  for (const auto& poly : outlines())
    for (Point p : poly) r.include(p);
  // A stroke lies half on each side of the outline, so only half its width sticks out. An empty
  // box stays empty.
  if (stroke.paint.visible()) r = r.inflated(stroke.width / 2);
  return r;
}

bool ShapeDef::outlineContains(Point p) const {
  auto polys = outlines();
  if (fill.visible()) {
    // Counts the edges crossed by a ray going right from p, over all polylines together, so that
    // an inner outline can cut a hole.
    int winding = 0, crossings = 0;
    for (const auto& poly : polys) {
      for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        Point a = poly[i], b = poly[(i + 1) % n];
        // One end counts as above and the other as below, so a corner level with p is not counted
        // twice. Level edges are skipped, which also keeps the division below from being by zero.
        if ((a.y <= p.y) != (b.y <= p.y)) {
          double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
          if (xCross > p.x) {
            ++crossings;
            winding += b.y > a.y ? 1 : -1;
          }
        }
      }
    }
    // Inside two nested squares drawn in the same direction both counts are 2: a hole under
    // even-odd, filled under the winding rule.
    if (evenOdd ? (crossings % 2 == 1) : (winding != 0)) return true;
  }
  if (stroke.paint.visible()) {
    bool closed = kind != Kind::Path;
    for (const auto& poly : polys) {
      std::size_t n = poly.size();
      // Polylines of a path have at least two points, so n - 1 can't wrap round. For closed kinds
      // the modulo adds the edge from the last point back to the first.
      std::size_t segs = closed ? n : n - 1;
      for (std::size_t i = 0; i < segs; ++i)
        if (distanceToSegment(p, poly[i], poly[(i + 1) % n]) <= stroke.width / 2) return true;
    }
  }
  return false;
}

// Commands come out in absolute coordinates, with H and V as lines and S and T as full curves. Any
// error refuses the whole text; empty text gives an empty list.
std::optional<std::vector<PathCommand>> parseSvgPath(const std::string& d, std::string* error) {
  std::vector<PathCommand> out;
  std::size_t i = 0;
  auto fail = [&](const std::string& why) -> std::optional<std::vector<PathCommand>> {
    if (error) *error = why + " at offset " + std::to_string(i);
    return std::nullopt;
  };
  auto skip = [&] {
    while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) || d[i] == ',')) ++i;
  };
  // Leaves i at the start of a number it can't read, so the error offset points there. No
  // separator is needed before a sign: "10-5" reads as 10, then -5.
  auto number = [&](double& v) {
    skip();
    if (i >= d.size()) return false;
    const char* start = d.c_str() + i;
    char* end = nullptr;
    v = std::strtod(start, &end);
    if (end == start || !std::isfinite(v)) return false;
    i += static_cast<std::size_t>(end - start);
    return true;
  };
  Point pen{0, 0}, startPt{0, 0}, lastCtrl{0, 0};
  char cmd = 0, prev = 0;
  while (true) {
    skip();
    if (i >= d.size()) break;
    if (std::isalpha(static_cast<unsigned char>(d[i]))) {
      if (out.empty() && d[i] != 'M' && d[i] != 'm') return fail("path data must start with a move");
      // Without a new letter cmd keeps its value, so "L1 1 2 2" makes two lines.
      cmd = d[i++];
    } else if (cmd == 0) {
      return fail("path data must start with a move");
    } else if (cmd == 'Z' || cmd == 'z') {
      // A close takes no numbers; repeating it here would never end.
      return fail("a close takes no numbers");
    } else if (cmd == 'M') {
      cmd = 'L';  // further pairs after a move are lines
    } else if (cmd == 'm') {
      cmd = 'l';
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    // Taken before the pen moves, so all points of a relative curve are measured from where it
    // starts.
    double ox = rel ? pen.x : 0, oy = rel ? pen.y : 0;
    PathCommand pc;
    double v[6];
    switch (up) {
      case 'M':
        if (!number(v[0]) || !number(v[1])) return fail("move needs x y");
        pen = startPt = {ox + v[0], oy + v[1]};
        out.push_back({PathCommand::Op::Move, {pen.x, pen.y}});
        break;
      case 'L':
        if (!number(v[0]) || !number(v[1])) return fail("line needs x y");
        pen = {ox + v[0], oy + v[1]};
        out.push_back({PathCommand::Op::Line, {pen.x, pen.y}});
        break;
      case 'H':
        if (!number(v[0])) return fail("horizontal line needs x");
        pen.x = ox + v[0];
        out.push_back({PathCommand::Op::Line, {pen.x, pen.y}});
        break;
      case 'V':
        if (!number(v[0])) return fail("vertical line needs y");
        pen.y = (rel ? pen.y : 0) + v[0];
        out.push_back({PathCommand::Op::Line, {pen.x, pen.y}});
        break;
      case 'C':
        for (int k = 0; k < 6; ++k)
          if (!number(v[k])) return fail("curve needs 6 numbers");
        pc = {PathCommand::Op::Cubic, {ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]}};
        lastCtrl = {pc.v[2], pc.v[3]};
        pen = {pc.v[4], pc.v[5]};
        out.push_back(pc);
        break;
      case 'S': {
        for (int k = 0; k < 4; ++k)
          if (!number(v[k])) return fail("smooth curve needs 4 numbers");
        char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prev)));
        // Mirrors the last control point through the pen to keep the join smooth: pen (10,0) and
        // control (8,4) give (12,-4). After any command but C or S, lastCtrl is stale and the pen
        // itself is used.
        Point c1 = (pu == 'C' || pu == 'S') ? Point{2 * pen.x - lastCtrl.x, 2 * pen.y - lastCtrl.y} : pen;
        pc = {PathCommand::Op::Cubic, {c1.x, c1.y, ox + v[0], oy + v[1], ox + v[2], oy + v[3]}};
        lastCtrl = {pc.v[2], pc.v[3]};
        pen = {pc.v[4], pc.v[5]};
        out.push_back(pc);
        break;
      }
      case 'Q':
        for (int k = 0; k < 4; ++k)
          if (!number(v[k])) return fail("quadratic curve needs 4 numbers");
        pc = {PathCommand::Op::Quad, {ox + v[0], oy + v[1], ox + v[2], oy + v[3]}};
        lastCtrl = {pc.v[0], pc.v[1]};
        pen = {pc.v[2], pc.v[3]};
        out.push_back(pc);
        break;
      case 'T': {
        if (!number(v[0]) || !number(v[1])) return fail("smooth quadratic needs x y");
        char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prev)));
        Point c = (pu == 'Q' || pu == 'T') ? Point{2 * pen.x - lastCtrl.x, 2 * pen.y - lastCtrl.y} : pen;
        pc = {PathCommand::Op::Quad, {c.x, c.y, ox + v[0], oy + v[1]}};
        // The mirrored point is kept, so a chain of T commands goes on mirroring from it.
        lastCtrl = c;
        pen = {pc.v[2], pc.v[3]};
        out.push_back(pc);
        break;
      }
      case 'Z':
        out.push_back({PathCommand::Op::Close, {}});
        // A relative command after a close is measured from the start of the subpath: "M10 10l5
        // 0zl0 5" ends at (10,15).
        pen = startPt;
        break;
      default:
        return fail(std::string("unsupported path command '") + cmd + "'");
    }
    // Set after the switch, so S and T see the command before their own.
    prev = cmd;
  }
  return out;
}

}  // namespace tarvels::platform
