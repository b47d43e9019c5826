#pragma once

#include <cstdint>

#include "ZnNode.h"

// Masking through the stencil buffer: mode 1 makes what follows write the
// mask instead of colour, mode 2 draws what follows only outside the mask,
// mode 3 wipes the mask when the node is drawn; 0 (and any other) does
// nothing.
class ZnxMaskNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 1851;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Stencil with bit 8, alpha test with bit 16.
  void OnDraw(uint32_t flags) override;
  void OnTransform(uint32_t flags) override;

private:
  uint8_t Mode() const { return m_pMode ? *m_pMode : 0; }

  uint8_t *m_pMode = nullptr;
};
