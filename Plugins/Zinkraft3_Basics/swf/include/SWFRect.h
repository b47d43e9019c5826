#pragma once

#include <cstdint>

class SWFStream;

// A rectangle in twips, its four fields as wide as the largest needs.
struct SWFRect {
  int32_t m_XMin = 0;
  int32_t m_YMin = 0;
  int32_t m_XMax = 0;
  int32_t m_YMax = 0;

  void Write(SWFStream &stream) const;
};
