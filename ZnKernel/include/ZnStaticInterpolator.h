#pragma once

#include "ZnInterpolator.h"

// A channel whose value does not depend on time: its operations use its
// first key, whatever the time.
class ZNKERNEL_API ZnStaticInterpolator : public ZnInterpolator {
public:
  static constexpr uint32_t m_ClassId = 120;

  uint32_t GetClassId() override;
  // The first key, whatever the time.
  ZnKeyframeItem *GetItem(float time) override;
  // The first key when inclusive, else none.
  ZnKeyframeItem *GetPreviousItem(float time, bool inclusive) override;
  ZnKeyframeItem *GetNextItem(float time, bool inclusive) override;
};
