#pragma once

#include <cstdint>

class SWFStream;

// A 2-D transformation: scales and rotate-skews in 16.16 fixed point,
// translations in twips. The identity is a form of its own, the byte 0.
class SWFMatrix {
public:
  SWFMatrix() = default; // the identity
  SWFMatrix(bool hasScale, int32_t scaleX, int32_t scaleY, bool hasRotate, int32_t rotateSkew0,
            int32_t rotateSkew1, int32_t translateX, int32_t translateY);
  static SWFMatrix Identity() { return {}; }

  bool IsIdentity() const { return m_Identity; }
  void Write(SWFStream &stream) const;

private:
  bool m_Identity = true;
  bool m_HasScale = false;
  bool m_HasRotate = false;
  int32_t m_ScaleX = 0, m_ScaleY = 0;
  int32_t m_RotateSkew0 = 0, m_RotateSkew1 = 0;
  int32_t m_TranslateX = 0, m_TranslateY = 0;
};
