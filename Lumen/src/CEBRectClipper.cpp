/*
 * Clips points, spans, rectangles, blits and lines to an inclusive rectangle stored by SetRect, so
 * both m_X1 and m_X2 (and both m_Y1 and m_Y2) count as inside. Each Clip method narrows its
 * reference arguments in place and returns false when nothing is left, so callers draw only on
 * true. Sizes and offsets are worked in 64 bits and clamped back into 32.
 */
#include "CEBRectClipper.h"

#include <algorithm>

void CEBRectClipper::SetRect(const CEBRect &rect) {
  m_X1 = rect.GetX1();
  m_Y1 = rect.GetY1();
  m_X2 = rect.GetX2();
  m_Y2 = rect.GetY2();
}

bool CEBRectClipper::ClipPixel(int32_t x, int32_t y) const {
  return m_X1 <= x && x <= m_X2 && m_Y1 <= y && y <= m_Y2;
}

// Expects x1 <= x2; the ends are pulled in to the edges, e.g. span -5..200 against 0..99 becomes
// 0..99.
bool CEBRectClipper::ClipHLine(int32_t &x1, int32_t y, int32_t &x2) const {
  if (y < m_Y1 || y > m_Y2 || x1 > m_X2 || x2 < m_X1)
    return false;
  x1 = std::max(x1, m_X1);
  x2 = std::min(x2, m_X2);
  return x1 <= x2;
}

bool CEBRectClipper::ClipVLine(int32_t x, int32_t &y1, int32_t &y2) const {
  if (x < m_X1 || x > m_X2 || y1 > m_Y2 || y2 < m_Y1)
    return false;
  y1 = std::max(y1, m_Y1);
  y2 = std::min(y2, m_Y2);
  return y1 <= y2;
}

namespace {

// Sizes are computed wide and brought back into 32 bits, so that far-off
// coordinates cannot overflow on the way.
int32_t clampTo32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Cuts the right and bottom overhang first, then moves a start left of or above the rect onto its
// edge, shrinking the size by that overhang: with x range 0..99, x -10 and w 50 give x 0 and w 40.
bool CEBRectClipper::ClipRectangle(int32_t &x, int32_t &y, int32_t &w, int32_t &h) const {
  w = clampTo32(std::min<int64_t>(w, int64_t(m_X2) - x + 1));
  if (x < m_X1) {
    w = clampTo32(int64_t(w) + x - m_X1);
    x = m_X1;
  }
  h = clampTo32(std::min<int64_t>(h, int64_t(m_Y2) - y + 1));
  if (y < m_Y1) {
    h = clampTo32(int64_t(h) + y - m_Y1);
    y = m_Y1;
  }
  return w > 0 && h > 0;
}

// Clips the blit first to the source image, 0..sourceWidth-1 by 0..sourceHeight-1, then to the
// destination rect, moving the other side's origin by the same amount so source and destination
// pixels stay paired: sx -4 moves dx on by 4 and makes sx 0.
bool CEBRectClipper::ClipTranslate(int32_t &sx, int32_t &sy, int32_t &w, int32_t &h, int32_t sourceWidth,
                                   int32_t sourceHeight, int32_t &dx, int32_t &dy) const {
  w = clampTo32(std::min<int64_t>(w, int64_t(sourceWidth) - sx));
  if (sx < 0) {
    w = clampTo32(int64_t(w) + sx);
    dx = clampTo32(int64_t(dx) - sx);
    sx = 0;
  }
  h = clampTo32(std::min<int64_t>(h, int64_t(sourceHeight) - sy));
  if (sy < 0) {
    h = clampTo32(int64_t(h) + sy);
    dy = clampTo32(int64_t(dy) - sy);
    sy = 0;
  }
  w = clampTo32(std::min<int64_t>(w, int64_t(m_X2) - dx + 1));
  if (dx < m_X1) {
    w = clampTo32(int64_t(w) + dx - m_X1);
    sx = clampTo32(int64_t(sx) + m_X1 - dx);
    dx = m_X1;
  }
  h = clampTo32(std::min<int64_t>(h, int64_t(m_Y2) - dy + 1));
  if (dy < m_Y1) {
    h = clampTo32(int64_t(h) + dy - m_Y1);
    sy = clampTo32(int64_t(sy) + m_Y1 - dy);
    dy = m_Y1;
  }
  return w > 0 && h > 0;
}

// Bits are 8 left of the rect, 4 right of it, 2 above (y < m_Y1) and 1 below; 0 means inside, and
// a point off a corner carries two bits.
int32_t CEBRectClipper::OutCode(int32_t x, int32_t y) const {
  int32_t code = 0;
  if (x < m_X1)
    code += 8;
  if (x > m_X2)
    code += 4;
  if (y < m_Y1)
    code += 2;
  if (y > m_Y2)
    code += 1;
  return code;
}

// Moves the outside endpoints one at a time along the line onto the rect's edges; false when both
// lie beyond the same edge or no inside part is found.
bool CEBRectClipper::ClipLine(int32_t &x1, int32_t &y1, int32_t &x2, int32_t &y2) const {
  int32_t code1 = OutCode(x1, y1);
  int32_t code2 = OutCode(x2, y2);
  // Every round puts one point on an edge; a handful of rounds always
  // settles, the bound only guards against a pathological input.
  for (int round = 0; code1 != 0 || code2 != 0; ++round) {
    if ((code1 & code2) != 0 || round >= 16)
      return false;
    // Products in 64 bits: the quotient is the one the 32-bit formula means,
    // without its overflow on far-off points.
    const int64_t dx = int64_t(x2) - x1;
    const int64_t dy = int64_t(y2) - y1;
    const bool first = code1 != 0;
    int32_t &x = first ? x1 : x2;
    int32_t &y = first ? y1 : y2;
    const int32_t code = first ? code1 : code2;
    // The divisor cannot be zero: the shared-bit test means the other point is not beyond this
    // same edge, so its x (or, for the top and bottom cases, its y) differs from this point's.
    if (code & 8) {
      y = clampTo32(y + dy * (int64_t(m_X1) - x) / dx);
      x = m_X1;
    } else if (code & 4) {
      y = clampTo32(y + dy * (int64_t(m_X2) - x) / dx);
      x = m_X2;
    } else if (code & 2) {
      x = clampTo32(x + dx * (int64_t(m_Y1) - y) / dy);
      y = m_Y1;
    } else {
      x = clampTo32(x + dx * (int64_t(m_Y2) - y) / dy);
      y = m_Y2;
    }
    (first ? code1 : code2) = OutCode(x, y);
  }
  return true;
}
