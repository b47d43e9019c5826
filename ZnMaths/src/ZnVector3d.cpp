/*
 * A double 3-vector whose shared operations are forwarded to the ZnVectorFamily templates and
 * whose curves come from the ZnCubic bases. The bases build each result in a temporary, so the
 * output may also be one of the inputs. The float overloads of KBerp and KBExerp widen their
 * arguments to double before they run. Converting from ZnVector4d divides by w, and the free
 * function Distance solves for a ray parameter against a plane.
 */
#include "ZnVector3d.h"

#include "ZnVector4d.h"
#include "internal/CubicBases.h"
#include "internal/VectorFamily.h"

#include <cmath>

// Reads exactly three elements; values must point to at least that many.
ZnVector3d::ZnVector3d(const double *values) : x(values[0]), y(values[1]), z(values[2]) {}

ZnVector3d::ZnVector3d(const float *values) : x(values[0]), y(values[1]), z(values[2]) {}

ZnVector3d::ZnVector3d(const ZnVector4d &other) { *this = other; }

// A homogeneous divide: (2, 4, 6, 2) becomes (1, 2, 3), while w = 0 keeps (x, y, z) unchanged.
ZnVector3d &ZnVector3d::operator=(const ZnVector4d &other) {
  x = other.x;
  y = other.y;
  z = other.z;
  if (other.w != 0.0) {
    const double k = 1.0 / other.w;
    x *= k;
    y *= k;
    z *= k;
  }
  return *this;
}

// Compares through the difference, so each component must differ by strictly less than eps.
bool ZnVector3d::IsEqual(const ZnVector3d &v, const double &eps) const { return (*this - v).IsZero(eps); }

bool ZnVector3d::IsZero(const double &eps) const { return ZnVectorFamily::IsZero(*this, eps); }

bool ZnVector3d::IsNormalized(const double &eps) const {
  return ZnVectorFamily::IsNormalized(GetLength(), eps);
}

double ZnVector3d::GetLength() const { return std::sqrt(GetLengthSquare()); }

ZnVector3d &ZnVector3d::Abs() { return ZnVectorFamily::Abs(*this); }

ZnVector3d &ZnVector3d::Maximum(const ZnVector3d &a, const ZnVector3d &b) {
  return ZnVectorFamily::Maximum(*this, a, b);
}

ZnVector3d &ZnVector3d::Minimum(const ZnVector3d &a, const ZnVector3d &b) {
  return ZnVectorFamily::Minimum(*this, a, b);
}

// On ties the later component wins: for (3, 3, 3) both the max and the min index are 2.
double ZnVector3d::GetMaxCoord() const { return ZnVectorFamily::Coord(*this, GetMaxCoordIndex()); }

double ZnVector3d::GetMinCoord() const { return ZnVectorFamily::Coord(*this, GetMinCoordIndex()); }

uint32_t ZnVector3d::GetMaxCoordIndex() const { return ZnVectorFamily::MaxCoordIndex(*this); }

uint32_t ZnVector3d::GetMinCoordIndex() const { return ZnVectorFamily::MinCoordIndex(*this); }

// Computes v - 2 (v . n) n, which is a mirror image only when n is a unit vector.
ZnVector3d &ZnVector3d::Reflect(const ZnVector3d &n) { return ZnVectorFamily::Reflect(*this, n); }

ZnVector3d &ZnVector3d::ToCylindrical() { return ZnVectorFamily::ToCylindrical(*this); }

ZnVector3d &ZnVector3d::FromCylindrical() { return ZnVectorFamily::FromCylindrical(*this); }

ZnVector3d &ZnVector3d::ToSpherical() { return ZnVectorFamily::ToSpherical(*this); }

ZnVector3d &ZnVector3d::FromSpherical() { return ZnVectorFamily::FromSpherical(*this); }

void ZnVector3d::Lerp(const ZnVector3d &a, const ZnVector3d &b, const double &t) {
  ZnCubic::Lerp(*this, a, b, t);
}

// Interpolates the directions and the lengths separately; a zero-length a or b makes its direction
// non-finite.
void ZnVector3d::SLerp(const ZnVector3d &a, const ZnVector3d &b, const double &t) {
  ZnCubic::SLerp(*this, a, b, t);
}

void ZnVector3d::Herp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &t0, const ZnVector3d &t1,
                      const double &t) {
  ZnCubic::Herp(*this, p0, p1, t0, t1, t);
}

void ZnVector3d::Berp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
                      const double &t) {
  ZnCubic::Berp(*this, p0, p1, p2, p3, t);
}

// The tension, continuity and bias triples shape the two tangents; the curve runs from p1 at t = 0
// to p2 at t = 1.
void ZnVector3d::KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const double &t,
                       const double *tcb0, const double *tcb1) {
  ZnCubic::KBerp(*this, p0, p1, p2, t, tcb0, tcb1);
}

// The float arguments are widened to double, and then the double form runs.
void ZnVector3d::KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const float &t,
                       const float *tcb0, const float *tcb1) {
  ZnCubic::KBerpWidened(*this, p0, p1, p2, t, tcb0, tcb1);
}

void ZnVector3d::KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2,
                         const ZnVector3d &p3, const double &t, const double *tcb0, const double *tcb1,
                         const double &s0, const double &s1) {
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector3d::KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2,
                         const ZnVector3d &p3, const float &t, const float *tcb0, const float *tcb1,
                         const float &s0, const float &s1) {
  ZnCubic::KBExerpWidened(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

// The uniform cubic B-spline weights sum to 6 and are divided by 6. At t = 0 the result is (p0 + 4
// p1 + p2) / 6, so the curve does not pass through the points.
void ZnVector3d::BSerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
                       const double &t) {
  ZnCubic::BSerp(*this, p0, p1, p2, p3, t);
}

// Catmull-Rom between p1 and p2: at t = 0 the weights are (0, 2, 0, 0), and halving them gives p1.
void ZnVector3d::CRerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
                       const double &t) {
  ZnCubic::CRerp(*this, p0, p1, p2, p3, t);
}

// Returns t = (n . p + c) / (d . n). If d is parallel to the plane (d . n = 0), it returns false
// and leaves t unchanged. Example: p = (0, 0, 5), d = n = (0, 0, 1) and c = 0 give t = 5.
bool Distance(const ZnVector3d &p, const ZnVector3d &d, const ZnVector3d &n, const double &c, double &t) {
  const double dn = d * n;
  if (dn == 0.0)
    return false;
  t = (n * p + c) / dn;
  return true;
}
