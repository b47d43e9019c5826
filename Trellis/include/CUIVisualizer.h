#pragma once

#include "TrellisExport.h"

#include "CEBFactoryObject.h"

#include <cstdint>

class QPixmap;

// Sizes and draws one kind of thing into a pixmap for the thumbnail cache.
// Visualizers register with the chain 100, 99, own id and a
// CUIVisualizerEntry subclass.
class TRELLIS_API CUIVisualizer : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 99;

  // Flag of ComputeDefault: keep the thing's aspect ratio inside the box.
  static constexpr uint32_t m_KeepAspectFlag = 4;

  CUIVisualizer() = default;
  CUIVisualizer(const CUIVisualizer &other) = default;
  CUIVisualizer &operator=(const CUIVisualizer &other) = default;
  ~CUIVisualizer() override;

  uint32_t GetClassId() override;

  // The size of the picture of the thing, given a requested box in *w x *h.
  // The base asks for 0 x 0.
  virtual void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags);
  // Draws the thing at a time into *pixmap. The base draws nothing: false.
  virtual bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                           QPixmap **pixmap);

  // Asks this visualizer's entry; false when it has no CUIVisualizerEntry.
  bool Supports(uint32_t kind, void *object);

  // Fits a srcW x srcH thing into the box *w x *h: with m_KeepAspectFlag the
  // longer side fills the box and the other keeps the ratio; without it the
  // box is kept (the picture is stretched). Each side ends at least 1. A
  // thing without area keeps the box.
  static void ComputeDefault(int32_t srcW, int32_t srcH, int32_t *w, int32_t *h, uint32_t flags);
};
