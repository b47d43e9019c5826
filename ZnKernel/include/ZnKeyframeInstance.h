#pragma once

#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnInterpolator;

// A keyframe clip: a time range and the channels whose keys in that range
// belong to it, grouped by the object they came from. It only collects the
// channels (no reference is held) and their grouping; the resource loader
// writes their keys of the range and reads a clip back with new channels.
class ZNKERNEL_API ZnKeyframeInstance {
public:
  // An empty clip over [0, 0].
  ZnKeyframeInstance();
  ZnKeyframeInstance(float begin, float end);

  void AddInterpolator(ZnInterpolator *interpolator);
  // Closes the open group: records how many channels joined since the last
  // close (0 when none).
  void AddGroup();

  CEBPtrArray<ZnInterpolator> *GetInterpolatorArray() { return &m_InterpolatorArray; }
  CEBArray<int32_t> *GetGroupArray() { return &m_GroupArray; }
  // Sizes ids to the channels and fills in each one's logical id, in order.
  void GetLogicalIdArray(CEBArray<uint32_t> *ids) const;

  float GetBeginTime() const { return m_BeginTime; }
  float GetEndTime() const { return m_EndTime; }
  float GetRange() const { return m_EndTime - m_BeginTime; }
  void SetTime(float begin, float end);

private:
  // Reading a clip back refills both arrays.
  friend class ZnResourceLoader;

  // Channels held when the open group began.
  int32_t m_GroupStart = 0;
  CEBArray<int32_t> m_GroupArray{64};
  CEBPtrArray<ZnInterpolator> m_InterpolatorArray{64};
  float m_BeginTime = 0.0f;
  float m_EndTime = 0.0f;
};
