/*
 * An integer rectangle held as two corners that both lie inside it, so width and height count x2 -
 * x1 + 1. The corners need not be ordered until Normalize swaps them.
 */
#pragma once

#include <cstdint>
#include <utility>

#include "LumenExport.h"

// An integer rectangle whose corners both lie inside it (inclusive bounds).
class LUMEN_API CEBRect {
public:
  // The default (0, 0, 0, 0) is a one-pixel rectangle, with width and height 1.
  CEBRect() = default;
  CEBRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : m_X1(x1), m_Y1(y1), m_X2(x2), m_Y2(y2) {}

  bool operator==(const CEBRect &other) const {
    return m_X1 == other.m_X1 && m_Y1 == other.m_Y1 && m_X2 == other.m_X2 && m_Y2 == other.m_Y2;
  }
  bool operator!=(const CEBRect &other) const { return !(*this == other); }

  void Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    m_X1 = x1;
    m_Y1 = y1;
    m_X2 = x2;
    m_Y2 = y2;
  }
  // Turns a size into inclusive bounds: SetWH(10, 20, 5, 3) gives (10, 20, 14, 22), and GetWidth
  // returns 14 - 10 + 1 = 5. A width of 0 makes x2 = x - 1, which IsNormalized reports as false.
  void SetWH(int32_t x, int32_t y, int32_t width, int32_t height) { Set(x, y, x + width - 1, y + height - 1); }

  int32_t &X1() { return m_X1; }
  int32_t &Y1() { return m_Y1; }
  int32_t &X2() { return m_X2; }
  int32_t &Y2() { return m_Y2; }

  int32_t GetX1() const { return m_X1; }
  int32_t GetY1() const { return m_Y1; }
  int32_t GetX2() const { return m_X2; }
  int32_t GetY2() const { return m_Y2; }
  int32_t GetLeft() const { return m_X1; }
  int32_t GetTop() const { return m_Y1; }
  int32_t GetRight() const { return m_X2; }
  int32_t GetBottom() const { return m_Y2; }
  int32_t GetWidth() const { return m_X2 - m_X1 + 1; }
  int32_t GetHeight() const { return m_Y2 - m_Y1 + 1; }

  // True when x2 >= x1 and y2 >= y1, so a rectangle whose two corners are equal counts.
  bool IsNormalized() const { return m_X2 - m_X1 >= 0 && m_Y2 - m_Y1 >= 0; }
  // Each axis is swapped on its own: (5, 2, 1, 8) becomes (1, 2, 5, 8), and its width goes from -3
  // to 5.
  void Normalize() {
    if (m_X2 < m_X1)
      std::swap(m_X1, m_X2);
    if (m_Y2 < m_Y1)
      std::swap(m_Y1, m_Y2);
  }

private:
  int32_t m_X1 = 0;
  int32_t m_Y1 = 0;
  int32_t m_X2 = 0;
  int32_t m_Y2 = 0;
};
