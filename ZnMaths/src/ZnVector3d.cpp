#include "ZnVector3d.h"

#include "ZnVector4d.h"
#include "internal/CubicBases.h"

#include <algorithm>
#include <cmath>

ZnVector3d::ZnVector3d(const double *values) : x(values[0]), y(values[1]), z(values[2]) {}

ZnVector3d::ZnVector3d(const float *values) : x(values[0]), y(values[1]), z(values[2]) {}

ZnVector3d::ZnVector3d(const ZnVector4d &other) { *this = other; }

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

bool ZnVector3d::IsEqual(const ZnVector3d &v, const double &eps) const {
  const ZnVector3d d = *this - v;
  return -eps < d.x && d.x < eps && -eps < d.y && d.y < eps && -eps < d.z && d.z < eps;
}

bool ZnVector3d::IsZero(const double &eps) const {
  return -eps < x && x < eps && -eps < y && y < eps && -eps < z && z < eps;
}

bool ZnVector3d::IsNormalized(const double &eps) const {
  const double length = GetLength();
  return 1.0 - eps < length && length < 1.0 + eps;
}

double ZnVector3d::GetLength() const { return std::sqrt(GetLengthSquare()); }

ZnVector3d &ZnVector3d::Abs() {
  x = std::fabs(x);
  y = std::fabs(y);
  z = std::fabs(z);
  return *this;
}

ZnVector3d &ZnVector3d::Maximum(const ZnVector3d &a, const ZnVector3d &b) {
  SetXYZ(a.x >= b.x ? a.x : b.x, a.y >= b.y ? a.y : b.y, a.z >= b.z ? a.z : b.z);
  return *this;
}

ZnVector3d &ZnVector3d::Minimum(const ZnVector3d &a, const ZnVector3d &b) {
  SetXYZ(a.x <= b.x ? a.x : b.x, a.y <= b.y ? a.y : b.y, a.z <= b.z ? a.z : b.z);
  return *this;
}

// Among equal extremes the later component wins (z before y before x).
double ZnVector3d::GetMaxCoord() const {
  if (x > y)
    return x > z ? x : z;
  return y > z ? y : z;
}

double ZnVector3d::GetMinCoord() const {
  if (x >= y)
    return y < z ? y : z;
  return x < z ? x : z;
}

uint32_t ZnVector3d::GetMaxCoordIndex() const {
  if (x > y)
    return x > z ? 0 : 2;
  return y > z ? 1 : 2;
}

uint32_t ZnVector3d::GetMinCoordIndex() const {
  if (x >= y)
    return y < z ? 1 : 2;
  return x < z ? 0 : 2;
}

ZnVector3d &ZnVector3d::Reflect(const ZnVector3d &n) {
  const ZnVector3d f = GetFlipped();
  const double d = f * n;
  return *this = (n * 2.0) * d - f;
}

ZnVector3d &ZnVector3d::ToCylindrical() {
  SetXYZ(std::sqrt(x * x + y * y), std::atan2(y, x), z);
  return *this;
}

ZnVector3d &ZnVector3d::FromCylindrical() {
  SetXYZ(x * std::cos(y), x * std::sin(y), z);
  return *this;
}

ZnVector3d &ZnVector3d::ToSpherical() {
  const double r = GetLength();
  if (r != 0.0)
    SetXYZ(r, std::atan2(y, x), std::acos(std::clamp(z / r, -1.0, 1.0)));
  return *this;
}

ZnVector3d &ZnVector3d::FromSpherical() {
  const double r = x;
  const double azimuth = y;
  const double polar = z;
  SetXYZ(r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth),
         r * std::cos(polar));
  return *this;
}

void ZnVector3d::Lerp(const ZnVector3d &a, const ZnVector3d &b, const double &t) {
  ZnCubic::Lerp(*this, a, b, t);
}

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

void ZnVector3d::KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const double &t,
                       const double *tcb0, const double *tcb1) {
  ZnCubic::KBerp(*this, p0, p1, p2, t, tcb0, tcb1);
}

void ZnVector3d::KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const float &t,
                       const float *tcb0, const float *tcb1) {
  const double d0[3] = {tcb0[0], tcb0[1], tcb0[2]};
  const double d1[3] = {tcb1[0], tcb1[1], tcb1[2]};
  ZnCubic::KBerp(*this, p0, p1, p2, double(t), d0, d1);
}

void ZnVector3d::KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2,
                         const ZnVector3d &p3, const double &t, const double *tcb0, const double *tcb1,
                         const double &s0, const double &s1) {
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector3d::KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2,
                         const ZnVector3d &p3, const float &t, const float *tcb0, const float *tcb1,
                         const float &s0, const float &s1) {
  const double d0[3] = {tcb0[0], tcb0[1], tcb0[2]};
  const double d1[3] = {tcb1[0], tcb1[1], tcb1[2]};
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, double(t), d0, d1, double(s0), double(s1));
}

void ZnVector3d::BSerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
                       const double &t) {
  ZnCubic::BSerp(*this, p0, p1, p2, p3, t);
}

void ZnVector3d::CRerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
                       const double &t) {
  ZnCubic::CRerp(*this, p0, p1, p2, p3, t);
}

bool Distance(const ZnVector3d &p, const ZnVector3d &d, const ZnVector3d &n, const double &c, double &t) {
  const double dn = d * n;
  if (dn == 0.0)
    return false;
  t = (n * p + c) / dn;
  return true;
}
