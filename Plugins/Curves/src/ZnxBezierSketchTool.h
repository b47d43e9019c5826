#pragma once

#include "ZnxStrokeSketchTool.h"

// One segment over the whole stroke, refitted at every sample, until the
// user presses V: the segment is then cut and a new one starts.
class ZnxBezierSketchTool final : public ZnxStrokeSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x500B;

  ZnxBezierSketchTool();
  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;

private:
  void Fit() override;
  bool SmoothsJoints() const override { return true; }

  bool m_SplitRequested = false;
};
