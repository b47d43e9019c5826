#pragma once

// The pure arithmetic of the SWF export: number conversion into the film's
// fields, the quadratic pieces of a sketch's cubic segments, native glyph
// outlines turned into contours, and the edges of shapes and glyphs.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class SWFShape;
class SWFDefineShape;

namespace znx::swf {

// Converts reals into integer fields: NaN is 0, values beyond the field take
// its nearest bound, and either is remembered so that the caller can say so.
class Fixer {
public:
  // Truncated towards zero into [lo, hi].
  int32_t Value(double value, int32_t lo, int32_t hi);
  // 16.16 fixed point (matrix scales and rotate-skews).
  int32_t Fixed16(double value) { return Value(value * 65536.0, -kWide, kWide); }
  // Twips of positions, sizes and bounds.
  int32_t Twips(double value) { return Value(value, -kWide, kWide); }
  // A text record's offset (16 bits).
  int32_t Offset(double value) { return Value(value, -32768, 32767); }
  // An edge's delta (17 bits at most).
  int32_t Delta(double value) { return Value(value, -65535, 65535); }
  // A colour transform's 8.8 multiplier.
  int32_t Multiplier(double value) { return Value(value, -16384, 16383); }
  bool Clamped() const { return m_Clamped; }
  void Reset() { m_Clamped = false; }

  static constexpr int32_t kWide = (1 << 30) - 1;

private:
  bool m_Clamped = false;
};

struct IPoint {
  int32_t x = 0, y = 0;
  bool operator==(const IPoint &) const = default;
};

// A quadratic piece: its control point and its end.
struct Quad {
  IPoint control, end;
};

// A closed outline: its start and its pieces (the last ends at the start).
struct Contour {
  IPoint start;
  std::vector<Quad> pieces;
};

// A cubic segment (start, first handle, second handle, end) split twice at
// t = 0.5 into four cubics, each taken as the quadratic of its first handle
// and its end, as 32-bit floats: the start, then four (control, end) pairs.
std::array<std::array<float, 2>, 9> SplitSegment(const std::array<std::array<double, 2>, 4> &segment);

// The native outline (polygon headers and line or quadratic-spline curves,
// 16.16 units, y up) as contours in whole units of the scale, y down. False,
// with the contours read so far, when the bytes are not such an outline.
bool ConvertOutline(std::span<const uint8_t> native, std::vector<Contour> &contours, double scale = 1.0);

// Appends the curved edges of pieces, from the current point: a control on
// the current point and an end on its control are each moved one unit right
// first. The current point ends on the last end.
template <class Shape> void AddPieces(Shape &shape, IPoint &current, std::span<const Quad> pieces, Fixer &fixer);

// A glyph of a font: every contour filled with style 1 from (start + (3, 14)).
SWFShape GlyphShape(const std::vector<Contour> &contours, Fixer &fixer);

} // namespace znx::swf
