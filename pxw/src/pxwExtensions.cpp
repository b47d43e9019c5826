/*
 * Resolves the blend-equation entry point and writes a plain-text report of the current GL and GLU
 * strings. pxwWriteStateToFile needs a current GL context for glGetString to report anything. It
 * returns 0 only when every line was written and the file closed, and EOF otherwise.
 */
#include "pxwExtensions.h"

#include "glx/GlEntryPoints.h"

#include <GL/glu.h>

#include <cstdio>

PXWBLENDEQUATIONPROC pxwglBlendEquation = nullptr;

void pxwInitOpenGLextensions() { pxwglBlendEquation = pxw::lookupBlendEquation(); }

namespace {

// GL and GLU strings can come back null, for example without a current context; they print as
// empty.
const char *text(const GLubyte *s) { return s ? reinterpret_cast<const char *>(s) : ""; }

} // namespace

int pxwWriteStateToFile(const char *path) {
  if (!path)
    return EOF;
  std::FILE *file = std::fopen(path, "wt");
  if (!file)
    return EOF;
  bool written = std::fprintf(file, "General information:\n") >= 0 &&
                 std::fprintf(file, "--------------------\n") >= 0 &&
                 std::fprintf(file, "GL_VERSION: %s\n", text(glGetString(GL_VERSION))) >= 0 &&
                 std::fprintf(file, "GL_RENDERER: %s\n", text(glGetString(GL_RENDERER))) >= 0 &&
                 std::fprintf(file, "GL_VENDOR: %s\n", text(glGetString(GL_VENDOR))) >= 0 &&
                 std::fprintf(file, "GL_EXTENSIONS: %s\n", text(glGetString(GL_EXTENSIONS))) >= 0 &&
                 std::fprintf(file, "GLU_VERSION: %s\n", text(gluGetString(GLU_VERSION))) >= 0 &&
                 std::fprintf(file, "GLU_EXTENSIONS: %s\n", text(gluGetString(GLU_EXTENSIONS))) >= 0;
  if (std::fclose(file) != 0)
    written = false;
  return written ? 0 : EOF;
}
