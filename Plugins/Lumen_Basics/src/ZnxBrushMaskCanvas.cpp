/*
 * Brush mask canvases reuse the surface fill canvas on the 8-bit format and differ only in their
 * blend and in taking a CEBBrush as source. SetSource keeps the brush and hands it on as the
 * source surface, and GetCombine then replaces the inherited opacity with the brush's own.
 */
#include "ZnxBrushMaskCanvas.h"

#include "CEBBrush.h"
#include "CEBFormat.h"

ZnxBrushMaskCanvas::ZnxBrushMaskCanvas(uint32_t classId, znx::Blend blend)
    : ZnxSurfaceFillCanvas(classId, blend, CEBFormat::Type8) {}

ZnxBrushMaskCanvas::~ZnxBrushMaskCanvas() = default;

bool ZnxBrushMaskCanvas::SetSource(void *source) {
  m_Brush = static_cast<CEBBrush *>(source);
  SetSourceSurface(m_Brush);
  return true;
}

znx::Combine ZnxBrushMaskCanvas::GetCombine() const {
  znx::Combine combine = ZnxSurfaceFillCanvas::GetCombine();
  // With no brush set yet, opacity is 0.
  combine.opacity = m_Brush ? m_Brush->GetOpacity() : 0;
  return combine;
}

Znx_8AirBrushFillMaskCanvas::Znx_8AirBrushFillMaskCanvas(uint32_t classId)
    : ZnxBrushMaskCanvas(classId, znx::Blend::AirBrush) {}

Znx_8PaintBrushFillMaskCanvas::Znx_8PaintBrushFillMaskCanvas(uint32_t classId)
    : ZnxBrushMaskCanvas(classId, znx::Blend::PaintBrush) {}
