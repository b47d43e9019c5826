#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CEBNameable.h"
#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "ZnDynamicInterpolator.h"

class CEBResolver;
class ZnNode;

// A scene's drawing order: each key holds an ordered array of nodes; the
// value at a time is the order of the key that holds then (the first key's
// before it, every live node without keys), and the order the scene draws
// with is that one re-sorted, stably, by each node's depth. Every key's array
// follows the nodes that come and go; the end of each load cleans the arrays
// of duplicates and unresolved entries. A node that goes leaves the output at
// once (announced by OnEvaluateOutput); one that Undo brings back (the same
// id, class and name) takes its old place in every key again.
class ZnxSortInterpolator final : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 2051;
  using Element = CEBNameable<CEBFactoryObject>;
  using NodeArray = CEBPtrArray<Element>;

  // Follows the nodes and the resolver's end of each load.
  ZnxSortInterpolator();
  ZnxSortInterpolator(const ZnxSortInterpolator &) = delete;
  ZnxSortInterpolator &operator=(const ZnxSortInterpolator &) = delete;
  ~ZnxSortInterpolator() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // The base read; refused unless input and output are one PTRARRAY each.
  // Keys at times that are not finite are dropped with a warning.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // An empty order at frame 0.
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  // The key order at time into buffer. Into the own output, that order is
  // depth-sorted and a change is announced by OnEvaluateOutput.
  void *EvaluateOutput(float time, void *buffer) override;
  // Nodes that an incoming key lacks go to its front, in their current order;
  // keys that hold no node array leave the list (and are released).
  void OnPreReplaceKeyFrames(ZnKeyframeList *list) override;
  // Keys that come back (Undo) may be copies taken before a node went and
  // came back elsewhere in memory: each entry that is no live node becomes
  // the node of the same id and class, or leaves the key.
  void OnAdd(ZnKeyframeItem *first, ZnKeyframeItem *last) override;

  NodeArray *GetOrder() const { return static_cast<NodeArray *>(GetOutputData()); }
  // The array a key holds; null for a key of another shape.
  static NodeArray *GetArray(ZnKeyframe *key);

private:
  void OnNodeAdd(ZnNode *node, uintptr_t data);
  void OnNodeRemove(ZnNode *node, uintptr_t data);
  void OnResolverClear(uintptr_t data);

  // Where a node that went stood in each key, for Undo to put it back.
  struct Place {
    uint32_t classId;
    CEBString name;
    // When it went: the last to go comes back first.
    uint64_t sequence;
    // Each key by its frame, with the node's index in its array.
    std::vector<std::pair<float, int32_t>> keys;
  };
  void RememberPlace(ZnNode *node);
  // Nodes back with the id, class and name of one that went take its places,
  // the last to go first (as Undo brings them back).
  void RestorePlaces();
  // Mends the entries of the array that are no live node (see OnAdd).
  void HealArray(NodeArray *array, const std::unordered_set<Element *> &live) const;
  std::unordered_set<Element *> LiveElements() const;

  // Fills target with the key order at time (unsorted).
  void Fill(float time, NodeArray *target);
  // The own output, stably by the z of each node's kept matrix.
  void SortOutput();
  // Appends the nodes that arrived while slots were pending, then drops
  // duplicates and nulls from every key, then evaluates at the current time.
  void CleanUp();
  // Whether a pending reference of the resolver points into one of the arrays.
  bool HoldsPendingSlots() const;
  // Every array of node pointers held: the keys', default, output, previous.
  template <class F> void ForEachArray(F &&f);
  // Frees the previous output and makes it again on the next use.
  void DropPrevious();

  std::unique_ptr<CEBSignal> m_pAddSignal;
  std::unique_ptr<CEBSignal> m_pRemoveSignal;
  CEBResolver *m_pResolver = nullptr;
  // Ours until it is disconnected: a resolver deletes the listeners it lets
  // go, but not those still connected when it goes itself.
  std::unique_ptr<CEBSignal> m_pClearSignal;
  uint32_t m_ClearSignalId = 0;
  void *m_pPrevious = nullptr;
  // Between a read that left references pending in the arrays and the end
  // of that load, the arrays must keep their storage: nodes that come are
  // queued, nodes that go are nulled in place.
  bool m_Pending = false;
  std::vector<ZnNode *> m_Arrived;
  // By node id.
  std::unordered_map<uint16_t, Place> m_Places;
  uint64_t m_PlaceSequence = 0;
  // The id and class of the node that last went from each address still
  // free: copies of keys made before it went name it by that address.
  std::unordered_map<const Element *, std::pair<uint16_t, uint32_t>> m_Gone;
};
