#pragma once

#include "pxwExport.h"

#include <GL/gl.h>

// GL entry points beyond OpenGL 1.1 that the toolkit looks up and exports.
// Each is null until pxwInitOpenGLextensions has run, and null when the GL
// context current at that moment doesn't offer it.

typedef void (*PXWBLENDEQUATIONPROC)(GLenum mode);

extern "C" {

// glBlendEquation (named apart from libGL's own function of that name).
PXW_API extern PXWBLENDEQUATIONPROC pxwglBlendEquation;

PXW_API void pxwInitOpenGLextensions();

// Writes the GL and GLU implementation's identity as text; 0 on success,
// EOF (-1) when the file cannot be opened or written.
PXW_API int pxwWriteStateToFile(const char *path);

} // extern "C"
