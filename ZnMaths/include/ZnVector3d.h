/*
 * Declares a point or direction of three doubles as a value type, with arithmetic, exact and
 * tolerant comparisons, coordinate-system conversions and curve interpolators. Component-wise
 * arithmetic is inline, while length, tolerance tests and conversions are defined out of line,
 * with normalisation built on GetLength. The operators follow one convention: * between two
 * vectors is the dot product, % the cross product, ~ the length and ! the unit vector. Mutating
 * forms such as Abs, Reflect and ToCylindrical change this vector and return it, and each matching
 * Get form applies them to a copy.
 */
#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

#include <cstdint>

// Only a declaration is needed because the conversions from a four-component vector take it by
// reference; its full type matters only where they are defined.
class ZnVector4d;

// A point or direction of three doubles. Float arguments convert to double
// exactly, so one double form serves both.
class ZNMATHS_API ZnVector3d : public CEBShareable {
public:
  // The coordinates are public, and operator double* hands out the address of x, so callers index
  // x, y and z as elements 0, 1 and 2.
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  ZnVector3d() = default;
  ZnVector3d(const ZnVector3d &other) = default;
  explicit ZnVector3d(const double *values);
  explicit ZnVector3d(const float *values);
  // Fills all three coordinates with one value, so ZnVector3d(2.0) is (2, 2, 2); being explicit, a
  // bare double never silently becomes a vector.
  explicit ZnVector3d(const double &value) : x(value), y(value), z(value) {}
  ZnVector3d(const double &vx, const double &vy, const double &vz) : x(vx), y(vy), z(vz) {}
  // Homogeneous division; a w of exactly 0 keeps x, y, z as they are.
  ZnVector3d(const ZnVector4d &other);
  ~ZnVector3d() override = default;

  ZnVector3d &operator=(const ZnVector3d &other) = default;
  ZnVector3d &operator=(const ZnVector4d &other);

  void Zero() { x = y = z = 0.0; }
  void SetXYZ(const double &vx, const double &vy, const double &vz) {
    x = vx;
    y = vy;
    z = vz;
  }
  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  void SetX(const double &value) { x = value; }
  void SetY(const double &value) { y = value; }
  void SetZ(const double &value) { z = value; }
  // The pointer is valid only while this vector lives, and writing through it changes the vector.
  operator double *() { return &x; }
  operator const double *() const { return &x; }

  // Exact comparison: two vectors that differ only by rounding compare unequal, which is what the
  // eps overloads are for.
  bool operator==(const ZnVector3d &v) const { return x == v.x && y == v.y && z == v.z; }
  bool IsEqual(const ZnVector3d &v) const { return *this == v; }
  bool IsEqual(const ZnVector3d &v, const double &eps) const;
  bool IsNotEqual(const ZnVector3d &v) const { return !IsEqual(v); }
  bool IsNotEqual(const ZnVector3d &v, const double &eps) const { return !IsEqual(v, eps); }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool IsZero(const double &eps) const;
  // Tests the length against exactly 1.0, so a vector scaled by Normalize can still fail by a
  // last-bit rounding; the eps form tolerates that.
  bool IsNormalized() const { return GetLength() == 1.0; }
  bool IsNormalized(const double &eps) const;

  ZnVector3d operator+(const ZnVector3d &v) const { return {x + v.x, y + v.y, z + v.z}; }
  ZnVector3d &operator+=(const ZnVector3d &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ZnVector3d operator-(const ZnVector3d &v) const { return {x - v.x, y - v.y, z - v.z}; }
  ZnVector3d &operator-=(const ZnVector3d &v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ZnVector3d operator*(const double &s) const { return {x * s, y * s, z * s}; }
  ZnVector3d &operator*=(const double &s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Both divisions multiply by the reciprocal, so a divisor of 0 yields infinite coordinates, or
  // NaN where a coordinate is 0, instead of any error.
  ZnVector3d operator/(const double &s) const { return *this * (1.0 / s); }
  ZnVector3d &operator/=(const double &s) { return *this *= (1.0 / s); }
  // Dot product: (1, 2, 3) * (4, 5, 6) = 4 + 10 + 18 = 32.
  double operator*(const ZnVector3d &v) const { return x * v.x + y * v.y + z * v.z; }
  // Right-handed cross product: (1, 0, 0) % (0, 1, 0) gives (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) =
  // (0, 0, 1).
  ZnVector3d operator%(const ZnVector3d &v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // The cross product is built in a temporary first, so every coordinate is read before any is
  // overwritten.
  ZnVector3d &operator%=(const ZnVector3d &v) { return *this = *this % v; }

  double GetLength() const;
  double operator~() const { return GetLength(); }
  double GetLengthSquare() const { return x * x + y * y + z * z; }
  // Multiplies by the reciprocal of the length; for a zero vector that reciprocal is infinite and
  // every coordinate becomes NaN, and operator! behaves the same.
  ZnVector3d &Normalize() { return *this *= (1.0 / GetLength()); }
  ZnVector3d operator!() const { return *this * (1.0 / GetLength()); }
  // Assigns the unit vector along v: not a comparison (use IsNotEqual).
  ZnVector3d &operator!=(const ZnVector3d &v) { return *this = !v; }

  ZnVector3d &Abs();
  // The Get forms copy this vector and run the mutating form on the copy, leaving this vector
  // unchanged.
  ZnVector3d GetAbs() const { return ZnVector3d(*this).Abs(); }
  ZnVector3d &Flip() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }
  ZnVector3d GetFlipped() const { return {-x, -y, -z}; }
  ZnVector3d &Maximum(const ZnVector3d &a, const ZnVector3d &b);
  ZnVector3d &Minimum(const ZnVector3d &a, const ZnVector3d &b);
  // Builds the result in a fresh vector through Maximum or Minimum of this and v, then returns it
  // by value.
  ZnVector3d GetMaximum(const ZnVector3d &v) const { return ZnVector3d().Maximum(*this, v); }
  ZnVector3d GetMinimum(const ZnVector3d &v) const { return ZnVector3d().Minimum(*this, v); }
  double GetMaxCoord() const;
  double GetMinCoord() const;
  uint32_t GetMaxCoordIndex() const;
  uint32_t GetMinCoordIndex() const;

  ZnVector3d &Reflect(const ZnVector3d &n);
  ZnVector3d GetReflection(const ZnVector3d &n) const { return ZnVector3d(*this).Reflect(n); }
  ZnVector3d &ToCylindrical();
  ZnVector3d GetCylindrical() const { return ZnVector3d(*this).ToCylindrical(); }
  ZnVector3d &FromCylindrical();
  ZnVector3d &ToSpherical();
  ZnVector3d GetSpherical() const { return ZnVector3d(*this).ToSpherical(); }
  ZnVector3d &FromSpherical();

  // One segment of a curve, written into this vector (which may be an input).
  void Lerp(const ZnVector3d &a, const ZnVector3d &b, const double &t);
  void SLerp(const ZnVector3d &a, const ZnVector3d &b, const double &t);
  void Herp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &t0, const ZnVector3d &t1,
            const double &t);
  void Berp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
            const double &t);
  void KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const double &t,
             const double *tcb0, const double *tcb1);
  void KBerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const float &t,
             const float *tcb0, const float *tcb1);
  void KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
               const double &t, const double *tcb0, const double *tcb1, const double &s0, const double &s1);
  void KBExerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
               const float &t, const float *tcb0, const float *tcb1, const float &s0, const float &s1);
  void BSerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
             const double &t);
  void CRerp(const ZnVector3d &p0, const ZnVector3d &p1, const ZnVector3d &p2, const ZnVector3d &p3,
             const double &t);
};

// Lets the scalar come first, so 2.0 * v gives the same result as v * 2.0.
inline ZnVector3d operator*(const double &s, const ZnVector3d &v) { return v * s; }

// Where the line p - t*d meets the plane n.X + c = 0: false (t untouched)
// when d runs parallel to the plane.
ZNMATHS_API bool Distance(const ZnVector3d &p, const ZnVector3d &d, const ZnVector3d &n, const double &c,
                          double &t);
