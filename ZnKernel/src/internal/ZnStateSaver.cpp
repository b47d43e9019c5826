/*
 * Measures at construction how many more levels the toolkit's blend-mode and colour stacks and
 * OpenGL's current matrix stack can take. Pushes go onto those stacks while room is left; after
 * that, the state is copied into the saver's own vectors.
 */
#include "internal/ZnStateSaver.h"

#include "pxwContext.h"

#include <GL/gl.h>

ZnStateSaver::ZnStateSaver() {
  // Without a current toolkit context both rooms stay zero, and every blend mode and colour is
  // copied here.
  if (const PXWCONTEXT *context = pxwGetCurrentContext()) {
    m_BlendRoom = context->blendModeStackCapacity - context->blendModeStackDepth;
    m_ColorRoom = context->colorStackCapacity - context->colorStackDepth;
  }
  // The walk saves the current matrix, whichever stack that is.
  GLint mode = GL_MODELVIEW;
  // The mode is read only here, so a saver must be built in the matrix mode it will be used with.
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  GLenum depthName = GL_MODELVIEW_STACK_DEPTH;
  GLenum maxDepthName = GL_MAX_MODELVIEW_STACK_DEPTH;
  if (mode == GL_PROJECTION) {
    depthName = GL_PROJECTION_STACK_DEPTH;
    maxDepthName = GL_MAX_PROJECTION_STACK_DEPTH;
    m_MatrixName = GL_PROJECTION_MATRIX;
  } else if (mode == GL_TEXTURE) {
    depthName = GL_TEXTURE_STACK_DEPTH;
    maxDepthName = GL_MAX_TEXTURE_STACK_DEPTH;
    m_MatrixName = GL_TEXTURE_MATRIX;
  }
  GLint depth = 0;
  GLint maxDepth = 0;
  glGetIntegerv(depthName, &depth);
  glGetIntegerv(maxDepthName, &maxDepth);
  // Example: a limit of 32 at depth 3 leaves 29, so the 30th nested push is copied into
  // m_Matrices.
  m_MatrixRoom = maxDepth - depth;
}

// The toolkit and OpenGL stacks take the outer levels; once they are full the
// inner levels are saved here, so a pop first empties what is saved here.

void ZnStateSaver::PushBlendMode() {
  if (m_BlendRoom > 0) {
    pxwPushBlendMode();
    --m_BlendRoom;
  } else {
    pxwGetBlendMode(&m_BlendModes.emplace_back());
  }
}

void ZnStateSaver::PopBlendMode() {
  // Copies are made only once the stack is full, so whenever the vector is not empty the latest
  // push is in it.
  if (!m_BlendModes.empty()) {
    pxwSetBlendMode(m_BlendModes.back());
    m_BlendModes.pop_back();
  } else {
    pxwPopBlendMode();
    ++m_BlendRoom;
  }
}

void ZnStateSaver::PushColor() {
  if (m_ColorRoom > 0) {
    pxwPushColor();
    --m_ColorRoom;
  } else {
    glGetFloatv(GL_CURRENT_COLOR, m_Colors.emplace_back().data());
  }
}

void ZnStateSaver::PopColor() {
  if (!m_Colors.empty()) {
    glColor4fv(m_Colors.back().data());
    m_Colors.pop_back();
  } else {
    pxwPopColor();
    ++m_ColorRoom;
  }
}

void ZnStateSaver::PushMatrix() {
  if (m_MatrixRoom > 0) {
    glPushMatrix();
    --m_MatrixRoom;
  } else {
    glGetDoublev(m_MatrixName, m_Matrices.emplace_back().data());
  }
}

void ZnStateSaver::PopMatrix() {
  if (!m_Matrices.empty()) {
    glLoadMatrixd(m_Matrices.back().data());
    m_Matrices.pop_back();
  } else {
    glPopMatrix();
    ++m_MatrixRoom;
  }
}
