#include "ZnxBezierSketchTool.h"

#include "ZnxSketch.h"

namespace {

// The fixed overlap of the windows, and the window a split needs.
constexpr uint32_t kOverlap = 4;
constexpr uint32_t kSplitAbove = 12;

} // namespace

ZnxBezierSketchTool::ZnxBezierSketchTool() = default;

bool ZnxBezierSketchTool::OnKey(uint32_t flags, uint32_t key) {
  if ((flags & m_KeyPressed) && m_Edit && (key == znx::sketchtool::kKeyV || key == znx::sketchtool::kKeyShiftV))
    m_SplitRequested = true;
  return false;
}

void ZnxBezierSketchTool::Fit() {
  if (m_SamplesX.size() < 4)
    return;
  SSketchBezier *current = CurrentSegment();
  if (!current)
    return;
  const Window window = WindowOf(*current, kOverlap);
  FitPlain(*current, window);
  if (Sketch().m_Beziers.GetSize() >= 2)
    SmoothWithPrevious(LastSegment());
  // A request waits until the window is long enough, even into the next
  // stroke.
  if (m_SplitRequested && window.count > kSplitAbove && Cut(kOverlap + 1, kOverlap))
    m_SplitRequested = false;
}
