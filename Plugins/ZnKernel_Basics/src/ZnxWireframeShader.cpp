/*
 * Draws geometry with both faces as lines, then sets polygon mode to fill.
 */
#include "ZnxWireframeShader.h"

#include <GL/gl.h>

#include "ZnGeometry.h"

void ZnxWireframeShader::Draw(ZnGeometry *geometry, uint32_t flags) {
  if (!geometry)
    return;
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  geometry->Draw(flags);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
