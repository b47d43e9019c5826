/*
 * A double 4-vector that shares its component operations with the 3-vector classes through
 * ZnVectorFamily and ZnCubic. It adds a product with a ZnMatrix and conversion between quaternion
 * form (x, y, z, w) and axis-angle form. The float overloads of KBerp and KBExerp widen to double
 * first.
 */
#include "ZnVector4d.h"

#include "ZnMatrix.h"
#include "internal/CubicBases.h"
#include "internal/VectorFamily.h"

#include <algorithm>
#include <cmath>

// Reads exactly four elements; values must point to at least that many.
ZnVector4d::ZnVector4d(const double *values) : x(values[0]), y(values[1]), z(values[2]), w(values[3]) {}

ZnVector4d::ZnVector4d(const float *values) : x(values[0]), y(values[1]), z(values[2]), w(values[3]) {}

bool ZnVector4d::IsEqual(const ZnVector4d &v, const double &eps) const { return (*this - v).IsZero(eps); }

bool ZnVector4d::IsZero(const double &eps) const { return ZnVectorFamily::IsZero(*this, eps); }

bool ZnVector4d::IsNormalized(const double &eps) const {
  return ZnVectorFamily::IsNormalized(GetLength(), eps);
}

// Output component i is the dot product of (x, y, z, w) with the matrix elements e[4i] to e[4i +
// 3].
ZnVector4d ZnVector4d::operator*(const ZnMatrix &m) const {
  const double *e = m.GetMatrix();
  return {x * e[0] + y * e[1] + z * e[2] + w * e[3], x * e[4] + y * e[5] + z * e[6] + w * e[7],
          x * e[8] + y * e[9] + z * e[10] + w * e[11], x * e[12] + y * e[13] + z * e[14] + w * e[15]};
}

double ZnVector4d::GetLength() const { return std::sqrt(GetLengthSquare()); }

ZnVector4d &ZnVector4d::Abs() { return ZnVectorFamily::Abs(*this); }

ZnVector4d &ZnVector4d::Maximum(const ZnVector4d &a, const ZnVector4d &b) {
  return ZnVectorFamily::Maximum(*this, a, b);
}

ZnVector4d &ZnVector4d::Minimum(const ZnVector4d &a, const ZnVector4d &b) {
  return ZnVectorFamily::Minimum(*this, a, b);
}

// Turns a quaternion with w = cos(a) into a unit axis in (x, y, z) and the angle 2a in w. Example:
// (0, 0, 0.7071, 0.7071) gives a = pi / 4, the axis (0, 0, 1) and w = pi / 2.
ZnVector4d &ZnVector4d::Quaternion2AxisRotation() {
  // Rounding can push w of a unit quaternion just past 1.
  const double a = std::acos(std::clamp(w, -1.0, 1.0));
  const double s = std::sin(a);
  // Without a rotation there is no axis: keep (x, y, z) rather than make
  // not-a-number values of them.
  if (s != 0.0) {
    const double k = 1.0 / s;
    x *= k;
    y *= k;
    z *= k;
  }
  w = 2.0 * a;
  return *this;
}

// The reverse of Quaternion2AxisRotation, with w taken as the angle; the axis must be a unit
// vector for a unit quaternion. Example: (0, 0, 1, pi / 2) becomes about (0, 0, 0.7071, 0.7071).
ZnVector4d &ZnVector4d::AxisRotation2Quaternion() {
  const double s = std::sin(w * 0.5);
  x *= s;
  y *= s;
  z *= s;
  w = std::cos(w * 0.5);
  return *this;
}

void ZnVector4d::Lerp(const ZnVector4d &a, const ZnVector4d &b, const double &t) {
  ZnCubic::Lerp(*this, a, b, t);
}

void ZnVector4d::SLerp(const ZnVector4d &a, const ZnVector4d &b, const double &t) {
  ZnCubic::SLerp(*this, a, b, t);
}

void ZnVector4d::Herp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &t0, const ZnVector4d &t1,
                      const double &t) {
  ZnCubic::Herp(*this, p0, p1, t0, t1, t);
}

void ZnVector4d::Berp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
                      const double &t) {
  ZnCubic::Berp(*this, p0, p1, p2, p3, t);
}

void ZnVector4d::KBerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const double &t,
                       const double *tcb0, const double *tcb1) {
  ZnCubic::KBerp(*this, p0, p1, p2, t, tcb0, tcb1);
}

// The float t and triples are widened to double, so the interpolation runs in double.
void ZnVector4d::KBerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const float &t,
                       const float *tcb0, const float *tcb1) {
  ZnCubic::KBerpWidened(*this, p0, p1, p2, t, tcb0, tcb1);
}

void ZnVector4d::KBExerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2,
                         const ZnVector4d &p3, const double &t, const double *tcb0, const double *tcb1,
                         const double &s0, const double &s1) {
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector4d::KBExerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2,
                         const ZnVector4d &p3, const float &t, const float *tcb0, const float *tcb1,
                         const float &s0, const float &s1) {
  ZnCubic::KBExerpWidened(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector4d::BSerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
                       const double &t) {
  ZnCubic::BSerp(*this, p0, p1, p2, p3, t);
}

void ZnVector4d::CRerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
                       const double &t) {
  ZnCubic::CRerp(*this, p0, p1, p2, p3, t);
}
