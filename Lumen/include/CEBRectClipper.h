#pragma once

#include <cstdint>

#include "CEBRect.h"
#include "LumenExport.h"

// Clips pixels, spans, rectangles, copies and lines against one inclusive
// clip rectangle.
class LUMEN_API CEBRectClipper {
public:
  CEBRectClipper() = default;
  explicit CEBRectClipper(const CEBRect &rect) { SetRect(rect); }

  void SetRect(const CEBRect &rect);
  CEBRectClipper &operator=(const CEBRect &rect) {
    SetRect(rect);
    return *this;
  }
  CEBRect GetRect() const { return CEBRect(m_X1, m_Y1, m_X2, m_Y2); }

  bool ClipPixel(int32_t x, int32_t y) const;
  // Spans are not normalised: x1 > x2 comes back false.
  bool ClipHLine(int32_t &x1, int32_t y, int32_t &x2) const;
  bool ClipVLine(int32_t x, int32_t &y1, int32_t &y2) const;
  // A rectangle given by its corner and size.
  bool ClipRectangle(int32_t &x, int32_t &y, int32_t &w, int32_t &h) const;
  // A w by h copy from (sx, sy) of a sourceWidth by sourceHeight image to
  // (dx, dy), keeping source and destination in step.
  bool ClipTranslate(int32_t &sx, int32_t &sy, int32_t &w, int32_t &h, int32_t sourceWidth,
                     int32_t sourceHeight, int32_t &dx, int32_t &dy) const;
  // Cohen-Sutherland; false when nothing of the segment lies inside.
  bool ClipLine(int32_t &x1, int32_t &y1, int32_t &x2, int32_t &y2) const;

private:
  int32_t OutCode(int32_t x, int32_t y) const;

  int32_t m_X1 = 0;
  int32_t m_Y1 = 0;
  int32_t m_X2 = 0;
  int32_t m_Y2 = 0;
};
