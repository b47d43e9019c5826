#pragma once

#include <cstdint>

#include "ZnStaticInterpolator.h"
#include "ZnxInterpolatorSignaler.h"

// A picture size ("U32" x 2: width, height) that comes out as the ratio of
// width to height ("F64" x 1), whatever the time.
class ZnxAspectRatioInterpolator : public ZnStaticInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1810;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  // A height of 0 gives the ratio 1.
  void *EvaluateOutput(float time, void *buffer) override;
};

using ZnxAspectRatioInterpolatorSignaler = ZnxInterpolatorSignaler<ZnxAspectRatioInterpolator, 1821>;
