#include "picture_memory.hpp"

#include <cairo.h>
#include <sys/mman.h>

#include <cstdlib>

namespace tarvels::render {

namespace {

// Below this a picture comes from the heap: small ones reuse its holes well,
// and a mapping costs a page at least.
constexpr std::size_t kMappedFrom = 64 * 1024;

struct Mapping {
  void* at;
  std::size_t bytes;
};

// cairo tells user data apart by the address of a key; it holds nothing.
cairo_user_data_key_t kPixelsKey;

void release(void* data) {
  auto* m = static_cast<Mapping*>(data);
  munmap(m->at, m->bytes);
  delete m;
}

}  // namespace

cairo_surface_t* newPictureSurface(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  if (stride <= 0) return nullptr;
  std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  auto fail = [](cairo_surface_t* s) {
    cairo_surface_destroy(s);
    return static_cast<cairo_surface_t*>(nullptr);
  };
  if (bytes < kMappedFrom) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? s : fail(s);
  }
  // Fresh anonymous pages read as zero: the surface starts transparent.
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(at), CAIRO_FORMAT_ARGB32, w, h, stride);
  auto* m = new Mapping{at, bytes};
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kPixelsKey, m, release) != CAIRO_STATUS_SUCCESS) {
    fail(s);
    release(m);
    return nullptr;
  }
  return s;
}

}  // namespace tarvels::render
