#include "ZnParentState.h"

#include "ZnNode.h"

namespace {

ZnNode *FindNode(uint16_t id) {
  return id == ZnState::m_NoObject ? nullptr : dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(id));
}

uint16_t IdOf(ZnNode *node) { return node ? node->GetId() : ZnState::m_NoObject; }

} // namespace

ZnParentState::ZnParentState(ZnNode *node)
    : m_ParentId(node ? IdOf(node->GetParent()) : m_NoObject), m_NodeId(IdOf(node)) {}

void ZnParentState::OnUndo() { Replace(); }

void ZnParentState::OnRedo() { Replace(); }

void ZnParentState::Replace() {
  ZnNode *node = FindNode(m_NodeId);
  if (!node)
    return;
  ZnNode *parent = FindNode(m_ParentId);
  // A parent inside the node's own subtree would close a loop in the tree.
  for (ZnNode *up = parent; up; up = up->GetParent())
    if (up == node)
      return;
  const uint16_t noted = IdOf(node->GetParent());
  node->SetParentT(parent);
  m_ParentId = noted;
}
