#pragma once

#include <cstdint>

#include "CUIVisualizer.h"

// Draws a gradient cell shader as a square thumbnail: its bands from top to
// bottom over a checkerboard of two greys that shows through transparent
// colours, white below the last band.
class ZnxGradientVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 2060;

  uint32_t GetClassId() override { return m_ClassId; }
  // The box becomes a square of its shorter side, at least 1.
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};
