#pragma once

#include "ZnxProjectionCamera.h"

// A camera without perspective: the view is three times the field of view
// (in radians) high, in scene units; also the edit orthographic camera
// (1815).
class ZnxOrthographicCamera : public ZnxProjectionCamera {
public:
  static constexpr uint32_t m_ClassId = 1793;

  explicit ZnxOrthographicCamera(uint32_t classId = m_ClassId) : ZnxProjectionCamera(classId) {}

protected:
  Extents GetExtents() const override;
  void MultiplyProjection(double left, double right, double bottom, double top, double zNear,
                          double zFar) const override;
};
