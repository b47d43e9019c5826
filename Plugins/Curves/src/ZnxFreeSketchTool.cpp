/*
 * A free-hand stroke tool that refits the current Bezier segment as samples arrive. It starts a
 * new segment when the fit error exceeds a tolerance fixed at the press from the registry's
 * precision.
 */
#include "ZnxFreeSketchTool.h"

#include <algorithm>

#include "CEBRegistry.h"
#include "ZnxSketch.h"

namespace {

// Continuity at which joints are made tangent-continuous.
constexpr uint32_t kSmoothContinuity = 24;

} // namespace

ZnxFreeSketchTool::ZnxFreeSketchTool() {
  CEBRegistry::SetDefaultu32("SketchToolContinuity", 4);
  CEBRegistry::SetDefaultf64("SketchToolPrecision", 0.01);
  m_pContinuity = static_cast<const uint32_t *>(CEBRegistry::Get("SketchToolContinuity"));
  m_pPrecision = static_cast<const double *>(CEBRegistry::Get("SketchToolPrecision"));
}

uint32_t ZnxFreeSketchTool::Continuity() const {
  // 0 (from a file) would give windows without length.
  return std::max<uint32_t>(m_pContinuity ? *m_pContinuity : 4, 1);
}

bool ZnxFreeSketchTool::SmoothsJoints() const { return Continuity() >= kSmoothContinuity; }

void ZnxFreeSketchTool::OnPress() {
  // Example: a fit scale of 2 and a precision of 0.01 give a tolerance of 0.02 for the whole
  // stroke.
  m_Tolerance = Sketch().GetFitScale() * (m_pPrecision ? *m_pPrecision : 0.01);
}

void ZnxFreeSketchTool::Fit() {
  if (m_SamplesX.size() < 4)
    return;
  const uint32_t k = Continuity();
  SSketchBezier *current = CurrentSegment();
  if (!current)
    return;
  const Window window = WindowOf(*current, k);
  FitPlain(*current, window);
  if (Sketch().m_Beziers.GetSize() >= 2)
    SmoothWithPrevious(LastSegment());
  m_Error = Error(*current, window);
  // With k = 4, a cut also needs a window of more than 12 samples, besides an error above the
  // tolerance.
  if (m_Error <= m_Tolerance || window.count <= 3 * k)
    return;
  Cut(k + 1, k);
}
