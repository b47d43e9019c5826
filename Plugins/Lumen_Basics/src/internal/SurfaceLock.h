#pragma once

#include <algorithm>
#include <cstdint>

#include "CEBRect.h"
#include "CEBRectClipper.h"
#include "CEBSurface.h"
#include "internal/RasterKernels.h"

namespace znx {

// Holds one lock of a surface for a scope, so that the lock is given back
// also when an exception passes.
class SurfaceLock {
public:
  SurfaceLock(CEBSurface *surface, bool write)
      : m_Surface(surface), m_Write(write), m_Data(surface->Lock(write)) {}
  ~SurfaceLock() { m_Surface->Unlock(m_Write); }
  SurfaceLock(const SurfaceLock &) = delete;
  SurfaceLock &operator=(const SurfaceLock &) = delete;

  unsigned char *Data() const { return m_Data; }

  // A lock may have reloaded the pixels from a file that changed meanwhile:
  // whether they are there and still of the format type the caller draws
  // with, and whether they hold the w by h block at (x, y).
  bool Is(unsigned char type) const { return m_Data && m_Surface->GetFormat()->GetType() == type; }
  bool Holds(unsigned char type, int64_t x, int64_t y, int64_t w, int64_t h) const {
    return Is(type) && x >= 0 && y >= 0 && x + w <= m_Surface->GetWidth() && y + h <= m_Surface->GetHeight();
  }

  // The locked pixels as the kernels see them.
  PixelBlock Block() const {
    return {m_Data, m_Surface->GetWidth(), m_Surface->GetHeight(), m_Surface->GetPitch(),
            m_Surface->GetFormat()->GetBytesPerPixel()};
  }

private:
  CEBSurface *m_Surface;
  bool m_Write;
  unsigned char *m_Data;
};

// The clip rectangle cut to the surface: a clip rectangle set larger than the
// destination never lets a canvas write beside its pixels. False when nothing
// of it lies on the surface.
inline bool ClipOnSurface(const CEBRect &clip, const CEBSurface &surface, CEBRectClipper &clipper) {
  const CEBRect onSurface(std::max(clip.GetX1(), 0), std::max(clip.GetY1(), 0),
                          std::min(clip.GetX2(), surface.GetWidth() - 1), std::min(clip.GetY2(), surface.GetHeight() - 1));
  clipper.SetRect(onSurface);
  return onSurface.GetX1() <= onSurface.GetX2() && onSurface.GetY1() <= onSurface.GetY2();
}

} // namespace znx
