#pragma once

#include <cstdint>

#include "ZnGeometry.h"

// Geometry drawn from an interleaved vertex mesh through an index surface.
class ZnxMeshGeometry : public ZnGeometry {
public:
  static constexpr uint32_t m_ClassId = 1817;

  uint32_t GetClassId() override { return m_ClassId; }
  // Its record holds nothing to evaluate.
  void OnUpdate(float, uint32_t) override {}
  // Plain and accumulated passes only (bits 1, 4). Nothing without a mesh
  // and an index surface with layouts and data, nor when an index points
  // past the mesh's vertices.
  void Draw(uint32_t flags) override;

private:
  // The largest index of the surface at the generation it was scanned in.
  uint64_t m_ScannedGeneration = 0;
  uint64_t m_LargestIndex = 0;
};
