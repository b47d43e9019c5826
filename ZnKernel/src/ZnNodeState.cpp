/*
 * Undo state for a whole node subtree. It saves the subtree with ids through the resource loader,
 * along with its parent, its previous sibling and where each of its nodes stood in the live node
 * list. Replace works both ways: it saves and detaches the node now holding the id, loads the
 * stored copy, links it under its parent after its sibling, and restores list positions. It then
 * keeps what it saved for the next call. A null resource means that side has no node.
 */
#include "ZnNodeState.h"

#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "internal/ZnLiveLists.h"
#include "internal/ZnStateObjects.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"

#include <algorithm>

namespace {

ZnResource *SaveSubtree(ZnNode *node) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  return loader ? loader->SaveNode(node, true, 0, znStateWithIds) : nullptr;
}

} // namespace

// Pairs each subtree node's id with its first index in the live list, sorted by that index; nodes
// not in the list are left out.
ZnNodeState::LivePlaces ZnNodeState::NoteLivePlaces(ZnNode *node) {
  LivePlaces places;
  CEBPtrArray<ZnNode> subtree;
  subtree.AddLast(node);
  node->GetChildren(&subtree);
  ZnLiveIndex<ZnNode> &live = znLiveIndex<ZnNode>();
  for (ZnNode *each : subtree)
    if (const int32_t index = live.FindFirst(each); index >= 0)
      places.emplace_back(each->GetId(), index);
  std::ranges::sort(places, {}, &LivePlaces::value_type::second);
  return places;
}

// The nodes made anew went to the end of the list; each goes back to its
// index, the lowest first, so that every one lands where it was.
void ZnNodeState::PutBack(const LivePlaces &places) {
  ZnLiveIndex<ZnNode> &live = znLiveIndex<ZnNode>();
  std::vector<std::pair<ZnNode *, int32_t>> moved;
  for (const auto &[id, index] : places)
    if (ZnNode *node = znStateNode(id))
      if (const int32_t at = live.FindFirst(node); at >= 0) {
        live.RemoveAt(at);
        moved.emplace_back(node, index);
      }
  CEBPtrArray<ZnNode> &array = live.GetArray();
  // The min keeps a stale index inside the list: for indexes 2 and 7 in a list of five, the first
  // node goes to 2 and the second to the end.
  for (const auto &[node, index] : moved)
    array.AddAt(std::min(index, array.GetSize()), node);
}

// Keeps only the id; the place and resource fields keep their defaults.
ZnNodeState::ZnNodeState(unsigned short nodeId) : m_NodeId(nodeId) {}

ZnNodeState::ZnNodeState(ZnNode *node) : m_NodeId(znStateId(node)) {
  if (!node)
    return;
  m_ParentId = znStateId(node->GetParent());
  m_PreviousId = znStateId(node->GetPrevious());
  m_LivePlaces = NoteLivePlaces(node);
  m_pResource.reset(SaveSubtree(node));
  if (!m_pResource)
    CEBLog::Error(CEBString("[ZnNodeState] Could not save node [") + node->GetName() + "]");
}

ZnNodeState::~ZnNodeState() = default;

void ZnNodeState::OnUndo() { Replace(); }

void ZnNodeState::OnRedo() { Replace(); }

void ZnNodeState::Replace() {
  std::unique_ptr<ZnResource> saved;
  uint16_t notedParent = m_NoObject;
  uint16_t notedPrevious = m_NoObject;
  LivePlaces notedPlaces;
  if (ZnNode *node = znStateNode(m_NodeId)) {
    saved.reset(SaveSubtree(node));
    if (!saved) {
      // Taking the node away without a copy would lose it for good.
      CEBLog::Error(CEBString("[ZnNodeState] Could not save node [") + node->GetName() + "], not replaced");
      return;
    }
    notedParent = znStateId(node->GetParent());
    notedPrevious = znStateId(node->GetPrevious());
    notedPlaces = NoteLivePlaces(node);
    // An attached node is freed by detaching it, since its parent holds the reference; a root is
    // released directly.
    if (node->GetParent())
      node->SetParentH(nullptr);
    else
      node->Release();
  }

  if (m_pResource) {
    ZnResourceLoaderInfo info;
    ZnResourceLoader *loader = ZnContext::GetResourceLoader();
    if (loader && loader->LoadNode(m_pResource.get(), &info, znStateShareMask, znStateWithIds) &&
        info.GetRootArray()->GetSize() > 0) {
      ZnNode *root = info.GetRootArray()->GetFirst();
      if (ZnNode *parent = znStateNode(m_ParentId)) {
        znStateLink(root, parent, m_PreviousId);
        // The parent now holds the root, so the loader's reference is dropped; a root with no
        // parent keeps it.
        root->Release();
      }
      PutBack(m_LivePlaces);
    } else {
      CEBLog::Error("[ZnNodeState] Could not restore a node from its copy");
      info.ReleaseCreated();
    }
  }

  // The state now describes what was just taken away, so the next call restores it.
  m_ParentId = notedParent;
  m_PreviousId = notedPrevious;
  m_LivePlaces = std::move(notedPlaces);
  m_pResource = std::move(saved);
}
