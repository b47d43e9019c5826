#pragma once

#include "ZnMathsExport.h"

#include <cstdint>

// n! for n from 0 to 20 (the largest that fit 64 bits); 0 beyond.
ZNMATHS_API uint64_t Factorial(const uint32_t &n);
// 0 + 1 + ... + n.
ZNMATHS_API uint64_t Sum(const uint32_t &n);
// Trial division up to the square root; 0 and 1 are not prime.
ZNMATHS_API bool IsPrime(const uint32_t &n);
// A piecewise quadratic bell: 1 at 0, 0.5 at +-0.5, 0 at +-1, continuous in
// value and slope. Not clamped: it rises again outside -1 to 1.
ZNMATHS_API double Gauss(double x);
