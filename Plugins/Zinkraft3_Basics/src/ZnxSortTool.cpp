/*
 * Picks the nodes under the mouse with OpenGL selection mode and keeps each hit as an object id
 * and its nearest depth; the press, the keys and the release then work on that list. A left press
 * makes the nearest unselected hit the target, keys 38 and 40 step it through the hits, and the
 * left release applies the behind or in-front edit against it. A right press lists the unselected
 * hits' names in the sort popup menu instead. m_Hits, m_Current, m_Target and m_Mode carry the
 * state from press to release, and OnDraw shows the target while it is set.
 */
#include "ZnxSortTool.h"

#include <GL/gl.h>

#include "CEBFactoryObject.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnMatrix.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnState.h"
#include "ZnToolMgr.h"
#include "ZnUpdateLocker.h"
#include "ZnxSortOrder.h"
#include "ZnxSortPopupMenu.h"
#include "pxwDrawState.h"

namespace {

constexpr uint16_t kNone = ZnState::m_NoObject;

ZnNode *NodeOfId(uint16_t id) {
  // The no-object id short-circuits; an id whose object is not a node also gives null.
  return id == kNone ? nullptr : dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(id));
}

bool IsSelected(ZnNode *node) { return ZnContext::GetSelectionMgr()->IsSelected(node); }

} // namespace

ZnNode *ZnxSortTool::GetTarget() const { return NodeOfId(m_Target); }

// m_Mode is left as it is; each caller sets or saves it around this call.
void ZnxSortTool::Clear() {
  m_Hits.clear();
  m_Current = -1;
  m_Target = kNone;
}

void ZnxSortTool::Pick(double x, double y) {
  m_Hits.clear();
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  if (!scene)
    return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint count = -1;
  // A second pass runs only when the first reported overflow.
  for (int attempt = 0; attempt < 2 && count < 0; ++attempt) {
    if (attempt == 1) {
      // The buffer overflowed (a negative count is no count): once more with
      // four words for each node the scene can draw.
      const std::size_t needed = 4 * (static_cast<std::size_t>(ZnNode::GetArray()->GetSize()) + 1);
      // The buffer already had this room, so a second pass would overflow the same way.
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
    pick.PickMatrix(x, y, 3, 3, viewport[0], viewport[1], viewport[2], viewport[3]);
    const ZnMatrix picked = pick * ZnMatrix(projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(picked.GetMatrix());
    glMatrixMode(GL_MODELVIEW);
    scene->Draw(nullptr, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview);
    // Leaving selection mode returns the number of hit records, or a negative value on overflow.
    count = glRenderMode(GL_RENDER);
  }
  // Complete records only; the deepest name is the node's pick name, mapped
  // now to the node's object id (a later pass may reuse the names).
  const ZnToolMgr *tools = ZnContext::GetToolMgr();
  std::size_t position = 0;
  // Each record is its name count, min depth, max depth, then the names: a record with 2 names
  // takes 5 words and the next starts 5 words on.
  for (GLint i = 0; i < count; ++i) {
    if (position + 3 > m_Buffer.size())
      break;
    const uint32_t names = m_Buffer[position];
    // A record whose names would run past the buffer ends the walk.
    if (names > m_Buffer.size() - position - 3)
      break;
    if (names > 0)
      if (auto *node = dynamic_cast<ZnNode *>(tools->GetPickObject(m_Buffer[position + 2 + names])))
        m_Hits.push_back({node->GetId(), m_Buffer[position + 1]});
    position += names + 3;
  }
}

void ZnxSortTool::OpenPopup() {
  std::vector<CEBString> names;
  for (const Hit &hit : m_Hits)
    if (ZnNode *node = NodeOfId(hit.id); node && !IsSelected(node))
      names.push_back(node->GetName());
  // Written by the node-text writer, so that any name reads back.
  CEBMemoryStream stream;
  {
    CEBNodeParser writer(&stream, false, true);
    writer.WriteString("Name", "");
    writer.WriteS32("StringCount", static_cast<int32_t>(names.size()));
    writer.WriteNodeHeader("Strings");
    writer.EnterNode(false);
    for (std::size_t i = 0; i < names.size(); ++i)
      writer.WriteString(names[i], i + 1 == names.size());
    writer.LeaveNode(false);
  }
  CEBNodeParser parser(&stream, true, true);
  if (auto *popup = static_cast<CEBFactoryObject *>(
          CEBRepository::CreateInstance(ZnxSortPopupMenu::m_ClassId, &parser, 0)))
    popup->Release();
}

bool ZnxSortTool::OnMouse(uint32_t flags, double x, double y) {
  if (flags & m_RightPressed) {
    Clear();
    // A right press starts no sort, so the release that follows finds no target.
    m_Mode = 0;
    Pick(x, y);
    if (!m_Hits.empty())
      OpenPopup();
    // The hits are dropped so that arrow keys do nothing after a right press.
    m_Hits.clear();
    return false;
  }
  if (flags & m_LeftPressed) {
    m_Mode = (flags & (m_Shift | m_RightShift)) ? m_InFrontOf : m_Behind;
    Clear();
    Pick(x, y);
    // The nearest unselected node; on equal depth the later hit.
    for (std::size_t i = 0; i < m_Hits.size(); ++i) {
      ZnNode *node = NodeOfId(m_Hits[i].id);
      if (!node || IsSelected(node))
        continue;
      // Depths 500, 300, 300 at hits 0, 1, 2 give m_Current 2.
      if (m_Current < 0 || m_Hits[i].minDepth <= m_Hits[static_cast<std::size_t>(m_Current)].minDepth) {
        m_Current = static_cast<int32_t>(i);
        m_Target = m_Hits[i].id;
      }
    }
    if (m_Current < 0)
      m_Hits.clear();
    return true;
  }
  if (flags & m_LeftReleased) {
    ZnNode *target = GetTarget();
    // Saved because the mode is reset before the edit is applied.
    const uint32_t mode = m_Mode;
    Clear();
    m_Mode = 0;
    if (!target)
      return false;
    // The lock is held until the edit has been applied.
    ZnUpdateLocker lock;
    ZnxSortOrder::Apply(mode == m_InFrontOf ? ZnxSortOrder::Edit::InFrontOf : ZnxSortOrder::Edit::Behind, target);
    return true;
  }
  return false;
}

bool ZnxSortTool::OnKey(uint32_t flags, uint32_t key) {
  if (m_Hits.empty() || (flags & m_KeyReleased) || (key != 38 && key != 40))
    return false;
  const auto count = static_cast<int32_t>(m_Hits.size());
  // One turn round the hits at most: selected and gone nodes are passed over.
  for (int32_t tries = 0; tries < count; ++tries) {
    if (key == 38)
      m_Current = m_Current <= 0 ? count - 1 : m_Current - 1;
    else
      m_Current = m_Current + 1 >= count ? 0 : m_Current + 1;
    ZnNode *node = NodeOfId(m_Hits[static_cast<std::size_t>(m_Current)].id);
    if (node && !IsSelected(node)) {
      m_Target = node->GetId();
      break;
    }
  }
  // The key is taken even when every other hit was passed over and the target stays.
  return true;
}

void ZnxSortTool::OnDraw(uint32_t) {
  ZnNode *target = GetTarget();
  if (!target)
    return;
  glPushAttrib(GL_DEPTH_BUFFER_BIT);
  // Depth testing is off so that the blue copy shows over any node in front; the attribute pop
  // turns it back on.
  glDisable(GL_DEPTH_TEST);
  pxwPushColor();
  glColor3d(0.0, 0.0, 1.0);
  glLoadMatrixd(*target->GetLocalMatrix());
  target->OnDraw(8);
  pxwPopColor();
  glPopAttrib();
}

bool ZnxSortToolEntry::Supports(CEBPtrArray<ZnNode> *nodes) {
  if (!nodes || nodes->IsEmpty())
    return false;
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  // Without a scene any non-empty selection qualifies.
  return !scene || nodes->FindFirst(scene) < 0;
}
