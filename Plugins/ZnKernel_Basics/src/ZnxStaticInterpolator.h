#pragma once

#include <cstdint>

#include "ZnStaticInterpolator.h"
#include "ZnxInterpolatorSignaler.h"

// A channel that holds one value of any type: its first key's, else its
// default. Output and input have the same shape.
class ZnxStaticInterpolator : public ZnStaticInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1811;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override;
  // Without a buffer a new one of the input's shape is made and returned.
  void *EvaluateOutput(float time, void *buffer) override;
};

// The same, announcing every change of its output.
using ZnxStaticInterpolatorSignaler = ZnxInterpolatorSignaler<ZnxStaticInterpolator, 1819>;
