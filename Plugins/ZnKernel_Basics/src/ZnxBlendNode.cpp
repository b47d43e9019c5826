/*
 * OnRead binds the blend-mode channel by logical id 1809 once the node has loaded, and OnTransform
 * applies it through pxwSetBlendMode on passes that carry bit 1.
 */
#include "ZnxBlendNode.h"

#include "internal/Channels.h"
#include "pxwDrawState.h"

using znx::kTypeBlendMode;

bool ZnxBlendNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_pBlendMode = znx::ChannelValue<PXWBLENDMODE>(*this, 1809, kTypeBlendMode, 1);
  return true;
}

void ZnxBlendNode::OnTransform(uint32_t flags) {
  if ((flags & 0x1) && m_pBlendMode)
    pxwSetBlendMode(*m_pBlendMode);
}
