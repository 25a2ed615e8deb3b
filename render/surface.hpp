#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core/graphics.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace tarvels::render {

// Whole pixels x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return empty() ? 0 : x1 - x0; }
  int height() const { return empty() ? 0 : y1 - y0; }
  bool operator==(const PixelBox&) const = default;
  // The smallest box holding both (an empty one adds nothing).
  PixelBox united(const PixelBox& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  PixelBox intersected(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
  }
};

// A picture in memory: 32-bit premultiplied ARGB, one std::uint32_t a pixel in
// native byte order (cairo's CAIRO_FORMAT_ARGB32; SDL_PIXELFORMAT_ARGB8888 on
// little-endian machines), rows stride() bytes apart.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);  // cleared to transparent
  ~Surface();
  Surface(Surface&& o) noexcept;
  Surface& operator=(Surface&& o) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface copy() const;
  // A surface over pixels someone else owns (a window's buffer), which must
  // outlive it; stride in bytes, a multiple of 4. Empty when cairo refuses them.
  static Surface over(std::uint8_t* pixels, int width, int height, int stride);

  bool empty() const { return surface_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const;
  // Keeps the pixels when the size is the same.
  void resize(int width, int height);

  const std::uint8_t* data() const;
  std::uint8_t* data();  // call markDirty() after writing through it
  void markDirty();

  std::uint32_t pixel(int x, int y) const;  // premultiplied 0xAARRGGBB; 0 outside
  int alphaAt(int x, int y) const { return static_cast<int>(pixel(x, y) >> 24); }
  platform::Color colorAt(int x, int y) const;  // unpremultiplied
  void fill(const platform::Color& c);

  bool writePng(const std::string& path) const;
  static Surface readPng(const std::string& path);  // empty when unreadable

  cairo_surface_t* cairoSurface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0, height_ = 0;
};

// Per-pixel comparison of two pictures of one size: the largest channel
// difference (0..255) and how many pixels differ by more than tolerance.
struct PictureDifference {
  bool sameSize = false;
  int maxChannelDifference = 0;
  long pixelsOverTolerance = 0;
};
PictureDifference comparePictures(const Surface& a, const Surface& b, int tolerance);

}  // namespace tarvels::render
