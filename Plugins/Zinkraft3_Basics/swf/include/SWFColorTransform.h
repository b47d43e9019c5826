#pragma once

#include <array>
#include <cstdint>

class SWFStream;

// A colour transform with alpha: multiply and add terms for red, green,
// blue and alpha in 8.8 fixed point, each group present or not.
class SWFColorTransform {
public:
  SWFColorTransform(bool hasMultiply, bool hasAdd, int32_t addRed, int32_t addGreen, int32_t addBlue,
                    int32_t addAlpha, int32_t multiplyRed, int32_t multiplyGreen, int32_t multiplyBlue,
                    int32_t multiplyAlpha);

  void Write(SWFStream &stream) const;

private:
  bool m_HasMultiply;
  bool m_HasAdd;
  std::array<int32_t, 4> m_Add;
  std::array<int32_t, 4> m_Multiply;
};
