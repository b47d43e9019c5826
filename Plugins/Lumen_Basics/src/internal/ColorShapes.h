#pragma once

// The shapes of the colour canvases, broken down into pixels and spans.

namespace znx {

// Receives the pixels and spans of a shape; spans include both ends.
class ShapeSink {
public:
  virtual ~ShapeSink() = default;
  virtual void Pixel(int x, int y) = 0;
  virtual void HSpan(int x1, int y, int x2) = 0;
  virtual void VSpan(int x, int y1, int y2) = 0;
};

// Symmetric double-step line from both ends towards the middle; every pixel
// of the line once, ends included. A line of length 0 is its one pixel.
void TraceLine(ShapeSink &sink, int x1, int y1, int x2, int y2);

// Outline of a w by h rectangle at (x, y), each pixel once.
void TraceRectangleOutline(ShapeSink &sink, int x, int y, int w, int h);

// Midpoint circle outline of radius r around (x, y).
void TraceCircle(ShapeSink &sink, int x, int y, int r);

// Filled disc of radius r around (x, y), every row once.
void TraceDisc(ShapeSink &sink, int x, int y, int r);

// Ellipse outline and filled ellipse with radii rx, ry around (x, y).
void TraceEllipse(ShapeSink &sink, int x, int y, int rx, int ry);
void TraceFilledEllipse(ShapeSink &sink, int x, int y, int rx, int ry);

} // namespace znx
