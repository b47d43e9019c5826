#pragma once

#include <cstdint>

#include "ZnNode.h"
#include "internal/NodeChannels.h"

// An empty transform node that groups its children; the viewports show it
// as three coloured axes as the preference "DummyVisualization" says: 0
// never, 1 while it is visible, 2 always, 3 only as the selection highlight.
// Picking always hits the axes.
class ZnxDummy final : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 2056;

  ZnxDummy();

  static const char *DefaultRecordText();

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  void OnTransform(uint32_t flags) override { m_Placement.Apply(flags); }
  void OnDraw(uint32_t flags) override;

private:
  znx::NodePlacement m_Placement;
  const uint8_t *m_pVisualization = nullptr;
};
