#pragma once

#include "CEBPtrList.h"
#include "ZnState.h"

#include <cstdint>

class ZnInterpolator;
class ZnKeyframe;

// The keyframes of one channel within [begin, end) (an end of -1: through
// the last keyframe). The swap puts the stored keyframes back and keeps the
// ones they replace.
class ZNKERNEL_API ZnKeyframeRangeState : public ZnState {
public:
  // The frame at time: [time, time + one frame length).
  ZnKeyframeRangeState(ZnInterpolator *interpolator, float time);
  ZnKeyframeRangeState(ZnInterpolator *interpolator, float begin, float end);
  // Releases the keyframes it still stores.
  ~ZnKeyframeRangeState() override;

  void OnUndo() override;
  void OnRedo() override;

private:
  void Replace();
  void ReleaseStored();

  uint16_t m_InterpolatorId;
  float m_Begin;
  float m_End;
  CEBPtrList<ZnKeyframe> m_Keyframes;
};
