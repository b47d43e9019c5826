#pragma once

#include "pxwExport.h"
#include "pxwWinTypes.h"

#include <cstddef>
#include <cstdint>

// An outline font: 256 display lists, one per Windows-1252 character code,
// each drawing the glyph in em units and then moving by its advance. Text
// reaches the lists and metrics through pxw::FontCodes (pxwFontCodes.h).
// Stored by its callers as a typed value, so the layout holds.
struct PXWFONT {
  uint32_t listBase; // list base + c draws code c; 0 when building failed
  GLYPHMETRICSFLOAT glyphMetrics[256];
  LOGFONTA logFont;  // filled by the caller
  float height;      // 1.1 times the tallest black box
  char styleName[32]; // the second name, filled by the caller; only compared
};
static_assert(sizeof(PXWFONT) == 6244);
static_assert(offsetof(PXWFONT, logFont) == 6148 && offsetof(PXWFONT, height) == 6208 &&
              offsetof(PXWFONT, styleName) == 6212);

// A glyph outline as the platform's native outline format lays it out: for
// every closed polygon a header (its byte count including the curves, the
// type 24 and the start point), then curves, each a type (1 lines, 2
// quadratic splines whose inner points are joined at their midpoints), a
// point count and the points. Coordinates are 16.16 fixed-point pixels, y up.
enum : uint32_t { PXW_TT_POLYGON_TYPE = 24 };
enum : uint16_t { PXW_TT_PRIM_LINE = 1, PXW_TT_PRIM_QSPLINE = 2 };
struct PXWPOINTFX {
  int32_t x;
  int32_t y;
};
struct PXWPOLYGONHEADER {
  uint32_t cb;
  uint32_t dwType;
  PXWPOINTFX pfxStart;
};
struct PXWPOLYCURVE {
  uint16_t wType;
  uint16_t cpfx;
  PXWPOINTFX apfx[1];
};
static_assert(sizeof(PXWPOLYGONHEADER) == 16 && offsetof(PXWPOLYCURVE, apfx) == 4);

extern "C" {

// Completes a font whose logical font and style name are set, sharing the
// lists of an equal font cached in the current context.
PXW_API void pxwCreateFont(PXWFONT *font);
// Rebuilds a complete font at its own list base in the GL context current now.
PXW_API void pxwReCreateFont(PXWFONT *font);
// Gives back one use of the equal cached font and answers the uses left (the
// lists go with the last); -1 when no equal font is cached.
PXW_API int32_t pxwDeleteFont(PXWFONT *font);
PXW_API bool pxwCompareFont(const PXWFONT *a, const PXWFONT *b);
// The outline of the Windows-1252 code in the font the logical font matches,
// at its height and width in pixels (a positive height is the cell height, a
// negative one the em height). With a null buffer or a size of 0: the bytes
// the outline takes. Otherwise the outline is written when it fits the size.
// Answers the byte count, or UINT32_MAX when no font loads, the code has no
// outline or the buffer is too small.
PXW_API uint32_t pxwGetGlyphOutline(const LOGFONTA *logFont, uint32_t code, uint32_t size, void *buffer);
// The family and style names of the installed face that the logical font's
// outlines are made from, each with its ending zero. False, with both
// buffers emptied, when no font loads or a name does not fit its buffer.
PXW_API bool pxwGetFontFace(const LOGFONTA *logFont, char *family, uint32_t familySize, char *style,
                            uint32_t styleSize);

} // extern "C"
