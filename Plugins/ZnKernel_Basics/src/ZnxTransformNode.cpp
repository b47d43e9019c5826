/*
 * A scene node that looks up its translation, rotation and scale channels once, when it is read,
 * and applies them to the current OpenGL matrix when it transforms.
 */
#include "ZnxTransformNode.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "ZnMatrix.h"
#include "internal/Channels.h"

bool ZnxTransformNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  // Each pointer stays null when its channel is missing or is not three doubles, and OnTransform
  // then skips that step.
  m_pTranslation = znx::ChannelValue<double>(*this, 1792, CEBData::TypeF64, 3);
  m_pRotation = znx::ChannelValue<double>(*this, 1793, CEBData::TypeF64, 3);
  m_pScale = znx::ChannelValue<double>(*this, 1794, CEBData::TypeF64, 3);
  return true;
}

void ZnxTransformNode::OnTransform(uint32_t flags) {
  if (!(flags & 0x4))
    return;
  if (m_pTranslation)
    glTranslated(m_pTranslation[0], m_pTranslation[1], m_pTranslation[2]);
  // No turn multiplies by the identity: nothing to do.
  if (m_pRotation && (m_pRotation[0] != 0.0 || m_pRotation[1] != 0.0 || m_pRotation[2] != 0.0)) {
    ZnMatrix rotation;
    rotation.RotateYPRInverse(m_pRotation[0], m_pRotation[1], m_pRotation[2]);
    glMultMatrixd(rotation.GetMatrix());
  }
  if (m_pScale)
    glScaled(m_pScale[0], m_pScale[1], m_pScale[2]);
}
