#include "ZnVector3f.h"

#include "internal/CubicBases.h"

#include <algorithm>
#include <cmath>

bool ZnVector3f::IsEqual(const ZnVector3f &v, const float &eps) const {
  const ZnVector3f d = *this - v;
  return -eps < d.x && d.x < eps && -eps < d.y && d.y < eps && -eps < d.z && d.z < eps;
}

bool ZnVector3f::IsZero(const float &eps) const {
  return -eps < x && x < eps && -eps < y && y < eps && -eps < z && z < eps;
}

bool ZnVector3f::IsNormalized(const float &eps) const {
  const float length = GetLength();
  return 1.0f - eps < length && length < 1.0f + eps;
}

float ZnVector3f::GetLength() const { return std::sqrt(GetLengthSquare()); }

ZnVector3f &ZnVector3f::Abs() {
  x = std::fabs(x);
  y = std::fabs(y);
  z = std::fabs(z);
  return *this;
}

ZnVector3f &ZnVector3f::Maximum(const ZnVector3f &a, const ZnVector3f &b) {
  SetXYZ(a.x >= b.x ? a.x : b.x, a.y >= b.y ? a.y : b.y, a.z >= b.z ? a.z : b.z);
  return *this;
}

ZnVector3f &ZnVector3f::Minimum(const ZnVector3f &a, const ZnVector3f &b) {
  SetXYZ(a.x <= b.x ? a.x : b.x, a.y <= b.y ? a.y : b.y, a.z <= b.z ? a.z : b.z);
  return *this;
}

// Among equal extremes the later component wins (z before y before x).
float ZnVector3f::GetMaxCoord() const {
  if (x > y)
    return x > z ? x : z;
  return y > z ? y : z;
}

float ZnVector3f::GetMinCoord() const {
  if (x >= y)
    return y < z ? y : z;
  return x < z ? x : z;
}

uint32_t ZnVector3f::GetMaxCoordIndex() const {
  if (x > y)
    return x > z ? 0 : 2;
  return y > z ? 1 : 2;
}

uint32_t ZnVector3f::GetMinCoordIndex() const {
  if (x >= y)
    return y < z ? 1 : 2;
  return x < z ? 0 : 2;
}

ZnVector3f &ZnVector3f::Reflect(const ZnVector3f &n) {
  const ZnVector3f f = GetFlipped();
  const float d = f * n;
  return *this = (n * 2.0f) * d - f;
}

ZnVector3f &ZnVector3f::ToCylindrical() {
  SetXYZ(std::sqrt(x * x + y * y), std::atan2(y, x), z);
  return *this;
}

ZnVector3f &ZnVector3f::FromCylindrical() {
  SetXYZ(x * std::cos(y), x * std::sin(y), z);
  return *this;
}

ZnVector3f &ZnVector3f::ToSpherical() {
  const float r = GetLength();
  if (r != 0.0f)
    SetXYZ(r, std::atan2(y, x), std::acos(std::clamp(z / r, -1.0f, 1.0f)));
  return *this;
}

ZnVector3f &ZnVector3f::FromSpherical() {
  const float r = x;
  const float azimuth = y;
  const float polar = z;
  SetXYZ(r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth),
         r * std::cos(polar));
  return *this;
}

void ZnVector3f::Lerp(const ZnVector3f &a, const ZnVector3f &b, const float &t) {
  ZnCubic::Lerp(*this, a, b, t);
}

void ZnVector3f::SLerp(const ZnVector3f &a, const ZnVector3f &b, const float &t) {
  ZnCubic::SLerp(*this, a, b, t);
}

void ZnVector3f::Herp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &t0, const ZnVector3f &t1,
                      const float &t) {
  ZnCubic::Herp(*this, p0, p1, t0, t1, t);
}

void ZnVector3f::Berp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                      const float &t) {
  ZnCubic::Berp(*this, p0, p1, p2, p3, t);
}

void ZnVector3f::KBerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const float &t,
                       const float *tcb0, const float *tcb1) {
  ZnCubic::KBerp(*this, p0, p1, p2, t, tcb0, tcb1);
}

void ZnVector3f::KBExerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2,
                         const ZnVector3f &p3, const float &t, const float *tcb0, const float *tcb1,
                         const float &s0, const float &s1) {
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector3f::BSerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                       const float &t) {
  ZnCubic::BSerp(*this, p0, p1, p2, p3, t);
}

void ZnVector3f::CRerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                       const float &t) {
  ZnCubic::CRerp(*this, p0, p1, p2, p3, t);
}
