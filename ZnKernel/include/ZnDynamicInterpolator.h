#pragma once

#include "ZnInterpolator.h"

// A channel whose keys are in ascending time order, at most one per time.
class ZNKERNEL_API ZnDynamicInterpolator : public ZnInterpolator {
public:
  static constexpr uint32_t m_ClassId = 121;

  uint32_t GetClassId() override;
  ZnKeyframeItem *GetItem(float time) override;
  ZnKeyframeItem *GetPreviousItem(float time, bool inclusive) override;
  ZnKeyframeItem *GetNextItem(float time, bool inclusive) override;
};
