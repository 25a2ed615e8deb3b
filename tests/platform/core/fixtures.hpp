/*
 * Builders for the touch tests: a solid rectangle, and a named sprite that draws one and can be
 * added straight to a stage or another sprite.
 */
#pragma once
#include "platform/core/runtime.hpp"

namespace tarvels::platform::testing {

inline ShapeDef box(double x, double y, double w, double h) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Rect;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  s.fill = Paint::solid({1, 0, 0, 1});
  return s;
}

inline std::shared_ptr<Sprite> boxSprite(const std::string& name, double x, double y, double w,
                                         double h) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  // Drawn from the local origin, so the position lives only in the sprite's x and y.
  s->graphics.push_back(box(0, 0, w, h));
  s->x = x;
  s->y = y;
  return s;
}

}  // namespace tarvels::platform::testing
