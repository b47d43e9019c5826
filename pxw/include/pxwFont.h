#pragma once

#include "pxwExport.h"
#include "pxwWinTypes.h"

#include <cstddef>
#include <cstdint>

// An outline font: 256 display lists, one per Windows-1252 character code,
// each drawing the glyph in em units and then moving by its advance.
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

} // extern "C"
