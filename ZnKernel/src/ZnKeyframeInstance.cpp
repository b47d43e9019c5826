/*
 * Collects interpolators for one time span and splits them into groups. AddGroup records how many
 * were added since its previous call, so groups follow the order of AddInterpolator calls.
 */
#include "ZnKeyframeInstance.h"

#include "ZnInterpolator.h"

ZnKeyframeInstance::ZnKeyframeInstance() = default;

ZnKeyframeInstance::ZnKeyframeInstance(float begin, float end) : m_BeginTime(begin), m_EndTime(end) {}

void ZnKeyframeInstance::AddInterpolator(ZnInterpolator *interpolator) { m_InterpolatorArray.AddLast(interpolator); }

void ZnKeyframeInstance::AddGroup() {
  const int32_t count = m_InterpolatorArray.GetSize();
  // For example, with five interpolators and the previous group ending at three, size is 2 and the
  // next group starts at five.
  const int32_t size = count - m_GroupStart;
  m_GroupArray.AddLast(&size);
  m_GroupStart = count;
}

void ZnKeyframeInstance::GetLogicalIdArray(CEBArray<uint32_t> *ids) const {
  if (!ids)
    return;
  const int32_t count = m_InterpolatorArray.GetSize();
  ids->SetSize(count);
  for (int32_t i = 0; i < count; ++i) {
    ZnInterpolator *interpolator = m_InterpolatorArray.GetAt(i);
    // A null slot gives id 0, so ids keeps exactly one entry per interpolator.
    const uint32_t id = interpolator ? interpolator->GetLogicalId() : 0;
    ids->SetAt(i, &id);
  }
}

void ZnKeyframeInstance::SetTime(float begin, float end) {
  m_BeginTime = begin;
  m_EndTime = end;
}
