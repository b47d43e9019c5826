/*
 * Implements the selection tool. A left click selects the nearest node under a 3-pixel square, or
 * every node there with Alt. A left drag selects everything inside the band, and Ctrl toggles the
 * picks against the selection taken at the press. A right click lists the hits in a popup. Pick
 * draws the scene in OpenGL selection mode and maps each hit's deepest name to a node, and Apply
 * writes the pick list to the selection manager. After a click, OnKey steps through the hits, and
 * OnDraw outlines the band while dragging.
 */
#include "ZnxSelectTool.h"

#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnContext.h"
#include "ZnMatrix.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnToolMgr.h"
#include "ZnUpdateLocker.h"
#include "pxwDrawState.h"

#include <GL/gl.h>

#include <cmath>
#include <string>

namespace {

constexpr uint32_t kPopupList = 2068;

// Either the left or the right key counts.
bool Alt(uint32_t flags) { return flags & (ZnTool::m_Alt | ZnTool::m_RightAlt); }
bool Ctrl(uint32_t flags) { return flags & (ZnTool::m_Ctrl | ZnTool::m_RightCtrl); }

// A node kept since the press is used only while the node array still holds it.
bool IsLive(ZnNode *node) { return node && ZnNode::GetArray()->FindLast(node) >= 0; }

// A name between quotes as node text writes it: a quote doubled.
std::string Quoted(const CEBString &name) {
  // For example, a"b becomes "a""b".
  std::string out = "\"";
  for (const char c : name.GetView()) {
    out += c;
    if (c == '"')
      out += '"';
  }
  return out + '"';
}

} // namespace

void ZnxSelectTool::Pick(double x, double y, double width, double height) {
  m_Hits.clear();
  m_HitDepths.clear();
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (!scene)
    return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A negative count is what glRenderMode returns when the buffer overflowed. The loop runs at
  // most twice.
  GLint count = -1;
  for (int attempt = 0; attempt < 2 && count < 0; ++attempt) {
    if (attempt == 1) {
      // The buffer overflowed: once more with room for every node.
      CEBPtrArray<ZnNode> nodes;
      scene->GetChildren(&nodes);
      // Four words per child plus four: 10 children need 44 words.
      const std::size_t needed = 4 * (static_cast<std::size_t>(nodes.GetSize()) + 1);
      // A buffer already this large would not grow, so the loop stops with a negative count and no
      // hits are read.
      if (needed <= m_Buffer.size())
        break;
      m_Buffer.assign(needed, 0);
    }
    // The matrices are saved by value: the scene may need the whole stacks.
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glSelectBuffer(static_cast<GLsizei>(m_Buffer.size()), m_Buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    ZnMatrix pick;
    // Narrows the saved projection to the width × height pixel area centred on (x, y).
    pick.PickMatrix(x, y, width, height, viewport[0], viewport[1], viewport[2], viewport[3]);
    const ZnMatrix picked = pick * ZnMatrix(projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(picked.GetMatrix());
    glMatrixMode(GL_MODELVIEW);
    scene->Draw(nullptr, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview);
    // Leaving select mode gives the number of hit records.
    count = glRenderMode(GL_RENDER);
  }
  // Complete records only, each its name count + 3 words long; the deepest
  // name is the node. Names are mapped now: a later pass may reuse them.
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  std::size_t position = 0;
  for (GLint i = 0; i < count; ++i) {
    // Each record holds a name count, a minimum depth and a maximum depth, then the names. A
    // truncated record ends the scan.
    if (position + 3 > m_Buffer.size())
      break;
    const uint32_t names = m_Buffer[position];
    // Written as a subtraction so the sum cannot wrap; position + 3 ≤ size was checked just above.
    if (names > m_Buffer.size() - position - 3)
      break;
    if (names > 0) {
      // The names sit at +3 to +2+names, so with 2 names the last is at +4. Records whose pick
      // object is not a node are skipped.
      auto *node = dynamic_cast<ZnNode *>(tools->GetPickObject(m_Buffer[position + 2 + names]));
      if (node) {
        m_Hits.push_back(node);
        m_HitDepths.push_back(m_Buffer[position + 1]);
      }
    }
    position += names + 3;
  }
}

// With toggle, the result starts from the selection at press time, so repeated drag updates
// recompute from it rather than flipping twice. A selection of {A, B} with picks {B, C} gives {A,
// C}.
void ZnxSelectTool::Apply(bool toggle) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  if (!toggle) {
    selection->ReplaceNodes(&m_PickList);
    return;
  }
  CEBPtrArray<ZnNode> result{64};
  for (ZnNode *node : m_Selection)
    if (IsLive(node))
      result.AddLast(node);
  for (ZnNode *node : m_PickList)
    if (!result.RemoveFirst(node))
      result.AddLast(node);
  selection->ReplaceNodes(&result);
}

bool ZnxSelectTool::OnMouse(uint32_t flags, double x, double y) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  if (flags & m_LeftPressed) {
    m_PickList.RemoveAll(false);
    // The selection at press time, used for toggling.
    m_Selection.RemoveAll(false);
    for (ZnNode *node : *selection->GetMultipleNodes())
      m_Selection.AddLast(node);
    m_Start[0] = m_Current[0] = x;
    m_Start[1] = m_Current[1] = y;
    // m_ClickMode survives the release, which clears m_Mode; OnKey depends on it.
    m_Mode = m_Click | (Alt(flags) ? m_TakeAll : 0) | (Ctrl(flags) ? m_Toggle : 0);
    m_ClickMode = m_Mode;
    m_HitIndex = -1;
    Pick(x, y, 3, 3);
    // A Ctrl click with no hits still applies, keeping the selection (minus deleted nodes); a
    // plain empty click clears it.
    if (!m_Hits.empty() || (m_Mode & m_Toggle)) {
      if (!(m_Mode & m_TakeAll)) {
        int32_t nearest = -1;
        // On equal depths, the later hit wins.
        for (std::size_t i = 0; i < m_Hits.size(); ++i)
          if (nearest < 0 || m_HitDepths[i] <= m_HitDepths[static_cast<std::size_t>(nearest)])
            nearest = static_cast<int32_t>(i);
        if (nearest >= 0) {
          m_PickList.AddLast(m_Hits[static_cast<std::size_t>(nearest)]);
          m_HitIndex = nearest;
        }
      } else {
        for (ZnNode *node : m_Hits)
          m_PickList.AddLast(node);
      }
      Apply(m_Mode & m_Toggle);
    } else {
      selection->UnSelectNodes();
    }
  } else if (flags & m_LeftDown) {
    // A drag counts only after a left press, because release and right press clear m_Mode.
    if (!(m_Mode & (m_Click | m_Band)))
      return true;
    // Both axes must move 2 pixels, so a drag 10 across and 1 down stays a click.
    if (std::fabs(x - m_Start[0]) < 2.0 || std::fabs(y - m_Start[1]) < 2.0)
      return true;
    m_PickList.RemoveAll(false);
    m_Current[0] = x;
    m_Current[1] = y;
    // The band ignores Alt and always takes every hit. A zero click mode turns off OnKey stepping.
    m_Mode = m_Band | (Ctrl(flags) ? m_Toggle : 0);
    m_ClickMode = 0;
    m_HitIndex = -1;
    // A start of (10, 20) and a pointer at (50, 80) pick a 40 × 60 area centred on (30, 50).
    Pick((m_Start[0] + x) / 2, (m_Start[1] + y) / 2, std::fabs(x - m_Start[0]), std::fabs(y - m_Start[1]));
    for (ZnNode *node : m_Hits)
      m_PickList.AddLast(node);
    if (!m_Hits.empty() || (m_Mode & m_Toggle))
      Apply(m_Mode & m_Toggle);
    else
      selection->UnSelectNodes();
  } else if (flags & m_LeftReleased) {
    // Ends the band, so OnDraw stops outlining it.
    m_Mode = 0;
    // Announces what the drag changed.
    ZnUpdateLocker announce(0);
  } else if (flags & m_RightPressed) {
    m_PickList.RemoveAll(false);
    m_Selection.RemoveAll(false);
    for (ZnNode *node : *selection->GetMultipleNodes())
      m_Selection.AddLast(node);
    m_Mode = 0;
    m_ClickMode = 0;
    m_Start[0] = m_Current[0] = x;
    m_Start[1] = m_Current[1] = y;
    m_HitIndex = -1;
    Pick(x, y, 3, 3);
    // When there are hits, a right click only opens the list and leaves the selection alone.
    if (!m_Hits.empty())
      Popup();
    else
      selection->UnSelectNodes();
  }
  return true;
}

void ZnxSelectTool::Popup() {
  // For hits A and B"x this gives Strings { "A", "B""x" }.
  std::string text = "Name { \"\" }\r\nStringCount { " + std::to_string(m_Hits.size()) + " }\r\nStrings {";
  for (std::size_t i = 0; i < m_Hits.size(); ++i) {
    text += i ? ", " : " ";
    text += Quoted(m_Hits[i]->GetName());
  }
  text += " }\r\n";
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  // The reference that CreateInstance returns is released at once.
  if (auto *popup = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kPopupList, &parser, 0)))
    popup->Release();
}

bool ZnxSelectTool::OnKey(uint32_t flags, uint32_t key) {
  // Only after a single-pick left click with at least two hits.
  if (!(flags & m_KeyPressed) || !(m_ClickMode & m_Click) || (m_ClickMode & m_TakeAll) || m_Hits.size() < 2)
    return false;
  if (key != 38 && key != 40)
    return false;
  const auto count = static_cast<int32_t>(m_Hits.size());
  // Nodes deleted since the click are passed over.
  for (int32_t tries = 0; tries < count; ++tries) {
    // Key 38 steps back and 40 forward, with wrap-around: with 3 hits, index 0 becomes 2.
    if (key == 38)
      m_HitIndex = m_HitIndex <= 0 ? count - 1 : m_HitIndex - 1;
    else
      m_HitIndex = m_HitIndex + 1 >= count ? 0 : m_HitIndex + 1;
    ZnNode *node = m_Hits[static_cast<std::size_t>(m_HitIndex)];
    if (!IsLive(node))
      continue;
    m_PickList.RemoveAll(false);
    m_PickList.AddLast(node);
    Apply(m_ClickMode & m_Toggle);
    return true;
  }
  return false;
}

void ZnxSelectTool::OnDraw(uint32_t) {
  if (!(m_Mode & m_Band))
    return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Depth testing is off so the band shows over the scene; the pushed bits restore the stipple and
  // depth state.
  glPushAttrib(GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glLoadIdentity();
  // Maps window pixels directly, so the band's corners use the same coordinates that Pick
  // receives.
  glOrtho(0, viewport[2], 0, viewport[3], -1, 1e-10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  pxwPushColor();
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0xF0F0);
  glColor3d(1.0, 0.0, 0.0);
  glBegin(GL_LINE_LOOP);
  glVertex2d(m_Start[0], m_Start[1]);
  glVertex2d(m_Current[0], m_Start[1]);
  glVertex2d(m_Current[0], m_Current[1]);
  glVertex2d(m_Start[0], m_Current[1]);
  glEnd();
  pxwPopColor();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  // The projection was replaced rather than pushed, so it is restored from the saved copy.
  glLoadMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
