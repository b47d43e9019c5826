#pragma once

#include "ZnState.h"

#include <cstdint>

class ZnNode;

// The parent of one node and its place among that parent's children. The
// swap links the node under the stored parent just after the sibling it
// followed (first when it followed none; last when that sibling is gone), or
// detaches it, and keeps the parent and place it had: so undo puts a moved
// node back where it was and redo moves it again.
class ZNKERNEL_API ZnParentState : public ZnState {
public:
  explicit ZnParentState(ZnNode *node);

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();

  uint16_t m_ParentId;
  uint16_t m_NodeId;
  // The sibling the node followed; none: it was the first child.
  uint16_t m_PreviousId;
};
