#pragma once

#include <cstdint>

#include "ZnNode.h"

// Sets the colour and opacity in which what follows it is drawn.
class ZnxColorNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1794;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // With the colour bit (2); nothing when a channel is missing.
  void OnTransform(uint32_t flags) override;

private:
  float *m_pRGB = nullptr;
  float *m_pAlpha = nullptr;
};
