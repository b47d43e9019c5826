#pragma once

#include "ZnState.h"

#include <cstdint>
#include <memory>

class ZnNode;
class ZnResource;

// A node with its whole subtree and its place under its parent, or the fact
// that no node of that id exists. The swap takes away the node that exists
// (keeping a copy) and brings back the stored one with its ids, as the last
// child of its stored parent: so it undoes and redoes creations, deletions
// and changes of a subtree.
class ZNKERNEL_API ZnNodeState : public ZnState {
public:
  // No node of this id exists (recorded right after one was created).
  explicit ZnNodeState(unsigned short nodeId);
  // The node as it is now (recorded before it is deleted or changed).
  explicit ZnNodeState(ZnNode *node);
  ~ZnNodeState() override;

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();

  uint16_t m_ParentId = m_NoObject;
  uint16_t m_NodeId;
  // Null: the node did not exist.
  std::unique_ptr<ZnResource> m_pResource;
};
