/*
 * Keeps a scene's drawing order as keyframes whose values are arrays of node pointers. Evaluating
 * copies the array of the key in force at a time; for the channel's own output, it then stably
 * re-sorts that array by element 14 of each node's local matrix and announces any change. Signals
 * from ZnNode keep every key array in step as nodes come and go, and the resolver's clear signal
 * marks the end of a load. Between a read that leaves resolver references pointing into the arrays
 * and that clear, m_Pending freezes their storage: arrivals wait in m_Arrived and removals are
 * nulled in place. m_Gone and m_Places let keys and nodes that return through Undo find their old
 * entries and positions.
 */
#include "ZnxSortInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBResolver.h"
#include "CEBStringStream.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnTimeMgr.h"

namespace {

using NodeArray = ZnxSortInterpolator::NodeArray;
using Element = ZnxSortInterpolator::Element;

// The only value shape this channel handles: one array of pointers.
constexpr uint32_t kPtrArray = CEBData::TypePTRARRAY;
// Parsed by NewKeyframe into a key of one PTRARRAY at frame 0, with no nodes.
constexpr char kNewKeyText[] = "Input { \"PTRARRAY\", 1 } Frame { 0.0 }";

// Node pointers are stored as their nameable base, which every node has as
// its first base: the two pointers are the same address.
Element *AsElement(ZnNode *node) { return static_cast<Element *>(node); }
ZnNode *AsNode(Element *element) { return static_cast<ZnNode *>(static_cast<ZnUnknown *>(element)); }

// A null entry counts as minus infinity, so the sort puts it before every node. A NaN depth makes
// the sort fall back to insertion (see SortOutput).
double DepthOf(Element *element) {
  if (!element)
    return -std::numeric_limits<double>::infinity();
  return (*AsNode(element)->GetLocalMatrix())[14];
}

bool FitsShape(uint32_t type, uint32_t dim) { return type == kPtrArray && dim == 1; }

// Walks from the end so that the shift in RemoveAt never skips an entry: removing A from [A, A, B]
// checks B, then removes both A and leaves [B].
void RemoveEvery(NodeArray *array, Element *element) {
  for (int32_t i = array->GetSize() - 1; i >= 0; --i)
    if (array->GetAt(i) == element)
      array->RemoveAt(i);
}

// Keeps the size and positions, so the storage neither moves nor shrinks while resolver references
// point into it.
void NullAll(NodeArray *array, Element *element) {
  for (int32_t i = 0; i < array->GetSize(); ++i)
    if (array->GetAt(i) == element)
      array->SetAt(i, nullptr);
}

// Keeps the first of each node and drops nulls, order otherwise kept.
void DropDuplicatesAndNulls(NodeArray *array) {
  std::unordered_set<Element *> seen;
  seen.reserve(static_cast<std::size_t>(array->GetSize()));
  // Compacts in place: [A, null, B, A, C] writes A, B, C to slots 0 to 2 and sets the size to 3.
  int32_t kept = 0;
  for (int32_t i = 0; i < array->GetSize(); ++i) {
    Element *element = array->GetAt(i);
    if (element && seen.insert(element).second)
      array->SetAt(kept++, element);
  }
  array->SetSize(kept);
}

} // namespace

// Both node signals carry this object's address as their data. The resolver is the one current at
// construction, remembered so the destructor can tell whether it is still the same one.
ZnxSortInterpolator::ZnxSortInterpolator() {
  const auto self = reinterpret_cast<uintptr_t>(this);
  m_pAddSignal = std::make_unique<CEBSignalM<ZnxSortInterpolator, ZnNode *>>(this, &ZnxSortInterpolator::OnNodeAdd,
                                                                              self);
  m_pRemoveSignal = std::make_unique<CEBSignalM<ZnxSortInterpolator, ZnNode *>>(
      this, &ZnxSortInterpolator::OnNodeRemove, self);
  ZnNode::OnAddConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pAddSignal.get()));
  ZnNode::OnRemoveConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pRemoveSignal.get()));
  m_pResolver = ZnContext::GetResolver();
  if (m_pResolver) {
    auto signal = std::make_unique<CEBSignalM<ZnxSortInterpolator>>(this, &ZnxSortInterpolator::OnResolverClear, self);
    // Connected before ownership moves to the member, which keeps the signal alive until the
    // disconnection deletes it.
    m_ClearSignalId = m_pResolver->OnClearConnectSignal(signal.get());
    m_pClearSignal = std::move(signal);
  }
}

ZnxSortInterpolator::~ZnxSortInterpolator() {
  // Disconnecting first keeps node signals from reaching an object whose arrays are being freed.
  ZnNode::OnAddDisconnectSignalById(m_pAddSignal->GetId());
  ZnNode::OnRemoveDisconnectSignalById(m_pRemoveSignal->GetId());
  // A resolver of an earlier kernel start is gone; the listener it held goes
  // with us.
  if (m_pResolver && m_pResolver == ZnContext::GetResolver()) {
    m_pResolver->OnClearDisconnectSignalById(m_ClearSignalId);
    (void)m_pClearSignal.release(); // deleted by the disconnection
  }
  // The keys go before the arrays' pending references could be filled.
  ClearAll();
  // Frees the copy that EvaluateOutput compares against.
  DropPrevious();
}

// The key's data is taken as the array only when its type and count are one PTRARRAY; a null key
// or any other shape gives null.
NodeArray *ZnxSortInterpolator::GetArray(ZnKeyframe *key) {
  if (!key || !FitsShape(key->GetType(), key->GetCount()))
    return nullptr;
  return static_cast<NodeArray *>(key->GetData());
}

bool ZnxSortInterpolator::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnDynamicInterpolator::OnRead(parser, flags))
    return false;
  // Both sides must fit, since EvaluateInput forwards to EvaluateOutput and both write the same
  // array type.
  if (!FitsShape(GetInputType(), GetInputDim()) || !FitsShape(GetOutputType(), GetOutputDim())) {
    CEBLog::Warning("[" + GetName() + "] a drawing order holds one PTRARRAY in and out, not " +
                    CEBData::ConvertTypeToString(GetInputType()) + " x " + GetInputDim() + " in and " +
                    CEBData::ConvertTypeToString(GetOutputType()) + " x " + GetOutputDim() + " out");
    return false;
  }
  // The next item is taken before BaseDelete frees the current one.
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item;) {
    ZnKeyframeItem *next = item->GetNextItem();
    ZnKeyframe *key = item->GetO();
    if (!key || !std::isfinite(key->GetFrame()) || !GetArray(key)) {
      CEBLog::Warning("[" + GetName() + "] a drawing-order key at a time that is not finite, or of another " +
                      "shape, is dropped");
      BaseDelete(item);
    }
    item = next;
  }
  // A read again replaces the previous output with one of the new shape.
  DropPrevious();
  // Set from the resolver's references as they stand after this read; OnResolverClear clears it at
  // the end of the load. Arrivals queued before this read are not replayed.
  m_Pending = HoldsPendingSlots();
  m_Arrived.clear();
  return true;
}

ZnKeyframe *ZnxSortInterpolator::NewKeyframe() {
  CEBStringStream stream(kNewKeyText, false);
  CEBNodeParser parser(&stream, true, true);
  // An object of another class is released and null is returned, so callers get a ZnKeyframe or
  // nothing.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ZnKeyframe::m_ClassId, &parser, 0));
  if (auto *key = dynamic_cast<ZnKeyframe *>(object))
    return key;
  if (object)
    object->Release();
  return nullptr;
}

void ZnxSortInterpolator::Fill(float time, NodeArray *target) {
  // The previous key for time or, when there is none, the first key. A key whose array is of
  // another shape leaves target untouched.
  ZnKeyframeItem *item = GetPreviousItem(time, true);
  if (!item)
    item = m_Keyframes.GetHeadItem();
  if (item) {
    if (NodeArray *order = GetArray(item->GetO()))
      CEBData::CopyData(kPtrArray, 1, order, target);
    return;
  }
  // With no keys at all, target gets every live node, in the order of ZnNode's array.
  const CEBPtrArray<ZnNode> &live = *ZnNode::GetArray();
  target->SetSize(0);
  for (int32_t i = 0; i < live.GetSize(); ++i)
    target->AddLast(AsElement(live.GetAt(i)));
}

void ZnxSortInterpolator::SortOutput() {
  NodeArray *order = GetOrder();
  if (!order)
    return;
  Element **elements = order->GetObjects();
  const int32_t count = order->GetSize();
  // Each depth read once: the sort is redone every frame.
  std::vector<std::pair<double, Element *>> depths;
  depths.reserve(static_cast<size_t>(count));
  // Example: depths 2, 1, 3 for A, B, C are not ordered but are comparable, so the stable sort
  // gives B, A, C; equal depths keep their order.
  bool ordered = true;
  bool comparable = true;
  for (int32_t i = 0; i < count; ++i) {
    depths.emplace_back(DepthOf(elements[i]), elements[i]);
    comparable = comparable && !std::isnan(depths.back().first);
    // Equal depths, and any pair with a NaN, count as in order, so an array that needs no move
    // returns untouched.
    ordered = ordered && (i == 0 || !(depths[i - 1].first > depths[i].first));
  }
  if (ordered)
    return;
  if (comparable) {
    // Interleaved depths: a stable merge sort, the order insertion gives.
    std::stable_sort(depths.begin(), depths.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
  } else {
    // An unordered depth stops the nodes that meet it where they are, as
    // insertion does; no other sort keeps that.
    for (size_t i = 1; i < depths.size(); ++i) {
      // Example: depths 3, NaN, 1 stay as they are. Every comparison with NaN is false, so neither
      // NaN nor 1 moves past its neighbour.
      const auto moving = depths[i];
      size_t j = i;
      while (j > 0 && depths[j - 1].first > moving.first) {
        depths[j] = depths[j - 1];
        --j;
      }
      depths[j] = moving;
    }
  }
  // Written back into the array's own storage; the size and the set of entries do not change.
  for (int32_t i = 0; i < count; ++i)
    elements[i] = depths[static_cast<size_t>(i)].second;
}

void *ZnxSortInterpolator::EvaluateOutput(float time, void *buffer) {
  // A null buffer is returned as it is, with nothing evaluated.
  if (!buffer)
    return buffer;
  auto *target = static_cast<NodeArray *>(buffer);
  // A buffer other than the own output receives the key order as Fill leaves it, and no change is
  // announced; Apply in ZnxSortOrder reads the order this way.
  if (buffer != GetOutputData()) {
    Fill(time, target);
    SortOutput();
    return buffer;
  }
  // The previous output is made once and kept. If it cannot be made, the output is still filled,
  // but no change is announced.
  if (!m_pPrevious)
    m_pPrevious = CEBData::NewData(kPtrArray, 1);
  if (m_pPrevious)
    CEBData::CopyData(kPtrArray, 1, buffer, m_pPrevious);
  Fill(time, target);
  SortOutput();
  // The change is announced, with the old and new arrays, only when they differ.
  if (m_pPrevious && !CEBData::CompareData(kPtrArray, 1, m_pPrevious, buffer))
    OnEvaluateOutputEmitSignal(time, m_pPrevious, buffer);
  return buffer;
}

void ZnxSortInterpolator::OnPreReplaceKeyFrames(ZnKeyframeList *list) {
  if (!list)
    return;
  // Computed once and shared by every incoming key.
  const std::unordered_set<Element *> live = LiveElements();
  NodeArray current;
  for (ZnKeyframeItem *item = list->GetHeadItem(); item;) {
    ZnKeyframeItem *next = item->GetNextItem();
    ZnKeyframe *key = item->GetO();
    NodeArray *incoming = GetArray(key);
    if (!incoming) {
      CEBLog::Warning("[" + GetName() + "] a pasted key that holds no node array is left out");
      // Taken out of the list first and then released, since the list no longer holds it.
      list->Remove(item);
      if (key)
        key->Release();
      item = next;
      continue;
    }
    // Stale addresses are mended before the comparison, so a healed node is not added a second
    // time.
    HealArray(incoming, live);
    // This channel's own order at the key's frame, not the incoming key's order.
    Fill(key->GetFrame(), &current);
    // Walking backwards with AddFirst keeps their order: current A, B, C against incoming [B]
    // gives [C, B], then [A, C, B].
    for (int32_t i = current.GetSize() - 1; i >= 0; --i) {
      Element *element = current.GetAt(i);
      if (element && incoming->FindFirst(element) < 0)
        incoming->AddFirst(element);
    }
    item = next;
  }
}

// Every node in ZnNode's array, as the element pointers the arrays hold, for quick membership
// tests.
std::unordered_set<Element *> ZnxSortInterpolator::LiveElements() const {
  const CEBPtrArray<ZnNode> &nodes = *ZnNode::GetArray();
  std::unordered_set<Element *> live;
  live.reserve(static_cast<std::size_t>(nodes.GetSize()));
  for (int32_t i = 0; i < nodes.GetSize(); ++i)
    live.insert(AsElement(nodes.GetAt(i)));
  return live;
}

void ZnxSortInterpolator::HealArray(NodeArray *array, const std::unordered_set<Element *> &live) const {
  bool changed = false;
  for (int32_t i = 0; i < array->GetSize(); ++i) {
    Element *element = array->GetAt(i);
    // Nulls and live nodes are left alone; only a dead address is rewritten.
    if (!element || live.contains(element))
      continue;
    // Never read through the entry: the node it named is gone.
    Element *back = nullptr;
    if (const auto gone = m_Gone.find(element); gone != m_Gone.end()) {
      // The id recorded for that address is looked up. The node found counts only when it has the
      // same class and is live.
      auto *node = dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(gone->second.first));
      if (node && node->GetClassId() == gone->second.second && live.contains(AsElement(node)))
        back = AsElement(node);
    }
    // With no match, null is written, and the entry leaves the key once duplicates and nulls are
    // dropped.
    array->SetAt(i, back);
    changed = true;
  }
  // Dropping keeps the first occurrence: [A', B, A] heals to [A, B, A], then becomes [A, B].
  if (changed)
    DropDuplicatesAndNulls(array);
}

void ZnxSortInterpolator::OnAdd(ZnKeyframeItem *first, ZnKeyframeItem *last) {
  ZnDynamicInterpolator::OnAdd(first, last);
  // A key being read holds the load's pending slots, which must stay put.
  if (!first || m_Pending || HoldsPendingSlots())
    return;
  const std::unordered_set<Element *> live = LiveElements();
  // Runs from first to last inclusive; a list that ends before last also ends the walk.
  for (ZnKeyframeItem *item = first; item; item = item->GetNextItem()) {
    if (NodeArray *array = GetArray(item->GetO()))
      HealArray(array, live);
    if (item == last)
      break;
  }
}

template <class F> void ZnxSortInterpolator::ForEachArray(F &&f) {
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    if (NodeArray *array = GetArray(item->GetO()))
      f(array);
  // The default input, output and previous data are treated as arrays because OnRead accepts only
  // PTRARRAY shapes; null ones are skipped.
  for (void *value : {GetDefaultInputData(), GetOutputData(), m_pPrevious})
    if (value)
      f(static_cast<NodeArray *>(value));
}

void ZnxSortInterpolator::OnNodeAdd(ZnNode *node, uintptr_t) {
  if (!node)
    return;
  // The address holds a live node again, so it no longer names one that went.
  m_Gone.erase(AsElement(node));
  // While slots are pending the arrays may not grow, so the node waits for OnResolverClear.
  if (m_Pending) {
    m_Arrived.push_back(node);
    return;
  }
  // Otherwise the node goes to the end of every key's array, and the output gets it at the next
  // evaluation through Fill.
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    if (NodeArray *array = GetArray(item->GetO()))
      array->AddLast(AsElement(node));
}

void ZnxSortInterpolator::OnNodeRemove(ZnNode *node, uintptr_t) {
  if (!node)
    return;
  // A queued node that goes is not appended later.
  std::erase(m_Arrived, node);
  Element *element = AsElement(node);
  // Keyed by address, so HealArray can map a stale copy of this pointer to the node with this id
  // and class.
  m_Gone.insert_or_assign(element, std::pair{node->GetId(), node->GetClassId()});
  // Places are recorded only outside a pending load.
  if (!m_Pending)
    RememberPlace(node);
  NodeArray *order = GetOrder();
  NodeArray before;
  // Copied before the removal, so the announcement carries the order as it was.
  const bool shown = order && order->FindFirst(element) >= 0;
  if (shown)
    CEBData::CopyData(kPtrArray, 1, order, &before);
  // No array may keep a node that goes: the scene would draw it.
  ForEachArray([&](NodeArray *array) { m_Pending ? NullAll(array, element) : RemoveEvery(array, element); });
  // The views of the order must not list it until the next evaluation.
  if (shown) {
    ZnTimeMgr *time = ZnContext::GetTimeMgr();
    // Time 0 is used when GetTimeMgr returns null.
    OnEvaluateOutputEmitSignal(time ? time->GetAbs() : 0.0f, &before, order);
  }
}

void ZnxSortInterpolator::RememberPlace(ZnNode *node) {
  // Each removal gets a higher sequence than the one before it.
  Place place{node->GetClassId(), node->GetName(), ++m_PlaceSequence, {}};
  Element *element = AsElement(node);
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    if (NodeArray *array = GetArray(item->GetO()))
      if (const int32_t index = array->FindFirst(element); index >= 0)
        place.keys.emplace_back(item->GetO()->GetFrame(), index);
  // Example: a node at index 2 in the key at frame 10, and absent from the key at frame 0, records
  // {(10, 2)}. If no key lists the node, an older place under the same id is erased.
  if (place.keys.empty())
    m_Places.erase(node->GetId());
  else
    m_Places.insert_or_assign(node->GetId(), std::move(place));
}

void ZnxSortInterpolator::RestorePlaces() {
  std::vector<std::pair<uint64_t, ZnNode *>> back;
  for (const auto &[id, place] : m_Places) {
    // Only a node with the same id, class and name counts as back; the places of nodes not yet
    // back stay for later.
    auto *node = dynamic_cast<ZnNode *>(CEBFactoryObject::GetObjectA(id));
    if (node && node->GetClassId() == place.classId && node->GetName().Compare(place.name) == 0)
      back.emplace_back(place.sequence, node);
  }
  // Highest sequence first reverses the order of removal. X, A, B loses A and then B at index 1;
  // restoring B at 1 gives X, B, A, and then A at 1 gives X, A, B.
  std::ranges::sort(back, std::ranges::greater{}, &std::pair<uint64_t, ZnNode *>::first);
  for (const auto &[sequence, node] : back) {
    const auto found = m_Places.find(node->GetId());
    Element *element = AsElement(node);
    for (const auto &[frame, index] : found->second.keys) {
      ZnKeyframeItem *item = GetItem(frame);
      NodeArray *array = item ? GetArray(item->GetO()) : nullptr;
      // Only keys that still exist at the recorded frame and already list the node change; the
      // node is moved, never added.
      if (!array || array->FindFirst(element) < 0)
        continue;
      RemoveEvery(array, element);
      // The index is clamped to the size after the node is taken out: a recorded 5 in an array now
      // 3 long puts the node last.
      array->AddAt(std::min(index, array->GetSize()), element);
    }
    m_Places.erase(found);
  }
}

void ZnxSortInterpolator::OnResolverClear(uintptr_t) {
  // The load that left slots pending has ended: whatever was not filled by
  // now stays null, and the arrays may move again.
  if (m_Pending) {
    // Cleared before the replay, so OnNodeAdd appends instead of queuing again.
    m_Pending = false;
    for (ZnNode *node : m_Arrived)
      OnNodeAdd(node, 0);
    m_Arrived.clear();
  }
  // Places are restored before CleanUp, so the final evaluation sees the nodes in their old
  // positions.
  RestorePlaces();
  CleanUp();
}

void ZnxSortInterpolator::CleanUp() {
  // Drops the duplicates and nulls left by nulling in place or by healing.
  ForEachArray(DropDuplicatesAndNulls);
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!time)
    return;
  // Evaluating into the own output re-sorts it and announces any change.
  EvaluateOutput(time->GetAbs(), MakeOutputData());
}

bool ZnxSortInterpolator::HoldsPendingSlots() const {
  CEBResolver *resolver = ZnContext::GetResolver();
  // With no resolver, or no pending reference, there is nothing to protect.
  if (!resolver || resolver->GetPendingCount() == 0)
    return false;
  const CEBArray<CEBResolverItem> &pending = *resolver->GetPendingItems();
  auto holds = [&](void *value) {
    if (!value)
      return false;
    auto *array = static_cast<NodeArray *>(value);
    const auto *begin = reinterpret_cast<const std::byte *>(array->GetObjects());
    // The whole allocated storage counts, up to the capacity, not only the used size.
    const auto *end = begin + std::size_t(array->GetCapacity()) * sizeof(Element *);
    for (int32_t i = 0; i < pending.GetSize(); ++i) {
      const auto *target = reinterpret_cast<const std::byte *>(pending[i]->GetTarget());
      // An array without storage has a null begin and matches no reference.
      if (begin && target >= begin && target < end)
        return true;
    }
    return false;
  };
  // Only the key arrays and the default input are checked.
  for (ZnKeyframeItem *item = m_Keyframes.GetHeadItem(); item; item = item->GetNextItem())
    if (holds(item->GetO() ? GetArray(item->GetO()) : nullptr))
      return true;
  return holds(GetDefaultInputData());
}

void ZnxSortInterpolator::DropPrevious() {
  CEBData::DeleteData(kPtrArray, m_pPrevious);
  m_pPrevious = nullptr;
}
