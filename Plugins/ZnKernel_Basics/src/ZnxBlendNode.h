#pragma once

#include <cstdint>

#include "ZnNode.h"

struct PXWBLENDMODE;

// Sets how what follows it is blended with what is drawn already.
class ZnxBlendNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1800;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // With the blend bit (1); nothing when the channel is missing.
  void OnTransform(uint32_t flags) override;

private:
  PXWBLENDMODE *m_pBlendMode = nullptr;
};
