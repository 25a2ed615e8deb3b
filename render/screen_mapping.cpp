#include "screen_mapping.hpp"

#include <algorithm>

namespace tarvels::render {

std::optional<Orientation> parseOrientation(std::string_view n) {
  if (n == "default") return Orientation::Default;
  if (n == "rotatedRight") return Orientation::RotatedRight;
  if (n == "rotatedLeft") return Orientation::RotatedLeft;
  if (n == "upsideDown") return Orientation::UpsideDown;
  return std::nullopt;
}

const char* orientationName(Orientation o) {
  switch (o) {
    case Orientation::Default: return "default";
    case Orientation::RotatedRight: return "rotatedRight";
    case Orientation::RotatedLeft: return "rotatedLeft";
    case Orientation::UpsideDown: return "upsideDown";
  }
  return "default";
}

ScreenMapping::ScreenMapping(int windowWidth, int windowHeight, Orientation o, StageHeightLimits limits)
    : windowW_(std::max(1, windowWidth)), windowH_(std::max(1, windowHeight)), orientation_(o) {
  bool quarter = o == Orientation::RotatedRight || o == Orientation::RotatedLeft;
  // The window as the upright picture sees it.
  double w = quarter ? windowH_ : windowW_, h = quarter ? windowW_ : windowH_;
  double lo = std::max(1.0, limits.min), hi = std::max(lo, limits.max);
  stageH_ = std::clamp(kStageWidth * h / w, lo, hi);
  scale_ = std::min(w / kStageWidth, h / stageH_);
  double pw = kStageWidth * scale_, ph = stageH_ * scale_;  // the picture, upright
  double ox = (w - pw) / 2, oy = (h - ph) / 2;
  Matrix upright = Matrix::translate(ox, oy) * Matrix::scale(scale_, scale_);
  // Turn the upright picture box [0, w] x [0, h] into the window.
  Matrix turn;
  switch (o) {
    case Orientation::Default: break;
    case Orientation::RotatedRight: turn = {0, 1, -1, 0, h, 0}; break;   // (x, y) -> (h - y, x)
    case Orientation::RotatedLeft: turn = {0, -1, 1, 0, 0, w}; break;    // (x, y) -> (y, w - x)
    case Orientation::UpsideDown: turn = {-1, 0, 0, -1, w, h}; break;    // (x, y) -> (w - x, h - y)
  }
  toWindow_ = turn * upright;
  toStage_ = toWindow_.inverse();
}

bool ScreenMapping::onPicture(Point window) const {
  Point s = toStage(window);
  return s.x >= 0 && s.y >= 0 && s.x <= kStageWidth && s.y <= stageH_;
}

}  // namespace tarvels::render
