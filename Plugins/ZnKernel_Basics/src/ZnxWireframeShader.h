#pragma once

#include <cstdint>

#include "ZnShader.h"

// Draws geometry as the outlines of its polygons.
class ZnxWireframeShader : public ZnShader {
public:
  static constexpr uint32_t m_ClassId = 1833;

  uint32_t GetClassId() override { return m_ClassId; }
  void Draw(ZnGeometry *geometry, uint32_t flags) override;
  void Refresh() override {}
};
