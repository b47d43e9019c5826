/*
 * Fits one cubic Bezier segment to sampled values by least squares, keeping its end values fixed.
 * Each sample first gets a parameter proportional to chord length. GetBezier takes its end values
 * only from samples whose t is exactly 0 or 1, and ApproxChordLength guarantees those two values
 * at the first and last chosen points. BezierSums holds the normal-equation sums that depend only
 * on t, so all coordinates share one pass. GetBezierError and GetLinearError measure a fit, and
 * the Vandermonde, back-substitution and basis-matrix helpers work on flat arrays.
 */
#include "ZnCurveFit.h"

#include "CEBLog.h"
#include "ZnVector3d.h"
#include "internal/Binomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Parameters measured along the polyline from point first; dist(k) is the
// length of the segment from point k - 1 to point k.
template <class Dist>
void ChordsFrom(const uint32_t count, const uint32_t first, const uint32_t last, double *t, Dist dist) {
  // An index outside the run logs an error and returns with t left unwritten.
  if (first >= count || last >= count) {
    CEBLog::Error(CEBString("[ApproxChordLength] point ") + (first >= count ? first : last) +
                  " lies outside a run of " + count + " points");
    return;
  }
  t[first] = 0.0;
  // Parameters before first are negative. Example: points at x = 0, 1, 3 with first 1 and last 2
  // give raw t = -1, 0, 2, which become -0.5, 0, 1 after scaling by 1/2.
  for (uint32_t k = first; k-- > 0;)
    t[k] = t[k + 1] - dist(k + 1);
  for (uint32_t k = first + 1; k < count; ++k)
    t[k] = t[k - 1] + dist(k);

  // Signed, so that a last before first still ends at 1.
  const double length = t[last];
  // A zero, infinite or NaN length cannot scale, so index spacing takes over: first 0 and last 3
  // give t[i] = i / 3.
  if (length != 0.0 && std::isfinite(length)) {
    const double k = 1.0 / length;
    for (uint32_t i = 0; i < count; ++i)
      t[i] *= k;
  } else {
    // Coincident points: space the parameters by index instead.
    const double span = last == first ? 1.0 : double(last) - double(first);
    for (uint32_t i = 0; i < count; ++i)
      t[i] = (double(i) - double(first)) / span;
  }
  // Set again after scaling because t[last] * (1 / length) can round away from 1, and GetBezier
  // recognises the end samples only by t exactly 0 and 1.
  t[first] = 0.0;
  t[last] = 1.0;
}

// The sums of the normal equations that every coordinate shares.
struct BezierSums {
  // For each sample, m = t u^2 and h = t^2 u are the two inner Bernstein weights divided by 3.
  // a11, a12 and a22 sum their pairwise products, e0 sums m u^3 and e3 sums h t^3.
  double a11 = 0.0, a12 = 0.0, a22 = 0.0, e0 = 0.0, e3 = 0.0;

  explicit BezierSums(const double *t, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const double u = 1.0 - t[i];
      const double m = t[i] * u * u;
      const double h = t[i] * t[i] * u;
      a11 += m * m;
      a12 += m * h;
      a22 += h * h;
      e0 += m * u * u * u;
      e3 += h * t[i] * t[i] * t[i];
    }
  }

  // 3 (A11 A22 - A12^2) is never negative (Cauchy-Schwarz) and vanishes
  // when the samples fix only one inner weight ratio; rounding leaves a
  // few units of the last place of A11 A22 there.
  double Determinant() const { return 3.0 * (a11 * a22 - a12 * a12); }
  bool IsSolvable() const {
    // A relative test: a tiny positive determinant is rounding, not information, so it counts as
    // unsolvable. Samples only at t = 0 and 1 make every sum 0 and fail it.
    return Determinant() > 64.0 * std::numeric_limits<double>::epsilon() * 3.0 * a11 * a22;
  }

  void Solve(double r1sum, double r2sum, double p0, double p3, double &p1, double &p2) const {
    // The end terms reuse sums: m t^3 equals h^2 term by term, so its sum is a22, and h u^3 equals
    // m^2, whose sum is a11. The Bernstein factor 3 is folded into Determinant and into the 1/3
    // used for p2.
    const double r1 = r1sum - e0 * p0 - a22 * p3;
    const double r2 = r2sum - a11 * p0 - e3 * p3;
    p1 = (a22 * r1 - a12 * r2) / Determinant();
    p2 = (r2 * 0.3333333333333333 - a12 * p1) / a22;
  }
};

void StraightInner(double p0, double p3, double &p1, double &p2) {
  // Inner points at one and two thirds make the cubic the straight line from p0 to p3: p0 = 0 and
  // p3 = 3 give 1 and 2.
  p1 = p0 + (p3 - p0) / 3.0;
  p2 = p0 + (p3 - p0) * 2.0 / 3.0;
}
} // namespace

void ApproxChordLength(const ZnVector3d *const *points, const uint32_t &count, double *t) {
  // An empty run leaves t untouched.
  if (count > 0)
    ApproxChordLength(points, count, 0, count - 1, t);
}

void ApproxChordLength(const ZnVector3d *const *points, const uint32_t &count, const uint32_t &first,
                       const uint32_t &last, double *t) {
  ChordsFrom(count, first, last, t,
             [points](uint32_t k) { return (*points[k] - *points[k - 1]).GetLength(); });
}

void ApproxChordLength(const double *x, const double *y, const double *z, const uint32_t &count,
                       const uint32_t &first, const uint32_t &last, double *t) {
  ChordsFrom(count, first, last, t, [x, y, z](uint32_t k) {
    const double dx = x[k] - x[k - 1], dy = y[k] - y[k - 1], dz = z[k] - z[k - 1];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  });
}

void ApproxChordLength(const double *x, const double *y, const uint32_t &count, const uint32_t &first,
                       const uint32_t &last, double *t) {
  ChordsFrom(count, first, last, t, [x, y](uint32_t k) {
    const double dx = x[k] - x[k - 1], dy = y[k] - y[k - 1];
    return std::sqrt(dx * dx + dy * dy);
  });
}

// Row i, column j (index i n + j) holds (-1)^(i-j) C(n-1, i) C(i, j), and everything above the
// diagonal is 0. For n = 4, row 1 is -3, 3, 0, 0 and row 3 is -1, 3, -3, 1, the same power-basis
// coefficients GetBezierError uses.
void GetBezierMatrix(const uint32_t &n, double *matrix) {
  std::fill(matrix, matrix + size_t(n) * n, 0.0);
  for (uint32_t i = 0; i < n; ++i) {
    const double outer = double(ZnNumber::Binomial(n - 1, i));
    for (uint32_t j = 0; j <= i; ++j) {
      const double sign = (i - j) % 2 == 0 ? 1.0 : -1.0;
      matrix[size_t(i) * n + j] = sign * outer * double(ZnNumber::Binomial(i, j));
    }
  }
}

bool GetBezier(const double *t, const double *values, const uint32_t &count, double &p0, double &p1,
               double &p2, double &p3) {
  const BezierSums sums(t, count);
  double r1 = 0.0, r2 = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const double u = 1.0 - t[i];
    r1 += t[i] * u * u * values[i];
    r2 += t[i] * t[i] * u * values[i];
    // Without a sample at t exactly 0 or 1, p0 or p3 keeps the caller's value; when several
    // samples qualify, the last one wins.
    if (t[i] == 0.0)
      p0 = values[i];
    else if (t[i] == 1.0)
      p3 = values[i];
  }
  // When t fixes no inner weights, p1 and p2 are placed on the straight line and false reports
  // that case.
  if (!sums.IsSolvable()) {
    StraightInner(p0, p3, p1, p2);
    return false;
  }
  sums.Solve(r1, r2, p0, p3, p1, p2);
  return true;
}

// values[k][i] is coordinate k of sample i, and each of p0 to p3 holds dimension entries.
bool GetBezier(const uint32_t &dimension, const double *t, const double *const *values, const uint32_t &count,
               double *p0, double *p1, double *p2, double *p3) {
  const BezierSums sums(t, count);
  std::vector<double> r1(dimension, 0.0), r2(dimension, 0.0);
  for (uint32_t i = 0; i < count; ++i) {
    const double u = 1.0 - t[i];
    const double m = t[i] * u * u;
    const double h = t[i] * t[i] * u;
    for (uint32_t k = 0; k < dimension; ++k) {
      const double v = values[k][i];
      r1[k] += m * v;
      r2[k] += h * v;
      if (t[i] == 0.0)
        p0[k] = v;
      else if (t[i] == 1.0)
        p3[k] = v;
    }
  }
  // One solvability test serves all coordinates because the sums depend only on t.
  const bool solvable = sums.IsSolvable();
  for (uint32_t k = 0; k < dimension; ++k) {
    if (solvable)
      sums.Solve(r1[k], r2[k], p0[k], p3[k], p1[k], p2[k]);
    else
      StraightInner(p0[k], p3[k], p1[k], p2[k]);
  }
  return solvable;
}

double GetBezierError(const double *t, const double *values, const uint32_t &count, const double &p0,
                      const double &p1, const double &p2, const double &p3) {
  // e, f and g are the t, t^2 and t^3 coefficients of the cubic, evaluated by Horner's rule. The
  // result is the sum of squared residuals, not a mean.
  const double e = 3.0 * (p1 - p0);
  const double f = 3.0 * (p0 + p2) - 6.0 * p1;
  const double g = 3.0 * (p1 - p2) - p0 + p3;
  double error = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const double d = values[i] - (p0 + t[i] * (e + t[i] * (f + g * t[i])));
    error += d * d;
  }
  return error;
}

double GetLinearError(const double *t, const double *values, const uint32_t &count, const double &a,
                      const double &b) {
  double error = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    const double d = values[i] - (a + (b - a) * t[i]);
    error += d * d;
  }
  return error;
}

// Returns c[k], the coefficient of x^k in the polynomial through every (x[j], y[j]): x = {0, 1}
// and y = {1, 3} give c = {1, 2}, that is 1 + 2x. Any repeated node returns false with c all zero.
bool VandermondeSolve(const double *x, const double *y, const uint32_t &n, double *c) {
  std::fill(c, c + n, 0.0);
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = i + 1; j < n; ++j)
      if (x[i] == x[j])
        return false;
  if (n == 0)
    return true;

  // Coefficients of the master polynomial (x - x0)(x - x1)... without its
  // leading 1.
  std::vector<double> s(n, 0.0);
  // s[k] is the coefficient of x^k in the monic master polynomial of degree n; for nodes a and b
  // it ends as {ab, -(a + b)}.
  s[n - 1] = -x[0];
  for (uint32_t i = 1; i < n; ++i) {
    for (uint32_t j = n - 1 - i; j + 1 < n; ++j)
      s[j] -= x[i] * s[j + 1];
    s[n - 1] -= x[i];
  }
  for (uint32_t j = 0; j < n; ++j) {
    // phi is the master polynomial's derivative at x[j], computed by Horner's rule; it is the
    // denominator of the j-th Lagrange basis polynomial.
    double phi = n;
    for (uint32_t k = n - 1; k >= 1; --k)
      phi = k * s[k] + x[j] * phi;
    const double f = y[j] / phi;
    double b = 1.0;
    // Synthetic division of the master polynomial by (x - x[j]) yields b from the highest power
    // down, and y[j] / phi times each b is added to c.
    for (uint32_t k = n; k-- > 0;) {
      c[k] += b * f;
      b = s[k] + x[j] * b;
    }
  }
  return true;
}

// Back substitution only: a is upper triangular and column-major (a[r + n c]), and entries below
// the diagonal are never read. For a = {2, 0, 1, 4} and b = {4, 8}, x1 = 2 and x0 = (4 - 2) / 2 =
// 1. Any zero on the diagonal returns false with x zeroed before anything is solved.
bool GaussianSolve(const double *a, const double *b, const uint32_t &n, double *x) {
  for (uint32_t r = 0; r < n; ++r) {
    if (a[r + size_t(n) * r] == 0.0) {
      std::fill(x, x + n, 0.0);
      return false;
    }
  }
  for (uint32_t r = n; r-- > 0;) {
    x[r] = b[r];
    for (uint32_t c = r + 1; c < n; ++c)
      x[r] -= x[c] * a[r + size_t(n) * c];
    x[r] /= a[r + size_t(n) * r];
  }
  return true;
}
