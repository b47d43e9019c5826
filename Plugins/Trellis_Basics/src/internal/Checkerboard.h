#pragma once

#include <QRect>

class QPainter;

namespace znx {

// A colour (red, green, blue, alpha; 0 to 1) over a checkerboard of two
// greys: each square trunc(c x alpha x 255 + (1 - alpha) x grey) per
// component, squares of the given side alternating from the first grey at
// the top left, cut at the right and bottom edges.
void DrawCheckerboard(QPainter &painter, const QRect &rect, const double (&rgba)[4], int square, int firstGrey,
                      int secondGrey);

} // namespace znx
