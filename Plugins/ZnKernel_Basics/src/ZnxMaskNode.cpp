/*
 * Drives masking through the stencil buffer from the node's mode channel: OnTransform sets the
 * stencil state (flag 0x8) and the alpha test (flag 0x10) for modes 1 and 2, and OnDraw clears the
 * stencil in mode 3. OnRead must bind the channel first, else the mode reads 0.
 */
#include "ZnxMaskNode.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "internal/Channels.h"
#include "pxwDrawState.h"

bool ZnxMaskNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  // Keeps a pointer into the channel's single U8 value, so each Mode() call reads it afresh.
  m_pMode = znx::ChannelValue<uint8_t>(*this, 1829, CEBData::TypeU8, 1);
  return true;
}

void ZnxMaskNode::OnDraw(uint32_t flags) {
  if (Mode() == 3)
    glClear(GL_STENCIL_BUFFER_BIT);
}

void ZnxMaskNode::OnTransform(uint32_t flags) {
  const uint8_t mode = Mode();
  if (mode != 1 && mode != 2)
    return;
  if (flags & 0x8) {
    PXWSTENCILMODE stencil{};
    stencil.enabled = 1;
    if (mode == 1) {
      // Write 1 wherever something is drawn, without colour.
      stencil.colorWrite = 0;
      stencil.ref = 1;
      stencil.func = GL_ALWAYS;
      stencil.depthPassOp = GL_REPLACE;
    } else {
      // Draw only where the mask is still 0.
      stencil.colorWrite = 1;
      stencil.ref = 0;
      stencil.func = GL_EQUAL;
      stencil.depthPassOp = GL_KEEP;
    }
    // Only the lowest stencil bit is compared, so mode 2 draws wherever that bit is 0.
    stencil.valueMask = 1;
    stencil.failOp = GL_KEEP;
    stencil.depthFailOp = GL_KEEP;
    pxwSetStencilMode(stencil);
  }
  if (flags & 0x10) {
    // Fully transparent pixels do not write the mask.
    PXWALPHATESTMODE alphaTest{};
    // Mode 2 turns the test off again, so mode 1's alpha test does not cut what follows.
    alphaTest.enabled = mode == 1 ? 1 : 0;
    alphaTest.func = GL_NOTEQUAL;
    alphaTest.ref = 0.0f;
    pxwSetAlphaTestMode(alphaTest);
  }
}
