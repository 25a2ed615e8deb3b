/*
 * Turns paths into stage points and plays touches at them. tap, drag and slide resolve their paths
 * before pressing, so a miss sends no event. drag and slide then let glide() advance the clock
 * between press and release, while tap takes no virtual time.
 */
#include "input_driver.hpp"

#include <cmath>

namespace tarvels::platform {

std::shared_ptr<DisplayObject> InputDriver::find(const std::string& path) const {
  if (auto o = rt_.stage->findByPath(path)) return o;
  for (auto& child : rt_.stage->children()) {
    if (auto* c = child->asContainer())
      if (auto o = c->findByPath(path)) return o;
  }
  return nullptr;
}

std::optional<Point> InputDriver::centreOf(const std::string& path) const {
  auto o = find(path);
  if (!o) return std::nullopt;
  Rect b = o->getBounds(nullptr);
  if (b.empty) return std::nullopt;
  return Point{b.x + b.w / 2, b.y + b.h / 2};
}

void InputDriver::down(int id, double x, double y) { rt_.stage->touchDown(id, x, y); }
void InputDriver::move(int id, double x, double y) { rt_.stage->touchMove(id, x, y); }

// When the stage has no position for the id, nothing is sent.
void InputDriver::up(int id) {
  auto at = rt_.stage->touchPosition(id);
  if (at) rt_.stage->touchUp(id, at->x, at->y);
}

void InputDriver::up(int id, double x, double y) { rt_.stage->touchUp(id, x, y); }

bool InputDriver::tap(const std::string& path, int id) {
  auto c = centreOf(path);
  if (!c) return false;
  down(id, c->x, c->y);
  up(id, c->x, c->y);
  return true;
}

void InputDriver::glide(int id, Point a, Point b, double ms) {
  double frameMs = 1000.0 / rt_.clock.frameRate();
  // At 60 frames a second, 100 ms gives 6 steps. A glide of 0 ms still gets one, so the touch
  // reaches b.
  int steps = std::max(1, static_cast<int>(std::lround(ms / frameMs)));
  Micros start = rt_.clock.now();
  for (int i = 1; i <= steps; ++i) {
    // Each time is counted from start, not from the step before, so rounding does not build up.
    // The clock moves before the touch: in a 100 ms glide of 6 steps, step 3 comes at 50 ms, half
    // way along.
    rt_.clock.advanceTo(start + millisToMicros(ms * i / steps));
    double t = static_cast<double>(i) / steps;
    move(id, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
  }
}

bool InputDriver::drag(int id, const std::string& path, double dx, double dy, double ms) {
  auto c = centreOf(path);
  if (!c) return false;
  down(id, c->x, c->y);
  glide(id, *c, {c->x + dx, c->y + dy}, ms);
  up(id);
  return true;
}

bool InputDriver::slide(int id, const std::string& from, const std::string& to, double ms) {
  auto a = centreOf(from);
  // Both centres are taken before the press, so if the target moves during the glide, the touch
  // still ends at its old place.
  auto b = centreOf(to);
  if (!a || !b) return false;
  down(id, a->x, a->y);
  glide(id, *a, *b, ms);
  up(id);
  return true;
}

}  // namespace tarvels::platform
