/*
 * Supplies the base visualizer's defaults: it computes a zero size, draws nothing and supports
 * what its repository entry supports. ComputeDefault fits a source size into the asked box.
 */
#include "CUIVisualizer.h"

#include "CUIVisualizerEntry.h"

#include <algorithm>

CUIVisualizer::~CUIVisualizer() = default;

uint32_t CUIVisualizer::GetClassId() { return m_ClassId; }

void CUIVisualizer::OnCompute(uint32_t, void *, int32_t *w, int32_t *h, uint32_t) {
  if (w)
    *w = 0;
  if (h)
    *h = 0;
}

bool CUIVisualizer::OnVisualize(uint32_t, void *, float, int32_t, int32_t, uint32_t, QPixmap **) { return false; }

bool CUIVisualizer::Supports(uint32_t kind, void *object) {
  auto *entry = dynamic_cast<CUIVisualizerEntry *>(GetEntry());
  return entry && entry->Supports(kind, object);
}

void CUIVisualizer::ComputeDefault(int32_t srcW, int32_t srcH, int32_t *w, int32_t *h, uint32_t flags) {
  if (!w || !h)
    return;
  // A thing without area has no ratio to keep (the factors would divide by
  // zero): the box stays as asked.
  if ((flags & m_KeepAspectFlag) && srcW > 0 && srcH > 0) {
    const double fx = static_cast<double>(*w) / srcW;
    const double fy = static_cast<double>(*h) / srcH;
    // For example, a 200 by 100 source in a 50 by 50 box gives fx 0.25 and fy 0.5, so the height
    // becomes 25 and the box 50 by 25.
    if (fx > fy)
      *w = static_cast<int32_t>(srcW * fy);
    else
      *h = static_cast<int32_t>(srcH * fx);
  }
  *w = std::max(*w, 1);
  *h = std::max(*h, 1);
}
