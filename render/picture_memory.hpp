#pragma once
// Pixels of the renderer's cached pictures, kept apart from the heap.
//
// A picture is freed whole when the cache drops it, and most pictures are large
// (a puff's frame is 0.1-1 MB): from the heap, a freed one raises the allocator's
// threshold for mapping memory of its own, so the next pictures of that size
// come from the heap, and the heap keeps what they leave behind in its holes
// (a screen's pictures freed by the next left the process 100-150 MB larger for
// good). Each large picture here is a mapping of its own, given back to the
// system the moment it is freed, so resident memory follows the cache.
typedef struct _cairo_surface cairo_surface_t;

namespace tarvels::render {

// A cleared ARGB32 image surface of w x h pixels; null when it cannot be made.
cairo_surface_t* newPictureSurface(int w, int h);

}  // namespace tarvels::render
