#pragma once

// Undo states keep objects by id, so that an object made anew by a redo is
// found again under its old id.

#include "CEBFactoryObject.h"
#include "ZnNode.h"
#include "ZnState.h"

#include <cstdint>

inline ZnNode *znStateNode(uint16_t id) {
  return id == ZnState::m_NoObject ? nullptr : dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(id));
}

inline uint16_t znStateId(ZnNode *node) { return node ? node->GetId() : ZnState::m_NoObject; }

// Links the node under the parent at the place it had there: just after the
// sibling it followed, first when it followed none, last when that sibling
// is no longer a child of the parent (nothing better is known of its place).
// A null parent detaches it.
inline void znStateLink(ZnNode *node, ZnNode *parent, uint16_t previousId) {
  ZnNode *previous = znStateNode(previousId);
  if (parent && previousId == ZnState::m_NoObject)
    node->SetParentH(parent);
  else if (parent && previous && previous != node && previous->GetParent() == parent)
    node->SetParentN(parent, previous);
  else
    node->SetParentT(parent);
}

// How undo states reload what they saved: images, shaders and sounds named
// in the saved text are the existing ones; nodes and geometry are made anew.
inline constexpr uint32_t znStateShareMask = 0x1A;
// With object ids, so that what comes back has its old ids.
inline constexpr uint32_t znStateWithIds = 0x1;
