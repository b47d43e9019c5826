#pragma once

#include <cstdint>

#include "ZnDynamicInterpolator.h"
#include "ZnStaticInterpolator.h"

// Channels keyed with one code byte ("U8" x 1) that stands for a value of
// another kind.

// The code of a blend mode; comes out as a BLENDMODE record.
class ZnxBlendModeInterpolator : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1823;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  void *EvaluateOutput(float time, void *buffer) override;
};

// A number of anti-aliasing samples; comes out as the address of the shared
// jitter sample set of that count (one sample for counts without a set).
// The output buffer is made wide enough for an address whatever type the
// channel declares for it; that declaration is kept as it was.
class ZnxJitterInterpolator : public ZnStaticInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1822;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  void *EvaluateOutput(float time, void *buffer) override;
};
