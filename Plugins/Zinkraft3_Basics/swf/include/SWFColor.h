#pragma once

#include <cstdint>

class SWFStream;

// A colour, written as red, green, blue and, when the alpha flag is set,
// alpha. Whoever embeds a colour decides the flag (WithAlpha).
struct SWFColor {
  uint8_t m_Red = 0;
  uint8_t m_Green = 0;
  uint8_t m_Blue = 0;
  uint8_t m_Alpha = 255;
  bool m_HasAlpha = false;

  SWFColor WithAlpha(bool hasAlpha) const {
    SWFColor color = *this;
    color.m_HasAlpha = hasAlpha;
    return color;
  }
  void Write(SWFStream &stream) const;
};
