#include "ZnQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

void ExpectNear(const ZnQuaternion &q, double w, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(q.GetW(), w, eps);
  EXPECT_NEAR(q.GetX(), x, eps);
  EXPECT_NEAR(q.GetY(), y, eps);
  EXPECT_NEAR(q.GetZ(), z, eps);
}

// Rotates v by the unit quaternion q: q v q*.
void Rotate(const ZnQuaternion &q, double v[3]) {
  ZnQuaternion p(0.0, v[0], v[1], v[2]);
  ZnQuaternion conjugate(q);
  conjugate.Conjugate();
  const ZnQuaternion r = q * p * conjugate;
  v[0] = r.GetX();
  v[1] = r.GetY();
  v[2] = r.GetZ();
}
// Opens the angle reduction that the Euler angles go through.
struct AngleClipper : ZnQuaternion {
  using ZnQuaternion::ClipAngle;
};
} // namespace

TEST(Quaternion, ClipAngleEndsForAnyValue) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(AngleClipper::ClipAngle(std::numeric_limits<double>::quiet_NaN())));
  // No turn can be taken off infinity: it comes back as it was, at once.
  EXPECT_EQ(AngleClipper::ClipAngle(inf), inf);
  EXPECT_EQ(AngleClipper::ClipAngle(-inf), -inf);

  // Far beyond one turn a step of 2 pi no longer changes the value: a loop
  // of steps would never end there.
  for (const double x : {1e17, -1e17, 1e300, -1e300, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::lowest(), 64.0 * 2 * kPi + 0.5, -1e-300}) {
    const double clipped = AngleClipper::ClipAngle(x);
    EXPECT_GE(clipped, 0.0) << x;
    EXPECT_LT(clipped, 2 * kPi) << x;
  }
  EXPECT_NEAR(AngleClipper::ClipAngle(1000 * 2 * kPi + 1.0), 1.0, 1e-9);
  EXPECT_NEAR(AngleClipper::ClipAngle(-1000 * 2 * kPi - 1.0), 2 * kPi - 1.0, 1e-9);
}

TEST(Quaternion, ZeroAndLength) {
  ZnQuaternion q;
  EXPECT_TRUE(q.IsZero());
  EXPECT_FALSE(q.IsNormalized());
  const ZnQuaternion r(0.0, 3.0, 0.0, 4.0);
  EXPECT_EQ(~r, 5.0);
  EXPECT_EQ(r.GetLengthSquare(), 25.0);
  EXPECT_FALSE(ZnQuaternion(0.5, 0.0, 0.0, 0.0).IsZero(0.5));
  EXPECT_TRUE(ZnQuaternion(0.25, 0.0, 0.0, 0.0).IsZero(0.5));
  EXPECT_TRUE(ZnQuaternion(1.25, 0.0, 0.0, 0.0).IsNormalized(0.5));
  EXPECT_FALSE(ZnQuaternion(1.5, 0.0, 0.0, 0.0).IsNormalized(0.5));
}

TEST(Quaternion, NotEqualAssignsFromAConstantAndComparesAModifiable) {
  ZnQuaternion target(1.0, 1.0, 1.0, 1.0);
  const ZnQuaternion source(0.0, 3.0, 0.0, 4.0);
  ZnQuaternion &result = (target != source);
  EXPECT_EQ(&result, &target);
  ExpectNear(target, 0.0, 0.6, 0.0, 0.8);

  ZnQuaternion a(1.0, 2.0, 3.0, 4.0), b(1.0, 2.0, 3.0, 4.0), c(1.0, 2.0, 3.0, 5.0);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a != c);
  EXPECT_EQ(a, ZnQuaternion(1.0, 2.0, 3.0, 4.0));
  ExpectNear(!source, 0.0, 0.6, 0.0, 0.8);
}

TEST(Quaternion, HamiltonProduct) {
  const ZnQuaternion i(0.0, 1.0, 0.0, 0.0), j(0.0, 0.0, 1.0, 0.0);
  EXPECT_EQ(i * j, ZnQuaternion(0.0, 0.0, 0.0, 1.0));
  EXPECT_EQ(j * i, ZnQuaternion(0.0, 0.0, 0.0, -1.0));
  EXPECT_EQ(i * i, ZnQuaternion(-1.0, 0.0, 0.0, 0.0));

  const ZnQuaternion q(1.0, 2.0, -1.0, 0.5);
  ExpectNear(q / q, 1.0, 0.0, 0.0, 0.0);
  ZnQuaternion inverse(q);
  inverse.Inverse();
  ExpectNear(q * inverse, 1.0, 0.0, 0.0, 0.0);
  ZnQuaternion product(q);
  product *= j;
  EXPECT_EQ(product, q * j);
  product /= j;
  ExpectNear(product, 1.0, 2.0, -1.0, 0.5);
  EXPECT_EQ(q + q, q * 2.0);
  EXPECT_EQ((q * 2.0) / 2.0, q);
  ZnQuaternion difference(q);
  difference -= q;
  EXPECT_TRUE(difference.IsZero());
}

TEST(Quaternion, AngleAndAxis) {
  ZnQuaternion q;
  q.SetAngleAndAxis(kPi, 0.0, 0.0, 1.0);
  ExpectNear(q, 0.0, 0.0, 0.0, 1.0, 1e-15);
  // A quarter turn about Z takes x to y.
  q.SetAngleAndAxis(kPi / 2, 0.0, 0.0, 1.0);
  double v[3] = {1.0, 0.0, 0.0};
  Rotate(q, v);
  EXPECT_NEAR(v[0], 0.0, 1e-15);
  EXPECT_NEAR(v[1], 1.0, 1e-15);
}

TEST(Quaternion, EulerXY) {
  struct Case {
    double a, b, expectA, expectB;
  };
  const Case cases[] = {
      {1.0, 2.0, 1.0, 2.0},
      {-1.0, 0.0, 2 * kPi - 1.0, 0.0},
      {0.0, 0.0, 0.0, 0.0},
      {3.0, -0.5, 3.0, 2 * kPi - 0.5},
  };
  for (const Case &c : cases) {
    ZnQuaternion q;
    q.SetEulerXY(c.a, c.b);
    double a = -1.0, b = -1.0;
    q.GetEulerXY(&a, &b);
    EXPECT_NEAR(a, c.expectA, 1e-12) << c.a << ", " << c.b;
    EXPECT_NEAR(b, c.expectB, 1e-12) << c.a << ", " << c.b;
  }

  // About X first, then about Y: y goes to z, then z goes to x.
  ZnQuaternion q;
  q.SetEulerXY(kPi / 2, kPi / 2);
  double v[3] = {0.0, 1.0, 0.0};
  Rotate(q, v);
  EXPECT_NEAR(v[0], 1.0, 1e-15);
}

TEST(Quaternion, EulerXYZ) {
  ZnQuaternion q;
  q.SetEulerXYZ(0.4, -0.3, 1.1);
  double a, b, c;
  q.GetEulerXYZ(&a, &b, &c);
  EXPECT_NEAR(a, 0.4, 1e-12);
  EXPECT_NEAR(b, -0.3, 1e-12);
  EXPECT_NEAR(c, 1.1, 1e-12);

  // X, then Y, then Z: x goes along Y by a quarter turn about Z last.
  q.SetEulerXYZ(0.0, 0.0, kPi / 2);
  double v[3] = {1.0, 0.0, 0.0};
  Rotate(q, v);
  EXPECT_NEAR(v[1], 1.0, 1e-15);

  // At the pole s is exactly -1: all three are 0.
  ZnQuaternion(0.5, 0.5, -0.5, 0.5).GetEulerXYZ(&a, &b, &c);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 0.0);
  // Rounding past the pole gives the pole's answer, not not-a-number.
  q.SetEulerXYZ(0.3, kPi / 2, 0.2);
  q.GetEulerXYZ(&a, &b, &c);
  EXPECT_FALSE(std::isnan(a) || std::isnan(b) || std::isnan(c));

  ZnQuaternion().GetEulerXYZ(&a, &b, &c);
  EXPECT_NEAR(a, kPi / 2, 1e-15);
  EXPECT_EQ(b, 0.0);
}
