/*
 * Runs a drawing callback in GL feedback mode and parses the flat float buffer it fills into typed
 * primitives, which ofKind filters and describe prints for failure messages. recordFeedback
 * switches the render mode around draw() and walks the tokens in order; the other functions only
 * read the parsed list.
 */
#include "GlFeedback.h"

#include <GL/gl.h>

#include <cmath>

namespace zntest {

std::vector<FeedbackPrimitive> recordFeedback(const std::function<void()> &draw, int capacity) {
  // GL writes into this buffer during draw(), so it must stay alive until the render mode is
  // switched back.
  std::vector<GLfloat> buffer(static_cast<std::size_t>(capacity));
  glFeedbackBuffer(capacity, GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving feedback mode returns how many floats GL wrote.
  const GLint count = glRenderMode(GL_RENDER);
  std::vector<FeedbackPrimitive> primitives;
  // A negative count: the buffer overflowed; what fitted is not complete.
  if (count <= 0)
    return primitives;
  GLint i = 0;
  // Each GL_3D_COLOR vertex takes seven floats: x, y, z, then r, g, b, a. A vertex cut short by
  // the end of the data stays zeroed, but i still advances so the loop ends.
  auto vertex = [&]() {
    FeedbackVertex v{};
    if (i + 7 <= count) {
      v = {buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]};
    }
    i += 7;
    return v;
  };
  while (i < count) {
    // Tokens are stored as floats; casting back gives the token's enum value.
    const auto token = static_cast<GLint>(buffer[i++]);
    FeedbackPrimitive primitive{FeedbackPrimitive::Point, {}};
    switch (token) {
    case GL_POINT_TOKEN:
      primitive.vertices.push_back(vertex());
      break;
    case GL_LINE_TOKEN:
    case GL_LINE_RESET_TOKEN:
      primitive.kind = FeedbackPrimitive::Line;
      primitive.vertices.push_back(vertex());
      primitive.vertices.push_back(vertex());
      break;
    case GL_POLYGON_TOKEN: {
      primitive.kind = FeedbackPrimitive::Polygon;
      // A polygon token is followed by its vertex count: a triangle reads 3, then 21 floats.
      const auto n = static_cast<int>(buffer[i++]);
      for (int k = 0; k < n; ++k)
        primitive.vertices.push_back(vertex());
      break;
    }
    case GL_BITMAP_TOKEN:
      primitive.kind = FeedbackPrimitive::Bitmap;
      primitive.vertices.push_back(vertex());
      break;
    case GL_DRAW_PIXEL_TOKEN:
    case GL_COPY_PIXEL_TOKEN:
      primitive.kind = FeedbackPrimitive::Pixels;
      primitive.vertices.push_back(vertex());
      break;
    // A pass-through marker carries one float and makes no primitive.
    case GL_PASS_THROUGH_TOKEN:
      ++i;
      continue;
    // After an unknown token the rest cannot be parsed, so only the primitives read so far are
    // returned.
    default:
      return primitives;
    }
    primitives.push_back(std::move(primitive));
  }
  return primitives;
}

std::vector<FeedbackPrimitive> ofKind(const std::vector<FeedbackPrimitive> &primitives,
                                      FeedbackPrimitive::Kind kind) {
  std::vector<FeedbackPrimitive> out;
  for (const auto &p : primitives)
    if (p.kind == kind)
      out.push_back(p);
  return out;
}

std::string describe(const FeedbackPrimitive &primitive) {
  // Indexed by Kind: Point P, Line L, Polygon F, Bitmap B, Pixels D.
  static const char kinds[] = "PLFBD";
  std::string s(1, kinds[primitive.kind]);
  for (std::size_t k = 0; k < primitive.vertices.size(); ++k) {
    // Only line vertices are joined by a dash: a line from (0.4,1.6) to (10,10) reads
    // L(0,2)-(10,10), while polygon vertices run together.
    if (primitive.kind == FeedbackPrimitive::Line && k > 0)
      s += '-';
    s += "(" + std::to_string(std::lround(primitive.vertices[k].x)) + "," +
         std::to_string(std::lround(primitive.vertices[k].y)) + ")";
  }
  return s;
}

std::string describe(const std::vector<FeedbackPrimitive> &primitives) {
  std::string s;
  // Primitives are separated by single spaces, with none before the first.
  for (const auto &p : primitives) {
    if (!s.empty())
      s += ' ';
    s += describe(p);
  }
  return s;
}

} // namespace zntest
