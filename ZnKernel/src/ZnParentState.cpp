/*
 * Undo state for where a node sits, kept as ids of its parent and previous sibling. Each undo or
 * redo relinks the node there and stores the place it left, so calls alternate.
 */
#include "ZnParentState.h"

#include "ZnNode.h"
#include "internal/ZnStateObjects.h"

ZnParentState::ZnParentState(ZnNode *node)
    : m_ParentId(node ? znStateId(node->GetParent()) : m_NoObject), m_NodeId(znStateId(node)),
      m_PreviousId(node ? znStateId(node->GetPrevious()) : m_NoObject) {}

void ZnParentState::OnUndo() { Replace(); }

void ZnParentState::OnRedo() { Replace(); }

void ZnParentState::Replace() {
  ZnNode *node = znStateNode(m_NodeId);
  if (!node)
    return;
  ZnNode *parent = znStateNode(m_ParentId);
  // A parent inside the node's own subtree would close a loop in the tree.
  for (ZnNode *up = parent; up; up = up->GetParent())
    if (up == node)
      return;
  // Noted before linking, because linking changes both.
  const uint16_t notedParent = znStateId(node->GetParent());
  const uint16_t notedPrevious = znStateId(node->GetPrevious());
  znStateLink(node, parent, m_PreviousId);
  m_ParentId = notedParent;
  m_PreviousId = notedPrevious;
}
