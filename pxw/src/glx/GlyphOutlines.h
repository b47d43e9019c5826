#pragma once

#include "pxwWinTypes.h"

#include <GL/gl.h>

namespace pxw {

// Compiles the lists listBase .. listBase + 255 with the filled outlines of
// the Windows-1252 codes 0 to 255 in em units (the em square is 1.0), each
// list ending with the glyph's advance, and fills the 256 metrics. False,
// with no list touched, when no font file for the logical font loads.
bool buildGlyphOutlines(const LOGFONTA &logFont, GLuint listBase, GLYPHMETRICSFLOAT *metrics);

} // namespace pxw
