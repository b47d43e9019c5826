/*
 * Declares the single-precision twin of ZnVector3d: three public floats with the same inline
 * component-wise arithmetic and the same operator convention (* for dot product, % for cross
 * product, ~ for length, ! for unit vector). Every argument and intermediate is float, so results
 * round more coarsely than in the double form. Mutating forms change this vector and return it,
 * while the Get forms work on a copy. Unlike the double vector it has no conversion from a
 * four-component vector and no line-plane helper, and its KBerp and KBExerp take float arguments
 * only.
 */
#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

#include <cstdint>

// A point or direction of three floats; computes in float throughout.
class ZNMATHS_API ZnVector3f : public CEBShareable {
public:
  // The coordinates are public, and operator float* returns the address of x, so callers pass them
  // as elements 0, 1 and 2.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  ZnVector3f() = default;
  ZnVector3f(const ZnVector3f &other) = default;
  // Reads values[0], values[1] and values[2] once; the pointer must reach three floats and is not
  // kept.
  explicit ZnVector3f(const float *values) : x(values[0]), y(values[1]), z(values[2]) {}
  // Fills every coordinate with one value, so ZnVector3f(1.5f) is (1.5, 1.5, 1.5); explicit, so a
  // bare float never converts implicitly.
  explicit ZnVector3f(const float &value) : x(value), y(value), z(value) {}
  ZnVector3f(const float &vx, const float &vy, const float &vz) : x(vx), y(vy), z(vz) {}
  ~ZnVector3f() override = default;

  ZnVector3f &operator=(const ZnVector3f &other) = default;

  void Zero() { x = y = z = 0.0f; }
  void SetXYZ(const float &vx, const float &vy, const float &vz) {
    x = vx;
    y = vy;
    z = vz;
  }
  float GetX() const { return x; }
  float GetY() const { return y; }
  float GetZ() const { return z; }
  void SetX(const float &value) { x = value; }
  void SetY(const float &value) { y = value; }
  void SetZ(const float &value) { z = value; }
  // The pointer stays valid only as long as this vector, and writes through it change the vector.
  operator float *() { return &x; }
  operator const float *() const { return &x; }

  // Exact float comparison with no tolerance; the eps overloads allow for rounding.
  bool operator==(const ZnVector3f &v) const { return x == v.x && y == v.y && z == v.z; }
  bool IsEqual(const ZnVector3f &v) const { return *this == v; }
  bool IsEqual(const ZnVector3f &v, const float &eps) const;
  bool IsNotEqual(const ZnVector3f &v) const { return !IsEqual(v); }
  bool IsNotEqual(const ZnVector3f &v, const float &eps) const { return !IsEqual(v, eps); }
  bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
  bool IsZero(const float &eps) const;
  // Compares the float length with exactly 1.0f, so a vector just normalised can fail by one
  // rounding step; prefer the eps form.
  bool IsNormalized() const { return GetLength() == 1.0f; }
  bool IsNormalized(const float &eps) const;

  ZnVector3f operator+(const ZnVector3f &v) const { return {x + v.x, y + v.y, z + v.z}; }
  ZnVector3f &operator+=(const ZnVector3f &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ZnVector3f operator-(const ZnVector3f &v) const { return {x - v.x, y - v.y, z - v.z}; }
  ZnVector3f &operator-=(const ZnVector3f &v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ZnVector3f operator*(const float &s) const { return {x * s, y * s, z * s}; }
  ZnVector3f &operator*=(const float &s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Multiplies by the rounded reciprocal, so v / 3 can differ from true division in the last bit,
  // and a divisor of 0 yields infinities or NaN.
  ZnVector3f operator/(const float &s) const { return *this * (1.0f / s); }
  ZnVector3f &operator/=(const float &s) { return *this *= (1.0f / s); }
  // Dot product: (1, 2, 3) * (4, 5, 6) = 32.
  float operator*(const ZnVector3f &v) const { return x * v.x + y * v.y + z * v.z; }
  // Right-handed cross product: (0, 1, 0) % (0, 0, 1) = (1*1 - 0*0, 0*0 - 0*1, 0*0 - 1*0) = (1, 0,
  // 0).
  ZnVector3f operator%(const ZnVector3f &v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // Computing into a temporary first keeps every coordinate from being overwritten before it is
  // read.
  ZnVector3f &operator%=(const ZnVector3f &v) { return *this = *this % v; }

  float GetLength() const;
  float operator~() const { return GetLength(); }
  float GetLengthSquare() const { return x * x + y * y + z * z; }
  // A zero vector gives an infinite reciprocal and therefore NaN coordinates, here and in
  // operator!.
  ZnVector3f &Normalize() { return *this *= (1.0f / GetLength()); }
  ZnVector3f operator!() const { return *this * (1.0f / GetLength()); }
  // Assigns the unit vector along v: not a comparison (use IsNotEqual).
  ZnVector3f &operator!=(const ZnVector3f &v) { return *this = !v; }

  ZnVector3f &Abs();
  // The Get forms apply the mutating form to a copy and leave this vector as it was.
  ZnVector3f GetAbs() const { return ZnVector3f(*this).Abs(); }
  ZnVector3f &Flip() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }
  ZnVector3f GetFlipped() const { return {-x, -y, -z}; }
  ZnVector3f &Maximum(const ZnVector3f &a, const ZnVector3f &b);
  ZnVector3f &Minimum(const ZnVector3f &a, const ZnVector3f &b);
  // The result is built in a fresh vector through Maximum or Minimum of this and v.
  ZnVector3f GetMaximum(const ZnVector3f &v) const { return ZnVector3f().Maximum(*this, v); }
  ZnVector3f GetMinimum(const ZnVector3f &v) const { return ZnVector3f().Minimum(*this, v); }
  float GetMaxCoord() const;
  float GetMinCoord() const;
  uint32_t GetMaxCoordIndex() const;
  uint32_t GetMinCoordIndex() const;

  ZnVector3f &Reflect(const ZnVector3f &n);
  ZnVector3f GetReflection(const ZnVector3f &n) const { return ZnVector3f(*this).Reflect(n); }
  ZnVector3f &ToCylindrical();
  ZnVector3f GetCylindrical() const { return ZnVector3f(*this).ToCylindrical(); }
  ZnVector3f &FromCylindrical();
  ZnVector3f &ToSpherical();
  ZnVector3f GetSpherical() const { return ZnVector3f(*this).ToSpherical(); }
  ZnVector3f &FromSpherical();

  // One segment of a curve, written into this vector (which may be an input).
  void Lerp(const ZnVector3f &a, const ZnVector3f &b, const float &t);
  void SLerp(const ZnVector3f &a, const ZnVector3f &b, const float &t);
  void Herp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &t0, const ZnVector3f &t1,
            const float &t);
  void Berp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
            const float &t);
  void KBerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const float &t,
             const float *tcb0, const float *tcb1);
  void KBExerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
               const float &t, const float *tcb0, const float *tcb1, const float &s0, const float &s1);
  void BSerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
             const float &t);
  void CRerp(const ZnVector3f &p0, const ZnVector3f &p1, const ZnVector3f &p2, const ZnVector3f &p3,
             const float &t);
};

// Puts the scalar first, so 2.0f * v equals v * 2.0f.
inline ZnVector3f operator*(const float &s, const ZnVector3f &v) { return v * s; }
