/*
 * Checks the double, float and four-component vector classes against expected values. It covers
 * strict tolerance tests, homogeneous conversions, the operator products, extremes and how they
 * break ties, reflection and polar forms, a ray-to-plane distance, quaternion and axis-angle
 * conversion, and a row vector times a matrix. Inputs are small integers or powers of two, so most
 * checks compare exactly; ExpectNear is kept for results that go through trigonometry or square
 * roots. The tests share no state.
 */
#include "ExpectNearVector.h"
#include "ZnMatrix.h"
#include "ZnVector3d.h"
#include "ZnVector3f.h"
#include "ZnVector4d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(Vector, TolerancesAreStrict) {
  // Differences exactly equal to eps lie outside; powers of two keep them exact.
  const ZnVector3d a(1.0, 2.0, 3.0);
  EXPECT_FALSE(a.IsEqual(ZnVector3d(1.25, 2.0, 3.0), 0.25));
  EXPECT_TRUE(a.IsEqual(ZnVector3d(1.125, 2.0, 3.0), 0.25));
  EXPECT_TRUE(a.IsNotEqual(ZnVector3d(1.25, 2.0, 3.0), 0.25));
  // The 0.5 component equals the tolerance, so the vector does not count as zero; ±0.25 lies
  // inside it.
  EXPECT_FALSE(ZnVector3d(0.5, 0.0, 0.0).IsZero(0.5));
  EXPECT_TRUE(ZnVector3d(0.25, -0.25, 0.0).IsZero(0.5));
  // The length 1.5 differs from 1 by exactly 0.5, so it is not normalized; 1.25 differs by 0.25
  // and is.
  EXPECT_FALSE(ZnVector3d(1.5, 0.0, 0.0).IsNormalized(0.5));
  EXPECT_TRUE(ZnVector3d(1.25, 0.0, 0.0).IsNormalized(0.5));
  EXPECT_TRUE(ZnVector3d(0.0, 0.0, 1.0).IsNormalized());
  // The same strict bound holds for the four-component and float classes.
  EXPECT_FALSE(ZnVector4d(0.5, 0.0, 0.0, 0.0).IsZero(0.5));
  EXPECT_FALSE(ZnVector3f(0.5f, 0.0f, 0.0f).IsZero(0.5f));
}

TEST(Vector, HomogeneousConversions) {
  // With w = 0 the x, y and z components pass through undivided.
  const ZnVector3d kept(ZnVector4d(2.0, 4.0, 6.0, 0.0));
  EXPECT_EQ(kept, ZnVector3d(2.0, 4.0, 6.0));
  ZnVector3d halved;
  // Assigning from a four-component vector divides by w: (2, 4, 6) / 2 = (1, 2, 3).
  halved = ZnVector4d(2.0, 4.0, 6.0, 2.0);
  EXPECT_EQ(halved, ZnVector3d(1.0, 2.0, 3.0));
  // Without a given w, the three-component vector gets w = 1.
  EXPECT_EQ(ZnVector4d(ZnVector3d(1.0, 2.0, 3.0)), ZnVector4d(1.0, 2.0, 3.0, 1.0));
  EXPECT_EQ(ZnVector4d(ZnVector3d(1.0, 2.0, 3.0), 5.0), ZnVector4d(1.0, 2.0, 3.0, 5.0));

  const float f[4] = {1.5f, 2.5f, 3.5f, 4.5f};
  EXPECT_EQ(ZnVector4d(f), ZnVector4d(1.5, 2.5, 3.5, 4.5));
  // The three-component class reads only the first three floats of the array.
  EXPECT_EQ(ZnVector3d(f), ZnVector3d(1.5, 2.5, 3.5));

  // The components lie contiguously behind the pointer.
  ZnVector3d v(7.0, 8.0, 9.0);
  double *p = v;
  EXPECT_EQ(p[2], 9.0);
}

TEST(Vector, NotEqualOperatorAssignsTheUnitVector) {
  ZnVector3d a(5.0, 5.0, 5.0);
  const ZnVector3d b(0.0, 3.0, 4.0);
  // On a non-const left operand, != stores the unit vector of b in a and returns a itself: (0, 3,
  // 4) has length 5, giving (0, 0.6, 0.8).
  ZnVector3d &result = (a != b);
  EXPECT_EQ(&result, &a);
  ExpectNear(a, ZnVector3d(0.0, 0.6, 0.8));
  // Unary ! yields the normalized copy and leaves b as it was.
  ExpectNear(!b, ZnVector3d(0.0, 0.6, 0.8));
  EXPECT_EQ(b, ZnVector3d(0.0, 3.0, 4.0));
}

TEST(Vector, ArithmeticAndProducts) {
  const ZnVector3d a(1.0, 2.0, 3.0), b(4.0, 5.0, 6.0);
  EXPECT_EQ(a + b, ZnVector3d(5.0, 7.0, 9.0));
  EXPECT_EQ(b - a, ZnVector3d(3.0, 3.0, 3.0));
  EXPECT_EQ(2.0 * a, ZnVector3d(2.0, 4.0, 6.0));
  // * is the dot product: 4 + 10 + 18 = 32.
  EXPECT_EQ(a * b, 32.0);
  // % is the cross product: x cross y gives z.
  EXPECT_EQ(ZnVector3d(1.0, 0.0, 0.0) % ZnVector3d(0.0, 1.0, 0.0), ZnVector3d(0.0, 0.0, 1.0));
  // ~ is the length: sqrt(9 + 16) = 5.
  EXPECT_EQ(~ZnVector3d(3.0, 4.0, 0.0), 5.0);
  EXPECT_EQ(ZnVector3d(2.0, 4.0, 8.0) / 2.0, ZnVector3d(1.0, 2.0, 4.0));
  EXPECT_EQ(ZnVector4d(1.0, 2.0, 3.0, 4.0) * ZnVector4d(1.0, 1.0, 1.0, 1.0), 10.0);
  EXPECT_EQ(ZnVector3f(1.0f, 0.0f, 0.0f) % ZnVector3f(0.0f, 1.0f, 0.0f), ZnVector3f(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(ZnVector3d(-1.0, 2.0, -3.0).GetAbs(), ZnVector3d(1.0, 2.0, 3.0));
  // GetFlipped negates every component.
  EXPECT_EQ(ZnVector3d(-1.0, 2.0, -3.0).GetFlipped(), ZnVector3d(1.0, -2.0, 3.0));
}

TEST(Vector, ExtremesPreferTheLaterComponentOnTies) {
  struct Case {
    ZnVector3d v;
    double max;
    uint32_t maxIndex;
    double min;
    uint32_t minIndex;
  };
  // On ties the higher index wins: (2, 2, 1) gives max index 1, and (1, 1, 1) gives index 2 for
  // both max and min.
  const Case cases[] = {
      {ZnVector3d(1.0, 1.0, 1.0), 1.0, 2, 1.0, 2}, {ZnVector3d(2.0, 2.0, 1.0), 2.0, 1, 1.0, 2},
      {ZnVector3d(3.0, 1.0, 2.0), 3.0, 0, 1.0, 1}, {ZnVector3d(0.0, 5.0, 5.0), 5.0, 2, 0.0, 0},
      {ZnVector3d(1.0, 1.0, 0.0), 1.0, 1, 0.0, 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.v.GetMaxCoord(), c.max);
    EXPECT_EQ(c.v.GetMaxCoordIndex(), c.maxIndex);
    EXPECT_EQ(c.v.GetMinCoord(), c.min);
    EXPECT_EQ(c.v.GetMinCoordIndex(), c.minIndex);
  }
  const ZnVector3f f(2.0f, 2.0f, 1.0f);
  EXPECT_EQ(f.GetMaxCoordIndex(), 1u);

  ZnVector3d m;
  m.Maximum(ZnVector3d(1.0, 5.0, -2.0), ZnVector3d(3.0, 4.0, -1.0));
  EXPECT_EQ(m, ZnVector3d(3.0, 5.0, -1.0));
  m.Minimum(ZnVector3d(1.0, 5.0, -2.0), ZnVector3d(3.0, 4.0, -1.0));
  EXPECT_EQ(m, ZnVector3d(1.0, 4.0, -2.0));
  // On a tie the value of the first operand is kept: -0.0 from a.
  m.Maximum(ZnVector3d(-0.0, 0.0, 0.0), ZnVector3d(0.0, 0.0, 0.0));
  // -0.0 == 0.0 compares equal, so only the sign bit shows which operand was kept.
  EXPECT_TRUE(std::signbit(m.x));
  EXPECT_EQ(ZnVector4d(1.0, 2.0, 3.0, 4.0).GetMinimum(ZnVector4d(4.0, 3.0, 2.0, 1.0)),
            ZnVector4d(1.0, 2.0, 2.0, 1.0));
}

TEST(Vector, ReflectionAndPolarForms) {
  // Reflecting (1, -1, 0) about the y normal turns its y around.
  ExpectNear(ZnVector3d(1.0, -1.0, 0.0).GetReflection(ZnVector3d(0.0, 1.0, 0.0)), ZnVector3d(1.0, 1.0, 0.0));

  ZnVector3d origin;
  origin.ToSpherical();
  EXPECT_EQ(origin, ZnVector3d());
  // The spherical layout is (radius, azimuth from x, angle from z): a point on the z axis has both
  // angles 0, and (1, 1, 0) gives (sqrt 2, pi/4, pi/2).
  ExpectNear(ZnVector3d(0.0, 0.0, 2.0).GetSpherical(), ZnVector3d(2.0, 0.0, 0.0));
  ExpectNear(ZnVector3d(1.0, 1.0, 0.0).GetSpherical(),
             ZnVector3d(std::sqrt(2.0), std::numbers::pi / 4, std::numbers::pi / 2));
  ZnVector3d back = ZnVector3d(1.0, -2.0, 3.0).GetSpherical();
  back.FromSpherical();
  ExpectNear(back, ZnVector3d(1.0, -2.0, 3.0));

  // The cylindrical layout is (radius in xy, angle, z).
  ExpectNear(ZnVector3d(0.0, 2.0, 5.0).GetCylindrical(), ZnVector3d(2.0, std::numbers::pi / 2, 5.0));
  ZnVector3d cylinder(2.0, std::numbers::pi, 1.0);
  cylinder.FromCylindrical();
  // A radius of 2 at angle pi lands on x = -2.
  ExpectNear(cylinder, ZnVector3d(-2.0, 0.0, 1.0));
}

TEST(Vector, DistanceToPlane) {
  // t starts at -1 so the test can show that a false result leaves it untouched.
  double t = -1.0;
  EXPECT_FALSE(
      Distance(ZnVector3d(0.0, 0.0, 8.0), ZnVector3d(1.0, 0.0, 0.0), ZnVector3d(0.0, 0.0, 1.0), -5.0, t));
  EXPECT_EQ(t, -1.0);
  EXPECT_TRUE(
      Distance(ZnVector3d(0.0, 0.0, 8.0), ZnVector3d(0.0, 0.0, 1.0), ZnVector3d(0.0, 0.0, 1.0), -5.0, t));
  // 3 is the gap between z = 8 and the plane z = 5, given by normal (0, 0, 1) and d = -5.
  EXPECT_EQ(t, 3.0);
}

TEST(Vector, QuaternionAndAxisAngle) {
  // This is a rotation of 1 radian about z, using the half angle 0.5. After the conversion, xyz
  // holds the axis and w holds the angle, 1.
  ZnVector4d q(0.0, 0.0, std::sin(0.5), std::cos(0.5));
  q.Quaternion2AxisRotation();
  EXPECT_NEAR(q.x, 0.0, 1e-15);
  EXPECT_NEAR(q.z, 1.0, 1e-15);
  EXPECT_NEAR(q.w, 1.0, 1e-15);
  q.AxisRotation2Quaternion();
  EXPECT_NEAR(q.z, std::sin(0.5), 1e-15);
  EXPECT_NEAR(q.w, std::cos(0.5), 1e-15);

  // No rotation has no axis: a finite result, not a division by sin(0).
  ZnVector4d identity(0.0, 0.0, 0.0, 1.0);
  identity.Quaternion2AxisRotation();
  EXPECT_EQ(identity, ZnVector4d(0.0, 0.0, 0.0, 0.0));
}

TEST(Vector, RowVectorTimesMatrix) {
  ZnMatrix m;
  // Component i of v * m is the dot product with elements 4i to 4i + 3. For the all-ones v this
  // gives 0+1+2+3 = 6, 4+5+6+7 = 22, and so on.
  for (uint32_t i = 0; i < 16; ++i)
    m.SetElement(i % 4, i / 4, double(i));
  // Component i is the dot product with column i, elements 4i to 4i + 3.
  const ZnVector4d v(1.0, 1.0, 1.0, 1.0);
  EXPECT_EQ(v * m, ZnVector4d(6.0, 22.0, 38.0, 54.0));
  // (1, 0, 0, 0) picks the first element of each group: 0, 4, 8 and 12.
  ZnVector4d w(1.0, 0.0, 0.0, 0.0);
  w *= m;
  EXPECT_EQ(w, ZnVector4d(0.0, 4.0, 8.0, 12.0));
}

TEST(Vector, FloatClassMatchesTheDoubleClass) {
  // The float class runs the same operations in float: compare each with
  // the double result.
  const ZnVector3f f(3.0f, -4.0f, 12.0f), n(0.0f, 0.6f, 0.8f);
  const ZnVector3d d(3.0, -4.0, 12.0), nd(0.0, 0.6, 0.8);
  // 1e-5 allows for float rounding against the double results.
  auto expectNear = [](const ZnVector3f &a, const ZnVector3d &b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
  };
  expectNear(f.GetReflection(n), d.GetReflection(nd));
  expectNear(f.GetCylindrical(), d.GetCylindrical());
  expectNear(f.GetSpherical(), d.GetSpherical());
  ZnVector3f back = f.GetSpherical();
  back.FromSpherical();
  expectNear(back, d);
  expectNear(f.GetAbs(), d.GetAbs());
  expectNear(f.GetMaximum(n), d.GetMaximum(nd));
  expectNear(f.GetMinimum(n), d.GetMinimum(nd));
  EXPECT_EQ(f.GetMaxCoord(), 12.0f);
  EXPECT_EQ(f.GetMinCoord(), -4.0f);
  EXPECT_EQ(f.GetMinCoordIndex(), 1u);
  EXPECT_TRUE(n.IsNormalized(1e-6f));
  EXPECT_TRUE(f.IsEqual(ZnVector3f(3.25f, -4.0f, 12.0f), 0.5f));
  // 3.5 differs by exactly the tolerance 0.5, so the vectors are unequal; 3.25 in the check above
  // differs by only 0.25.
  EXPECT_FALSE(f.IsEqual(ZnVector3f(3.5f, -4.0f, 12.0f), 0.5f));
}
