#pragma once
// The renderer's inside, shared by the files of its concerns: the picture cache
// (picture_cache.cpp), the damage box of a window's frame (damage.cpp), drawing
// ahead (draw_ahead.cpp), composition of pictures (compose.cpp), masks
// (masks.cpp), and the poses and the walk of the tree (renderer.cpp).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "draw.hpp"
#include "renderer.hpp"
#include "resample.hpp"

namespace tarvels::render {

using namespace platform;

// Whether pixel bounds can be cast to int: finite and well inside its range.
inline bool withinReach(const Rect& r) {
  constexpr double kFar = 1 << 30;
  return std::abs(r.x) < kFar && std::abs(r.y) < kFar && std::abs(r.right()) < kFar && std::abs(r.bottom()) < kFar;
}

inline cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

inline void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t c = toCairo(m);
  cairo_set_matrix(cr, &c);
}

inline bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

inline Rect intersection(const Rect& a, const Rect& b) {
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
inline void applyTint(cairo_t* cr, const Tint& t) {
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

struct TextKey {
  std::string font;
  double size = 0;
  Color color;
  bool bold = false;
  TextFormatDef::Align align = TextFormatDef::Align::Left;
  double w = 0, h = 0;
  bool multiline = false;
  bool caret = false, marked = false;  // edited: the caret, or the whole text marked
  bool operator==(const TextKey&) const = default;
};

struct Renderer::Impl {
  // One rasterised drawing: pixels of an object's own drawing in one device pose.
  struct Picture {
    Tint tint;
    Matrix raster;                  // own units -> raster pixels
    Matrix linear;                  // the device pose's linear part at raster time
    double phaseX = 0, phaseY = 0;  // its sub-pixel offset
    int x0 = 0, y0 = 0;             // raster origin relative to the whole-pixel device offset
    bool soft = false;              // no hard edge: resampled by the nearest pixel
    bool opaque = false;            // every pixel opaque: laid on whole pixels as a copy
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
  // A window's background, laid when the first drawing comes unless that
  // drawing is an opaque picture on whole pixels covering all of it (a
  // screen's backdrop): its copy replaces every pixel the fill would set.
  PixelBox pendingBackground{0, 0, 0, 0};
  Color backgroundColour;
  // How far beyond the target a picture is drawn, so that a part recoiling or a
  // puff drifting at the stage's edge is not drawn again every frame.
  static constexpr double kViewMargin = 64;
  // A picture drawn ahead (a muzzle puff) is shown riding the recoil and
  // drifting off its pose: drawn further beyond the target, it is not drawn
  // again at the shot. What it holds is trimmed to its paint as any picture.
  static constexpr double kAheadMargin = 256;

  Impl(RenderOptions& o, RenderStats& s) : opt(o), stats(s) {}

  // A digest of everything that decides the picture: each visible object's
  // identity, pose, alpha, tint, mask and drawing (its version and list).
  static void mix(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; }
  static void mix(std::uint64_t& h, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(h, bits);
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

  PixelBox wholeTarget() const {
    return {0, 0, static_cast<int>(targetRect.right()), static_cast<int>(targetRect.bottom())};
  }

  // A hidden object drawn ahead: its own drawing and its children's, in the pose
  // they would be shown in.
  struct Ahead {
    const DisplayObject* object;
    std::weak_ptr<const EventDispatcher> owner;
    Matrix pose;
    Tint tint;
  };
  std::vector<Ahead> ahead;

  static constexpr double kNearPose = 0.2;
  // A soft picture within 2% of a pose's scale each way (scaleFit) is taken a
  // row of neighbours at a time: each step of the pose is one pixel of it.
  static constexpr double kNearScale = 1 / (1.02 * 1.02);

  bool drawnLastFrame(const Entry& e) const { return e.previousFrame != 0 && e.previousFrame + 1 == frame; }

  ~Impl() { clear(); }

  // The picture cache (picture_cache.cpp).
  void clear();
  void drop(PicturePtr& p);
  std::size_t pictureCount() const;
  std::size_t budgetFor(int w, int h) const;
  void endFrame();
  bool rasterise(Picture& p, const DisplayObject& o, const Matrix& pose, const Tint& tint,
                 double margin = kViewMargin);
  void trimToShown(Picture& p);
  static bool samePose(const Picture& p, const Matrix& pose);
  bool covers(const Picture& p, const Matrix& pose, const DisplayObject& o);
  static double linearDistance(const Picture& p, const Matrix& pose);
  double scaleFit(const Picture& p, const Matrix& pose) const;
  bool still(const Entry& e, const Matrix& pose) const;
  Picture* sharedPicture(const void* list, const DisplayObject& o, const Entry& e, const Matrix& pose, const Tint& tint,
                         bool& exactPose);
  void drawOwnDrawing(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha, const Tint& tint);

  // The damage box of a window's frame (damage.cpp).
  static void signatureOf(const DisplayObject& o, std::uint64_t& h, bool asMask = false);
  static void mixDrawing(const DisplayObject& o, std::uint64_t& h);
  Rect drawingBounds(const DisplayObject& o);
  PixelBox pixelBoxOf(const Rect& r) const;
  PixelBox boxAt(const Matrix& pose, const Rect& bounds) const;
  static bool nearShown(const Matrix& pose, const Matrix& shown, const Rect& b);
  static void mixState(std::uint64_t& h, const Matrix& pose, const State& s);
  void collect(const DisplayObject& o, const State& parent, bool isRoot);
  PixelBox damage(const DisplayObject& root, const Surface& target);

  // Drawing ahead (draw_ahead.cpp).
  void noteAhead(const DisplayObject& o, const State& s);
  bool drawAheadOne();
  std::size_t idleBytes() const;

  // Composition (compose.cpp).
  void fillBackground(cairo_t* cr);
  static PixelBlock block(cairo_surface_t* s);
  bool compose(cairo_t* cr, const Picture& p, const Matrix& pose, double alpha, bool exactPose, bool moving);
  static bool composeResampledInto(cairo_t* cr, const Picture& p, const Matrix& toDevice, double alpha,
                                   Sampling sampling);
  void drawOwnDirect(cairo_t* cr, const DisplayObject& o, const Matrix& pose, double alpha, const Tint& tint);

  // Masks (masks.cpp).
  void drawMasked(cairo_t* cr, const DisplayObject& o, const State& s, const DisplayObject& mask, Mode mode);

  // Poses and the walk of the tree (renderer.cpp).
  void prepare(const Matrix& stageToTarget, int w, int h);
  void beginFrame(const Matrix& stageToTarget, int w, int h);
  const Projection* rootProjection(const DisplayObject& root);
  double rootStageWidth(const DisplayObject& o);
  bool childState(const DisplayObject& o, const State& parent, State& s, bool isRoot);
  bool stateOf(const DisplayObject& o, State& out);
  bool parentStateOf(const DisplayObject& o, State& out);
  void drawNode(cairo_t* cr, const DisplayObject& o, const State& parent, Mode mode, const DisplayObject* drawRoot,
                bool isTreeRoot);
  void drawContent(cairo_t* cr, const DisplayObject& o, const State& s, Mode mode, const DisplayObject* drawRoot);
  void drawTree(cairo_t* cr, const DisplayObject& root);
};

}  // namespace tarvels::render
