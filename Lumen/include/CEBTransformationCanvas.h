#pragma once

#include <cstdint>

#include "CEBCanvas.h"
#include "LumenExport.h"

class CEBSurface;

// A canvas that copies or scales a source surface or mask onto the
// destination.
class LUMEN_API CEBTransformationCanvas : public CEBCanvas {
public:
  CEBTransformationCanvas();
  ~CEBTransformationCanvas() override;

  // The w by h block at (sx, sy) of the source to (dx, dy), clipped.
  virtual void DrawTranslated(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) = 0;
  // The sw by sh block at (sx, sy) resized into the dw by dh block at (dx, dy).
  virtual void DrawScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                          int32_t dh) = 0;

  // s carries the corner and the size of the source block.
  void Translate(const CEBRect &s, int32_t x, int32_t y);
  // s and d carry corner and size of the source and destination blocks.
  void Scale(const CEBRect &s, const CEBRect &d);

  // Mirror the pixels in place and announce the change; a surface without
  // pixels is left alone.
  static void FlipHorizontal(CEBSurface &surface);
  static void FlipVertical(CEBSurface &surface);
  static void FlipHorizontal(CEBSurface *surface);
  static void FlipVertical(CEBSurface *surface);
};
