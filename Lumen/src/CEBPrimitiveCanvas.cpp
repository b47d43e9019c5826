/*
 * Forwards each rectangle-based shape call to the matching Draw primitive with the rect's four
 * coordinates; only Ellipse changes them, halving X2 and Y2 by a right shift.
 */
#include "CEBPrimitiveCanvas.h"

CEBPrimitiveCanvas::CEBPrimitiveCanvas() = default;

CEBPrimitiveCanvas::~CEBPrimitiveCanvas() = default;

void CEBPrimitiveCanvas::Ellipse(const CEBRect &r) {
  DrawEllipse(r.GetX1(), r.GetY1(), r.GetX2() >> 1, r.GetY2() >> 1);
}

void CEBPrimitiveCanvas::Line(const CEBRect &r) { DrawLine(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2()); }

void CEBPrimitiveCanvas::Rectangle(const CEBRect &r) {
  DrawRectangle(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2());
}
