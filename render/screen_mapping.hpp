#pragma once
#include <optional>
#include <string_view>

#include "platform/core/geometry.hpp"

namespace tarvels::render {

using platform::Matrix;
using platform::Point;
using platform::Rect;

// How the picture stands in the window, for the four fixed orientations:
//   Default       upright;
//   RotatedRight  turned a quarter clockwise (the stage's top edge along the window's right side);
//   RotatedLeft   turned a quarter anticlockwise (the stage's top edge along the window's left side);
//   UpsideDown    turned half way round.
enum class Orientation { Default, RotatedRight, RotatedLeft, UpsideDown };

// "default", "rotatedRight", "rotatedLeft", "upsideDown"; nullopt for anything else.
std::optional<Orientation> parseOrientation(std::string_view name);
const char* orientationName(Orientation o);

// The stage's height follows the window's aspect ratio within these limits;
// beyond them the picture is letterboxed (bars on two sides). The defaults
// take every phone and tablet shape from 2.4:1 to 4:3.
struct StageHeightLimits {
  double min = 1024.0 / 2.4;
  double max = 768;
};

// From the window (pixels, y down) to the stage (1024 units wide) and back.
class ScreenMapping {
 public:
  static constexpr double kStageWidth = 1024;

  ScreenMapping() : ScreenMapping(1024, 600) {}
  ScreenMapping(int windowWidth, int windowHeight, Orientation o = Orientation::Default,
                StageHeightLimits limits = {});

  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  Orientation orientation() const { return orientation_; }
  double stageWidth() const { return kStageWidth; }
  double stageHeight() const { return stageH_; }
  double scale() const { return scale_; }  // window pixels per stage unit

  const Matrix& stageToWindow() const { return toWindow_; }
  const Matrix& windowToStage() const { return toStage_; }
  Point toStage(Point window) const { return toStage_.apply(window); }
  Point toWindow(Point stage) const { return toWindow_.apply(stage); }
  // The picture's box in the window (the rest is letterbox).
  Rect pictureRect() const { return toWindow_.applyToRect(Rect::of(0, 0, kStageWidth, stageH_)); }
  bool onPicture(Point window) const;

 private:
  int windowW_, windowH_;
  Orientation orientation_;
  double stageH_ = 600, scale_ = 1;
  Matrix toWindow_, toStage_;
};

}  // namespace tarvels::render
