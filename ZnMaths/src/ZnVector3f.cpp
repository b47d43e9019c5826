/*
 * The float counterpart of ZnVector3d: it forwards to the same ZnVectorFamily and ZnCubic
 * templates and works wholly in float. The interpolation bases write their result last, so the
 * output may also be one of the inputs.
 */
#include "ZnVector3f.h"

#include "internal/CubicBases.h"
#include "internal/VectorFamily.h"

#include <cmath>

// Each component of the difference must lie strictly inside (-eps, eps).
bool ZnVector3f::IsEqual(const ZnVector3f &v, const float &eps) const { return (*this - v).IsZero(eps); }

bool ZnVector3f::IsZero(const float &eps) const { return ZnVectorFamily::IsZero(*this, eps); }

bool ZnVector3f::IsNormalized(const float &eps) const {
  return ZnVectorFamily::IsNormalized(GetLength(), eps);
}

float ZnVector3f::GetLength() const { return std::sqrt(GetLengthSquare()); }

// Takes the absolute value in place and returns *this for chaining.
ZnVector3f &ZnVector3f::Abs() { return ZnVectorFamily::Abs(*this); }

ZnVector3f &ZnVector3f::Maximum(const ZnVector3f &a, const ZnVector3f &b) {
  return ZnVectorFamily::Maximum(*this, a, b);
}

ZnVector3f &ZnVector3f::Minimum(const ZnVector3f &a, const ZnVector3f &b) {
  return ZnVectorFamily::Minimum(*this, a, b);
}

// On ties the later component wins: for (1, 2, 2) the max index is 2.
float ZnVector3f::GetMaxCoord() const { return ZnVectorFamily::Coord(*this, GetMaxCoordIndex()); }

float ZnVector3f::GetMinCoord() const { return ZnVectorFamily::Coord(*this, GetMinCoordIndex()); }

uint32_t ZnVector3f::GetMaxCoordIndex() const { return ZnVectorFamily::MaxCoordIndex(*this); }

uint32_t ZnVector3f::GetMinCoordIndex() const { return ZnVectorFamily::MinCoordIndex(*this); }

// Equals v - 2 (v . n) n, which is a true mirror image only when n is a unit vector.
ZnVector3f &ZnVector3f::Reflect(const ZnVector3f &n) { return ZnVectorFamily::Reflect(*this, n); }

ZnVector3f &ZnVector3f::ToCylindrical() { return ZnVectorFamily::ToCylindrical(*this); }

ZnVector3f &ZnVector3f::FromCylindrical() { return ZnVectorFamily::FromCylindrical(*this); }

// The result is (length, azimuth, polar angle); the origin has no angles and stays as it is.
ZnVector3f &ZnVector3f::ToSpherical() { return ZnVectorFamily::ToSpherical(*this); }

ZnVector3f &ZnVector3f::FromSpherical() { return ZnVectorFamily::FromSpherical(*this); }

void ZnVector3f::Lerp(const ZnVector3f &a, const ZnVector3f &b, const float &t) {
  ZnCubic::Lerp(*this, a, b, t);
}

// Lengths and directions are blended separately; a zero-length input makes its direction
// non-finite.
void ZnVector3f::SLerp(const ZnVector3f &a, const ZnVector3f &b, const float &t) {
  ZnCubic::SLerp(*this, a, b, t);
}

// Cubic Hermite from p0 to p1, with t0 and t1 as the end tangents.
void ZnVector3f::Herp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &t0, const ZnVector3f &t1,
                      const float &t) {
  ZnCubic::Herp(*this, p0, p1, t0, t1, t);
}

void ZnVector3f::Berp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                      const float &t) {
  ZnCubic::Berp(*this, p0, p1, p2, p3, t);
}

// The tension, continuity and bias triples set the tangents; the curve runs from p1 to p2.
void ZnVector3f::KBerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const float &t,
                       const float *tcb0, const float *tcb1) {
  ZnCubic::KBerp(*this, p0, p1, p2, t, tcb0, tcb1);
}

void ZnVector3f::KBExerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2,
                         const ZnVector3f &p3, const float &t, const float *tcb0, const float *tcb1,
                         const float &s0, const float &s1) {
  // Unlike KBerp, p3 shapes the end tangent, and s0 and s1 scale the two tangents.
  ZnCubic::KBExerp(*this, p0, p1, p2, p3, t, tcb0, tcb1, s0, s1);
}

void ZnVector3f::BSerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                       const float &t) {
  ZnCubic::BSerp(*this, p0, p1, p2, p3, t);
}

// Catmull-Rom between p1 and p2, so p0 and p3 shape only the tangents.
void ZnVector3f::CRerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
                       const float &t) {
  ZnCubic::CRerp(*this, p0, p1, p2, p3, t);
}
