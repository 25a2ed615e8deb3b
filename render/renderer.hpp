#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/display.hpp"
#include "screen_mapping.hpp"
#include "surface.hpp"

namespace tarvels::render {

struct RenderOptions {
  platform::Color background{1, 1, 1, 1};  // the stage's colour
  platform::Color letterbox{0, 0, 0, 1};   // the bars around a letterboxed picture
  // Cache each object's own drawing (see Renderer); false draws everything afresh each frame.
  bool cache = true;
  // Exact: a cached drawing is only reused where it lands on whole pixels in the
  // pose it was drawn in; anything else is drawn afresh. Otherwise (the default,
  // for the screen) an object that moves, turns or scales a little is composed
  // from its cached drawing by bilinear resampling (by the nearest pixel when the
  // drawing has no hard edge, as smoke, or while it moves turned or scaled only a
  // little from its picture, as a recoiling part), and drawn afresh, sharp, in the
  // first frame it stands still (at most settlesPerFrame of them a frame).
  bool exact = false;
  int settlesPerFrame = 64;
  // A cached drawing is redrawn when the object's scale has changed by more than this factor.
  double rescaleFactor = 1.25;
  // The cache's budget: at most cacheBudgetScreens of the target's whole
  // pictures (0: no such bound), and never over cacheBudgetBytes; the least
  // recently drawn are freed first.
  std::size_t cacheBudgetBytes = std::size_t{128} << 20;
  double cacheBudgetScreens = 16;
  int idleFramesKept = 120;   // drawings of objects not drawn for this many frames are freed
  int sharedIdleFramesKept = 600;  // shared pictures not drawn for this many (another screen's) are freed
  int maxCachedSide = 4096;   // an object's drawing larger than this (pixels) is drawn directly
  // A window's renderer: the target keeps the last frame's picture, and only the
  // box of pixels that can differ from it is composed again (RenderStats::damage);
  // when nothing drawn changed, nothing is (RenderStats::unchanged). Only for a
  // target nobody else writes to.
  bool skipUnchanged = false;
};

// What the last frame cost, for tests and the benchmark.
struct RenderStats {
  int objects = 0;     // display objects visited
  int composed = 0;    // own drawings composed from the cache
  int rasterised = 0;  // own drawings drawn into the cache
  int settled = 0;     // of those: redrawn sharp after the object stood still
  int resampled = 0;   // composed with resampling (moving, turning, scaling)
  int nearest = 0;     // of those: soft drawings (no hard edge) taken by the nearest pixel
  int snapped = 0;     // of those: hard drawings in motion near their picture's pose, taken by the nearest pixel
  int direct = 0;      // drawn straight onto the target (no cache, or too large)
  int drawnAhead = 0;  // pictures of hidden drawAhead objects drawn in a frame with time to spare
  int masked = 0;      // masked objects drawn
  std::size_t cacheEntries = 0, cacheBytes = 0;
  bool unchanged = false;  // skipped: the target already holds this picture
  PixelBox damage;         // the target's pixels composed (empty when unchanged)
};

// Draws a display tree with cairo.
//
// Each object's own drawing (a Shape's shapes, a clip's frame drawing, a text
// field's text; never its children) is rasterised once into a cached surface, in
// the object's device pose, and frames are composed from those surfaces with
// the objects' transforms, alpha and masks. A drawing is drawn again when its
// drawVersion(), shape count, text format, brightness or scale changes (see
// RenderOptions::exact for poses). Entries of objects that were freed, or not
// drawn for a while, are dropped, and the cache is kept within its budget.
//
// Drawing rules: invisible objects and their children are skipped; alpha is
// clamped to 0..1 and multiplied down the tree (each child is drawn with the
// product, as the original platform does); brightness is a colour transform
// (-1 black .. 0 as drawn .. 1 white) combined down the tree; a masked object
// is drawn only where its mask's drawing covers (with antialiased edges; the
// mask's own alpha and visibility are ignored), and a mask is never drawn
// itself.
//
// 3D: an object with rotationX, rotationY or z is projected with the nearest
// perspectiveProjection among its ancestors (the root's, else field of view 55
// and the stage centre). The projection is approximated by one affine transform
// per such object: the least-squares fit of the projected corners of its bounds.
// The part is foreshortened and sheared as seen, but straight lines stay
// parallel within it (no taper inside a part); children of a turned part turn
// with it.
class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the target to the background and draws the tree, the root's space
  // (the stage's) mapped onto the target by stageToTarget. The root's own
  // transform is not applied: it is the host's screen mapping.
  void render(const platform::DisplayObject& root, Surface& target, const Matrix& stageToTarget);
  // The window's picture: letterbox bars, the stage's background, the orientation.
  void render(const platform::DisplayObject& root, Surface& target, const ScreenMapping& mapping);
  // The same for an upright window the size of the target.
  void render(const platform::DisplayObject& root, Surface& target) {
    render(root, target, ScreenMapping(target.width(), target.height()));
  }
  // The stage alone on a surface of its own: 1024 x stage height units (600 when
  // the root is not a Stage) at scale pixels a unit.
  Surface renderStage(const platform::DisplayObject& root, double scale = 1);

  // Pixel-exact overlap of two drawn objects: both are drawn in stage space at
  // one pixel a unit, into a buffer covering the intersection of their bounds,
  // and they overlap when some pixel has both alphas >= alphaThreshold (0..255;
  // values below 1 count as 1, so untouched pixels never overlap; above 255 as
  // 255). Each object is drawn with its own drawing and children (their alpha,
  // visibility and masks honoured) in its stage pose (3D included), and with its
  // own mask; its own and its ancestors' alpha and visibility are ignored, so an
  // invisible hit box still hits. The drawings are cached in this renderer,
  // which its caller owns (one made with overlapOptions(), for exact poses):
  // no renderer is shared behind the caller's back.
  bool pixelsOverlap(const platform::DisplayObject& a, const platform::DisplayObject& b, int alphaThreshold);

  // The target no longer holds the last frame (a new window buffer at an old
  // address, say): the next frame composes all of it.
  void forgetTarget();

  const RenderStats& stats() const { return stats_; }
  std::size_t cacheEntries() const;
  std::size_t cacheBytes() const;
  void clearCache();
  RenderOptions& options() { return options_; }

  struct Impl;

 private:
  RenderOptions options_;
  RenderStats stats_;
  std::unique_ptr<Impl> impl_;
};

// The options of a renderer kept for overlap tests: poses drawn exactly.
RenderOptions overlapOptions();

// From the object's units to the stage's, as drawn (3D projection included).
Matrix stageMatrixOf(const platform::DisplayObject& o);

}  // namespace tarvels::render
