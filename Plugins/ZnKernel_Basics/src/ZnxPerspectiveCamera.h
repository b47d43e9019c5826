#pragma once

#include "ZnxProjectionCamera.h"

// A camera with perspective (a frustum whose height is set by the field of
// view); also the edit perspective camera (1814).
class ZnxPerspectiveCamera : public ZnxProjectionCamera {
public:
  static constexpr uint32_t m_ClassId = 1792;

  explicit ZnxPerspectiveCamera(uint32_t classId = m_ClassId) : ZnxProjectionCamera(classId) {}

protected:
  Extents GetExtents() const override;
  void MultiplyProjection(double left, double right, double bottom, double top, double zNear,
                          double zFar) const override;
};
