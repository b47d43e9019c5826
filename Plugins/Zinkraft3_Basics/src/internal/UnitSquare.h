#pragma once

// The cell shaders' unit square about the origin, drawn in the given mode.

#include <GL/gl.h>

namespace znx {

inline void UnitSquare(GLenum mode) {
  glBegin(mode);
  glVertex2d(-0.5, -0.5);
  glVertex2d(-0.5, 0.5);
  glVertex2d(0.5, 0.5);
  glVertex2d(0.5, -0.5);
  glEnd();
}

} // namespace znx
