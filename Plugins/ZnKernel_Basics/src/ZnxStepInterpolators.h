#pragma once

#include <cstdint>

#include "ZnDynamicInterpolator.h"

// Channels that ignore the keys' interpolation Type: output and input have
// the same shape.

// Holds each key's value until the next key.
class ZnxConstantInterpolator : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1812;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  void *EvaluateOutput(float time, void *buffer) override;
};

// Straight lines between the keys of float or double values; values of any
// other type step as in the constant channel.
class ZnxLinearInterpolator : public ZnDynamicInterpolator {
public:
  static constexpr uint32_t m_ClassId = 1832;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return EvaluateOutput(time, buffer); }
  void *EvaluateOutput(float time, void *buffer) override;
};
