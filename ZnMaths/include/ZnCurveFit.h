#pragma once

#include "ZnMathsExport.h"

#include <cstdint>

class ZnVector3d;

// Least-squares fitting of cubic Bezier segments to sampled points, and the
// small linear solvers beside it. Everything works on caller-owned arrays.
// A fitted coordinate is B(t) = (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3.

// Chord-length parameters of a whole run: 0 at the first point, 1 at the
// last. A run without length gets evenly spaced parameters.
ZNMATHS_API void ApproxChordLength(const ZnVector3d *const *points, const uint32_t &count, double *t);
// Parameters on the scale of the run from first to last: 0 at first, 1 at
// last, negative before first and above 1 after last. Nothing is written
// when first or last lies outside the run.
ZNMATHS_API void ApproxChordLength(const ZnVector3d *const *points, const uint32_t &count,
                                   const uint32_t &first, const uint32_t &last, double *t);
ZNMATHS_API void ApproxChordLength(const double *x, const double *y, const double *z, const uint32_t &count,
                                   const uint32_t &first, const uint32_t &last, double *t);
ZNMATHS_API void ApproxChordLength(const double *x, const double *y, const uint32_t &count,
                                   const uint32_t &first, const uint32_t &last, double *t);

// The Bezier basis of degree n - 1 in power form: row i (entry i n + j) holds
// the weights of the control values in the coefficient of t^i.
ZNMATHS_API void GetBezierMatrix(const uint32_t &n, double *matrix);

// Fits p1 and p2 with the ends held. A sample at t exactly 0 (1) sets p0
// (p3); otherwise the caller's value stays. False when the samples cannot
// fix the inner points (fewer than two strictly inside 0 to 1): p1 and p2
// then lie on the straight line from p0 to p3, at a third and two thirds.
ZNMATHS_API bool GetBezier(const double *t, const double *values, const uint32_t &count, double &p0,
                           double &p1, double &p2, double &p3);
// The same for d coordinates at once: values[k] holds coordinate k of every
// sample, and element k of p0 to p3 belongs to coordinate k.
ZNMATHS_API bool GetBezier(const uint32_t &dimension, const double *t, const double *const *values,
                           const uint32_t &count, double *p0, double *p1, double *p2, double *p3);

// Sum of the squared residuals of the curve, or of the line from a to b.
ZNMATHS_API double GetBezierError(const double *t, const double *values, const uint32_t &count,
                                  const double &p0, const double &p1, const double &p2, const double &p3);
ZNMATHS_API double GetLinearError(const double *t, const double *values, const uint32_t &count,
                                  const double &a, const double &b);

// c[0] + c[1] x + ... + c[n-1] x^(n-1) through the n points (x[i], y[i]).
// False, with c all 0, when two x values are equal.
ZNMATHS_API bool VandermondeSolve(const double *x, const double *y, const uint32_t &n, double *c);
// Back substitution of an upper-triangular system, the matrix stored column
// by column (row r, column c at r + n c); nothing below the diagonal is read.
// False, with x all 0, on a zero diagonal element.
ZNMATHS_API bool GaussianSolve(const double *a, const double *b, const uint32_t &n, double *x);
