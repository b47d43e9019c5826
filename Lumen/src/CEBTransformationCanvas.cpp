/*
 * Implements the parts of the transformation canvas that need no subclass. Translate and Scale
 * unpack rectangle corners into the DrawTranslated and DrawScaled slots that a subclass supplies.
 * The flip routines mirror a surface's pixel rows in place. Each flip locks the surface for
 * writing and changes bytes only when the shared flippable check passes. It then unlocks with the
 * same flag on every path, even when nothing was swapped. The pointer overloads forward to the
 * reference forms and do nothing on null.
 */
#include "CEBTransformationCanvas.h"

#include <algorithm>

#include "CEBSurface.h"

CEBTransformationCanvas::CEBTransformationCanvas() = default;

CEBTransformationCanvas::~CEBTransformationCanvas() = default;

void CEBTransformationCanvas::Translate(const CEBRect &s, int32_t x, int32_t y) {
  // The corner values pass through as they are, with no width or height computed: CEBRect(1, 2,
  // 30, 40) reaches the slot as 1, 2, 30, 40.
  DrawTranslated(s.GetX1(), s.GetY1(), s.GetX2(), s.GetY2(), x, y);
}

void CEBTransformationCanvas::Scale(const CEBRect &s, const CEBRect &d) {
  DrawScaled(s.GetX1(), s.GetY1(), s.GetX2(), s.GetY2(), d.GetX1(), d.GetY1(), d.GetX2(), d.GetY2());
}

namespace {

// Rows of the surface that can be mirrored: packed rows of whole bytes.
bool flippable(const CEBSurface &surface, const unsigned char *data) {
  return data && surface.GetWidth() > 0 && surface.GetHeight() > 0 &&
         surface.GetFormat()->GetBytesPerPixel() > 0;
}

} // namespace

void CEBTransformationCanvas::FlipHorizontal(CEBSurface &surface) {
  unsigned char *data = surface.Lock(true);
  if (flippable(surface, data)) {
    // Pixels are swapped in place from both ends of each row.
    const size_t bpp = surface.GetFormat()->GetBytesPerPixel();
    const size_t width = size_t(surface.GetWidth());
    // Rows are taken as packed, width times bytes per pixel, and each row start is computed from
    // this rather than from the surface pitch.
    const size_t rowBytes = width * bpp;
    const size_t height = size_t(surface.GetHeight());
    for (size_t y = 0; y < height; ++y) {
      unsigned char *row = data + y * rowBytes;
      // Only the first half of each row is visited. For width 3 at 3 bytes per pixel, x = 0 swaps
      // bytes 0..2 with 6..8 and the middle pixel stays. Visiting every x would swap each pair
      // twice and restore the row.
      for (size_t x = 0; x < width / 2; ++x)
        std::swap_ranges(row + x * bpp, row + (x + 1) * bpp, row + (width - 1 - x) * bpp);
    }
  }
  // The unlock is reached whether or not the flip ran, matching the lock above, so a surface
  // without pixels is not left locked.
  surface.Unlock(true);
}

void CEBTransformationCanvas::FlipVertical(CEBSurface &surface) {
  unsigned char *data = surface.Lock(true);
  if (flippable(surface, data)) {
    const size_t rowBytes = size_t(surface.GetWidth()) * surface.GetFormat()->GetBytesPerPixel();
    const size_t height = size_t(surface.GetHeight());
    // There are height / 2 pairs of rows: height 3 swaps rows 0 and 2 and keeps row 1, while
    // height 1 swaps nothing.
    for (size_t y = 0; y < height / 2; ++y)
      std::swap_ranges(data + y * rowBytes, data + (y + 1) * rowBytes, data + (height - 1 - y) * rowBytes);
  }
  surface.Unlock(true);
}

void CEBTransformationCanvas::FlipHorizontal(CEBSurface *surface) {
  if (surface)
    FlipHorizontal(*surface);
}

void CEBTransformationCanvas::FlipVertical(CEBSurface *surface) {
  if (surface)
    FlipVertical(*surface);
}
