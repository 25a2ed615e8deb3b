/*
 * Turns JSON documents into the frame-by-frame symbol definitions held by a SymbolLibrary. The
 * readers take a JSON value and a Where, the place named in messages, and throw LoadError at the
 * first fault, so a bad symbol is dropped with one message while its neighbours are still read.
 * loadSymbolSources parses the sources in parallel into ParsedSymbol, then checks names, resolves
 * instances and start labels, looks for cycles and builds full frames, in that order. Errors
 * gather through these passes, and the library is changed only when there are none.
 */
#include "symbol_loader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "json_document.hpp"
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/base/json_limits.hpp"
#include "platform/base/parallel.hpp"
#include "platform/core/display.hpp"

namespace tarvels::platform {

std::string SymbolLoadResult::message() const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += '\n';
    out += e;
  }
  return out;
}

namespace {

using Json = nlohmann::json;

// Carries one finished message, place included, from a check deep in the readers up to
// parseSource, which turns it into an entry of the error list. It has to be caught there, because
// parseSource runs inside the parallel loop.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Where = JsonWhere;

[[noreturn]] void fail(const Where& w, const std::string& what) { throw LoadError(w.say(what)); }

std::string q(const std::string& s) { return "'" + s + "'"; }

std::string typeOf(const Json& v) {
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

// Refuses keys outside the list, so that a misspelt optional key is reported instead of being
// silently ignored. Callers make sure first that obj is an object, since a list's iterator has no
// key().
void checkKeys(const Json& obj, const std::vector<std::string>& allowed, const Where& w) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      fail(w, "unknown key " + q(it.key()) + nearMiss(it.key(), allowed));
  }
}

const Json& expectObject(const Json& v, const Where& w, const std::string& what) {
  if (!v.is_object()) fail(w, what + " must be an object, not " + typeOf(v));
  return v;
}

// No drawing needs a coordinate, size or angle beyond this (the largest real one is
// under 2000); past it the drawing lies out of any picture, and the matrices made
// from it lose the exactness that bounds and touches rely on.
constexpr double kDrawableMax = 1e5;
// A part scaled more than this either way is beyond the stage at any real size.
constexpr double kScaleMax = 100;

// The type is tested before get(), which would otherwise throw the library's own exception without
// the place. Both ends of the range are allowed: 100000 passes, 100000.5 is refused.
double number(const Json& v, const Where& w, const std::string& key) {
  if (!v.is_number()) fail(w, q(key) + " must be a number, not " + typeOf(v));
  double d = v.get<double>();
  // NaN compares false with everything, so the range test below would let it through.
  if (!std::isfinite(d)) fail(w, q(key) + " must be finite");
  if (std::abs(d) > kDrawableMax) {
    std::ostringstream s;
    s << q(key) << " is " << d << ", beyond what can be drawn (-" << kDrawableMax << ".." << kDrawableMax << ")";
    fail(w, s.str());
  }
  return d;
}

double numberIn(const Json& v, const Where& w, const std::string& key, double lo, double hi) {
  double d = number(v, w, key);
  if (d < lo || d > hi) {
    std::ostringstream s;
    s << q(key) << " is " << d << ", out of range " << lo << ".." << hi;
    fail(w, s.str());
  }
  return d;
}

// A number written as 3.0 is held by the library as floating point and is refused here, though its
// value is whole. The range is tested on the long, before the value is narrowed to int, so lo and
// hi must themselves fit an int.
int integerIn(const Json& v, const Where& w, const std::string& key, long lo, long hi) {
  if (!v.is_number_integer()) fail(w, q(key) + " must be a whole number, not " + typeOf(v));
  long n = v.get<long>();
  if (n < lo || n > hi)
    fail(w, q(key) + " is " + std::to_string(n) + ", out of range " + std::to_string(lo) + ".." +
                std::to_string(hi));
  return static_cast<int>(n);
}

bool boolean(const Json& v, const Where& w, const std::string& key) {
  if (!v.is_boolean()) fail(w, q(key) + " must be true or false, not " + typeOf(v));
  return v.get<bool>();
}

std::string string(const Json& v, const Where& w, const std::string& key) {
  if (!v.is_string()) fail(w, q(key) + " must be a string, not " + typeOf(v));
  return v.get<std::string>();
}

// The casts to unsigned char are needed because isalpha and isalnum are undefined for negative
// values, which bytes of non-ASCII text can be where char is signed.
bool isIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string identifier(const Json& v, const Where& w, const std::string& key) {
  std::string s = string(v, w, key);
  if (!isIdentifier(s))
    fail(w, q(key) + " " + q(s) + " is not a name (a letter or _, then letters, digits and _)");
  return s;
}

// The length must match exactly, so callers can index the result up to count - 1 without a test of
// their own. A bad element is named by its position from 0, such as 'rect[2]' for the width.
std::vector<double> numbers(const Json& v, const Where& w, const std::string& key,
                            std::size_t count) {
  if (!v.is_array() || v.size() != count)
    fail(w, q(key) + " must be a list of " + std::to_string(count) + " numbers");
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], w, key + "[" + std::to_string(i) + "]"));
  return out;
}

// ------------------------------------------------------------------ paints

Color color(const Json& v, const Where& w, const std::string& key) {
  std::string s = string(v, w, key);
  bool ok = s.size() == 4 || s.size() == 7 || s.size() == 9;
  // The length test comes first because s.begin() + 1 would step past the end of an empty string.
  ok = ok && s[0] == '#' &&
       std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  auto c = ok ? Color::parse(s) : std::nullopt;
  if (!c) fail(w, q(key) + " " + q(s) + " is not a colour (\"#rrggbb\", \"#rrggbbaa\" or \"#rgb\")");
  return *c;
}

Paint paint(const Json& v, const Where& w, const std::string& key) {
  if (v.is_string()) return Paint::solid(color(v, w, key));
  if (!v.is_object()) fail(w, q(key) + " must be a colour or a gradient, not " + typeOf(v));
  // From here on messages name the gradient as well as the key, such as "fill gradient, stop 2".
  Where g = w / (key + " gradient");
  checkKeys(v, {"linear", "radial", "stops"}, g);
  bool lin = v.contains("linear"), rad = v.contains("radial");
  // Equal flags mean that neither or both were given, so this one test refuses both cases.
  if (lin == rad) fail(g, "give exactly one of 'linear' [x0, y0, x1, y1] or 'radial' [cx, cy, r]");
  Paint p;
  if (lin) {
    p.kind = Paint::Kind::Linear;
    auto n = numbers(v["linear"], g, "linear", 4);
    p.x0 = n[0], p.y0 = n[1], p.x1 = n[2], p.y1 = n[3];
  } else {
    p.kind = Paint::Kind::Radial;
    const Json& r = v["radial"];
    if (!r.is_array() || (r.size() != 3 && r.size() != 6))
      fail(g, "'radial' must be [cx, cy, r] or [x0, y0, r0, x1, y1, r1]");
    auto n = numbers(r, g, "radial", r.size());
    if (n.size() == 3) {
      // The short form is two circles with one centre, the inner of radius 0: [5, 5, 10] gives x0
      // = x1 = 5, y0 = y1 = 5, r0 = 0 and r1 = 10.
      p.x0 = p.x1 = n[0], p.y0 = p.y1 = n[1], p.r0 = 0, p.r1 = n[2];
    } else {
      p.x0 = n[0], p.y0 = n[1], p.r0 = n[2], p.x1 = n[3], p.y1 = n[4], p.r1 = n[5];
    }
    if (p.r0 < 0 || p.r1 <= 0) fail(g, "radii must be >= 0 and the outer one > 0");
  }
  // operator[] on a const JSON value must not be given a key that is absent, so contains() has to
  // come before it here and for the optional keys elsewhere.
  if (!v.contains("stops")) fail(g, "missing 'stops'");
  const Json& stops = v["stops"];
  if (!stops.is_array() || stops.size() < 2)
    fail(g, "'stops' must be a list of at least two [offset, \"#colour\"] pairs");
  double last = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    Where sw = g / ("stop " + std::to_string(i + 1));
    const Json& s = stops[i];
    if (!s.is_array() || s.size() != 2) fail(sw, "a stop is [offset, \"#colour\"]");
    GradientStop gs;
    gs.offset = numberIn(s[0], sw, "offset", 0, 1);
    // Equal neighbours are allowed: offsets 0, 0.5, 0.5, 1 pass, while 0.5, 0.4 fails at stop 2.
    // As last starts at 0, the first stop may have any offset in range.
    if (gs.offset < last) fail(sw, "stop offsets must not decrease");
    last = gs.offset;
    gs.color = color(s[1], sw, "colour");
    p.stops.push_back(gs);
  }
  return p;
}

StrokeStyle stroke(const Json& v, const Where& w) {
  StrokeStyle st;
  // A colour string, or a gradient object without 'paint', is taken as the paint itself, and
  // width, join and cap stay as StrokeStyle sets them. A gradient that needs a width must go under
  // 'paint': {"linear": ..., "stops": ..., "width": 2} comes this way too, and paint() refuses
  // 'width' as an unknown key.
  if (v.is_string() || (v.is_object() && !v.contains("paint") && (v.contains("linear") || v.contains("radial")))) {
    st.paint = paint(v, w, "stroke");
    return st;
  }
  if (!v.is_object()) fail(w, "'stroke' must be a colour or {\"paint\", \"width\", ...}, not " + typeOf(v));
  Where sw = w / "stroke";
  checkKeys(v, {"paint", "width", "join", "cap"}, sw);
  if (!v.contains("paint")) fail(sw, "missing 'paint'");
  st.paint = paint(v["paint"], sw, "paint");
  if (v.contains("width")) {
    st.width = number(v["width"], sw, "width");
    if (st.width <= 0) fail(sw, "'width' must be more than 0");
  }
  if (v.contains("join")) {
    std::string j = string(v["join"], sw, "join");
    if (j == "miter") st.join = StrokeStyle::Join::Miter;
    else if (j == "round") st.join = StrokeStyle::Join::Round;
    else if (j == "bevel") st.join = StrokeStyle::Join::Bevel;
    else fail(sw, "'join' " + q(j) + " is not one of miter, round, bevel");
  }
  if (v.contains("cap")) {
    std::string c = string(v["cap"], sw, "cap");
    if (c == "butt") st.cap = StrokeStyle::Cap::Butt;
    else if (c == "round") st.cap = StrokeStyle::Cap::Round;
    else if (c == "square") st.cap = StrokeStyle::Cap::Square;
    else fail(sw, "'cap' " + q(c) + " is not one of butt, round, square");
  }
  return st;
}

// ------------------------------------------------------------------ shapes

const std::vector<std::string> kShapeKinds = {"rect", "roundRect", "ellipse", "circle", "polygon", "path"};

// The kind of a shape is the key its geometry stands under, so exactly one key of kShapeKinds must
// be present. A new kind needs an entry in that list and a branch below, because the last branch
// takes whatever is left as path data.
ShapeDef shape(const Json& v, const Where& w) {
  expectObject(v, w, "a shape");
  std::vector<std::string> allowed = kShapeKinds;
  allowed.insert(allowed.end(), {"fill", "stroke", "evenOdd"});
  checkKeys(v, allowed, w);
  std::string kind;
  for (const auto& k : kShapeKinds) {
    if (!v.contains(k)) continue;
    if (!kind.empty()) fail(w, "a shape has one kind; both " + q(kind) + " and " + q(k) + " given");
    kind = k;
  }
  if (kind.empty()) fail(w, "a shape needs one of rect, roundRect, ellipse, circle, polygon, path");
  ShapeDef s;
  const Json& g = v[kind];
  if (kind == "rect" || kind == "ellipse") {
    auto n = numbers(g, w, kind, 4);
    s.kind = kind == "rect" ? ShapeDef::Kind::Rect : ShapeDef::Kind::Ellipse;
    s.x = n[0], s.y = n[1], s.w = n[2], s.h = n[3];
  } else if (kind == "roundRect") {
    auto n = numbers(g, w, kind, 5);
    s.kind = ShapeDef::Kind::RoundRect;
    s.x = n[0], s.y = n[1], s.w = n[2], s.h = n[3], s.radius = n[4];
    if (s.radius < 0) fail(w, "the corner radius must be >= 0");
  } else if (kind == "circle") {
    auto n = numbers(g, w, kind, 3);
    if (n[2] < 0) fail(w, "the radius must be >= 0");
    s.kind = ShapeDef::Kind::Ellipse;
    // A circle is kept as the ellipse in its bounding box, so no kind of its own is needed later:
    // [10, 10, 4] becomes x = 6, y = 6, w = h = 8.
    s.x = n[0] - n[2], s.y = n[1] - n[2], s.w = s.h = 2 * n[2];
  } else if (kind == "polygon") {
    // Six numbers are three points, and the even length is what makes g[i + 1] exist in the loop
    // below.
    if (!g.is_array() || g.size() < 6 || g.size() % 2 != 0)
      fail(w, "'polygon' must be a flat list x1, y1, x2, y2, ... of at least three points");
    s.kind = ShapeDef::Kind::Polygon;
    for (std::size_t i = 0; i < g.size(); i += 2)
      s.points.push_back({number(g[i], w, "polygon[" + std::to_string(i) + "]"),
                          number(g[i + 1], w, "polygon[" + std::to_string(i + 1) + "]")});
  } else {
    std::string d = string(g, w, "path"), err;
    auto p = parseSvgPath(d, &err);
    if (!p) fail(w, "bad path data: " + err);
    // Data that parses but holds no commands is a fault of its own, since the parser gives no
    // error text for it.
    if (p->empty()) fail(w, "empty path data");
    // Relative steps add up: the points as drawn must be drawable too.
    for (const auto& c : *p)
      for (double x : c.v)
        if (std::abs(x) > kDrawableMax) {
          std::ostringstream m;
          m << "path data reaches " << x << ", beyond what can be drawn (-" << kDrawableMax << ".." << kDrawableMax << ")";
          fail(w, m.str());
        }
    s.kind = ShapeDef::Kind::Path;
    s.path = std::move(*p);
  }
  if (v.contains("fill")) s.fill = paint(v["fill"], w, "fill");
  if (v.contains("stroke")) s.stroke = stroke(v["stroke"], w);
  if (v.contains("evenOdd")) {
    // The key is refused for the other kinds even when its value is false.
    if (s.kind != ShapeDef::Kind::Polygon && s.kind != ShapeDef::Kind::Path)
      fail(w, "'evenOdd' is only for polygon and path");
    s.evenOdd = boolean(v["evenOdd"], w, "evenOdd");
  }
  // Tested after both paints are read, because either one alone is enough. A shape with neither
  // key is judged by the paints that ShapeDef starts with.
  if (!s.fill.visible() && !s.stroke.paint.visible()) fail(w, "the shape draws nothing: give it a fill or a stroke");
  return s;
}

// An empty list is accepted here and gives no shapes; child() refuses it for itself, because there
// the shapes are the whole content. Messages count from 1, so v[0] is "shape 1".
std::vector<ShapeDef> shapes(const Json& v, const Where& w) {
  if (!v.is_array()) fail(w, "'shapes' must be a list, not " + typeOf(v));
  std::vector<ShapeDef> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(shape(v[i], w / ("shape " + std::to_string(i + 1))));
  return out;
}

// ------------------------------------------------------------------ text

TextDef text(const Json& v, const Where& w) {
  TextDef t;
  // A bare string sets the words alone and leaves format, box and input settings as TextDef starts
  // them. The object form also keeps those defaults for keys it leaves out, 'text' among them.
  if (v.is_string()) {
    t.text = v.get<std::string>();
    return t;
  }
  if (!v.is_object()) fail(w, "'text' must be a string or an object, not " + typeOf(v));
  Where tw = w / "text";
  checkKeys(v, {"text", "font", "size", "color", "bold", "align", "w", "h", "input", "multiline",
                "restrict", "maxChars"},
            tw);
  if (v.contains("text")) t.text = string(v["text"], tw, "text");
  if (v.contains("font")) {
    t.format.font = string(v["font"], tw, "font");
    if (t.format.font.empty()) fail(tw, "'font' must not be empty");
  }
  if (v.contains("size")) t.format.size = numberIn(v["size"], tw, "size", 1, 500);
  if (v.contains("color")) t.format.color = color(v["color"], tw, "color");
  if (v.contains("bold")) t.format.bold = boolean(v["bold"], tw, "bold");
  if (v.contains("align")) {
    std::string a = string(v["align"], tw, "align");
    if (a == "left") t.format.align = TextFormatDef::Align::Left;
    else if (a == "center") t.format.align = TextFormatDef::Align::Center;
    else if (a == "right") t.format.align = TextFormatDef::Align::Right;
    else fail(tw, "'align' " + q(a) + " is not one of left, center, right");
  }
  if (v.contains("w")) t.w = numberIn(v["w"], tw, "w", 0, 100000);
  if (v.contains("h")) t.h = numberIn(v["h"], tw, "h", 0, 100000);
  if (v.contains("input")) t.input = boolean(v["input"], tw, "input");
  if (v.contains("multiline")) t.multiline = boolean(v["multiline"], tw, "multiline");
  if (v.contains("restrict")) t.restrict = string(v["restrict"], tw, "restrict");
  if (v.contains("maxChars")) t.maxChars = integerIn(v["maxChars"], tw, "maxChars", 0, 1000000);
  return t;
}

// ------------------------------------------------------------------ children and frames

struct ChildDecl {
  // The definition as written. Its frame stays unset when the start is given as a label, because
  // the symbol that owns the label may be in another source; loadSymbolSources fills it in while
  // building.
  ChildDef def;
  std::string startLabel;  // startFrame given as a label, resolved against the child's symbol
  std::set<int> frames;    // the parent's frames it stands on
  // Kept so that the passes after parsing can still name the place in the document.
  Where where;
};

struct FrameDecl {
  std::string label;
  bool stop = false;
  std::vector<ShapeDef> shapes;
  std::vector<ChildDecl> children;
};

struct ParsedSymbol {
  // A ParsedSymbol holds what can be known from its own source alone; whether the symbols it names
  // exist is checked later, when all sources are read.
  std::string name;
  std::string file;
  Where where;
  std::vector<ShapeDef> shapes;     // on every frame, under the frame's own
  std::vector<ChildDecl> spanning;  // listed with the symbol, on the frames they name
  std::vector<FrameDecl> frames;
  // Label to frame number, counted from 1; symbol() refuses a label used twice.
  std::map<std::string, int> labels;
};

// Runs before child() has checked anything, so it tests the kinds itself and falls back to the
// position: index 0 without a usable name gives "child #1".
std::string childTitle(const Json& v, std::size_t index) {
  if (v.is_object() && v.contains("name") && v["name"].is_string())
    return "child " + q(v["name"].get<std::string>());
  return "child #" + std::to_string(index + 1);
}

// Frames of a range written as 3, "2-4", "2-" (to the last), a label, a range between
// labels ("fire-reload", "fire-"), or a list of those.
std::set<int> frameRange(const Json& v, const ParsedSymbol& sym, const Where& w) {
  // Both the frame count and the labels are read from sym, so symbol() must have filled them
  // before any range is parsed.
  int n = static_cast<int>(sym.frames.size());
  std::set<int> out;
  auto one = [&](const Json& e) {
    if (e.is_number_integer()) {
      int f = integerIn(e, w, "frames", 1, n);
      out.insert(f);
      return;
    }
    if (!e.is_string()) fail(w, "'frames' entries are a frame number, \"a-b\", \"a-\" or a label, not " + typeOf(e));
    std::string s = e.get<std::string>();
    // A frame number or a label; a range's ends may be either ("2-4", "fire-reload", "fire-").
    auto end = [&](const std::string& t, int& f) {
      // Labels are tried before digits, so in a string a label "12" hides frame 12; the plain
      // number 12 still means the frame.
      if (auto l = sym.labels.find(t); l != sym.labels.end()) {
        f = l->second;
        return true;
      }
      // At most six digits are taken, which keeps std::stoi from overflowing. A "0" gets through
      // here and is refused by the range test below.
      if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
      f = std::stoi(t);
      return true;
    };
    int a = 0, b = 0;
    // The whole string is tried first, so a label that itself contains a dash is found as one
    // frame before it is split as a range.
    bool ok = end(s, a) && (b = a, true);
    // Each dash is tried in turn as the separator until both sides are known. With labels "a-b"
    // and "c", "a-b-c" fails at the first dash, as "a" is unknown, and succeeds at the second. A
    // dash at the very end leaves the range open: with 5 frames, "2-" gives 2 to 5. A leading dash
    // fails, because an empty start is no frame.
    for (std::size_t dash = s.find('-'); !ok && dash != std::string::npos; dash = s.find('-', dash + 1)) {
      ok = end(s.substr(0, dash), a) && (dash + 1 == s.size() ? (b = n, true) : end(s.substr(dash + 1), b));
    }
    if (!ok) {
      std::vector<std::string> labels;
      for (auto& [l, f] : sym.labels) labels.push_back(l);
      fail(w, "'frames' " + q(s) + " is neither a frame range nor a label of this symbol" + nearMiss(s, labels));
    }
    // Checked before the loop, since these numbers may come straight from digits in the text;
    // frames outside the symbol must not enter the set.
    if (a < 1 || b > n || a > b)
      fail(w, "'frames' " + q(s) + " is outside frames 1.." + std::to_string(n) + " or backwards");
    // The set merges overlaps, so ["1-3", 2] gives frames 1, 2 and 3 once each.
    for (int f = a; f <= b; ++f) out.insert(f);
  };
  if (v.is_array()) {
    if (v.empty()) fail(w, "'frames' must not be an empty list");
    for (const auto& e : v) one(e);
  } else {
    one(v);
  }
  return out;
}

// spanOf is the enclosing symbol for a child listed with the symbol and null for one inside a
// frame. It decides whether 'frames' is allowed and gives the count and labels to read it by; in
// the null case symbol() sets the frame afterwards.
ChildDecl child(const Json& v, const Where& w, const ParsedSymbol* spanOf) {
  expectObject(v, w, "a child");
  std::vector<std::string> allowed = {"name",   "symbol", "shapes", "text",      "x",          "y",
                                      "rotation", "scaleX", "scaleY", "scale",   "alpha",      "visible",
                                      "brightness", "mask", "startFrame"};
  if (spanOf) allowed.push_back("frames");
  // Tested before checkKeys so that the message explains the rule instead of calling 'frames' an
  // unknown key.
  if (!spanOf && v.contains("frames"))
    fail(w, "'frames' (the frames a child stands on) is only for children listed with the symbol, "
            "not inside a frame");
  checkKeys(v, allowed, w);
  ChildDecl c;
  c.where = w;
  ChildDef& d = c.def;
  if (v.contains("name")) d.name = identifier(v["name"], w, "name");
  // contains() gives a bool, and the sum counts how many of the three are present, so 0, 2 and 3
  // are refused together.
  int kinds = v.contains("symbol") + v.contains("shapes") + v.contains("text");
  if (kinds != 1) fail(w, "a child is exactly one of 'symbol', 'shapes' or 'text'");
  if (v.contains("symbol")) d.symbol = identifier(v["symbol"], w, "symbol");
  if (v.contains("shapes")) {
    d.shapes = shapes(v["shapes"], w);
    if (d.shapes.empty()) fail(w, "'shapes' must not be empty");
  }
  if (v.contains("text")) d.text = text(v["text"], w);
  if (v.contains("x")) d.x = number(v["x"], w, "x");
  if (v.contains("y")) d.y = number(v["y"], w, "y");
  if (v.contains("rotation")) d.rotation = number(v["rotation"], w, "rotation");
  if (v.contains("scale") && (v.contains("scaleX") || v.contains("scaleY")))
    fail(w, "give 'scale' or 'scaleX'/'scaleY', not both");
  // One 'scale' sets both axes. Negative values are allowed, so a part can be mirrored: -1 flips
  // it on both.
  if (v.contains("scale")) d.scaleX = d.scaleY = numberIn(v["scale"], w, "scale", -kScaleMax, kScaleMax);
  if (v.contains("scaleX")) d.scaleX = numberIn(v["scaleX"], w, "scaleX", -kScaleMax, kScaleMax);
  if (v.contains("scaleY")) d.scaleY = numberIn(v["scaleY"], w, "scaleY", -kScaleMax, kScaleMax);
  if (v.contains("alpha")) d.alpha = numberIn(v["alpha"], w, "alpha", 0, 1);
  if (v.contains("visible")) d.visible = boolean(v["visible"], w, "visible");
  if (v.contains("brightness")) d.brightness = numberIn(v["brightness"], w, "brightness", -1, 1);
  if (v.contains("mask")) {
    d.mask = identifier(v["mask"], w, "mask");
    // An unnamed child cannot match here, because identifier() refuses an empty mask. Whether the
    // named sibling exists depends on the frame, so that is tested when the frames are built.
    if (d.mask == d.name) fail(w, "a child cannot mask itself");
  }
  if (v.contains("startFrame")) {
    if (d.symbol.empty()) fail(w, "'startFrame' is only for symbol instances");
    const Json& f = v["startFrame"];
    if (f.is_string()) {
      // Kept as text for now: the label belongs to the target symbol, which may not be parsed yet.
      // A number goes straight into d.frame and is compared with the target's frame count later.
      c.startLabel = f.get<std::string>();
      if (c.startLabel.empty()) fail(w, "'startFrame' label must not be empty");
    } else {
      d.frame = integerIn(f, w, "startFrame", 1, 100000);
    }
  }
  if (spanOf) {
    if (v.contains("frames")) {
      c.frames = frameRange(v["frames"], *spanOf, w);
    } else {
      // Without 'frames' a child listed with the symbol stands on each of its frames.
      for (int f = 1; f <= static_cast<int>(spanOf->frames.size()); ++f) c.frames.insert(f);
    }
  }
  return c;
}

std::vector<ChildDecl> children(const Json& v, const Where& w, const ParsedSymbol* spanOf) {
  if (!v.is_array()) fail(w, "'children' must be a list, not " + typeOf(v));
  std::vector<ChildDecl> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(child(v[i], w / childTitle(v[i], i), spanOf));
  return out;
}

// Reads one symbol on its own. A successful result has at least one frame, which later code relies
// on when it uses a frame count of 0 to mean "not found".
ParsedSymbol symbol(const std::string& name, const Json& v, const Where& w) {
  ParsedSymbol s;
  s.name = name;
  s.file = w.file;
  s.where = w;
  expectObject(v, w, "a symbol");
  checkKeys(v, {"frames", "shapes", "children", "stop"}, w);
  bool stopAll = v.contains("stop") && boolean(v["stop"], w, "stop");
  if (v.contains("frames")) {
    const Json& fr = v["frames"];
    // A bare count makes that many frames without labels or content of their own; what they show
    // comes from the symbol's shapes and children.
    if (fr.is_number_integer()) {
      int n = integerIn(fr, w, "frames", 1, 100000);
      s.frames.resize(static_cast<std::size_t>(n));
    } else if (fr.is_array()) {
      if (fr.empty()) fail(w, "'frames' must not be empty");
      for (std::size_t i = 0; i < fr.size(); ++i) {
        Where fw = w / ("frame " + std::to_string(i + 1));
        const Json& f = fr[i];
        FrameDecl fd;
        // A string in the list is short for a frame that has a label and nothing else.
        if (f.is_string()) {
          fd.label = f.get<std::string>();
          if (fd.label.empty()) fail(fw, "a label must not be empty");
        } else if (f.is_object()) {
          checkKeys(f, {"label", "stop", "shapes", "children"}, fw);
          if (f.contains("label")) {
            fd.label = string(f["label"], fw, "label");
            if (fd.label.empty()) fail(fw, "a label must not be empty");
          }
          if (f.contains("stop")) fd.stop = boolean(f["stop"], fw, "stop");
          if (f.contains("shapes")) fd.shapes = shapes(f["shapes"], fw);
          if (f.contains("children")) fd.children = children(f["children"], fw, nullptr);
        } else if (!f.is_null()) {
          fail(fw, "a frame is a label, an object or null, not " + typeOf(f));
        }
        if (!fd.label.empty()) {
          if (s.labels.count(fd.label))
            fail(fw, "label " + q(fd.label) + " is already frame " + std::to_string(s.labels[fd.label]));
          // Labels hold frame numbers from 1, while the list index i starts at 0.
          s.labels[fd.label] = static_cast<int>(i + 1);
        }
        // A null entry also arrives here, as an empty frame, and so keeps its place in the
        // numbering.
        s.frames.push_back(std::move(fd));
      }
    } else {
      fail(w, "'frames' must be a list of frames or a frame count, not " + typeOf(fr));
    }
  } else {
    s.frames.resize(1);
  }
  // The symbol's 'stop' can only add stops: true sets it on each frame, while false or a missing
  // key leaves the frames' own flags as they are.
  if (stopAll)
    for (auto& f : s.frames) f.stop = true;
  if (v.contains("shapes")) s.shapes = shapes(v["shapes"], w);
  // Must come after the frames are read, because frameRange takes the count and the labels from s.
  if (v.contains("children")) s.spanning = children(v["children"], w, &s);
  // A frame's own children carry the frame they stand on.
  for (std::size_t i = 0; i < s.frames.size(); ++i)
    for (auto& c : s.frames[i].children) c.frames = {static_cast<int>(i + 1)};
  return s;
}

// ------------------------------------------------------------------ documents

Json parseDocument(const std::string& text, const std::string& file) {
  // Turns the parser's error into a LoadError, with its message unchanged, so that parseSource has
  // one type to catch for both the text and its contents.
  try {
    return parseJsonDocument(text, file);
  } catch (const JsonDocumentError& e) {
    throw LoadError(e.what());
  }
}

// Adds to out and errors instead of throwing LoadError. A fault in the document as a whole ends
// the source with one message, while a fault in a symbol drops only that symbol.
void parseSource(const SymbolSource& src, std::vector<ParsedSymbol>& out, std::vector<std::string>& errors) {
  Json doc;
  try {
    doc = parseDocument(src.text, src.name);
  } catch (const LoadError& e) {
    errors.push_back(e.what());
    return;
  }
  Where w{src.name, {}};
  try {
    if (!doc.is_object()) fail(w, "the document must be an object {\"symbols\": {...}}");
    checkKeys(doc, {"symbols"}, w);
    if (!doc.contains("symbols")) fail(w, "missing 'symbols'");
    if (!doc["symbols"].is_object()) fail(w, "'symbols' must be an object of name: symbol");
  } catch (const LoadError& e) {
    errors.push_back(e.what());
    return;
  }
  for (auto it = doc["symbols"].begin(); it != doc["symbols"].end(); ++it) {
    Where sw = w / ("symbol " + q(it.key()));
    // The try stands inside the loop so that one run can report a fault from each bad symbol. A
    // symbol that fails is not added to out, even if most of it was read.
    try {
      if (!isIdentifier(it.key())) fail(sw, "not a name (a letter or _, then letters, digits and _)");
      out.push_back(symbol(it.key(), it.value(), sw));
    } catch (const LoadError& e) {
      errors.push_back(e.what());
    } catch (const std::exception& e) {  // a check missed: still a fault of this entry, not a crash
      errors.push_back(sw.say(jsonErrorText(e.what())));
    }
  }
}

// The frame's children in drawing order: the symbol's spanning ones standing on it, then its own.
std::vector<const ChildDecl*> frameChildren(const ParsedSymbol& s, int frame) {
  // The pointers lead into s, which must outlive the list. Callers number children by their
  // position here, and the frame is counted from 1.
  std::vector<const ChildDecl*> out;
  for (const auto& c : s.spanning)
    if (c.frames.count(frame)) out.push_back(&c);
  for (const auto& c : s.frames[static_cast<std::size_t>(frame - 1)].children) out.push_back(&c);
  return out;
}

// The number of an unnamed child is its place in the frame's combined list. With two spanning
// children on the frame, the first of the frame's own is "child #3".
Where frameWhere(const ParsedSymbol& s, int frame, const ChildDef& c, std::size_t index) {
  return s.where / ("frame " + std::to_string(frame)) /
         (c.name.empty() ? "child #" + std::to_string(index + 1) : "child " + q(c.name));
}

}  // namespace

// Either all symbols of the sources are added or none. classes may be null; then an instance can
// name only a symbol of this load or of the library.
SymbolLoadResult loadSymbolSources(const std::vector<SymbolSource>& sources, SymbolLibrary& library,
                                   const ClassRegistry* classes) {
  SymbolLoadResult result;
  // Parsing is most of the start-up; each file stands alone, the biggest first.
  std::vector<std::vector<ParsedSymbol>> parsedOf(sources.size());
  // Each parallel job writes only to the slots of its own source, so no lock is needed.
  std::vector<std::vector<std::string>> errorsOf(sources.size());
  // Holds source indices in order of falling size: sizes 10, 50, 30 give 1, 2, 0. Starting the
  // long ones early keeps a big file from running alone at the end.
  std::vector<std::size_t> bySize(sources.size());
  for (std::size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
  std::stable_sort(bySize.begin(), bySize.end(),
                   [&](std::size_t a, std::size_t b) { return sources[a].text.size() > sources[b].text.size(); });
  forEachInParallel(sources.size(), [&](std::size_t k) {
    const std::size_t i = bySize[k];
    parseSource(sources[i], parsedOf[i], errorsOf[i]);
  });
  // Joined in source order, so messages and the choice of the first definition do not depend on
  // which thread finished first. byName and resolvedStart point into this vector, which must not
  // grow or be reordered once it is filled.
  std::vector<ParsedSymbol> parsed;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::move(parsedOf[i].begin(), parsedOf[i].end(), std::back_inserter(parsed));
    result.errors.insert(result.errors.end(), errorsOf[i].begin(), errorsOf[i].end());
  }

  // Names: unique across the load and new to the library.
  std::map<std::string, const ParsedSymbol*> byName;
  for (const auto& s : parsed) {
    // A name the library already has is reported and left out of byName, so the cycle search and
    // the building below pass over it.
    if (auto* had = library.find(s.name)) {
      result.errors.push_back(s.where.say("already in the library" +
                                          (had->file.empty() ? std::string() : " (from " + had->file + ")")));
      continue;
    }
    // emplace keeps the first definition when the name is taken, so a repeat is reported against
    // the earlier one and instances resolve to that one.
    auto [it, fresh] = byName.emplace(s.name, &s);
    if (!fresh)
      result.errors.push_back(s.where.say("defined twice: also in " + it->second->file));
  }

  // Gathered only for the "did you mean" hints; the lookups themselves use byName and the library.
  std::vector<std::string> knownNames;
  for (auto& [n, s] : byName) knownNames.push_back(n);
  for (auto& n : library.names()) knownNames.push_back(n);

  // Instances: the symbol must exist somewhere, and a start frame must be one of its frames.
  auto frameCountOf = [&](const std::string& n, const std::map<std::string, int>** labels) -> int {
    // An empty map that outlives the call, so the caller can search the labels even when the name
    // is not found.
    static const std::map<std::string, int> none;
    *labels = &none;
    if (auto it = byName.find(n); it != byName.end()) {
      *labels = &it->second->labels;
      return static_cast<int>(it->second->frames.size());
    }
    // 0 can stand for "not in this load", because a parsed symbol has at least one frame.
    return 0;
  };
  // Keyed by the declaration's address: a spanning child is resolved once, and the result serves
  // each frame it is copied to.
  std::map<const ChildDecl*, int> resolvedStart;
  for (const auto& s : parsed) {
    std::vector<const ChildDecl*> decls;
    for (const auto& c : s.spanning) decls.push_back(&c);
    for (const auto& f : s.frames)
      for (const auto& c : f.children) decls.push_back(&c);
    for (const ChildDecl* c : decls) {
      const std::string& target = c->def.symbol;
      if (target.empty()) continue;
      const std::map<std::string, int>* labels = nullptr;
      int frames = frameCountOf(target, &labels);
      // Declared outside the branch below because labels may point to it until the end of this
      // pass.
      std::map<std::string, int> libLabels;
      if (frames == 0) {
        // The library is asked only when the load has no such symbol. Its labels are gathered from
        // the frames, and emplace keeps the first frame if a label occurs twice.
        if (const SymbolDef* d = library.find(target)) {
          frames = static_cast<int>(d->frames.size());
          for (std::size_t i = 0; i < d->frames.size(); ++i)
            if (!d->frames[i].label.empty()) libLabels.emplace(d->frames[i].label, static_cast<int>(i + 1));
          labels = &libLabels;
        }
      }
      // A class may stand in for a symbol. With no symbol of that name there is no frame count, so
      // a numbered start frame is accepted as it is, while a label is refused because there are
      // none to match.
      bool isClass = classes && classes->hasClass(target);
      // A symbol dropped for a parse fault is missing from byName too, so its instances can be
      // reported here as a consequence of that first error.
      if (frames == 0 && !isClass) {
        result.errors.push_back(c->where.say("no symbol or class named " + q(target) +
                                             nearMiss(target, knownNames)));
        continue;
      }
      if (!c->startLabel.empty()) {
        auto it = labels->find(c->startLabel);
        if (it == labels->end()) {
          std::vector<std::string> ls;
          for (auto& [l, f] : *labels) ls.push_back(l);
          result.errors.push_back(c->where.say("'startFrame' " + q(c->startLabel) + " is no label of " +
                                               q(target) + nearMiss(c->startLabel, ls)));
        } else {
          // Stored apart because the parsed declarations are read as const here; the number is put
          // into the copy when the frames are built.
          resolvedStart[c] = it->second;
        }
      } else if (c->def.frame && frames > 0 && *c->def.frame > frames) {
        result.errors.push_back(c->where.say("'startFrame' " + std::to_string(*c->def.frame) + " but " +
                                             q(target) + " has " + std::to_string(frames) + " frame" +
                                             (frames == 1 ? "" : "s")));
      }
    }
  }

  // A symbol may not contain itself, directly or further down (it could never be built).
  {
    // For each symbol of the load, the names its children use. A set, so ten instances of one
    // symbol are followed once.
    std::map<std::string, std::set<std::string>> uses;
    for (auto& [n, s] : byName) {
      for (const auto& c : s->spanning)
        if (!c.def.symbol.empty()) uses[n].insert(c.def.symbol);
      for (const auto& f : s->frames)
        for (const auto& c : f.children)
          if (!c.def.symbol.empty()) uses[n].insert(c.def.symbol);
    }
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    std::set<std::string> reported;
    // Depth-first walk: meeting a name that is still on the path means the path has closed on
    // itself. If a uses b, b uses c and c uses b, the path is a, b, c when b comes up again; the
    // chain starts at b and reads "b > c > b", without a.
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
      state[n] = 1;
      path.push_back(n);
      for (const auto& m : uses[n]) {
        // Only symbols of this load are followed; classes and symbols already in the library end
        // the walk.
        if (!byName.count(m)) continue;
        if (state[m] == 1) {
          auto from = std::find(path.begin(), path.end(), m);
          std::string chain;
          for (auto it = from; it != path.end(); ++it) chain += *it + " > ";
          chain += m;
          // One report for each symbol a loop closes on, even when several loops close there.
          if (reported.insert(m).second)
            result.errors.push_back(byName[m]->where.say("contains itself: " + chain));
        } else if (state[m] == 0) {
          visit(m);
        }
      }
      path.pop_back();
      // Marked done once its children have been walked, so a symbol shared by many others is
      // visited only once.
      state[n] = 2;
    };
    for (auto& [n, s] : byName)
      if (state[n] == 0) visit(n);
  }

  // Build the frames; check names and masks frame by frame.
  std::vector<SymbolDef> built;
  for (const auto& s : parsed) {
    // Passes over repeats and names the library already has. The address is compared because a
    // repeat has the same name as the definition that was kept.
    if (byName.count(s.name) == 0 || byName[s.name] != &s) continue;
    SymbolDef def;
    def.name = s.name;
    def.file = s.file;
    for (int f = 1; f <= static_cast<int>(s.frames.size()); ++f) {
      const FrameDecl& fd = s.frames[static_cast<std::size_t>(f - 1)];
      FrameDef frame;
      frame.label = fd.label;
      frame.stop = fd.stop;
      // The symbol's shapes are copied into each frame first and the frame's own added after them,
      // so a finished frame needs nothing from the symbol to be drawn.
      frame.shapes = s.shapes;
      frame.shapes.insert(frame.shapes.end(), fd.shapes.begin(), fd.shapes.end());
      auto kids = frameChildren(s, f);
      std::set<std::string> names;
      for (std::size_t i = 0; i < kids.size(); ++i) {
        // A copy, since a spanning child goes into several frames; a start label resolved earlier
        // becomes a frame number in it.
        ChildDef c = kids[i]->def;
        if (auto it = resolvedStart.find(kids[i]); it != resolvedStart.end()) c.frame = it->second;
        // Names must be unique within one frame only, so the same name may return on another
        // frame. Unnamed children are not compared.
        if (!c.name.empty() && !names.insert(c.name).second)
          result.errors.push_back(frameWhere(s, f, c, i).say("another child on this frame has the same name"));
        frame.children.push_back(std::move(c));
      }
      // A second loop, because a mask may be listed after the child it masks and names is complete
      // only now.
      for (std::size_t i = 0; i < frame.children.size(); ++i) {
        const ChildDef& c = frame.children[i];
        if (!c.mask.empty() && !names.count(c.mask))
          result.errors.push_back(frameWhere(s, f, c, i).say("'mask' " + q(c.mask) +
                                                             " names no sibling on this frame"));
      }
      def.frames.push_back(std::move(frame));
    }
    built.push_back(std::move(def));
  }

  // The building above runs even after earlier errors, so that its own faults appear in the same
  // report. From here on there are none, and the library can be filled.
  if (!result.errors.empty()) return result;
  for (auto& d : built) {
    // The name is copied out before d is moved into the library.
    result.symbols.push_back(d.name);
    library.add(std::move(d));
  }
  return result;
}

// The file is listed in files once it has been read, even if its contents are then refused; a file
// that cannot be opened is not listed.
SymbolLoadResult loadSymbolFile(const std::filesystem::path& file, SymbolLibrary& library,
                                const ClassRegistry* classes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SymbolLoadResult r;
    r.errors.push_back(file.string() + ": cannot be read");
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto r = loadSymbolSources({SymbolSource{file.string(), text.str()}}, library, classes);
  r.files.push_back(file);
  return r;
}

SymbolLoadResult loadSymbolFolder(const std::filesystem::path& folder, SymbolLibrary& library,
                                  const ClassRegistry* classes) {
  SymbolLoadResult r;
  // With an error code given, is_directory returns false for a missing or unreadable path instead
  // of throwing, and the caller gets an ordinary error entry.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    r.errors.push_back(folder.string() + ": not a folder");
    return r;
  }
  std::vector<std::filesystem::path> files;
  // Only files directly in the folder are taken, and the extension must be exactly ".json", in
  // lower case.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    r.errors.push_back(folder.string() + ": " + ec.message());
    return r;
  }
  // Directory order is unspecified, so sorting keeps the order of symbols and messages the same
  // from run to run.
  std::sort(files.begin(), files.end());
  std::vector<SymbolSource> sources;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      r.errors.push_back(f.string() + ": cannot be read");
      // Goes on to the next file so that all unreadable ones are named at once.
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({f.string(), text.str()});
  }
  // Stops before parsing when a file could not be read, because its symbols would be missing and
  // instances of them would be reported as unknown.
  if (!r.errors.empty()) return r;
  // Replaces r as a whole, which loses nothing because its error list is empty at this point;
  // files is set afterwards for the same reason.
  r = loadSymbolSources(sources, library, classes);
  r.files = files;
  return r;
}

}  // namespace tarvels::platform
