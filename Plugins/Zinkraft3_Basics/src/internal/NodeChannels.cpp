/*
 * Finds a node's channels by logical id and hands out their output buffers as typed pointers.
 * NodePlacement takes four such pointers once in Find; Apply and IsVisible then read the values
 * behind them each time they are called.
 */
#include "internal/NodeChannels.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "ZnInterpolator.h"
#include "ZnMatrix.h"
#include "ZnRecord.h"
#include "ZnUnknown.h"

namespace znx {

void *ChannelOutput(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim, uint32_t baseClassId) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel)
    return nullptr;
  const uint32_t outType = channel->GetOutputType();
  // A nonzero type must match exactly; type 0 accepts only object-reference types (at or above the
  // first object type) whose class derives from baseClassId.
  const bool typeFits = type ? outType == type
                             : outType >= CEBData::m_FirstObjectType &&
                                   CEBRepository::IsDerivedFrom(outType, baseClassId);
  if (typeFits && channel->GetOutputDim() == dim)
    if (void *output = channel->MakeOutputData())
      return output;
  CEBLog::Warning("[" + object.GetClassNameA() + " " + object.GetName() + "] channel " +
                  static_cast<unsigned long>(logicalId) + " [" + channel->GetName() +
                  "] has the wrong value type or count, unused");
  return nullptr;
}

void NodePlacement::Find(ZnUnknown &node) {
  // Find has to run before Apply or IsVisible; until then every pointer is null and the defaults
  // hold.
  m_pTranslation = ChannelValue<double>(node, 1792, CEBData::TypeF64, 3);
  m_pRotation = ChannelValue<double>(node, 1793, CEBData::TypeF64, 3);
  m_pScale = ChannelValue<double>(node, 1794, CEBData::TypeF64, 3);
  m_pVisible = ChannelValue<bool>(node, 1814, CEBData::TypeBOOL, 1);
}

void NodePlacement::Apply(uint32_t flags) const {
  if (!(flags & 0x4))
    return;
  // Translate, rotate, then scale on the current matrix: a vertex is scaled first, then rotated,
  // then moved.
  if (m_pTranslation)
    glTranslated(m_pTranslation[0], m_pTranslation[1], m_pTranslation[2]);
  if (m_pRotation) {
    ZnMatrix rotation;
    // The three stored values go in their order: yaw, pitch, roll.
    rotation.RotateYPRInverse(m_pRotation[0], m_pRotation[1], m_pRotation[2]);
    glMultMatrixd(rotation.GetMatrix());
  }
  if (m_pScale)
    glScaled(m_pScale[0], m_pScale[1], m_pScale[2]);
}

} // namespace znx
