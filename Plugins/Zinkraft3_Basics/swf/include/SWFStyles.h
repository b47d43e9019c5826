#pragma once

#include <cstdint>
#include <vector>

#include "SWFColor.h"
#include "SWFMatrix.h"

class SWFStream;

// A fill style: a solid colour, or a bitmap (repeated or clipped) mapped
// into the shape by a matrix.
class SWFFillStyle {
public:
  static SWFFillStyle Solid(const SWFColor &color);
  static SWFFillStyle Bitmap(bool clipped, uint32_t bitmapId, const SWFMatrix &matrix);

  void Write(SWFStream &stream) const;

private:
  SWFFillStyle() = default;
  uint8_t m_Type = 0x00;
  SWFColor m_Color;
  uint32_t m_BitmapId = 0;
  SWFMatrix m_Matrix;
};

// A line style: width in twips and a colour.
struct SWFLineStyle {
  uint32_t m_Width = 0;
  SWFColor m_Color;

  void Write(SWFStream &stream) const;
};

// Style arrays: the count in one byte below 255, otherwise 0xFF and a u16.
void SWFWriteStyleCount(SWFStream &stream, size_t count);
