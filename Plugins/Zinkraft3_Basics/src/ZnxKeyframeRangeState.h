#pragma once

#include "ZnKeyframeRangeState.h"

// The undo record of one channel that a configure sheet keyed: the channel's
// keys of the frame at the key time, swapped with the live ones on undo and
// redo.
class ZnxKeyframeRangeState final : public ZnKeyframeRangeState {
public:
  ZnxKeyframeRangeState(ZnInterpolator *interpolator, float time) : ZnKeyframeRangeState(interpolator, time) {}
  ~ZnxKeyframeRangeState() override;
};
