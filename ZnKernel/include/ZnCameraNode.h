#pragma once

#include "ZnNode.h"

// A node that looks at the scene: it also sets up the projection of a view.
class ZNKERNEL_API ZnCameraNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 115;

  uint32_t GetClassId() override;
  // Slot 11: sets up the projection for the view and the camera's view
  // transformation, shifted by a pixel offset (dx, dy) and an eye offset
  // (ex, ey); mode 1 leaves the projection matrix alone.
  virtual void ApplyProjection(double dx, double dy, double ex, double ey, unsigned long mode) = 0;

  // The first live camera of that name, ignoring case.
  static ZnCameraNode *GetCamera(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnCameraNode)
};
