/*
 * Answers every time with the head keyframe, so its value never varies, and non-inclusive
 * neighbour queries find nothing.
 */
#include "ZnStaticInterpolator.h"

uint32_t ZnStaticInterpolator::GetClassId() { return m_ClassId; }

ZnKeyframeItem *ZnStaticInterpolator::GetItem(float) { return m_Keyframes.GetHeadItem(); }

ZnKeyframeItem *ZnStaticInterpolator::GetPreviousItem(float, bool inclusive) {
  return inclusive ? m_Keyframes.GetHeadItem() : nullptr;
}

ZnKeyframeItem *ZnStaticInterpolator::GetNextItem(float, bool inclusive) {
  return inclusive ? m_Keyframes.GetHeadItem() : nullptr;
}
