#include "ZnDynamicInterpolator.h"

namespace {

// The first item at or after time (after it when strict) in a list in time
// order, found by walking from start in whichever direction leads there.
ZnKeyframeItem *FirstFrom(ZnKeyframeItem *start, float time, bool strict) {
  auto reaches = [time, strict](ZnKeyframeItem *item) {
    const float t = item->GetO()->GetFrame();
    return strict ? t > time : t >= time;
  };
  ZnKeyframeItem *item = start;
  if (reaches(item)) {
    while (item->GetPreviousItem() && reaches(item->GetPreviousItem()))
      item = item->GetPreviousItem();
    return item;
  }
  while (item && !reaches(item))
    item = item->GetNextItem();
  return item;
}

} // namespace

uint32_t ZnDynamicInterpolator::GetClassId() { return m_ClassId; }

ZnKeyframeItem *ZnDynamicInterpolator::GetItem(float time) {
  ZnKeyframeItem *item = GetNextItem(time, true);
  return item && item->GetO()->GetFrame() == time ? item : nullptr;
}

ZnKeyframeItem *ZnDynamicInterpolator::GetNextItem(float time, bool inclusive) {
  ZnKeyframeItem *start = GetCursor();
  if (!start)
    return nullptr;
  ZnKeyframeItem *found = FirstFrom(start, time, !inclusive);
  SetCursor(found ? found : m_Keyframes.GetTailItem());
  return found;
}

ZnKeyframeItem *ZnDynamicInterpolator::GetPreviousItem(float time, bool inclusive) {
  ZnKeyframeItem *start = GetCursor();
  if (!start)
    return nullptr;
  // The last item at or before time is the one before the first after it.
  ZnKeyframeItem *after = FirstFrom(start, time, inclusive);
  ZnKeyframeItem *found = after ? after->GetPreviousItem() : m_Keyframes.GetTailItem();
  SetCursor(found ? found : m_Keyframes.GetHeadItem());
  return found;
}
