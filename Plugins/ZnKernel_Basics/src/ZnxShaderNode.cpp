/*
 * Draws one geometry through one shader, both taken from object channels of the node. OnRead looks
 * up the two value slots once, after the base read succeeds, and OnDraw reads the objects out of
 * those slots on every draw.
 */
#include "ZnxShaderNode.h"

#include "ZnGeometry.h"
#include "ZnShader.h"
#include "internal/ObjectSlot.h"

namespace {
constexpr uint32_t kShaderId = 1798;
constexpr uint32_t kGeometryId = 1807;
} // namespace

bool ZnxShaderNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_ppShader = znx::ObjectSlot(*this, kShaderId, ZnShader::m_ClassId);
  m_ppGeometry = znx::ObjectSlot(*this, kGeometryId, ZnGeometry::m_ClassId);
  return true;
}

void ZnxShaderNode::OnDraw(uint32_t flags) {
  auto *shader = znx::SlotObject<ZnShader>(m_ppShader);
  auto *geometry = znx::SlotObject<ZnGeometry>(m_ppGeometry);
  if (shader && geometry)
    shader->Draw(geometry, flags);
}
