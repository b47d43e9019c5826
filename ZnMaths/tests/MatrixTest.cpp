/*
 * Tests the 4x4 double matrix class: column-major storage and accessors, and builders for
 * rotation, translation, scale, shear, view and projection. The post-multiplying forms must agree
 * with those builders, and products must match a plain left-to-right sum bit for bit. Inversion is
 * checked against pinned results read from a data file, alongside determinants, quaternion
 * extraction and the static LU routines. PinnedMatrices regenerates from a fixed seed the exact
 * inputs whose inverses the file holds line by line, so generator and file must change together.
 */
#include "ZnMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kit/TestPaths.h"

namespace {
// Compares all sixteen stored values in storage order and names the index of any that differ by
// more than eps.
void ExpectNear(const ZnMatrix &actual, const ZnMatrix &expected, double eps = 1e-12) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual.GetMatrix()[i], expected.GetMatrix()[i], eps) << "index " << i;
}

ZnMatrix Identity() {
  ZnMatrix m;
  m.IdentityMatrix();
  return m;
}

ZnMatrix General() {
  // A fixed invertible matrix used as a general left factor; its determinant is 27.
  return ZnMatrix(2.0, 1.0, 0.5, 0.0, -1.0, 3.0, 0.25, 0.0, 0.0, 1.0, 4.0, 0.0, 5.0, -2.0, 1.0, 1.0);
}
} // namespace

TEST(Matrix, DefaultIsZeroAndLayoutIsColumnMajor) {
  ZnMatrix m;
  // A default matrix is all zeros, not the identity.
  EXPECT_TRUE(m.IsZero());
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_TRUE(Identity().IsIdentity());

  const ZnMatrix k(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0);
  // The sixteen-value constructor fills storage column by column: the second value, 1, lands at
  // row 1, column 0, and the fifth, 4, at row 0, column 1.
  EXPECT_EQ(k.GetElement(1, 0), 1.0);
  EXPECT_EQ(k.GetElement(0, 1), 4.0);
  EXPECT_EQ(k.GetRow(1), ZnVector4d(1.0, 5.0, 9.0, 13.0));
  EXPECT_EQ(k.GetColumn(1), ZnVector4d(4.0, 5.0, 6.0, 7.0));
  // From four row vectors, the flag true keeps them as rows; false lays them out as columns, which
  // gives the transpose.
  EXPECT_EQ(~k, ZnMatrix(k.GetRow(0), k.GetRow(1), k.GetRow(2), k.GetRow(3), false));
  EXPECT_EQ(k, ZnMatrix(k.GetRow(0), k.GetRow(1), k.GetRow(2), k.GetRow(3), true));

  const float f[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(ZnMatrix(f).IsIdentity());

  ZnMatrix t;
  t.TranslateMatrix(ZnVector3d(1.0, 2.0, 3.0));
  // The translation sits in the last column, so only a point with w = 1 is moved by it.
  EXPECT_EQ(t * ZnVector4d(0.0, 0.0, 0.0, 1.0), ZnVector4d(1.0, 2.0, 3.0, 1.0));
}

TEST(Matrix, RotationsTurnCounterClockwise) {
  ZnMatrix z;
  z.RotateZMatrix(90.0);
  // A turn of +90 about Z takes the x axis to y, counter-clockwise seen from +Z, and w passes
  // through exactly.
  const ZnVector4d p = z * ZnVector4d(1.0, 0.0, 0.0, 1.0);
  EXPECT_NEAR(p.x, 0.0, 1e-15);
  EXPECT_NEAR(p.y, 1.0, 1e-15);
  EXPECT_EQ(p.w, 1.0);

  ZnMatrix x;
  x.RotateXMatrix(90.0);
  // In the same sense, X takes y to z and Y takes z to x.
  EXPECT_NEAR((x * ZnVector4d(0.0, 1.0, 0.0, 1.0)).z, 1.0, 1e-15);
  ZnMatrix y;
  y.RotateYMatrix(90.0);
  EXPECT_NEAR((y * ZnVector4d(0.0, 0.0, 1.0, 1.0)).x, 1.0, 1e-15);
}

TEST(Matrix, PostMultiplyingMatchesTheBuilders) {
  // Each post-multiplying operation on a general M gives M x (builder).
  struct Case {
    const char *name;
    // build writes the builder form into a fresh matrix; apply post-multiplies an existing matrix
    // in place.
    void (*build)(ZnMatrix &);
    void (*apply)(ZnMatrix &);
  };
  const Case cases[] = {
      {"X", [](ZnMatrix &m) { m.RotateXMatrix(37.0); }, [](ZnMatrix &m) { m.RotateX(37.0); }},
      {"Y", [](ZnMatrix &m) { m.RotateYMatrix(-58.0); }, [](ZnMatrix &m) { m.RotateY(-58.0); }},
      {"Z", [](ZnMatrix &m) { m.RotateZMatrix(123.0); }, [](ZnMatrix &m) { m.RotateZ(123.0); }},
      {"Axis", [](ZnMatrix &m) { m.RotateAxisMatrix(71.0, ZnVector3d(1.0, 2.0, -2.0)); },
       [](ZnMatrix &m) { m.RotateAxis(71.0, ZnVector3d(1.0, 2.0, -2.0)); }},
      {"Translate", [](ZnMatrix &m) { m.TranslateMatrix(ZnVector3d(1.0, -2.0, 3.0)); },
       [](ZnMatrix &m) { m.Translate(ZnVector3d(1.0, -2.0, 3.0)); }},
      {"Scale", [](ZnMatrix &m) { m.ScaleMatrix(ZnVector3d(2.0, -3.0, 0.5)); },
       [](ZnMatrix &m) { m.Scale(ZnVector3d(2.0, -3.0, 0.5)); }},
      {"Shear", [](ZnMatrix &m) { m.ShearMatrix(0.5, -1.5); }, [](ZnMatrix &m) { m.Shear(0.5, -1.5); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ZnMatrix builder;
    c.build(builder);
    // Applied to the identity, the post-multiplying form must equal the builder; applied to
    // General it must equal General times the builder, so the new transform goes on the right.
    ZnMatrix fromIdentity = Identity();
    c.apply(fromIdentity);
    ExpectNear(fromIdentity, builder);
    ZnMatrix general = General();
    c.apply(general);
    ExpectNear(general, General() * builder);
  }
}

TEST(Matrix, ProductIsThePlainSumBitForBit) {
  // Element (r, c) is a(r,0) b(0,c) + a(r,1) b(1,c) + a(r,2) b(2,c) + a(r,3) b(3,c),
  // summed left to right, whatever lanes compute it; random operands of
  // mixed magnitude make any other order or fused step show.
  std::mt19937_64 random(18);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int round = 0; round < 200; ++round) {
    double av[16], bv[16];
    for (int i = 0; i < 16; ++i) {
      av[i] = std::ldexp(mantissa(random), exponent(random));
      bv[i] = std::ldexp(mantissa(random), exponent(random));
    }
    const ZnMatrix a(av), b(bv);
    ZnMatrix product = a * b;
    ZnMatrix assigned(a);
    // The compound *= must also match the reference sum bit for bit.
    assigned *= b;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // Each product rounded on its own before it is added.
        volatile double term[4];
        for (int k = 0; k < 4; ++k)
          term[k] = av[4 * k + r] * bv[4 * c + k];
        const double sum = ((term[0] + term[1]) + term[2]) + term[3];
        EXPECT_EQ(product.GetElement(r, c), sum) << r << ", " << c;
        EXPECT_EQ(assigned.GetElement(r, c), sum) << r << ", " << c;
      }
  }
}

TEST(Matrix, ArbitraryAxisAgreesWithTheCoordinateAxes) {
  ZnMatrix a, b;
  // The axis counts only by direction: (0, 0, 5) gives the same matrix as RotateZMatrix.
  a.RotateAxisMatrix(30.0, ZnVector3d(0.0, 0.0, 5.0));
  b.RotateZMatrix(30.0);
  ExpectNear(a, b);
  a.RotateAxisMatrix(-45.0, ZnVector3d(2.0, 0.0, 0.0));
  b.RotateXMatrix(-45.0);
  ExpectNear(a, b);
}

TEST(Matrix, YawPitchRoll) {
  ZnMatrix ypr, inverse;
  ypr.RotateYPR(0.0, 0.0, 0.0);
  ExpectNear(ypr, Identity(), 0.0);

  ypr.RotateYPR(30.0, -20.0, 75.0);
  inverse.RotateYPRInverse(30.0, -20.0, 75.0);
  // The product with the inverse form is the identity to rounding, and the inverse form equals the
  // transpose exactly, tolerance 0.
  ExpectNear(ypr * inverse, Identity());
  ExpectNear(inverse, ~ypr, 0.0);

  ypr.RotateYPR(90.0, 0.0, 0.0);
  // At yaw 0 row 2 is (0, 0, 1); yaw 90 turns it to (-1, 0, 0).
  const ZnVector4d forward = ypr.GetRow(2);
  EXPECT_NEAR(forward.x, -1.0, 1e-15);
  EXPECT_NEAR(forward.y, 0.0, 1e-15);
  EXPECT_NEAR(forward.z, 0.0, 1e-15);

  // RotateYPRMatrix is the transpose of Ry(yaw) x Rx(pitch) x Rz(roll).
  ZnMatrix ry, rx, rz, m;
  ry.RotateYMatrix(30.0);
  rx.RotateXMatrix(-20.0);
  rz.RotateZMatrix(75.0);
  m.RotateYPRMatrix(30.0, -20.0, 75.0);
  ExpectNear(m, ~(ry * rx * rz));
}

TEST(Matrix, ProductsAndScalars) {
  const ZnMatrix a = General();
  ExpectNear(a * Identity(), a, 0.0);
  ExpectNear(Identity() * a, a, 0.0);
  // Scaling by 2 on either side matches adding the matrix to itself exactly, and multiplying then
  // dividing by 4 is exact in binary.
  EXPECT_EQ(a * 2.0, a + a);
  EXPECT_EQ(2.0 * a, a + a);
  EXPECT_EQ((a * 4.0) / 4.0, a);
  EXPECT_TRUE((a - a).IsZero());
  // A x B applies B first.
  ZnMatrix t, s;
  t.TranslateMatrix(ZnVector3d(1.0, 0.0, 0.0));
  s.ScaleMatrix(ZnVector3d(2.0, 2.0, 2.0));
  // The scale applies first, then the translation: (1, 0, 0) scales to (2, 0, 0) and moves to (3,
  // 0, 0). The other order would give (4, 0, 0).
  EXPECT_EQ((t * s) * ZnVector4d(1.0, 0.0, 0.0, 1.0), ZnVector4d(3.0, 0.0, 0.0, 1.0));
  ZnMatrix c = t;
  c *= s;
  EXPECT_EQ(c, t * s);
}

TEST(Matrix, InverseAndDeterminant) {
  const ZnMatrix a = General();
  // Prefix ! returns the inverse, and both products with it must be the identity.
  ExpectNear(a * !a, Identity());
  ExpectNear(!a * a, Identity());
  EXPECT_NEAR(a.Determinant() * (!a).Determinant(), 1.0, 1e-12);

  // A triangular matrix: the product of its diagonal.
  const ZnMatrix tri(2.0, 0.0, 0.0, 0.0, 7.0, 3.0, 0.0, 0.0, -1.0, 5.0, 4.0, 0.0, 9.0, 8.0, 6.0, 0.5);
  // In storage tri is upper triangular, with diagonal 2, 3, 4 and 0.5, whose product is 12.
  EXPECT_DOUBLE_EQ(tri.Determinant(), 12.0);
  EXPECT_DOUBLE_EQ(General().Determinant(), 27.0);

  // A permutation matrix inverts to its transpose exactly.
  const ZnMatrix perm(0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0);
  EXPECT_EQ(!perm, ~perm);

  ZnMatrix target(5.0);
  // Binary != assigns: it writes the inverse of a into the left operand and returns a reference to
  // that operand.
  ZnMatrix &result = (target != a);
  EXPECT_EQ(&result, &target);
  ExpectNear(target, !a, 0.0);
}

namespace {
// The matrices whose inverses data/InverseResults.txt holds, one a line in
// this order. Built from a fixed seed with +, -, *, / and sqrt only, so the
// same bits come out on every machine.
std::vector<ZnMatrix> PinnedMatrices() {
  std::mt19937_64 bits(44);
  const auto uniform = [&bits](double lo, double hi) {
    // Takes the top 53 bits of each draw and scales by 2^-53 to get a double in [0, 1), then maps
    // it to [lo, hi). Standard distributions may produce different values on different libraries;
    // this form does not.
    return lo + (hi - lo) * (static_cast<double>(bits() >> 11) * 0x1.0p-53);
  };
  std::vector<ZnMatrix> out;
  const auto general = [&](double scale) {
    double v[16];
    for (double &e : v)
      e = scale * uniform(-10.0, 10.0);
    return ZnMatrix(v);
  };
  // Layout of the list: indices 0 to 39 are general, 40 to 43 scaled from 1e-150 to 1e150, 44 to
  // 67 node transforms, 68 to 75 projections, and 76 to 107 near-singular.
  for (int i = 0; i < 40; ++i)
    out.push_back(general(1.0));
  for (const double scale : {1e-150, 1e-20, 1e20, 1e150})
    out.push_back(general(scale));
  // Node transforms: translation x rotation (a unit quaternion) x scale.
  for (int i = 0; i < 24; ++i) {
    double x = uniform(-1.0, 1.0), y = uniform(-1.0, 1.0), z = uniform(-1.0, 1.0), w = uniform(-1.0, 1.0);
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    // Dividing by the norm makes the quaternion unit length, so r is a pure rotation.
    x /= n, y /= n, z /= n, w /= n;
    // Every fourth transform, where i % 4 is 0, keeps unit scale on z.
    const double s[3] = {uniform(0.01, 100.0), uniform(0.01, 100.0), i % 4 ? uniform(0.01, 100.0) : 1.0};
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    double v[16] = {};
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row)
        v[4 * c + row] = r[3 * c + row] * s[c];
    v[12] = uniform(-1000.0, 1000.0), v[13] = uniform(-1000.0, 1000.0), v[14] = uniform(-1000.0, 1000.0);
    v[15] = 1.0;
    out.push_back(ZnMatrix(v));
  }
  // Projections: a frustum and its view.
  for (int i = 0; i < 8; ++i) {
    const double l = uniform(-2.0, -0.1), r = uniform(0.1, 2.0), b = uniform(-2.0, -0.1), t = uniform(0.1, 2.0);
    // f is 10 to 1e5 times n, so the depth ratios vary widely.
    const double n = uniform(0.01, 1.0), f = n * uniform(10.0, 1e5);
    double v[16] = {};
    // The usual frustum matrix laid out column by column; v[11] = -1 is row 3, column 2, which
    // copies -z into w.
    v[0] = 2 * n / (r - l), v[5] = 2 * n / (t - b), v[8] = (r + l) / (r - l), v[9] = (t + b) / (t - b);
    v[10] = -(f + n) / (f - n), v[11] = -1.0, v[14] = -2 * f * n / (f - n);
    // Projection i is applied on the left of node transform 44 + i, one of the first eight node
    // transforms.
    out.push_back(ZnMatrix(v) * out[static_cast<size_t>(44 + i)]);
  }
  // Near-singular: the last row a blend of the others plus a small remainder.
  for (int i = 0; i < 32; ++i) {
    ZnMatrix m = general(1.0);
    const double a = uniform(-2.0, 2.0), b = uniform(-2.0, 2.0), c = uniform(-2.0, 2.0);
    // delta falls from 1e-1 at i = 0 to 10^-16.5 at i = 31, bringing the last row ever closer to a
    // blend of the first three.
    const double delta = std::pow(10.0, -1.0 - 0.5 * i);
    for (uint32_t col = 0; col < 4; ++col)
      m.SetElement(3, col,
                   a * m.GetElement(0, col) + b * m.GetElement(1, col) + c * m.GetElement(2, col) +
                       delta * uniform(-1.0, 1.0));
    out.push_back(m);
  }
  return out;
}
} // namespace

TEST(Matrix, InversesKeepTheirPinnedResults) {
  // General, scaled to the ends of the range, node transforms, projections
  // and near-singular matrices: every inverse stays within 1e-12 of the
  // pinned one, relative to its largest element; one matrix is singular.
  std::ifstream file(zntest::dataDir() / "InverseResults.txt");
  ASSERT_TRUE(file) << "data/InverseResults.txt";
  const std::vector<ZnMatrix> matrices = PinnedMatrices();
  std::string line;
  for (size_t k = 0; k < matrices.size(); ++k) {
    ASSERT_TRUE(std::getline(file, line)) << "line " << k;
    ZnMatrix inverse(matrices[k]);
    // A line reading singular marks a matrix whose Invert must fail and leave the matrix
    // unchanged.
    if (line == "singular") {
      EXPECT_FALSE(inverse.Invert()) << "matrix " << k;
      EXPECT_EQ(inverse, matrices[k]) << "matrix " << k;
      continue;
    }
    double pinned[16];
    std::istringstream values(line);
    std::string hex;
    for (double &e : pinned)
      e = values >> hex ? std::strtod(hex.c_str(), nullptr) : NAN;
    ASSERT_TRUE(inverse.Invert()) << "matrix " << k;
    // Starting at 1 keeps the tolerance at 1e-12 or more; an inverse whose largest element is 1e20
    // is allowed an error of 1e8.
    double largest = 1.0;
    for (const double e : pinned)
      largest = std::max(largest, std::fabs(e));
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(inverse.GetMatrix()[i], pinned[i], 1e-12 * largest) << "matrix " << k << ", index " << i;
  }
}

TEST(Matrix, SingularMatricesStayUntouched) {
  // The three cases are a zero first column, a second column twice the first, and the all-zero
  // matrix.
  const ZnMatrix cases[] = {
      ZnMatrix(0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 1.0, 2.0, 3.0),
      ZnMatrix(1.0, 2.0, 3.0, 4.0, 2.0, 4.0, 6.0, 8.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0),
      ZnMatrix(),
  };
  for (const ZnMatrix &singular : cases) {
    ZnMatrix m = singular;
    EXPECT_FALSE(m.Invert());
    EXPECT_EQ(m, singular);
    // On a singular operand, prefix ! returns it unchanged and != copies it into the target rather
    // than leaving the target as it was.
    EXPECT_EQ(!singular, singular);
    ZnMatrix target = Identity();
    target != singular;
    EXPECT_EQ(target, singular);
  }
}

TEST(Matrix, QuaternionOfTheRotationBlock) {
  // The identity is a rotation too: the negated (0, 0, 0, 1), not zero.
  EXPECT_EQ(Identity().GetQuaternion(), ZnVector4d(0.0, 0.0, 0.0, -1.0));
  ZnMatrix m;
  m.RotateXMatrix(180.0);
  // A half-turn about X gives (-1, 0, 0, 0), the usual (1, 0, 0, 0) negated.
  const ZnVector4d q = m.GetQuaternion();
  EXPECT_NEAR(q.x, -1.0, 1e-15);
  EXPECT_NEAR(q.y, 0.0, 1e-15);
  EXPECT_NEAR(q.z, 0.0, 1e-15);
  EXPECT_NEAR(q.w, 0.0, 1e-15);

  // The second branch, negated: a turn of 120 degrees about Y.
  m.RotateYMatrix(120.0);
  const ZnVector4d y = m.GetQuaternion();
  EXPECT_NEAR(y.y, -std::sin(60.0 * std::numbers::pi / 180.0), 1e-12);
  EXPECT_NEAR(y.w, -std::cos(60.0 * std::numbers::pi / 180.0), 1e-12);

  // Every branch, down to the smallest turns: the negated textbook
  // quaternion (sin(a/2) axis, cos(a/2)) to full precision.
  const ZnVector3d axis = !ZnVector3d(1.0, 2.0, 3.0);
  const double angles[] = {1e-6, 0.01, 10.0, 150.0, 179.0};
  const ZnVector3d axes[] = {axis, ZnVector3d(1.0, 0.0, 0.0), ZnVector3d(0.0, 1.0, 0.0),
                             ZnVector3d(0.0, 0.0, 1.0)};
  for (const ZnVector3d &a : axes) {
    for (double degrees : angles) {
      SCOPED_TRACE(degrees);
      m.RotateAxisMatrix(degrees, a);
      const ZnVector4d q = m.GetQuaternion();
      // half is a/2 in radians: degrees * pi / 360.
      const double half = degrees * std::numbers::pi / 360.0;
      const double s = std::sin(half);
      EXPECT_NEAR(q.x, -a.x * s, 1e-15);
      EXPECT_NEAR(q.y, -a.y * s, 1e-15);
      EXPECT_NEAR(q.z, -a.z * s, 1e-15);
      EXPECT_NEAR(q.w, -std::cos(half), 1e-15);
    }
  }
}

TEST(Matrix, Projections) {
  ZnMatrix p;
  // With arguments 90, 2, 1, 3, cot 45 = 1 gives [5] = 1 and [0] = 1 / 2. The depth terms are -(3
  // + 1) / (3 - 1) = -2 and -2 * 3 * 1 / 2 = -3.
  p.PerspectiveProjMatrix(90.0, 2.0, 1.0, 3.0);
  EXPECT_NEAR(p.GetMatrix()[0], 0.5, 1e-15);
  EXPECT_NEAR(p.GetMatrix()[5], 1.0, 1e-15);
  EXPECT_EQ(p.GetMatrix()[10], -2.0);
  EXPECT_EQ(p.GetMatrix()[11], -1.0);
  EXPECT_EQ(p.GetMatrix()[14], -3.0);
  EXPECT_EQ(p.GetMatrix()[15], 0.0);

  // The double form reads (l, r, t, b, n, f), the float form (l, t, r, b, n, f).
  ZnMatrix d, f;
  d.PerspectiveProjMatrix(-1.0, 3.0, 2.0, -2.0, 1.0, 10.0);
  f.PerspectiveProjMatrix(-1.0f, 2.0f, 3.0f, -2.0f, 1.0f, 10.0f);
  EXPECT_EQ(d, f);
  // With l = -1, r = 3 and n = 1, [0] = 2 * 1 / 4 = 0.5 and [8] = (3 - 1) / 4 = 0.5.
  EXPECT_EQ(d.GetMatrix()[0], 0.5);
  EXPECT_EQ(d.GetMatrix()[8], 0.5);
  d.OrthographicProjMatrix(-1.0, 3.0, 2.0, -2.0, 1.0, 10.0);
  f.OrthographicProjMatrix(-1.0f, 2.0f, 3.0f, -2.0f, 1.0f, 10.0f);
  EXPECT_EQ(d, f);
  // The volume maps onto the unit cube.
  const ZnVector4d corner = d * ZnVector4d(3.0, 2.0, -1.0, 1.0);
  EXPECT_NEAR(corner.x, 1.0, 1e-15);
  EXPECT_NEAR(corner.y, 1.0, 1e-15);
  EXPECT_NEAR(corner.z, -1.0, 1e-15);

  ZnMatrix view;
  // The eye at (1, 2, 3) maps to the origin, and the target 7 ahead maps to z = +7; the up vector
  // need not be unit length.
  view.ViewMatrix(ZnVector3d(1.0, 2.0, 3.0), ZnVector3d(1.0, 2.0, 10.0), ZnVector3d(0.0, 5.0, 0.0));
  const ZnVector4d eye = view * ZnVector4d(1.0, 2.0, 3.0, 1.0);
  EXPECT_EQ(eye, ZnVector4d(0.0, 0.0, 0.0, 1.0));
  EXPECT_EQ(view * ZnVector4d(1.0, 2.0, 10.0, 1.0), ZnVector4d(0.0, 0.0, 7.0, 1.0));

  ZnMatrix pick;
  // Pixel (75, 25) in a 100 by 100 viewport is (0.5, -0.5) in clip space: 2 * 75 / 100 - 1 and 2 *
  // 25 / 100 - 1.
  pick.PickMatrix(75.0, 25.0, 10.0, 10.0, 0.0, 0.0, 100.0, 100.0);
  // The centre of the pick region moves to the centre of the clip volume,
  // and the region fills it.
  EXPECT_EQ(pick * ZnVector4d(0.5, -0.5, 0.0, 1.0), ZnVector4d(0.0, 0.0, 0.0, 1.0));
  // The 10-pixel region spans 0.2 in clip space, so a point 0.1 right of its centre lands on the
  // edge at x = 1.
  EXPECT_NEAR((pick * ZnVector4d(0.6, -0.4, 0.0, 1.0)).x, 1.0, 1e-14);
}

TEST(Matrix, LUDecompositionAndSolve) {
  // Column-major 3x3: rows (2 1 1), (4 -6 0), (-2 7 2); solution (1, 2, 3).
  std::vector<double> a = {2.0, 4.0, -2.0, 1.0, -6.0, 7.0, 1.0, 0.0, 2.0};
  double b[3] = {7.0, -8.0, 18.0};
  int32_t index[3];
  // DecompositionLU factors a in place and records pivot rows in index; SolveLU then overwrites b
  // with the solution, so it needs the same a and index afterwards.
  ASSERT_TRUE(ZnMatrix::DecompositionLU(a.data(), 3, index));
  ZnMatrix::SolveLU(a.data(), 3, index, b);
  EXPECT_NEAR(b[0], 1.0, 1e-12);
  EXPECT_NEAR(b[1], 2.0, 1e-12);
  EXPECT_NEAR(b[2], 3.0, 1e-12);

  std::vector<double> big(16 * 16, 1.0);
  const std::vector<double> before = big;
  int32_t bigIndex[16];
  // The all-ones 16 x 16 matrix has rank one, so the call fails and leaves the input as it was; n
  // = 0 succeeds with nothing to do.
  EXPECT_FALSE(ZnMatrix::DecompositionLU(big.data(), 16, bigIndex));
  EXPECT_EQ(big, before);
  EXPECT_TRUE(ZnMatrix::DecompositionLU(big.data(), 0, bigIndex));

  std::vector<double> zeroRow = {1.0, 0.0, 2.0, 0.0};
  // Column by column, row 1 of zeroRow is all zero; both it and the rank-one [[1, 2], [2, 4]]
  // fail.
  EXPECT_FALSE(ZnMatrix::DecompositionLU(zeroRow.data(), 2, index));
  std::vector<double> singular = {1.0, 2.0, 2.0, 4.0};
  EXPECT_FALSE(ZnMatrix::DecompositionLU(singular.data(), 2, index));

  // Equal scaled magnitudes in column 0: the later row is the pivot.
  std::vector<double> tie = {1.0, 1.0, 0.0, 1.0};
  ASSERT_TRUE(ZnMatrix::DecompositionLU(tie.data(), 2, index));
  EXPECT_EQ(index[0], 1);
}
