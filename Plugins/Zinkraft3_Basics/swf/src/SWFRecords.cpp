// The plain records: colour, rectangle, matrix, colour transform, styles.
#include "SWFColor.h"
#include "SWFColorTransform.h"
#include "SWFMatrix.h"
#include "SWFRect.h"
#include "SWFStream.h"
#include "SWFStyles.h"

namespace {
// The width of an N field of nbitsWidth bits; refused when it cannot
// announce what the values need.
int FieldWidth(SWFStream &stream, int needed, int nbitsWidth) {
  // A 5-bit N field announces at most 31 bits and a 4-bit one 15; a wider need fails the stream
  // and returns width 0.
  if (needed >= (1 << nbitsWidth)) {
    stream.Fail("values need " + std::to_string(needed) + " bits, more than a " + std::to_string(nbitsWidth) +
                "-bit width announces");
    return 0;
  }
  return needed;
}

// A signed pair behind its N field.
void WritePair(SWFStream &stream, int32_t a, int32_t b) {
  // Example: (-3, 100) needs Bits(100) + 1 = 8, so 8 goes into 5 bits, then each value in 8 bits;
  // a refused width 0 writes nothing after N.
  const int n = FieldWidth(stream, SWFStream::SignedBits({a, b}), 5);
  stream.WriteUBits(static_cast<uint32_t>(n), 5);
  stream.WriteSBits(n ? a : 0, n);
  stream.WriteSBits(n ? b : 0, n);
}
} // namespace

void SWFColor::Write(SWFStream &stream) const {
  stream.WriteU8(m_Red);
  stream.WriteU8(m_Green);
  stream.WriteU8(m_Blue);
  if (m_HasAlpha)
    stream.WriteU8(m_Alpha);
}

void SWFRect::Write(SWFStream &stream) const {
  const int n = FieldWidth(stream, SWFStream::SignedBits({m_XMin, m_XMax, m_YMin, m_YMax}), 5);
  stream.WriteUBits(static_cast<uint32_t>(n), 5);
  // Written in the field order XMin, XMax, YMin, YMax, not the member order.
  for (const int32_t v : {m_XMin, m_XMax, m_YMin, m_YMax})
    stream.WriteSBits(n ? v : 0, n);
  stream.Align();
}

SWFMatrix::SWFMatrix(bool hasScale, int32_t scaleX, int32_t scaleY, bool hasRotate, int32_t rotateSkew0,
                     int32_t rotateSkew1, int32_t translateX, int32_t translateY)
    : m_Identity(false), m_HasScale(hasScale), m_HasRotate(hasRotate), m_ScaleX(scaleX), m_ScaleY(scaleY),
      m_RotateSkew0(rotateSkew0), m_RotateSkew1(rotateSkew1), m_TranslateX(translateX),
      m_TranslateY(translateY) {}

void SWFMatrix::Write(SWFStream &stream) const {
  if (m_Identity) {
    // One zero byte reads as no scale, no rotate and a translate width of 0, padded to the byte.
    stream.WriteU8(0);
    return;
  }
  stream.WriteBits(m_HasScale, 1);
  if (m_HasScale)
    WritePair(stream, m_ScaleX, m_ScaleY);
  stream.WriteBits(m_HasRotate, 1);
  if (m_HasRotate)
    WritePair(stream, m_RotateSkew0, m_RotateSkew1);
  // The translate pair is always written; scale and rotate only behind their flags.
  WritePair(stream, m_TranslateX, m_TranslateY);
  stream.Align();
}

SWFColorTransform::SWFColorTransform(bool hasMultiply, bool hasAdd, int32_t addRed, int32_t addGreen,
                                     int32_t addBlue, int32_t addAlpha, int32_t multiplyRed,
                                     int32_t multiplyGreen, int32_t multiplyBlue, int32_t multiplyAlpha)
    : m_HasMultiply(hasMultiply), m_HasAdd(hasAdd), m_Add{addRed, addGreen, addBlue, addAlpha},
      m_Multiply{multiplyRed, multiplyGreen, multiplyBlue, multiplyAlpha} {}

void SWFColorTransform::Write(SWFStream &stream) const {
  // The width covers all eight values, even those whose flag keeps them out of the stream.
  // Example: a multiply of 256 with adds of 0 needs Bits(256) + 1 = 10, which fits the 4-bit
  // field.
  const int n = FieldWidth(stream,
                           SWFStream::SignedBits({m_Add[0], m_Add[1], m_Add[2], m_Add[3], m_Multiply[0],
                                                  m_Multiply[1], m_Multiply[2], m_Multiply[3]}),
                           4);
  // The add flag comes first, yet the multiply terms are written before the add terms.
  stream.WriteBits(m_HasAdd, 1);
  stream.WriteBits(m_HasMultiply, 1);
  stream.WriteUBits(static_cast<uint32_t>(n), 4);
  if (m_HasMultiply)
    for (const int32_t v : m_Multiply)
      stream.WriteSBits(n ? v : 0, n);
  if (m_HasAdd)
    for (const int32_t v : m_Add)
      stream.WriteSBits(n ? v : 0, n);
  stream.Align();
}

SWFFillStyle SWFFillStyle::Solid(const SWFColor &color) {
  SWFFillStyle style;
  style.m_Type = 0x00;
  // Solid fills here carry RGB only, so any alpha is dropped.
  style.m_Color = color.WithAlpha(false);
  return style;
}

SWFFillStyle SWFFillStyle::Bitmap(bool clipped, uint32_t bitmapId, const SWFMatrix &matrix) {
  SWFFillStyle style;
  // 0x41 marks a clipped bitmap fill, 0x40 a repeated one.
  style.m_Type = clipped ? 0x41 : 0x40;
  style.m_BitmapId = bitmapId;
  style.m_Matrix = matrix;
  return style;
}

void SWFFillStyle::Write(SWFStream &stream) const {
  stream.WriteU8(m_Type);
  if (m_Type == 0x00) {
    m_Color.Write(stream);
  } else {
    // Bitmap fills write the bitmap's id in 16 bits, then the matrix, which aligns itself.
    stream.WriteU16(m_BitmapId);
    m_Matrix.Write(stream);
  }
}

void SWFLineStyle::Write(SWFStream &stream) const {
  stream.WriteU16(m_Width);
  // Line colours are written as RGB whatever alpha the colour has.
  m_Color.WithAlpha(false).Write(stream);
}

void SWFWriteStyleCount(SWFStream &stream, size_t count) {
  // Example: 12 styles give one byte 12; 300 give 0xFF then 300 as a u16; above 0xFFFF the stream
  // fails and the u16 is 0.
  if (count < 255) {
    stream.WriteU8(static_cast<uint32_t>(count));
  } else {
    stream.WriteU8(0xFF);
    if (count > 0xFFFF)
      stream.Fail(std::to_string(count) + " styles do not fit 16 bits");
    stream.WriteU16(count > 0xFFFF ? 0 : static_cast<uint32_t>(count));
  }
}
