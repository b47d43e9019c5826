#pragma once

// What a piece of OpenGL drawing would rasterize, recorded in feedback mode
// (GL_3D_COLOR): each point, line segment and polygon with its vertices in
// window coordinates and their colours. Clipping applies as when drawing.

#include <functional>
#include <string>
#include <vector>

namespace zntest {

struct FeedbackVertex {
  float x, y, z;
  float r, g, b, a;
};

struct FeedbackPrimitive {
  enum Kind { Point, Line, Polygon, Bitmap, Pixels };
  Kind kind;
  std::vector<FeedbackVertex> vertices;
};

// Records the primitives that draw() sends, with a context current (the
// current colour, matrices and viewport apply). Nothing reaches the drawing
// surface meanwhile.
std::vector<FeedbackPrimitive> recordFeedback(const std::function<void()> &draw, int capacity = 1 << 18);

// Only the primitives of that kind.
std::vector<FeedbackPrimitive> ofKind(const std::vector<FeedbackPrimitive> &primitives, FeedbackPrimitive::Kind kind);

// "P(x,y)", "L(x,y)-(x,y)" or "F(x,y)(x,y)..." with coordinates rounded to
// whole pixels, for readable failures.
std::string describe(const FeedbackPrimitive &primitive);
std::string describe(const std::vector<FeedbackPrimitive> &primitives);

} // namespace zntest
