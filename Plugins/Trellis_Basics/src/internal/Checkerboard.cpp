/*
 * Paints a translucent colour over a checkerboard by mixing it by hand over each of the two greys
 * once. The grid loop then only picks one of the two results by the square's row and column
 * parity.
 */
#include "internal/Checkerboard.h"

#include <QColor>
#include <QPainter>

#include <cmath>

namespace znx {

namespace {

QColor over(const double (&rgba)[4], int grey) {
  const double a = rgba[3];
  auto mix = [a, grey](double c) { return int(std::trunc(c * a * 255.0 + (1.0 - a) * grey)); };
  return QColor(mix(rgba[0]), mix(rgba[1]), mix(rgba[2]));
}

} // namespace

void DrawCheckerboard(QPainter &painter, const QRect &rect, const double (&rgba)[4], int square, int firstGrey,
                      int secondGrey) {
  if (rect.isEmpty() || square <= 0)
    return;
  const QColor first = over(rgba, firstGrey);
  const QColor second = over(rgba, secondGrey);
  for (int row = 0, y = rect.top(); y <= rect.bottom(); ++row, y += square)
    for (int column = 0, x = rect.left(); x <= rect.right(); ++column, x += square) {
      // Edge cells are cut: a width of 20 with squares of 8 gives cells 8, 8 and 4 wide.
      const QRect cell = QRect(x, y, square, square) & rect;
      painter.fillRect(cell, (row + column) % 2 ? second : first);
    }
}

} // namespace znx
