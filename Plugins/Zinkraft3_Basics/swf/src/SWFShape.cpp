/*
 * Encodes shape records and the two shape forms built from them. Each record is packed at once
 * into its shape's record stream with that shape's fill and line index widths, so the widths must
 * be fixed before the first record: SWFShape takes them in its constructor, SWFShapeWithStyle
 * derives them from the style counts in FinishStyles. Write puts the widths, after any styles, in
 * front of the aligned records.
 */
#include "SWFShape.h"

#include <algorithm>

SWFShapeRecord SWFShapeRecord::StyleChange(bool hasLine, bool hasFill1, bool hasFill0, bool hasMove,
                                           int32_t moveX, int32_t moveY, uint32_t fill0, uint32_t fill1,
                                           uint32_t line) {
  SWFShapeRecord r;
  r.m_Kind = Kind::StyleChange;
  r.m_HasLine = hasLine;
  r.m_HasFill1 = hasFill1;
  r.m_HasFill0 = hasFill0;
  r.m_HasMove = hasMove;
  r.m_A = moveX;
  r.m_B = moveY;
  r.m_Fill0 = fill0;
  r.m_Fill1 = fill1;
  r.m_Line = line;
  return r;
}

SWFShapeRecord SWFShapeRecord::StraightEdge(int32_t dx, int32_t dy) {
  SWFShapeRecord r;
  r.m_Kind = Kind::Straight;
  r.m_A = dx;
  r.m_B = dy;
  return r;
}

SWFShapeRecord SWFShapeRecord::CurvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx,
                                          int32_t anchorDy) {
  SWFShapeRecord r;
  r.m_Kind = Kind::Curved;
  r.m_A = controlDx;
  r.m_B = controlDy;
  r.m_C = anchorDx;
  r.m_D = anchorDy;
  return r;
}

SWFShapeRecord SWFShapeRecord::EndOfShape() { return {}; }

namespace {
// NumBits of an edge, never below 2, announced as NumBits - 2 in 4 bits.
int EdgeBits(SWFStream &stream, int needed) {
  // The 4-bit field holds NumBits - 2, so only 2 to 17 can be announced; a larger need fails the
  // stream and falls back to 2.
  const int n = std::max(2, needed);
  if (n - 2 > 15) {
    stream.Fail("edge needs " + std::to_string(n) + " bits, more than 17");
    return 2;
  }
  return n;
}
} // namespace

void SWFShapeRecord::Write(SWFStream &stream, int fillBits, int lineBits) const {
  switch (m_Kind) {
  case Kind::StyleChange: {
    // Type bit 0 means no edge; with all five flags after it also 0, the record reads as end of
    // shape.
    stream.WriteBits(0, 1);
    stream.WriteBits(0, 1); // new styles: never within a shape
    stream.WriteBits(m_HasLine, 1);
    stream.WriteBits(m_HasFill1, 1);
    stream.WriteBits(m_HasFill0, 1);
    stream.WriteBits(m_HasMove, 1);
    if (m_HasMove) {
      // Move deltas take their own 5-bit width; a width over 31 is refused by WriteUBits.
      const int n = SWFStream::SignedBits({m_A, m_B});
      stream.WriteUBits(static_cast<uint32_t>(n), 5);
      stream.WriteSBits(m_A, n);
      stream.WriteSBits(m_B, n);
    }
    // Order is fill 0, fill 1, line, each at the shape's width; an index too large for it fails
    // the stream.
    if (m_HasFill0)
      stream.WriteUBits(m_Fill0, fillBits);
    if (m_HasFill1)
      stream.WriteUBits(m_Fill1, fillBits);
    if (m_HasLine)
      stream.WriteUBits(m_Line, lineBits);
    break;
  }
  case Kind::Straight: {
    const int n = EdgeBits(stream, SWFStream::SignedBits({m_A, m_B}));
    stream.WriteBits(1, 1);
    stream.WriteBits(1, 1);
    stream.WriteBits(static_cast<uint32_t>(n - 2), 4);
    // Only an edge with both deltas nonzero stores both; an axis edge stores one behind a vertical
    // flag, and (0, 0) counts as vertical. Example: (0, -5) needs 4 bits, writing 1, 1, 2 in 4
    // bits, 0, 1, then -5 in 4 bits.
    const bool general = m_A != 0 && m_B != 0;
    stream.WriteBits(general, 1);
    if (general) {
      stream.WriteSBits(m_A, n);
      stream.WriteSBits(m_B, n);
    } else {
      const bool vertical = m_A == 0;
      stream.WriteBits(vertical, 1);
      stream.WriteSBits(vertical ? m_B : m_A, n);
    }
    break;
  }
  case Kind::Curved: {
    const int n = EdgeBits(stream, SWFStream::SignedBits({m_A, m_B, m_C, m_D}));
    stream.WriteBits(1, 1);
    // Flags 1 then 0 mark a curved edge; control then anchor deltas share one width.
    stream.WriteBits(0, 1);
    stream.WriteBits(static_cast<uint32_t>(n - 2), 4);
    for (const int32_t v : {m_A, m_B, m_C, m_D})
      stream.WriteSBits(v, n);
    break;
  }
  case Kind::End:
    // Six zero bits, the type bit and five clear flags, end the records; Align pads the last byte.
    stream.WriteBits(0, 6);
    stream.Align();
    break;
  }
}

SWFShape::SWFShape(int fillBits, int lineBits) : m_FillBits(fillBits), m_LineBits(lineBits) {}

void SWFShape::AddRecord(const SWFShapeRecord &record) { record.Write(m_Records, m_FillBits, m_LineBits); }

void SWFShape::Write(SWFStream &stream) {
  // Records are padded to whole bytes first, since Append takes only committed bytes.
  m_Records.Align();
  stream.WriteUBits(static_cast<uint32_t>(m_FillBits), 4);
  stream.WriteUBits(static_cast<uint32_t>(m_LineBits), 4);
  stream.Append(m_Records);
}

size_t SWFShape::GetByteLength() {
  m_Records.Align();
  // The 1 counts the byte of the two 4-bit widths that Write puts before the records.
  return 1 + m_Records.GetTotalLength();
}

uint32_t SWFShapeWithStyle::AddFillStyle(const SWFFillStyle &style) {
  if (m_Finished) {
    m_Records.Fail("fill style added after the styles were finished");
    return 0;
  }
  m_Fills.push_back(style);
  // The index is the new count, so the first style is 1; a refusal marks the record stream failed,
  // and Append carries that into the film.
  return static_cast<uint32_t>(m_Fills.size());
}

uint32_t SWFShapeWithStyle::AddLineStyle(const SWFLineStyle &style) {
  if (m_Finished) {
    m_Records.Fail("line style added after the styles were finished");
    return 0;
  }
  m_Lines.push_back(style);
  return static_cast<uint32_t>(m_Lines.size());
}

void SWFShapeWithStyle::FinishStyles() {
  if (m_Finished)
    return;
  m_Finished = true;
  // A width holds the largest index: 3 fills give Bits(3) = 2, no lines give 0.
  m_FillBits = SWFStream::Bits(static_cast<uint32_t>(std::min<size_t>(m_Fills.size(), UINT32_MAX)));
  m_LineBits = SWFStream::Bits(static_cast<uint32_t>(std::min<size_t>(m_Lines.size(), UINT32_MAX)));
}

void SWFShapeWithStyle::AddRecord(const SWFShapeRecord &record) {
  FinishStyles();
  record.Write(m_Records, m_FillBits, m_LineBits);
}

void SWFShapeWithStyle::Write(SWFStream &stream) {
  FinishStyles();
  SWFWriteStyleCount(stream, m_Fills.size());
  for (const SWFFillStyle &style : m_Fills)
    style.Write(stream);
  SWFWriteStyleCount(stream, m_Lines.size());
  for (const SWFLineStyle &style : m_Lines)
    style.Write(stream);
  // Widths above 15, from more than 32767 styles, are refused by these 4-bit fields.
  stream.WriteUBits(static_cast<uint32_t>(m_FillBits), 4);
  stream.WriteUBits(static_cast<uint32_t>(m_LineBits), 4);
  m_Records.Align();
  stream.Append(m_Records);
  stream.Align();
}
