#pragma once

#include "ZnState.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ZnNode;
class ZnResource;

// A node with its whole subtree and its place under its parent, or the fact
// that no node of that id exists. The swap takes away the node that exists
// (keeping a copy) and brings back the stored one with its ids, under its
// stored parent just after the sibling it followed (first when it followed
// none; last when that sibling is gone), each of its nodes at its old place
// in the list of live nodes (the order files list them in and the drawing
// order of a scene without keys): so it undoes and redoes creations,
// deletions and changes of a subtree without moving it.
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
  // Each node of the subtree by id, with its index in the live list.
  using LivePlaces = std::vector<std::pair<uint16_t, int32_t>>;
  static LivePlaces NoteLivePlaces(ZnNode *node);
  static void PutBack(const LivePlaces &places);
  void Replace();

  uint16_t m_ParentId = m_NoObject;
  // The sibling the node followed; none: it was the first child.
  uint16_t m_PreviousId = m_NoObject;
  uint16_t m_NodeId;
  LivePlaces m_LivePlaces;
  // Null: the node did not exist.
  std::unique_ptr<ZnResource> m_pResource;
};
