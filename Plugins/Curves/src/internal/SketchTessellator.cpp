/*
 * Keeps one GLU tessellator for all sketches and fills polygons through it. Its begin, vertex and
 * end callbacks go straight to OpenGL.
 */
#include "internal/SketchTessellator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <deque>

namespace znx::sketch {

namespace {

using Vertex = std::array<GLdouble, 6>;
// Vertices made at crossings: a deque keeps them in place while it grows.
using CombineStore = std::deque<Vertex>;

GLUtesselator *g_pTessellator = nullptr;

// Called for a vertex made where edges cross. Slots 3 and 4 take the neighbours' weighted x and y.
// The vertex is kept in the polygon's store, which is passed in as polygon data, so its pointer
// stays valid until the polygon ends.
void Combine(GLdouble coords[3], void *neighbours[4], GLfloat weights[4], void **out, void *store) {
  Vertex vertex{coords[0], coords[1], 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 4; ++i)
    if (neighbours[i]) {
      const auto *neighbour = static_cast<const GLdouble *>(neighbours[i]);
      vertex[3] += weights[i] * neighbour[0];
      vertex[4] += weights[i] * neighbour[1];
    }
  *out = static_cast<CombineStore *>(store)->emplace_back(vertex).data();
}

} // namespace

bool PrepareTessellator() {
  if (!g_pTessellator)
    g_pTessellator = gluNewTess();
  if (!g_pTessellator)
    return false;
  gluTessCallback(g_pTessellator, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(glBegin));
  gluTessCallback(g_pTessellator, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(glVertex3dv));
  gluTessCallback(g_pTessellator, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(glEnd));
  gluTessCallback(g_pTessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(Combine));
  return true;
}

void FillPolygon(const double (*vertices)[3], int count) {
  if (!g_pTessellator || count < 3)
    return;
  CombineStore made;
  // made is the polygon data that Combine receives, and it outlives gluTessEndPolygon, where GLU
  // emits the triangles.
  gluTessBeginPolygon(g_pTessellator, &made);
  gluTessBeginContour(g_pTessellator);
  for (int i = 0; i < count; ++i) {
    // GLU takes the location by non-const pointer but only reads it.
    auto *vertex = const_cast<GLdouble *>(vertices[i]);
    // The vertex's own location serves as its data, so glVertex3dv reads the coordinates from it.
    gluTessVertex(g_pTessellator, vertex, vertex);
  }
  gluTessEndContour(g_pTessellator);
  gluTessEndPolygon(g_pTessellator);
}

} // namespace znx::sketch
