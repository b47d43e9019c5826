#pragma once

#include <cstdint>

#include "CUIVisualizer.h"
#include "CUIVisualizerEntry.h"

// The visualizer of brush objects. No class of the system is a brush, so it
// never draws.
class ZnxBrushVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 0x5013;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t, void *, int32_t *, int32_t *, uint32_t) override {}
  bool OnVisualize(uint32_t, void *, float, int32_t, int32_t, uint32_t, QPixmap **) override { return false; }
};

// Its entry: supports repository objects (kind 1) whose class derives from
// one of the brush classes 0x5012, 0x5014 or 0x5016.
class ZnxBrushVisualizerEntry final : public CUIVisualizerEntry {
public:
  ZnxBrushVisualizerEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                          const CEBString &resourceName)
      : CUIVisualizerEntry(classId, className, popularName, resourceName, nullptr) {}
  ~ZnxBrushVisualizerEntry() override;

  bool Supports(uint32_t kind, void *object) override;
};
