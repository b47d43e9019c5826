#pragma once

#include <cstdint>

#include "ZnxSurfaceFillCanvas.h"

class CEBBrush;

// The canvases that lay a brush onto an 8-bit mask, so that repeated dabs
// build coverage towards 255 and never take it away. They place and resize
// like the surface fill canvases.
class ZnxBrushMaskCanvas : public ZnxSurfaceFillCanvas {
public:
  ~ZnxBrushMaskCanvas() override;

  // The source is a CEBBrush (not owned).
  bool SetSource(void *source) override;

protected:
  ZnxBrushMaskCanvas(uint32_t classId, znx::Blend blend);

  znx::Combine GetCombine() const override;

private:
  CEBBrush *m_Brush = nullptr;
};

// Scales each dab by the brush's opacity, read at every drawing.
class Znx_8AirBrushFillMaskCanvas final : public ZnxBrushMaskCanvas {
public:
  explicit Znx_8AirBrushFillMaskCanvas(uint32_t classId);
};

// Lays the brush's values at full strength.
class Znx_8PaintBrushFillMaskCanvas final : public ZnxBrushMaskCanvas {
public:
  explicit Znx_8PaintBrushFillMaskCanvas(uint32_t classId);
};
