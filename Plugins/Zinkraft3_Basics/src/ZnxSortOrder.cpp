/*
 * Builds a new drawing order from an order, a selection and an edit, and writes it into the
 * scene's sorting channel as the key at the current time. Apply reads the channel's unsorted key
 * order and collects the selected nodes. It then lets Build make the new order, records an undo
 * state, and writes or adds the key.
 */
#include "ZnxSortOrder.h"

#include <algorithm>
#include <iterator>

#include "CEBData.h"
#include "CEBLog.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnxSortInterpolator.h"
#include "ZnxZinkraftScene.h"

namespace ZnxSortOrder {

namespace {

using Order = std::vector<Element *>;
using Selected = std::unordered_set<const Element *>;
using Iter = Order::const_iterator;

void Append(Order *out, Iter begin, Iter end) { out->insert(out->end(), begin, end); }

// The entries of [begin, end) that are selected (or not), in order.
void AppendWhere(Order *out, Iter begin, Iter end, const Selected &selected, bool wanted) {
  // copy_if keeps the order of its source, so the selected entries keep their relative order.
  std::copy_if(begin, end, std::back_inserter(*out),
               [&](const Element *element) { return selected.contains(element) == wanted; });
}

} // namespace

bool Build(const Order &order, const Selected &selected, Edit edit, const Element *target, Order *out) {
  const auto isSelected = [&](const Element *element) { return selected.contains(element); };
  const Iter begin = order.begin();
  const Iter end = order.end();
  Order result;
  result.reserve(order.size());
  switch (edit) {
  // Examples for order A, B, C, D, E with B and D selected: SetFirst gives A, C, E, B, D, and
  // SetLast gives B, D, A, C, E.
  case Edit::SetFirst:
    AppendWhere(&result, begin, end, selected, false);
    AppendWhere(&result, begin, end, selected, true);
    break;
  case Edit::SetLast:
    AppendWhere(&result, begin, end, selected, true);
    AppendWhere(&result, begin, end, selected, false);
    break;
  case Edit::MoveOneUp: {
    // Past the highest selected entry: the selection goes right after the
    // entry that follows it.
    const Iter next = std::find_if(order.rbegin(), order.rend(), isSelected).base();
    if (next == end)
      return false;
    AppendWhere(&result, begin, next, selected, false);
    result.push_back(*next);
    AppendWhere(&result, begin, next, selected, true);
    Append(&result, next + 1, end);
    break;
  }
  case Edit::MoveOneDown: {
    // B is the lowest selected entry, and the entry before it, A, goes after the selection: B, D,
    // A, C, E. A selected first entry returns false.
    const Iter lowest = std::find_if(begin, end, isSelected);
    if (lowest == begin)
      return false;
    Append(&result, begin, lowest - 1);
    AppendWhere(&result, lowest, end, selected, true);
    result.push_back(*(lowest - 1));
    AppendWhere(&result, lowest, end, selected, false);
    break;
  }
  case Edit::InFrontOf:
  case Edit::Behind: {
    // With target C, InFrontOf gives A, C, B, D, E and Behind gives A, B, D, C, E; selected
    // entries on the far side of the target stay put.
    const Iter at = std::find(begin, end, target);
    if (!target || at == end)
      return false;
    if (edit == Edit::InFrontOf) {
      AppendWhere(&result, begin, at, selected, false);
      result.push_back(*at);
      AppendWhere(&result, begin, at, selected, true);
      Append(&result, at + 1, end);
    } else {
      Append(&result, begin, at);
      AppendWhere(&result, at + 1, end, selected, true);
      result.push_back(*at);
      AppendWhere(&result, at + 1, end, selected, false);
    }
    break;
  }
  }
  // An edit that leaves the order as it was reports false, for example SetFirst when the selection
  // already stands at the end.
  if (result == order)
    return false;
  *out = std::move(result);
  return true;
}

bool Apply(Edit edit, ZnNode *target) {
  auto *scene = dynamic_cast<ZnxZinkraftScene *>(ZnContext::GetSceneNode());
  ZnxSortInterpolator *channel = scene ? scene->GetSortingChannel() : nullptr;
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  if (!channel || !timeMgr)
    return false;
  const float time = timeMgr->GetAbs();

  ZnxSortInterpolator::NodeArray current;
  // Evaluating into a buffer of its own gives the unsorted key order, with no announcement.
  channel->EvaluateOutput(time, &current);
  const Order order(current.begin(), current.end());
  Selected selected;
  const CEBPtrArray<ZnNode> &nodes = *ZnContext::GetSelectionMgr()->GetMultipleNodes();
  selected.reserve(static_cast<std::size_t>(nodes.GetSize()));
  // Null entries of the selection are skipped.
  for (ZnNode *node : nodes)
    if (node)
      selected.insert(static_cast<const Element *>(node));
  Order result;
  if (!Build(order, selected, edit, target ? static_cast<const Element *>(target) : nullptr, &result))
    return false;

  ZnxSortInterpolator::NodeArray next;
  next.SetSize(static_cast<int32_t>(result.size()));
  std::copy(result.begin(), result.end(), next.GetObjects());

  // The undo state is made before the key is touched.
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(channel, time), "Sort");
  // A key exactly at time gets the new array copied in; without one, a new key is made from the
  // array.
  if (ZnKeyframeItem *item = channel->GetItem(time)) {
    if (auto *keyOrder = ZnxSortInterpolator::GetArray(item->GetO())) {
      CEBData::CopyData(CEBData::TypePTRARRAY, 1, &next, keyOrder);
      channel->OnChanged(item);
    }
  } else if (ZnKeyframe *key = channel->NewC(&next, time)) {
    // A refused key is released by Add.
    if (!channel->Add(key))
      CEBLog::Error("[" + channel->GetName() + "] the drawing-order key could not be added");
  }
  channel->SetOutputDataE(time);
  return true;
}

} // namespace ZnxSortOrder
