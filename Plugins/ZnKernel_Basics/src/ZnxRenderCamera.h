#pragma once

#include <cstdint>

#include "ZnCameraNode.h"
#include "internal/CameraLabel.h"

class CEBFactoryObject;

// A stand-in for the camera that its "Render camera" channel names: it
// places and projects as that camera does. Without a target, or where a
// chain of render cameras comes back to one already in it, it does nothing.
class ZnxRenderCamera : public ZnCameraNode {
public:
  static constexpr uint32_t m_ClassId = 1813;

  ZnxRenderCamera();
  ~ZnxRenderCamera() override;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  void OnTransform(uint32_t flags) override;
  // Its own name followed by " ( target )", with bit 0x20.
  void OnDraw(uint32_t flags) override;
  void ApplyProjection(double pixelDx, double pixelDy, double eyeDx, double eyeDy, unsigned long mode) override;

  // The camera of the channel's current value; null when none.
  ZnCameraNode *GetTarget() const;

private:
  // Forwards to the target unless this camera is already forwarding (a
  // ring of render cameras).
  template <class Call> void Forward(Call call);

  CEBFactoryObject **m_pTarget = nullptr;
  znx::CameraLabel m_Label;
  bool m_Forwarding = false;
  bool m_RingReported = false;
};
