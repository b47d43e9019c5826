/*
 * Helpers shared by paste commands. They check the time manager's range and a channel's input type
 * and count, key one value into a channel through a temporary input buffer, and move or copy a
 * span of keys between channels after recording undo states. They also create a node and adopt it
 * as one undo step. The functions keep no state of their own: each reads the context's time
 * manager, history or selection manager at the moment it is called.
 */
#include "internal/PasteKit.h"

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnNodeState.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"

#include <cmath>
#include <limits>

namespace trellis::paste {

namespace {

// A value of the channel's input shape, freed at scope end.
class InputValue {
public:
  // The buffer is taken from the channel and handed back to that same channel, so its layout
  // matches the channel's type and count. Copying is deleted so that the buffer is returned
  // exactly once.
  explicit InputValue(ZnInterpolator *channel) : m_pChannel(channel), m_pData(channel->NewInputData()) {}
  ~InputValue() { m_pChannel->DeleteInputData(m_pData); }
  InputValue(const InputValue &) = delete;
  InputValue &operator=(const InputValue &) = delete;
  void *get() const { return m_pData; }

private:
  ZnInterpolator *m_pChannel;
  void *m_pData;
};

// A null buffer keys nothing.
void Key(ZnInterpolator *channel, const InputValue &value, float time) {
  if (value.get())
    channel->AddC(value.get(), time);
}

} // namespace

bool InRange(float time) {
  const ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  return timeMgr && timeMgr->IsValid(time);
}

float CurrentTime() {
  const ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  return timeMgr ? timeMgr->GetAbs() : 0.0f;
}

void SetCurrentTime(float time) {
  if (ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr())
    timeMgr->SetAbs(time);
}

bool SameShape(ZnInterpolator *a, ZnInterpolator *b) {
  return a && b && a->GetInputType() == b->GetInputType() && a->GetInputDim() == b->GetInputDim();
}

bool TakesObject(ZnInterpolator *channel, CEBFactoryObject *object) {
  return channel && object && channel->GetInputType() >= CEBData::m_FirstObjectType &&
         channel->GetInputDim() >= 1 && object->IsDerivedFrom(channel->GetInputType());
}

bool TakesColor(ZnInterpolator *channel) {
  return channel && channel->GetInputType() == CEBData::TypeU8 && channel->GetInputDim() >= 1 &&
         channel->GetInputDim() <= 4;
}

bool TakesPosition(ZnInterpolator *channel) {
  return channel && channel->GetInputType() == CEBData::TypeF64 && channel->GetInputDim() == 3;
}

ZnInterpolator *Channel(ZnUnknown *object, uint32_t logicalId) {
  return object ? object->GetRecord().Find(logicalId) : nullptr;
}

void KeyObject(ZnInterpolator *channel, CEBFactoryObject *object, float time) {
  InputValue value(channel);
  if (!value.get())
    return;
  // One object: the first component; any further ones stay empty.
  static_cast<CEBFactoryObject **>(value.get())[0] = object;
  Key(channel, value, time);
}

void KeyColor(ZnInterpolator *channel, const CEBColor<unsigned char> &color, float time, bool alphaOnly) {
  InputValue value(channel);
  if (!value.get())
    return;
  auto *bytes = static_cast<unsigned char *>(value.get());
  const unsigned char rgba[4] = {color.GetR(), color.GetG(), color.GetB(), color.GetA()};
  const uint32_t count = channel->GetInputDim();
  for (uint32_t i = 0; i < count; ++i)
    bytes[i] = alphaOnly || count == 1 ? rgba[3] : rgba[i];
  Key(channel, value, time);
}

void KeyPosition(ZnInterpolator *channel, const double *position, float time) {
  InputValue value(channel);
  if (!value.get())
    return;
  auto *components = static_cast<double *>(value.get());
  // position must point at no fewer than three doubles.
  for (int i = 0; i < 3; ++i)
    components[i] = position[i];
  Key(channel, value, time);
}

float SpanEnd(float begin, float length) {
  float end = begin + length;
  if (end == ZnInterpolator::m_ToLast)
    end = std::nextafter(end, std::numeric_limits<float>::infinity());
  return end;
}

void DropClip(ZnInterpolator *source, float begin, float end, ZnInterpolator *target, float time, bool copy,
              bool clear, bool recordSource) {
  ZnHistory *history = ZnContext::GetHistory();
  // The source end gets the same step as the target end, so a span that ends exactly on the marker
  // is taken as written. The length end - begin then uses the stepped end.
  if (end == ZnInterpolator::m_ToLast)
    end = std::nextafter(end, std::numeric_limits<float>::infinity());
  const float targetEnd = SpanEnd(time, end - begin);
  // States are inserted before any key changes, so undo restores both spans as they were before
  // the drop.
  if (recordSource)
    history->Insert(new ZnKeyframeRangeState(source, begin, end));
  history->Insert(new ZnKeyframeRangeState(target, time, targetEnd));

  ZnKeyframeList keys;
  if (copy)
    source->CopyRange(begin, end, &keys);
  else
    source->MoveRange(begin, end, &keys);
  // Shifts by time - begin. With begin 10 and time 50, every key moves by 40, and a key at 10
  // lands on 50.
  ZnInterpolator::MoveFrames(&keys, time - begin);
  target->OnPreReplaceKeyFrames(&keys);
  // The target span is cleared before the keys go in, so old target keys in that span are replaced
  // rather than mixed with the dropped ones.
  if (clear)
    target->ClearRange(time, targetEnd);
  target->MoveRange(&keys);
  // Rebuilds the output and evaluates it at the current time, so the target shows the dropped keys
  // at once.
  target->MakeOutputData();
  target->SetOutputDataE(CurrentTime());
}

bool ValidGroups(const CEBArray<int32_t> &groups, int32_t count, int32_t *used) {
  // int64_t keeps the running sum from overflowing before it is compared with count.
  int64_t sum = 0;
  for (int32_t i = 0; i < groups.GetSize(); ++i) {
    const int32_t size = *groups.GetAt(i);
    if (size < 0)
      return false;
    sum += size;
    // Fails at the first group that goes past count: with groups 2, 3 and count 4, the sum reaches
    // 5 at the second group.
    if (sum > count)
      return false;
  }
  // used is written only when every group passed.
  if (used)
    *used = int32_t(sum);
  return true;
}

bool ValidRange(float begin, float end) { return std::isfinite(begin) && std::isfinite(end) && begin <= end; }

namespace {

ZnNode *AsNode(void *made) {
  auto *object = static_cast<CEBFactoryObject *>(made);
  auto *node = dynamic_cast<ZnNode *>(object);
  // A made object that is no node has its creation reference released here, so the caller gets
  // null and holds nothing.
  if (!node && object)
    object->Release();
  return node;
}

} // namespace

ZnNode *NewNode(uint32_t classId) {
  // The class is checked before any instance is created, so a non-node class id creates nothing.
  if (!CEBRepository::IsDerivedFrom(classId, ZnNode::m_ClassId))
    return nullptr;
  return AsNode(CEBRepository::CreateInstance(classId, nullptr, 0));
}

ZnNode *NewNode(CEBRepositoryEntry *entry) {
  if (!entry || !entry->IsDerivedFrom(ZnNode::m_ClassId))
    return nullptr;
  return AsNode(CEBRepository::CreateInstance(entry, nullptr, 0));
}

void Adopt(ZnNode *node, ZnNode *target, const char *label) {
  // The state of a node that did not exist: undo takes it away again.
  ZnContext::GetHistory()->Insert(new ZnNodeState(node->GetId()), CEBString(label));
  // The node is parented and selected only after its creation state is in the history, so the one
  // undo step covers the whole adoption.
  node->SetParentT(target);
  ZnContext::GetSelectionMgr()->ReplaceNodes(node);
  node->Release();
}

ZnNode *NodeTarget(ZnNode *target) { return target ? target : ZnContext::GetSceneNode(); }

bool IsScene(ZnNode *node) { return dynamic_cast<ZnSceneNode *>(node) != nullptr; }

} // namespace trellis::paste
