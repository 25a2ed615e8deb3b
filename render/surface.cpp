/*
 * Holds a picture as a cairo ARGB32 image with a single owner, and fills it, reads and writes it
 * as PNG, and compares two pictures channel by channel. The surface pointer and the two sizes
 * change together: either a working surface with positive sizes, or null with 0 x 0. A failed
 * allocation or load ends in the empty state, so callers test for emptiness. Code that writes
 * through data() calls markDirty() before cairo uses the surface again, as copy() does.
 */
#include "surface.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvels::render {

Surface::Surface(int width, int height) { resize(width, height); }

Surface::~Surface() {
  if (surface_) cairo_surface_destroy(surface_);
}

Surface::Surface(Surface&& o) noexcept : surface_(o.surface_), width_(o.width_), height_(o.height_) {
  o.surface_ = nullptr;
  o.width_ = o.height_ = 0;
}

Surface& Surface::operator=(Surface&& o) noexcept {
  // Moving onto itself would otherwise destroy the very surface being kept.
  if (this != &o) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = o.surface_;
    width_ = o.width_;
    height_ = o.height_;
    o.surface_ = nullptr;
    o.width_ = o.height_ = 0;
  }
  return *this;
}

Surface Surface::copy() const {
  Surface s(width_, height_);
  if (empty() || s.empty()) return s;
  cairo_surface_flush(surface_);
  // Row by row, because a surface made by over() may have a different stride from the new one.
  for (int y = 0; y < height_; ++y)
    std::copy_n(data() + y * stride(), static_cast<std::size_t>(width_) * 4, s.data() + y * s.stride());
  s.markDirty();
  return s;
}

// The pixels stay the caller's: cairo neither copies nor frees them, so they must outlive the
// surface. A stride cairo refuses gives an empty surface.
Surface Surface::over(std::uint8_t* pixels, int width, int height, int stride) {
  Surface out;
  if (!pixels || width <= 0 || height <= 0) return out;
  cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return out;
  }
  out.surface_ = s;
  out.width_ = width;
  out.height_ = height;
  return out;
}

void Surface::resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // An unchanged size keeps the old pixels; any other size drops them and starts transparent.
  if (surface_ && width == width_ && height == height_) return;
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  width_ = height_ = 0;
  if (width == 0 || height == 0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not null, hence the status check.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  surface_ = s;
  width_ = width;
  height_ = height;
}

int Surface::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

const std::uint8_t* Surface::data() const {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

std::uint8_t* Surface::data() {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void Surface::markDirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
}

std::uint32_t Surface::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* row = reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride());
  return row[x];
}

platform::Color Surface::colorAt(int x, int y) const {
  std::uint32_t p = pixel(x, y);
  double a = (p >> 24) / 255.0;
  if (a <= 0) return {0, 0, 0, 0};
  // Undoes the premultiplication: 0x80400000 has alpha 128/255 and red 64/255, which gives red
  // 0.5. The cap covers a channel larger than its alpha.
  auto ch = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
  return {ch(16), ch(8), ch(0), a};
}

void Surface::fill(const platform::Color& c) {
  if (!surface_) return;
  cairo_t* cr = cairo_create(surface_);
  // SOURCE replaces the old pixels, alpha included; the default OVER would blend a translucent
  // colour with them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_paint(cr);
  cairo_destroy(cr);
}

bool Surface::writePng(const std::string& path) const {
  if (!surface_) return false;
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Surface Surface::readPng(const std::string& path) {
  Surface out;
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    out.resize(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    if (!out.empty()) {
      cairo_t* cr = cairo_create(out.surface_);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      // Painting converts whatever format the PNG was decoded to into ARGB32.
      cairo_set_source_surface(cr, png, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
  }
  cairo_surface_destroy(png);
  return out;
}

PictureDifference comparePictures(const Surface& a, const Surface& b, int tolerance) {
  PictureDifference d;
  // Two empty pictures don't count as the same size.
  d.sameSize = !a.empty() && a.width() == b.width() && a.height() == b.height();
  if (!d.sameSize) return d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      int worst = 0;
      // Compares premultiplied bytes, alpha included: 0xff102030 against 0xff102433 differs by 3
      // and 4, so worst is 4, and the pixel counts once at tolerance 3 but not at 4.
      for (int s = 0; s < 32; s += 8)
        worst = std::max(worst, std::abs(static_cast<int>((p >> s) & 0xff) - static_cast<int>((q >> s) & 0xff)));
      d.maxChannelDifference = std::max(d.maxChannelDifference, worst);
      if (worst > tolerance) ++d.pixelsOverTolerance;
    }
  }
  return d;
}

}  // namespace tarvels::render
