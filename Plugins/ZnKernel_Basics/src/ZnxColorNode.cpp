/*
 * A node that, after its own read, binds an RGB channel (three floats) and an alpha channel (one
 * float), then sets the draw colour from them on transform passes that carry bit 2.
 */
#include "ZnxColorNode.h"

#include "CEBData.h"
#include "internal/Channels.h"
#include "pxwDrawState.h"

bool ZnxColorNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_pRGB = znx::ChannelValue<float>(*this, 1796, CEBData::TypeF32, 3);
  m_pAlpha = znx::ChannelValue<float>(*this, 1797, CEBData::TypeF32, 1);
  return true;
}

void ZnxColorNode::OnTransform(uint32_t flags) {
  if ((flags & 0x2) && m_pRGB && m_pAlpha)
    pxwColor4f(m_pRGB[0], m_pRGB[1], m_pRGB[2], m_pAlpha[0]);
}
