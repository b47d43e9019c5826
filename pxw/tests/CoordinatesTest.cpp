/*
 * Tests pxwResolveCoordinates, which maps a point between object and window space through one
 * column-major 4x4 matrix and a viewport. The mode picks the direction and which axis is given.
 * Results are checked against hand-worked values on the identity and against gluProject on a
 * perspective projection and its inverse. They are also checked by round trips through
 * PXW_RESOLVE_PROJECT. In every failure case the function must return false and leave the point
 * unchanged.
 */
#include <pxw.h>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

using Matrix = std::array<double, 16>; // column-major, as GL keeps them

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A 100 by 100 viewport at the origin: window 50 is the centre, and window 75 is normalized 0.5.
constexpr int32_t kViewport[4] = {0, 0, 100, 100};

struct Point {
  double x, y, z;
};

// Resolves p in place. Its fields are passed by address, so the mode's outputs replace them.
bool resolve(Point &p, const Matrix &m, uint32_t mode, const int32_t *viewport = kViewport) {
  return pxwResolveCoordinates(&p.x, &p.y, &p.z, m.data(), viewport, mode);
}

void expectNear(const Point &p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// Gauss-Jordan inversion with partial pivoting. m[4 * c + r] is row r of column c, so a row swap,
// a row scaling or an elimination walks k over all four columns.
Matrix invert(Matrix m) {
  Matrix inv = kIdentity;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(m[4 * c + r]) > std::abs(m[4 * c + pivot]))
        pivot = r;
    for (int k = 0; k < 4; ++k) {
      std::swap(m[4 * k + c], m[4 * k + pivot]);
      std::swap(inv[4 * k + c], inv[4 * k + pivot]);
    }
    // The pivot row is divided by its pivot so the diagonal becomes 1 before the other rows in
    // this column are cleared.
    const double d = m[4 * c + c];
    for (int k = 0; k < 4; ++k)
      m[4 * k + c] /= d, inv[4 * k + c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c)
        continue;
      const double f = m[4 * c + r];
      for (int k = 0; k < 4; ++k)
        m[4 * k + r] -= f * m[4 * k + c], inv[4 * k + r] -= f * inv[4 * k + c];
    }
  }
  return inv;
}

// A perspective projection (as glFrustum builds it) with a model transform.
Matrix projection() {
  // An off-centre frustum: 2n/(r-l) = 2, 2n/(t-b) = 2, (r+l)/(r-l) = -0.2, -(f+n)/(f-n) = -11/9
  // and -2fn/(f-n) = -20/9.
  const double n = 1.0, f = 10.0, l = -0.6, r = 0.4, b = -0.5, t = 0.5;
  const Matrix frustum = {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0,
                          (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1,
                          0, 0, -2 * f * n / (f - n), 0};
  // Rotates about z by the angle with cosine 0.8 and sine 0.6, then shifts by (0.3, -0.2, -4),
  // which places the origin between the near and far planes.
  const Matrix model = {0.8, 0.6, 0, 0, -0.6, 0.8, 0, 0, 0, 0, 1, 0, 0.3, -0.2, -4, 1};
  Matrix p{};
  // p = frustum * model, so p takes object points straight to clip space.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        p[4 * c + r] += frustum[4 * k + r] * model[4 * c + k];
  return p;
}

// Window (50, 50, 0.5) normalizes to (0, 0, 0), since 50/100*2-1 = 0 and 0.5*2-1 = 0; projecting
// it returns the window point.
TEST(PxwResolveCoordinates, IdentityMapsTheViewportCentreToTheOriginAndBack) {
  Point p{50, 50, 0.5};
  ASSERT_TRUE(resolve(p, kIdentity, PXW_RESOLVE_WINDOW_DEPTH));
  expectNear(p, 0, 0, 0);
  ASSERT_TRUE(resolve(p, kIdentity, PXW_RESOLVE_PROJECT));
  expectNear(p, 50, 50, 0.5);

  // OBJECT_Z keeps z as the object z and solves x and y: window 75 and 25 give 0.5 and -0.5.
  Point q{75, 25, 0.25};
  ASSERT_TRUE(resolve(q, kIdentity, PXW_RESOLVE_OBJECT_Z));
  expectNear(q, 0.5, -0.5, 0.25);
}

TEST(PxwResolveCoordinates, WindowAndObjectModesAgreeWithGlu) {
  const Matrix p = projection();
  const Matrix inverse = invert(p);
  const int32_t viewport[4] = {10, 20, 300, 200};
  const GLint gluViewport[4] = {10, 20, 300, 200};

  Point obj{0.2, -0.1, 0.4};
  double wx, wy, wz;
  // gluProject gets the identity as modelview and p as projection, so it projects through p just
  // as PROJECT mode does.
  ASSERT_TRUE(gluProject(obj.x, obj.y, obj.z, kIdentity.data(), p.data(), gluViewport, &wx, &wy, &wz));
  ASSERT_TRUE(resolve(obj, p, PXW_RESOLVE_PROJECT, viewport));
  EXPECT_NEAR(obj.x, wx, 1e-9);
  EXPECT_NEAR(obj.y, wy, 1e-9);
  EXPECT_NEAR(obj.z, wz, 1e-9);

  Point win{wx, wy, wz};
  // WINDOW_DEPTH with the inverse of p undoes the projection and recovers the object point.
  ASSERT_TRUE(resolve(win, inverse, PXW_RESOLVE_WINDOW_DEPTH, viewport));
  expectNear(win, 0.2, -0.1, 0.4);

  // The ray under a window point meets the plane z = 0 where projecting
  // that point lands on the same window point.
  Point onPlane{123, 87, 0.0};
  ASSERT_TRUE(resolve(onPlane, inverse, PXW_RESOLVE_OBJECT_Z, viewport));
  EXPECT_NEAR(onPlane.z, 0.0, 1e-12);
  ASSERT_TRUE(resolve(onPlane, p, PXW_RESOLVE_PROJECT, viewport));
  EXPECT_NEAR(onPlane.x, 123, 1e-9);
  EXPECT_NEAR(onPlane.y, 87, 1e-9);

  // Likewise on the planes y = 0 and x = 0, where the solved window
  // coordinate comes back.
  Point alongY{140, 0.0, 0.9};
  // OBJECT_Y takes window x, object y and window depth, and returns object x, the solved window y
  // and object z. Projecting that object point must land on window x 140, the returned y, and
  // depth 0.9.
  ASSERT_TRUE(resolve(alongY, inverse, PXW_RESOLVE_OBJECT_Y, viewport));
  Point backY{alongY.x, 0.0, alongY.z};
  ASSERT_TRUE(resolve(backY, p, PXW_RESOLVE_PROJECT, viewport));
  expectNear(backY, 140, alongY.y, 0.9);
  Point alongX{0.0, 60, 0.95};
  ASSERT_TRUE(resolve(alongX, inverse, PXW_RESOLVE_OBJECT_X, viewport));
  Point backX{0.0, alongX.y, alongX.z};
  ASSERT_TRUE(resolve(backX, p, PXW_RESOLVE_PROJECT, viewport));
  expectNear(backX, alongX.x, 60, 0.95);
}

TEST(PxwResolveCoordinates, AxisModesSolveForTheGivenObjectValue) {
  // Plane y = 0.5 under window x 75 and depth 0.5: the window y follows.
  Point y{75, 0.5, 0.5};
  // Window x 75 gives object x 0.5, depth 0.5 gives object z 0, and object y 0.5 projects to
  // window y 75.
  ASSERT_TRUE(resolve(y, kIdentity, PXW_RESOLVE_OBJECT_Y));
  expectNear(y, 0.5, 75, 0);
  // OBJECT_X mirrors this: object x -0.5 projects to window x 25, window y 75 gives object y 0.5,
  // and depth 0.75 gives object z 0.5.
  Point x{-0.5, 75, 0.75};
  ASSERT_TRUE(resolve(x, kIdentity, PXW_RESOLVE_OBJECT_X));
  expectNear(x, 25, 0.5, 0.5);

  // Side views: the unknown depth feeds the first (or second) row.
  const Matrix sideX = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  Point sx{75, 25, 0.3};
  ASSERT_TRUE(resolve(sx, sideX, PXW_RESOLVE_SIDE_X));
  expectNear(sx, 0.5, -0.5, 0.3);
  // sideY swaps the y and z columns in the same way.
  const Matrix sideY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  Point sy{75, 25, 0.3};
  ASSERT_TRUE(resolve(sy, sideY, PXW_RESOLVE_SIDE_Y));
  expectNear(sy, 0.5, -0.5, 0.3);
}

// Each case zeroes a divisor the mode needs, gives a zero-width viewport, or passes a mode value
// the function rejects.
TEST(PxwResolveCoordinates, ZeroDivisorsAndUnknownModesChangeNothing) {
  Matrix flat = kIdentity;
  flat[15] = 0; // W = 0 at the origin
  Matrix noZ = kIdentity;
  // Each of these zeroes one diagonal entry of the identity: the factor the matching OBJECT mode
  // divides by.
  noZ[10] = 0;
  Matrix noY = kIdentity;
  noY[5] = 0;
  Matrix noX = kIdentity;
  noX[0] = 0;
  const int32_t emptyViewport[4] = {0, 0, 0, 100};
  const struct {
    const char *what;
    Matrix m;
    uint32_t mode;
    const int32_t *viewport;
  } cases[] = {
      {"W is 0", flat, PXW_RESOLVE_WINDOW_DEPTH, kViewport},
      {"W is 0 projecting", flat, PXW_RESOLVE_PROJECT, kViewport},
      {"no z factor", noZ, PXW_RESOLVE_OBJECT_Z, kViewport},
      {"no y factor", noY, PXW_RESOLVE_OBJECT_Y, kViewport},
      {"no x factor", noX, PXW_RESOLVE_OBJECT_X, kViewport},
      {"side x on identity", kIdentity, PXW_RESOLVE_SIDE_X, kViewport},
      {"side y on identity", kIdentity, PXW_RESOLVE_SIDE_Y, kViewport},
      {"empty viewport", kIdentity, PXW_RESOLVE_WINDOW_DEPTH, emptyViewport},
      {"mode 6", kIdentity, 0x4f100006, kViewport},
      {"mode 8", kIdentity, 0x4f100008, kViewport},
      {"mode 0", kIdentity, 0, kViewport},
      {"mode b", kIdentity, 0x4f10000b, kViewport},
  };
  for (const auto &c : cases) {
    Point p{50, 50, 0.5};
    // The point must come back exactly as given, not merely close.
    EXPECT_FALSE(resolve(p, c.m, c.mode, c.viewport)) << c.what;
    EXPECT_EQ(p.x, 50) << c.what;
    EXPECT_EQ(p.y, 50) << c.what;
    EXPECT_EQ(p.z, 0.5) << c.what;
  }
}

} // namespace
