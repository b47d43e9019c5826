/*
 * Draws an empty node as three unit axes in red, green and blue, and keeps its placement channels
 * for transforms. The registry preference decides when the axes show; picking draws them thick and
 * uncoloured, and the highlight draws them opaque.
 */
#include "ZnxDummy.h"

#include <GL/gl.h>

#include "CEBData.h"
#include "CEBRegistry.h"
#include "internal/DefaultTexts.h"
#include "pxwDrawState.h"

namespace {

constexpr char kVisualization[] = "DummyVisualization";

const char kDummyRecord[] = "Record {" ZNX_PLACEMENT_CHANNELS ZNX_VISIBLE_CHANNEL "}";

// The three unit axes, each in its colour when alpha is above 0.
void Axes(float alpha) {
  glBegin(GL_LINES);
  if (alpha > 0)
    glColor4f(1, 0, 0, alpha);
  glVertex3d(0, 0, 0);
  glVertex3d(1, 0, 0);
  if (alpha > 0)
    glColor4f(0, 1, 0, alpha);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 1, 0);
  if (alpha > 0)
    glColor4f(0, 0, 1, alpha);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 0, 1);
  glEnd();
}

} // namespace

ZnxDummy::ZnxDummy() {
  // The preference gets a default of 1 first; its registry storage is read on each draw, and any
  // other type leaves the pointer null so drawing treats the value as 1.
  CEBRegistry::SetDefaultu8(kVisualization, 1);
  if (CEBRegistry::GetType(kVisualization) == CEBData::TypeU8)
    m_pVisualization = static_cast<const uint8_t *>(CEBRegistry::Get(kVisualization));
}

const char *ZnxDummy::DefaultRecordText() { return kDummyRecord; }

bool ZnxDummy::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  m_Placement.Find(*this);
  return true;
}

void ZnxDummy::OnDraw(uint32_t flags) {
  if (flags & 0x4)
    return;
  if (flags & 0x2) {
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(4);
    Axes(0);
    glPopAttrib();
    return;
  }
  const uint8_t visualization = m_pVisualization ? *m_pVisualization : 1;
  // Bit 2 of the preference shows the axes always, bit 1 only while visible: 1 with the node
  // hidden gives (0|2)&1 = 0, so nothing is drawn.
  const bool shown = (((m_Placement.IsVisible() ? 1 : 0) | 2) & visualization) != 0;
  if (!shown)
    return;
  if (flags & 0x8) {
    pxwPushColor();
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(1.4f);
    Axes(1.0f);
    glPopAttrib();
    pxwPopColor();
  } else if ((flags & 0x1) && visualization != 3) {
    pxwPushColor();
    Axes(0.8f);
    pxwPopColor();
  }
}
