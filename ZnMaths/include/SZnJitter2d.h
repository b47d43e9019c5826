#pragma once

#include "ZnMathsExport.h"

#include <cstdint>

// A set of sample positions in the unit square, 0 <= x, y < 1, measured from
// one corner: sample i is (x[i], y[i]).
struct SZnJitter2d {
  uint32_t count;
  const double *x;
  const double *y;
};

// The sample sets for the counts 1, 2, 3, 4, 5, 6, 8, 9, 12 and 16.
ZNMATHS_API extern const SZnJitter2d g_Jitter1;
ZNMATHS_API extern const SZnJitter2d g_Jitter2;
ZNMATHS_API extern const SZnJitter2d g_Jitter3;
ZNMATHS_API extern const SZnJitter2d g_Jitter4;
ZNMATHS_API extern const SZnJitter2d g_Jitter5;
ZNMATHS_API extern const SZnJitter2d g_Jitter6;
ZNMATHS_API extern const SZnJitter2d g_Jitter8;
ZNMATHS_API extern const SZnJitter2d g_Jitter9;
ZNMATHS_API extern const SZnJitter2d g_Jitter12;
ZNMATHS_API extern const SZnJitter2d g_Jitter16;
