/*
 * Shapes start as ShapeDef values from rect or circle, become display objects through shapeOf, and
 * once rendered their pixels go through rgba into near, with str printing the channels when a
 * comparison fails. DemoStage instead puts a whole loaded scene on a stage of its own.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/symbols/symbol_loader.hpp"
#include "render/renderer.hpp"

namespace tarvels::render::testing {

using namespace tarvels::platform;

inline ShapeDef rect(double x, double y, double w, double h, Color c) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Rect;
  s.x = x, s.y = y, s.w = w, s.h = h;
  s.fill = Paint::solid(c);
  return s;
}

inline ShapeDef circle(double cx, double cy, double r, Color c) {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Ellipse;
  // The ellipse is stored by its bounding box: centre (100, 50) with radius 40 gives x 60, y 10
  // and sides of 80.
  s.x = cx - r, s.y = cy - r, s.w = s.h = 2 * r;
  s.fill = Paint::solid(c);
  return s;
}

inline std::shared_ptr<Shape> shapeOf(std::vector<ShapeDef> g, double x = 0, double y = 0) {
  auto s = std::make_shared<Shape>(std::move(g));
  s->x = x;
  s->y = y;
  return s;
}

inline const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

// Channels of a pixel, 0..255.
struct Rgba {
  int r, g, b, a;
};
inline Rgba rgba(const Surface& s, int x, int y) {
  std::uint32_t p = s.pixel(x, y);
  // Alpha sits in the top byte and blue in the lowest, so 0xffff0000 reads as (255, 0, 0, 255).
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
          static_cast<int>(p >> 24)};
}
// Alpha is not compared; the tolerance applies to each colour channel separately, so 126 to 130
// pass for 128.
inline bool near(const Rgba& p, int r, int g, int b, int tol = 2) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}
inline std::string str(const Rgba& p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
         std::to_string(p.a) + ")";
}

// A runtime with the demo drawings loaded and the demo scene on its stage.
struct DemoStage {
  Runtime rt;
  std::shared_ptr<MovieClip> scene;
  DemoStage() {
    auto r = loadSymbolFile(std::filesystem::path(TARVELS_ASSET_DIR) / "symbols" / "demo.json", rt.symbols,
                            &rt.classes);
    if (!r.ok()) throw std::runtime_error("demo.json: " + r.message());
    scene = std::dynamic_pointer_cast<MovieClip>(rt.classes.create("DemoScene"));
    // The cast also gives null when the created object is not a MovieClip.
    if (!scene) throw std::runtime_error("no DemoScene");
    rt.stage->addChild(scene);
  }
};

}  // namespace tarvels::render::testing
