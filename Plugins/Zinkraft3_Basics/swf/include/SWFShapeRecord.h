#pragma once

#include <cstdint>

class SWFStream;

// One record of a shape: a style change, a straight or curved edge, or the
// end of the shape. Records are bit fields packed without alignment; each is
// written with the fill-index and line-index widths of its shape.
class SWFShapeRecord {
public:
  static SWFShapeRecord StyleChange(bool hasLine, bool hasFill1, bool hasFill0, bool hasMove, int32_t moveX,
                                    int32_t moveY, uint32_t fill0, uint32_t fill1, uint32_t line);
  static SWFShapeRecord StraightEdge(int32_t dx, int32_t dy);
  static SWFShapeRecord CurvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
  static SWFShapeRecord EndOfShape();

  void Write(SWFStream &stream, int fillBits, int lineBits) const;

private:
  enum class Kind : uint8_t { StyleChange, Straight, Curved, End };
  Kind m_Kind = Kind::End;
  bool m_HasLine = false, m_HasFill1 = false, m_HasFill0 = false, m_HasMove = false;
  int32_t m_A = 0, m_B = 0, m_C = 0, m_D = 0; // move or deltas, in order
  uint32_t m_Fill0 = 0, m_Fill1 = 0, m_Line = 0;
};
