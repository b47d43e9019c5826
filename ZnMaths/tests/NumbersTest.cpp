/*
 * Tests complex arithmetic, including division with both branches of Smith's method and division
 * of huge values. It also checks the modulus, principal square roots and the realness test with a
 * tolerance. Binomial coefficients are checked directly, through their one-step recurrences in n
 * and k, past the factorial table, and at saturation. The free helpers Sum, Factorial, IsPrime and
 * Gauss are checked at chosen points.
 */
#include "ZnBiCoeff.h"
#include "ZnComplex.h"
#include "ZnNumeric.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {
// Each part is checked on its own against an absolute tolerance of 1e-12.
void ExpectNear(const ZnComplex &actual, double re, double im) {
  EXPECT_NEAR(actual.GetRe(), re, 1e-12);
  EXPECT_NEAR(actual.GetIm(), im, 1e-12);
}
} // namespace

TEST(Complex, Arithmetic) {
  const ZnComplex a(1.0, 2.0), b(3.0, 4.0);
  // (1 + 2i)(3 + 4i) = 3 + 4i + 6i + 8i² = -5 + 10i.
  EXPECT_EQ(a * b, ZnComplex(-5.0, 10.0));
  EXPECT_EQ(a + b, ZnComplex(4.0, 6.0));
  EXPECT_EQ(b - a, ZnComplex(2.0, 2.0));
  EXPECT_EQ(a * 2.0, ZnComplex(2.0, 4.0));
  EXPECT_EQ(!a, ZnComplex(1.0, -2.0));

  // Both branches of Smith's division.
  ExpectNear(ZnComplex(-5.0, 10.0) / b, 1.0, 2.0);
  // The divisor has a zero real part, which sends the division down the other branch: (1 + i)/(2i)
  // = 0.5 - 0.5i.
  ExpectNear(ZnComplex(1.0, 1.0) / ZnComplex(0.0, 2.0), 0.5, -0.5);
  ExpectNear(ZnComplex(4.0, 2.0) / ZnComplex(2.0, 1.0), 2.0, 0.0);
  ZnComplex c(-5.0, 10.0);
  c /= b;
  ExpectNear(c, 1.0, 2.0);
  // No overflow in the intermediate products.
  ExpectNear(ZnComplex(1e300, 1e300) / ZnComplex(1e300, 1e300), 1.0, 0.0);

  // With a modifiable left side, != stores the conjugate of the right side, here 1 - 2i, and
  // returns the left side itself.
  ZnComplex target(9.0, 9.0);
  ZnComplex &result = (target != a);
  EXPECT_EQ(&result, &target);
  EXPECT_EQ(target, ZnComplex(1.0, -2.0));
}

TEST(Complex, ModulusSquareRootAndRealness) {
  EXPECT_EQ(ZnComplex(3.0, 4.0).GetAbs(), 5.0);
  EXPECT_EQ(ZnComplex(0.0, -7.0).GetAbs(), 7.0);
  EXPECT_EQ(ZnComplex(-2.0, 0.0).GetAbs(), 2.0);
  // Squaring 3e300 would overflow a double, so the modulus has to be reckoned without forming the
  // squares directly.
  EXPECT_NEAR(ZnComplex(3e300, 4e300).GetAbs(), 5e300, 1e286);

  struct Case {
    ZnComplex in;
    double re, im;
  };
  // The roots are principal ones, with a non-negative real part; for example, (1 - 2i)² = 1 - 4i -
  // 4 = -3 - 4i. A zero input gives zero.
  const Case roots[] = {
      {ZnComplex(-4.0, 0.0), 0.0, 2.0},   {ZnComplex(0.0, -2.0), 1.0, -1.0}, {ZnComplex(3.0, 4.0), 2.0, 1.0},
      {ZnComplex(-3.0, -4.0), 1.0, -2.0}, {ZnComplex(0.0, 0.0), 0.0, 0.0},
  };
  for (const Case &c : roots) {
    ExpectNear(c.in.GetSqrt(), c.re, c.im);
    ZnComplex inPlace(c.in);
    inPlace.Sqrt();
    EXPECT_EQ(inPlace, c.in.GetSqrt());
  }

  EXPECT_TRUE(ZnComplex(2.0, 0.0).IsReal());
  EXPECT_FALSE(ZnComplex(2.0, 1e-300).IsReal());
  // The tolerance is inclusive: an imaginary part of exactly 0.5 passes at tolerance 0.5, while
  // 0.5000001 fails.
  EXPECT_TRUE(ZnComplex(2.0, 0.5).IsReal(0.5));
  EXPECT_FALSE(ZnComplex(2.0, 0.5000001).IsReal(0.5));
}

TEST(BiCoeff, CoefficientsAndRecurrences) {
  const ZnBiCoeff unit;
  EXPECT_EQ(unit.GetN(), 1u);
  EXPECT_EQ(unit.GetK(), 0u);
  EXPECT_EQ(static_cast<double>(unit), 1.0);

  ZnBiCoeff b(5, 2);
  EXPECT_EQ(b.GetCoefficient(), 10u);
  // The n step gives Binom(6, 2) = 10 · 6 / 4 = 15; the k step gives Binom(5, 3) = 10 · 3 / 3 =
  // 10.
  b.IncreaseN();
  EXPECT_EQ(b.GetN(), 6u);
  EXPECT_EQ(b.GetCoefficient(), 15u);
  ZnBiCoeff c(5, 2);
  c.IncreaseK();
  EXPECT_EQ(c.GetK(), 3u);
  EXPECT_EQ(c.GetCoefficient(), 10u);

  ZnBiCoeff row(6, 0);
  std::vector<uint64_t> seen = {row.GetCoefficient()};
  for (int i = 0; i < 7; ++i) {
    row.IncreaseK();
    seen.push_back(row.GetCoefficient());
  }
  // Walking k from 0 to 7 with n = 6 gives row 6 of Pascal's triangle, then 0 once k passes n.
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 6, 15, 20, 15, 6, 1, 0}));
  // From Binom(6, 7) = 0 one step of n reaches Binom(7, 7) = 1, not a division by 0.
  row.IncreaseN();
  EXPECT_EQ(row.GetCoefficient(), 1u);
}

TEST(BiCoeff, OutsideTheFactorialTable) {
  // k > n gives 0. Factorial(21) is 0 further down, so (30, 15) and (66, 33) must be reckoned
  // without the factorial table, and (1000, 500) saturates to the largest uint64_t.
  EXPECT_EQ(ZnBiCoeff(3, 5).GetCoefficient(), 0u);
  EXPECT_EQ(ZnBiCoeff(30, 15).GetCoefficient(), 155117520u);
  EXPECT_EQ(ZnBiCoeff(66, 33).GetCoefficient(), 7219428434016265740u);
  EXPECT_EQ(ZnBiCoeff(1000, 500).GetCoefficient(), std::numeric_limits<uint64_t>::max());
  ZnBiCoeff b(20, 10);
  for (int i = 0; i < 10; ++i)
    b.IncreaseN();
  EXPECT_EQ(b.GetCoefficient(), 30045015u);
  // The double keeps all 64 bits' worth of magnitude.
  const ZnBiCoeff large(66, 33);
  EXPECT_DOUBLE_EQ(static_cast<double>(large), 7219428434016265740.0);
}

TEST(Numeric, TablesAndFunctions) {
  EXPECT_EQ(Sum(0), 0u);
  EXPECT_EQ(Sum(4), 10u);
  EXPECT_EQ(Sum(1024), 524800u);
  // 100000 · 100001 / 2 = 5000050000, more than 32 bits can hold.
  EXPECT_EQ(Sum(100000), 5000050000u);
  EXPECT_EQ(Factorial(0), 1u);
  EXPECT_EQ(Factorial(20), 2432902008176640000u);
  EXPECT_EQ(Factorial(21), 0u);

  // The cases run up to 4294967291 and 4294967295, the top of the 32-bit range.
  for (uint32_t p : {2u, 3u, 97u, 4294967291u})
    EXPECT_TRUE(IsPrime(p)) << p;
  for (uint32_t n : {0u, 1u, 4u, 91u, 4294967295u})
    EXPECT_FALSE(IsPrime(n)) << n;

  EXPECT_EQ(Gauss(0.0), 1.0);
  EXPECT_EQ(Gauss(0.5), 0.5);
  EXPECT_EQ(Gauss(-0.5), 0.5);
  EXPECT_EQ(Gauss(-1.0), 0.0);
  EXPECT_EQ(Gauss(1.0), 0.0);
  EXPECT_EQ(Gauss(2.0), 2.0);
}
