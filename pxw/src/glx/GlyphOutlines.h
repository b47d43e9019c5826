#pragma once

#include "pxwWinTypes.h"

#include <GL/gl.h>

#include "glx/FontMatch.h"

#include <vector>

namespace pxw {

// Compiles the lists listBase .. listBase + 255 with the filled outlines of
// the Windows-1252 codes 0 to 255 in em units (the em square is 1.0), each
// list ending with the glyph's advance, and fills the 256 metrics. False,
// with no list touched, when no font file for the logical font loads.
bool buildGlyphOutlines(const LOGFONTA &logFont, GLuint listBase, GLYPHMETRICSFLOAT *metrics);

// The native outline of one Windows-1252 code of the font the logical font
// matches (layout of PXWPOLYGONHEADER and PXWPOLYCURVE, 16.16 pixels, y up),
// at the logical font's height and width. False when no font loads or the
// code has no outline; an empty outline (a space) is true and no bytes.
bool glyphOutline(const LOGFONTA &logFont, unsigned code, std::vector<unsigned char> &out);

// The font file that the outlines of the logical font come from (the first
// match that opens); false when none does.
bool drawnFace(const LOGFONTA &logFont, FontFile &face);

} // namespace pxw
