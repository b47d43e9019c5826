/*
 * Tests the curve-fitting routines: chord-length parameters over point runs given either as
 * coordinate arrays or as pointers to vectors, and the Bernstein basis matrix. It also covers
 * fitting cubic Bezier control values to sampled data, the error measures for lines and Beziers,
 * and the Vandermonde and Gaussian solvers. Expected values are worked by hand or sampled from the
 * local Bezier evaluator, so a fit can be compared with the exact curve its data came from.
 */
#include "ZnCurveFit.h"
#include "ZnVector3d.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// One coordinate of a cubic Bezier in Bernstein form: it gives p0 at t = 0 and p3 at t = 1.
double Bezier(double t, double p0, double p1, double p2, double p3) {
  const double u = 1.0 - t;
  return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

// ASSERT_EQ returns only from this helper, so a size mismatch skips the element loop while the
// calling test runs on.
void ExpectNear(const std::vector<double> &actual, const std::vector<double> &expected, double eps = 1e-12) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], eps) << "entry " << i;
}
} // namespace

TEST(CurveFit, ChordLengthParameters) {
  const double x[] = {0.0, 3.0, 3.0, 3.0};
  const double y[] = {0.0, 4.0, 10.0, 13.0};
  const double z[] = {0.0, 0.0, 0.0, 0.0};
  std::vector<double> t(3);
  // The first three points have chord lengths 5 and 6, so with first 0 and last 2 each parameter
  // is the cumulative length over 11: 0, 5/11, 1.
  ApproxChordLength(x, y, 3, 0, 2, t.data());
  ExpectNear(t, {0.0, 5.0 / 11.0, 1.0});
  t.assign(4, 0.0);
  // With first 1 and last 2, the chord of length 6 maps to [0, 1] and the other points extrapolate
  // on that scale. Point 0 lies 5 before it, at -5/6, and point 3 lies 3 after, at 1 + 3/6 = 1.5.
  ApproxChordLength(x, y, 4, 1, 2, t.data());
  ExpectNear(t, {-5.0 / 6.0, 0.0, 1.0, 1.5});
  t.assign(4, 0.0);
  // With z zero throughout, the three-coordinate form must give the same parameters.
  ApproxChordLength(x, y, z, 4, 1, 2, t.data());
  ExpectNear(t, {-5.0 / 6.0, 0.0, 1.0, 1.5});

  const ZnVector3d a(0.0, 0.0, 0.0), b(1.0, 0.0, 0.0), c(1.0, 3.0, 0.0);
  const ZnVector3d *points[] = {&a, &b, &c};
  t.assign(3, -1.0);
  // Without explicit ends the whole run spans [0, 1]: lengths 1 and 3 give 0, 1/4, 1.
  ApproxChordLength(points, 3, t.data());
  ExpectNear(t, {0.0, 0.25, 1.0});
  t.assign(3, -1.0);
  // The span from point 1 to point 2 has length 3, so point 0, one unit before it, sits at -1/3.
  ApproxChordLength(points, 3, 1, 2, t.data());
  ExpectNear(t, {-1.0 / 3.0, 0.0, 1.0});

  std::vector<double> single(1, -1.0);
  // A single point has no length to measure; it is given the parameter 1.
  ApproxChordLength(points, 1, single.data());
  EXPECT_EQ(single[0], 1.0);
}

TEST(CurveFit, ChordLengthOfDegenerateRuns) {
  // Points on top of each other: spaced by index, never not-a-number.
  const ZnVector3d p(2.0, 2.0, 2.0);
  const ZnVector3d *points[] = {&p, &p, &p, &p};
  std::vector<double> t(4);
  // Four coincident points have zero total length, so the parameters fall back to even spacing by
  // index: 0, 1/3, 2/3, 1.
  ApproxChordLength(points, 4, t.data());
  ExpectNear(t, {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0});
  // Between first 1 and last 3 each index step is 1/2, which puts point 0 at -0.5 and point 3 at
  // 1.
  ApproxChordLength(points, 4, 1, 3, t.data());
  ExpectNear(t, {-0.5, 0.0, 0.5, 1.0});

  zntest::LogCapture log;
  std::vector<double> untouched(4, 7.0);
  // Last 4 is past the end of a four-point run. The output is left untouched and exactly one error
  // is logged, under the function's tag.
  ApproxChordLength(points, 4, 1, 4, untouched.data());
  EXPECT_EQ(untouched, std::vector<double>(4, 7.0));
  EXPECT_EQ(log.count(EB_LOG_ERROR), 1) << log.all();
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[ApproxChordLength]"), 1);
}

TEST(CurveFit, ChordLengthWithEndsOutsideTheRun) {
  const double x[] = {0.0, 1.0, 2.0}, y[] = {0.0, 0.0, 0.0}, z[] = {0.0, 0.0, 0.0};
  const ZnVector3d a(0.0, 0.0, 0.0), b(1.0, 0.0, 0.0), c(2.0, 0.0, 0.0);
  const ZnVector3d *points[] = {&a, &b, &c};
  struct Case {
    uint32_t count, first, last;
  };
  // Each case has an end past count - 1, last before first, an end of UINT32_MAX, or an empty run
  // with explicit ends.
  const Case cases[] = {{3, 3, 1}, {3, 0, 3}, {3, 5, 7}, {3, UINT32_MAX, 0}, {3, 0, UINT32_MAX}, {0, 0, 0}};
  for (const Case &k : cases) {
    const std::string at = std::to_string(k.count) + " " + std::to_string(k.first) + " " + std::to_string(k.last);
    zntest::LogCapture log;
    std::vector<double> t(3, 7.0);
    ApproxChordLength(points, k.count, k.first, k.last, t.data());
    // All three overloads write into the same buffer and each must reject the case, hence three
    // errors and no changed entry.
    ApproxChordLength(x, y, z, k.count, k.first, k.last, t.data());
    ApproxChordLength(x, y, k.count, k.first, k.last, t.data());
    EXPECT_EQ(t, std::vector<double>(3, 7.0)) << at;
    EXPECT_EQ(log.count(EB_LOG_ERROR, "[ApproxChordLength]"), 3) << at << "\n" << log.all();
  }
  // An empty run as a whole has nothing to measure and nothing to report.
  zntest::LogCapture log;
  std::vector<double> t(1, 7.0);
  ApproxChordLength(points, 0, t.data());
  EXPECT_EQ(t[0], 7.0);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST(CurveFit, BezierMatrix) {
  std::vector<double> m(16, 9.0);
  // The buffer is pre-filled with 9 so any entry left unwritten fails, and tolerance 0 demands
  // exact integers. Row i, column j holds the t^i coefficient of the j-th Bernstein polynomial;
  // column 0 is (1 - t)^3 = 1 - 3t + 3t^2 - t^3.
  GetBezierMatrix(4, m.data());
  ExpectNear(m, {1, 0, 0, 0, -3, 3, 0, 0, 3, -6, 3, 0, -1, 3, -3, 1}, 0.0);
  // Past the factorial table the coefficients are still exact.
  std::vector<double> big(25 * 25);
  GetBezierMatrix(25, big.data());
  // Row 22, column 11: -Binom(24, 22) Binom(22, 11).
  EXPECT_EQ(big[22 * 25 + 11], -276.0 * 705432.0);
  // The last diagonal entry is the t^24 coefficient of t^24, exactly 1.
  EXPECT_EQ(big[24 * 25 + 24], 1.0);
}

TEST(CurveFit, FitRecoversAnExactCurve) {
  const double c[4] = {1.0, -2.0, 5.0, 3.0};
  const double d[4] = {0.5, 4.0, 4.0, -1.0};
  std::vector<double> t = {0.0, 0.1, 0.3, 0.45, 0.7, 0.85, 1.0};
  std::vector<double> v, w;
  for (double ti : t) {
    v.push_back(Bezier(ti, c[0], c[1], c[2], c[3]));
    w.push_back(Bezier(ti, d[0], d[1], d[2], d[3]));
  }
  const uint32_t count = uint32_t(t.size());
  double p0 = 100.0, p1 = 0.0, p2 = 0.0, p3 = 100.0;
  // Seven exact samples include t = 0 and t = 1, so the ends come from those samples and overwrite
  // the 100s.
  ASSERT_TRUE(GetBezier(t.data(), v.data(), count, p0, p1, p2, p3));
  ExpectNear({p0, p1, p2, p3}, {c[0], c[1], c[2], c[3]}, 1e-9);
  // An exact fit has zero error up to rounding; nudging p1 by 0.1 makes the error positive.
  EXPECT_NEAR(GetBezierError(t.data(), v.data(), count, p0, p1, p2, p3), 0.0, 1e-18);
  EXPECT_GT(GetBezierError(t.data(), v.data(), count, p0, p1 + 0.1, p2, p3), 0.0);

  const double *values[2] = {v.data(), w.data()};
  double q0[2] = {0, 0}, q1[2], q2[2], q3[2] = {0, 0};
  // Two value channels are fitted over one set of parameters, with one control value per channel
  // in each output array.
  ASSERT_TRUE(GetBezier(2, t.data(), values, count, q0, q1, q2, q3));
  ExpectNear({q0[0], q1[0], q2[0], q3[0]}, {c[0], c[1], c[2], c[3]}, 1e-9);
  ExpectNear({q0[1], q1[1], q2[1], q3[1]}, {d[0], d[1], d[2], d[3]}, 1e-9);

  // Without a sample at t = 0 the caller's p0 is held.
  std::vector<double> inner(t.begin() + 1, t.end()), innerValues(v.begin() + 1, v.end());
  double h0 = 1.0, h1, h2, h3 = 0.0;
  // Here the first sample is at t = 0.1. h0 keeps the caller's 1.0, which happens to equal c[0],
  // so the fit still finds p1 = -2, and h3 becomes 3 from the sample at t = 1.
  ASSERT_TRUE(GetBezier(inner.data(), innerValues.data(), count - 1, h0, h1, h2, h3));
  EXPECT_EQ(h0, 1.0);
  EXPECT_EQ(h3, 3.0);
  EXPECT_NEAR(h1, -2.0, 1e-9);
}

TEST(CurveFit, FitWithTooFewInnerSamplesIsAStraightLine) {
  const double t[] = {0.0, 0.5, 1.0};
  const double v[] = {0.0, 9.0, 3.0};
  double p0 = 0.0, p1 = -1.0, p2 = -1.0, p3 = 0.0;
  // Only one sample lies strictly inside, too few for two inner control values. The call returns
  // false, p3 takes the last sample, 3, and p1 and p2 fall at thirds of the line from 0 to 3, that
  // is 1 and 2.
  EXPECT_FALSE(GetBezier(t, v, 3, p0, p1, p2, p3));
  EXPECT_EQ(p3, 3.0);
  EXPECT_DOUBLE_EQ(p1, 1.0);
  EXPECT_DOUBLE_EQ(p2, 2.0);
  // The error of that line then tells the caller to split the run.
  EXPECT_GT(GetBezierError(t, v, 3, p0, p1, p2, p3), 1.0);

  const double ends[] = {0.0, 1.0};
  double q0[1] = {0.0}, q1[1], q2[1], q3[1] = {0.0};
  const double *values[1] = {v};
  // With only the two end samples there is no inner sample at all: the call still fails, and the
  // inner values come out finite.
  EXPECT_FALSE(GetBezier(1, ends, values, 2, q0, q1, q2, q3));
  EXPECT_TRUE(std::isfinite(q1[0]) && std::isfinite(q2[0]));
}

TEST(CurveFit, Errors) {
  const double t[] = {0.0, 0.5, 1.0};
  const double v[] = {1.0, 2.0, 4.0};
  // The line from 1 to 4 passes 2.5 at t = 0.5, which is 0.5 off the sample 2; its square, 0.25,
  // is the only nonzero deviation.
  EXPECT_EQ(GetLinearError(t, v, 3, 1.0, 4.0), 0.25);
  // With no samples both error measures are zero, whatever the control values.
  EXPECT_EQ(GetLinearError(t, v, 0, 1.0, 4.0), 0.0);
  EXPECT_EQ(GetBezierError(t, v, 0, 5.0, 6.0, 7.0, 8.0), 0.0);
  // A Bezier with inner points on the line is that line.
  EXPECT_NEAR(GetBezierError(t, v, 3, 1.0, 2.0, 3.0, 4.0), 0.25, 1e-15);
}

TEST(CurveFit, Solvers) {
  const double x[] = {0.0, 1.0, 2.0};
  const double y[] = {1.0, 3.0, 7.0};
  std::vector<double> c(3);
  // Coefficients in rising powers of the polynomial through (0, 1), (1, 3) and (2, 7): 1 + x +
  // x^2.
  ASSERT_TRUE(VandermondeSolve(x, y, 3, c.data()));
  ExpectNear(c, {1.0, 1.0, 1.0});
  const double repeated[] = {0.0, 1.0, 1.0};
  // A repeated abscissa makes the system singular: the solver returns false and zeroes the output.
  EXPECT_FALSE(VandermondeSolve(repeated, y, 3, c.data()));
  EXPECT_EQ(c, std::vector<double>(3, 0.0));

  const double a[] = {2.0, 0.0, 1.0, 4.0};
  const double b[] = {5.0, 8.0};
  std::vector<double> s(2);
  // Stored column by column, a is the upper-triangular [[2, 1], [0, 4]]. Back substitution gives
  // s1 = 8 / 4 = 2, then s0 = (5 - 1 * 2) / 2 = 1.5.
  ASSERT_TRUE(GaussianSolve(a, b, 2, s.data()));
  EXPECT_EQ(s, (std::vector<double>{1.5, 2.0}));
  // Below the diagonal nothing is read.
  const double lower[] = {2.0, 99.0, 1.0, 4.0};
  ASSERT_TRUE(GaussianSolve(lower, b, 2, s.data()));
  EXPECT_EQ(s, (std::vector<double>{1.5, 2.0}));
  const double singular[] = {2.0, 0.0, 1.0, 0.0};
  // A zero on the diagonal fails the solve and leaves the output zeroed.
  EXPECT_FALSE(GaussianSolve(singular, b, 2, s.data()));
  EXPECT_EQ(s, std::vector<double>(2, 0.0));
}
