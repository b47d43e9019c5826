#pragma once

#include <cstdint>

#include "CEBCanvas.h"
#include "LumenExport.h"

// A canvas that draws points, spans, lines, rectangles and ellipses from a
// source such as a colour.
class LUMEN_API CEBPrimitiveCanvas : public CEBCanvas {
public:
  CEBPrimitiveCanvas();
  ~CEBPrimitiveCanvas() override;

  virtual void DrawPoint(int32_t x, int32_t y, int32_t size) = 0;
  virtual void DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) = 0;
  virtual void DrawHSpan(int32_t x1, int32_t y, int32_t x2) = 0;
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void DrawPixel(int32_t x, int32_t y) = 0;
  virtual void DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void DrawVSpan(int32_t x, int32_t y1, int32_t y2) = 0;

  // The rectangle carries the centre and the full width and height.
  void Ellipse(const CEBRect &r);
  void Line(const CEBRect &r);
  // The rectangle carries the corner and the width and height.
  void Rectangle(const CEBRect &r);
};
