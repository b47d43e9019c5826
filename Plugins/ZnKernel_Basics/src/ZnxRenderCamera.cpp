/*
 * Implements the render camera by forwarding calls. OnRead finds the output of its target channel,
 * and GetTarget casts the object held there to a camera. OnTransform and ApplyProjection go
 * through Forward to that camera. A re-entrance flag cuts rings of render cameras and warns once
 * per camera.
 */
#include "ZnxRenderCamera.h"

#include <string>

#include "CEBFactoryObject.h"
#include "CEBLog.h"
#include "internal/Channels.h"

namespace {
constexpr uint32_t kCameraNodeClassId = 115;
} // namespace

ZnxRenderCamera::ZnxRenderCamera() = default;

ZnxRenderCamera::~ZnxRenderCamera() = default;

bool ZnxRenderCamera::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnCameraNode::OnRead(parser, flags))
    return false;
  // The output slot is found once; GetTarget reads through it on each call, so it sees the slot's
  // current object.
  m_pTarget = static_cast<CEBFactoryObject **>(znx::ChannelOutput(*this, 1803, 0, 1, kCameraNodeClassId));
  return true;
}

ZnCameraNode *ZnxRenderCamera::GetTarget() const {
  return m_pTarget && *m_pTarget ? dynamic_cast<ZnCameraNode *>(*m_pTarget) : nullptr;
}

template <class Call> void ZnxRenderCamera::Forward(Call call) {
  ZnCameraNode *target = GetTarget();
  if (!target)
    return;
  // Reaching this point while already forwarding means the chain has come back here.
  if (m_Forwarding) {
    if (!m_RingReported)
      CEBLog::Warning(CEBString("[") + GetClassNameA() + " " + GetName() +
                      "] views through itself in a ring of render cameras; the ring is cut here");
    // The warning is logged only the first time, not on every frame.
    m_RingReported = true;
    return;
  }
  m_Forwarding = true;
  call(*target);
  m_Forwarding = false;
}

void ZnxRenderCamera::OnTransform(uint32_t flags) {
  Forward([&](ZnCameraNode &target) { target.OnTransform(flags); });
}

void ZnxRenderCamera::ApplyProjection(double pixelDx, double pixelDy, double eyeDx, double eyeDy,
                                      unsigned long mode) {
  Forward([&](ZnCameraNode &target) { target.ApplyProjection(pixelDx, pixelDy, eyeDx, eyeDy, mode); });
}

void ZnxRenderCamera::OnDraw(uint32_t flags) {
  if (!(flags & 0x20))
    return;
  std::string text(GetName().GetView());
  if (ZnCameraNode *target = GetTarget())
    text += " ( " + std::string(target->GetName().GetView()) + " )";
  m_Label.Draw(text);
}
