#pragma once

#include "TrellisExport.h"

#include <cstdint>

// One request to the thumbnail cache: what is drawn (kind and thing), at
// which time, with which flags, into which box. The size the visualizer chose
// rides along but takes no part in the order.
class TRELLIS_API CUIPixmapCacheKey {
public:
  CUIPixmapCacheKey() = default;
  CUIPixmapCacheKey(uint32_t kind, void *object, float time, uint32_t flags, int32_t width, int32_t height)
      : m_Kind(kind), m_pObject(object), m_Time(time), m_Flags(flags), m_Width(width), m_Height(height) {}

  // By kind, thing (address), flags, time, width, height. A time that is not
  // a number sorts after every number and equal to any other such time, so
  // that the order stays strict.
  bool operator<(const CUIPixmapCacheKey &other) const;

  uint32_t m_Kind = 0;
  void *m_pObject = nullptr;
  float m_Time = 0.0f;
  uint32_t m_Flags = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  // -1 until computed.
  mutable int32_t m_ComputedWidth = -1;
  mutable int32_t m_ComputedHeight = -1;
};
