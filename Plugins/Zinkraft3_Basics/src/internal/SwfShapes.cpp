/*
 * Does the number and geometry work of SWF export. Fixer turns reals into bounded integer fields
 * and remembers any clamp; SplitSegment quarters a cubic by de Casteljau so that quadratics can
 * stand for it. ConvertOutline walks a native glyph outline buffer into Contours of quadratic
 * pieces, rounding through Round16 and flipping y. AddPieces writes pieces as curved edges
 * relative to a moving current point, and GlyphShape opens each contour with a style change and
 * ends the shape. One Fixer passed through a whole conversion collects every clamp in its flag.
 */
#include "internal/SwfShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SWFDefineShape.h"
#include "SWFShape.h"
#include "SWFShapeRecord.h"
#include "pxwFont.h"

namespace znx::swf {

int32_t Fixer::Value(double value, int32_t lo, int32_t hi) {
  if (std::isnan(value)) {
    // NaN marks the value clamped and gives 0, so it never reaches the integer cast.
    m_Clamped = true;
    return 0;
  }
  // Truncation, not rounding: 2.9 gives 2 and -2.9 gives -2; the bounds are checked on the
  // truncated double, so infinities clamp too.
  const double whole = std::trunc(value);
  if (whole < lo || whole > hi) {
    m_Clamped = true;
    return whole < lo ? lo : hi;
  }
  return static_cast<int32_t>(whole);
}

std::array<std::array<float, 2>, 9> SplitSegment(const std::array<std::array<double, 2>, 4> &segment) {
  using P = std::array<double, 2>;
  const auto mid = [](const P &a, const P &b) { return P{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; };
  // de Casteljau at the middle: the left and right cubics.
  const auto split = [&](const std::array<P, 4> &c, std::array<P, 4> &left, std::array<P, 4> &right) {
    // Midpoints of the control polygon; m is the curve's point at t = 0.5, shared by both halves.
    const P a = mid(c[0], c[1]), b = mid(c[1], c[2]), d = mid(c[2], c[3]);
    const P e = mid(a, b), f = mid(b, d), m = mid(e, f);
    left = {c[0], a, e, m};
    right = {m, f, d, c[3]};
  };
  std::array<P, 4> halves[2], quarters[4];
  split(segment, halves[0], halves[1]);
  split(halves[0], quarters[0], quarters[1]);
  split(halves[1], quarters[2], quarters[3]);
  std::array<std::array<float, 2>, 9> points{};
  const auto f = [](const P &p) { return std::array<float, 2>{static_cast<float>(p[0]), static_cast<float>(p[1])}; };
  points[0] = f(segment[0]);
  for (int q = 0; q < 4; ++q) {
    // Each quarter gives its first handle as control and its end as end: points[1] and points[2]
    // come from quarters[0], points[7] and points[8] from quarters[3], whose end is the segment's
    // end.
    points[1 + 2 * q] = f(quarters[q][1]);
    points[2 + 2 * q] = f(quarters[q][3]);
  }
  return points;
}

namespace {

// Whole units of a 16.16 value in the scale: halves go up (at scale 1 the
// integer part and the bit below the point).
int32_t Round16(int32_t value, double scale) {
  // At scale 1, 0x18000 (1.5) gives floor(2.0) = 2 and -0x18000 (-1.5) gives floor(-1.0) = -1:
  // halves go up; the result is held to plus or minus kWide.
  const double units = std::floor(double(value) * scale / 65536.0 + 0.5);
  return static_cast<int32_t>(std::clamp<double>(units, -Fixer::kWide, Fixer::kWide));
}

IPoint Mid(const IPoint &a, const IPoint &b) {
  // The sum is taken in 64 bits so two large coordinates cannot overflow; the division truncates
  // towards zero, so (-3 + 0) / 2 is -1.
  return {static_cast<int32_t>((int64_t(a.x) + b.x) / 2), static_cast<int32_t>((int64_t(a.y) + b.y) / 2)};
}

} // namespace

bool ConvertOutline(std::span<const uint8_t> native, std::vector<Contour> &contours, double scale) {
  contours.clear();
  size_t at = 0;
  const auto point = [&](size_t offset) {
    PXWPOINTFX fx;
    // memcpy reads the point with no alignment demand on the buffer.
    std::memcpy(&fx, native.data() + offset, sizeof fx);
    return IPoint{Round16(fx.x, scale), Round16(fx.y, scale)};
  };
  bool whole = true;
  while (at < native.size()) {
    PXWPOLYGONHEADER header;
    if (native.size() - at < sizeof header) {
      whole = false;
      break;
    }
    std::memcpy(&header, native.data() + at, sizeof header);
    // A polygon must name the polygon type, and its byte count cb must cover the header and stay
    // within what is left; otherwise reading stops and the outline is not whole.
    if (header.dwType != PXW_TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > native.size() - at) {
      whole = false;
      break;
    }
    Contour contour;
    contour.start = point(at + offsetof(PXWPOLYGONHEADER, pfxStart));
    IPoint current = contour.start;
    size_t curve = at + sizeof header;
    const size_t end = at + header.cb;
    while (curve < end) {
      uint16_t head[2];
      // Each curve opens with two 16-bit words: its primitive type, then its point count.
      if (end - curve < sizeof head) {
        whole = false;
        break;
      }
      std::memcpy(head, native.data() + curve, sizeof head);
      const size_t count = head[1];
      const size_t first = curve + offsetof(PXWPOLYCURVE, apfx);
      // The room is checked by division, so a large count cannot overflow a multiplication; zero
      // points or an unknown primitive also stop the reading.
      if (count == 0 || (end - first) / sizeof(PXWPOINTFX) < count ||
          (head[0] != PXW_TT_PRIM_LINE && head[0] != PXW_TT_PRIM_QSPLINE)) {
        whole = false;
        break;
      }
      if (head[0] == PXW_TT_PRIM_LINE) {
        for (size_t i = 0; i < count; ++i) {
          const IPoint p = point(first + i * sizeof(PXWPOINTFX));
          // A line becomes a quadratic with its control at the midpoint: from (0, 0) to (4, 2) the
          // piece is control (2, 1), end (4, 2).
          contour.pieces.push_back({Mid(current, p), p});
          current = p;
        }
      } else {
        // A lone point is a line to it.
        if (count == 1) {
          const IPoint p = point(first);
          contour.pieces.push_back({Mid(current, p), p});
          current = p;
        }
        // Spline points are controls, and the on-curve point between two of them is their
        // midpoint; the last point is an end. For points A, B, C: pieces (A, mid(A, B)) and (B,
        // C).
        for (size_t i = 0; i + 1 < count; ++i) {
          const IPoint p = point(first + i * sizeof(PXWPOINTFX));
          const IPoint next = point(first + (i + 1) * sizeof(PXWPOINTFX));
          current = i + 2 == count ? next : Mid(p, next);
          contour.pieces.push_back({p, current});
        }
      }
      curve = first + count * sizeof(PXWPOINTFX);
    }
    // The closing piece is a straight line back to the start, even when the last piece already
    // ends there.
    contour.pieces.push_back({Mid(current, contour.start), contour.start});
    for (Quad &q : contour.pieces) {
      // y is negated only after all midpoints are taken; truncation towards zero gives the same
      // midpoints either way.
      q.control.y = -q.control.y;
      q.end.y = -q.end.y;
    }
    contour.start.y = -contour.start.y;
    contours.push_back(std::move(contour));
    // The contour of a broken curve is kept, closed to its start, and then reading stops.
    if (!whole)
      break;
    // The next polygon starts after this one's cb bytes, whatever its curves used.
    at = end;
  }
  return whole;
}

template <class Shape>
void AddPieces(Shape &shape, IPoint &current, std::span<const Quad> pieces, Fixer &fixer) {
  for (Quad q : pieces) {
    // Readers drop curves whose control or end adds nothing.
    if (q.control == current)
      q.control.x += 1;
    if (q.end == q.control)
      q.end.x += 1;
    // Deltas are taken in doubles so the subtraction cannot overflow int32 before Delta holds it
    // to plus or minus 65535.
    shape.AddRecord(SWFShapeRecord::CurvedEdge(
        fixer.Delta(double(q.control.x) - current.x), fixer.Delta(double(q.control.y) - current.y),
        fixer.Delta(double(q.end.x) - q.control.x), fixer.Delta(double(q.end.y) - q.control.y)));
    // current takes the nudged end, so the next piece's deltas start where this edge really ended.
    current = q.end;
  }
}

// Explicit instantiations for both shape types, since the template's body exists only in this
// file.
template void AddPieces<SWFShape>(SWFShape &, IPoint &, std::span<const Quad>, Fixer &);
template void AddPieces<SWFDefineShape>(SWFDefineShape &, IPoint &, std::span<const Quad>, Fixer &);

SWFShape GlyphShape(const std::vector<Contour> &contours, Fixer &fixer) {
  SWFShape glyph;
  for (const Contour &contour : contours) {
    // The move goes to the start plus (3, 14) through Twips, while current stays at the start, so
    // the edges' deltas carry the whole contour by that offset.
    glyph.AddRecord(SWFShapeRecord::StyleChange(false, false, true, true, fixer.Twips(contour.start.x + 3.0),
                                                fixer.Twips(contour.start.y + 14.0), 1, 0, 0));
    IPoint current = contour.start;
    AddPieces(glyph, current, contour.pieces, fixer);
  }
  // One end record follows all the contours.
  glyph.AddRecord(SWFShapeRecord::EndOfShape());
  return glyph;
}

} // namespace znx::swf
