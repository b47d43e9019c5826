#pragma once

#include "ZnxStrokeSketchTool.h"

// Cuts a segment where its fit gets worse than the stroke's tolerance;
// joints are smoothed when Continuity is 24 or more.
class ZnxFreeSketchTool final : public ZnxStrokeSketchTool {
public:
  static constexpr uint32_t m_ClassId = 0x5006;

  ZnxFreeSketchTool();
  uint32_t GetClassId() override { return m_ClassId; }

private:
  void OnPress() override;
  void Fit() override;
  bool SmoothsJoints() const override;
  uint32_t Continuity() const;

  const uint32_t *m_pContinuity = nullptr;
  const double *m_pPrecision = nullptr;
  double m_Error = 0.0;
  double m_Tolerance = 0.0;
};
