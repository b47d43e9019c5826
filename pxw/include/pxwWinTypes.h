#pragma once

#include <cstdint>

// The Windows font records that the toolkit's font record embeds. They keep
// the layouts that stored fonts and their callers rely on: 32-bit integers
// (never the platform's long), byte flags, a 32-character face name.

struct LOGFONTA {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};

struct POINTFLOAT {
  float x;
  float y;
};

// One glyph's metrics in em units (the em square is 1.0): the black box,
// its upper-left corner relative to the glyph origin, and the advance.
struct GLYPHMETRICSFLOAT {
  float gmfBlackBoxX;
  float gmfBlackBoxY;
  POINTFLOAT gmfptGlyphOrigin;
  float gmfCellIncX;
  float gmfCellIncY;
};

static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(GLYPHMETRICSFLOAT) == 24);
