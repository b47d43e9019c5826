#pragma once

#include "ZnState.h"

#include <cstdint>

class ZnNode;

// The parent of one node. The swap links the node as the last child of the
// stored parent (or detaches it) and keeps the parent it had.
class ZNKERNEL_API ZnParentState : public ZnState {
public:
  explicit ZnParentState(ZnNode *node);

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();

  uint16_t m_ParentId;
  uint16_t m_NodeId;
};
