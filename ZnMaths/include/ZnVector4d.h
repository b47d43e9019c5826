/*
 * A four-double value used both as a homogeneous point and as a quaternion, derived from
 * CEBShareable. It offers componentwise arithmetic, a four-term dot product, products with
 * ZnMatrix, quaternion and axis-angle conversion, and curve interpolation. Several operators do
 * not mean arithmetic: ~ is the length and ! is a normalized copy. The inline members act on the
 * public fields directly, and comparisons without eps are exact. Vector times matrix treats the
 * vector as a row, while ZnMatrix times vector treats it as a column.
 */
#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"
#include "ZnVector3d.h"

// A declaration is enough because the matrix appears here only by reference.
class ZnMatrix;

// A homogeneous point (x/w, y/w, z/w), or a quaternion (x, y, z, w), of four
// doubles. Float arguments convert to double exactly, so one double form
// serves both.
class ZNMATHS_API ZnVector4d : public CEBShareable {
public:
  // All four fields default to 0, so a default-constructed vector is the zero vector, and its w is
  // 0 as well.
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 0.0;

  ZnVector4d() = default;
  ZnVector4d(const ZnVector4d &other) = default;
  explicit ZnVector4d(const double *values);
  explicit ZnVector4d(const float *values);
  // Copies one value into all four fields, w included: ZnVector4d(2.0) is (2, 2, 2, 2). It is
  // explicit, so a bare double never converts silently.
  explicit ZnVector4d(const double &value) : x(value), y(value), z(value), w(value) {}
  ZnVector4d(const double &vx, const double &vy, const double &vz, const double &vw)
      : x(vx), y(vy), z(vz), w(vw) {}
  // Not explicit, so any ZnVector3d converts implicitly with w = 1 wherever a ZnVector4d is
  // expected: (1, 2, 3) becomes (1, 2, 3, 1).
  ZnVector4d(const ZnVector3d &v) : x(v.x), y(v.y), z(v.z), w(1.0) {}
  ZnVector4d(const ZnVector3d &v, const double &vw) : x(v.x), y(v.y), z(v.z), w(vw) {}
  // Overrides the virtual destructor of CEBShareable, so deleting through a base pointer runs it.
  ~ZnVector4d() override = default;

  ZnVector4d &operator=(const ZnVector4d &other) = default;
  // Replaces w as well, setting it to 1 through the converting constructor; SetXYZW(v, w) keeps
  // the current w instead.
  ZnVector4d &operator=(const ZnVector3d &v) { return *this = ZnVector4d(v); }

  void Zero() { x = y = z = w = 0.0; }
  void SetXYZW(const double &vx, const double &vy, const double &vz, const double &vw) {
    x = vx;
    y = vy;
    z = vz;
    w = vw;
  }
  void SetXYZW(const ZnVector3d &v, const double &vw) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = vw;
  }
  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  double GetW() const { return w; }
  void SetX(const double &value) { x = value; }
  void SetY(const double &value) { y = value; }
  void SetZ(const double &value) { z = value; }
  void SetW(const double &value) { w = value; }
  // Subscripting goes through this conversion, so v[0] is x and v[3] is counted three doubles on
  // from x. The pointer lives only as long as the vector does.
  operator double *() { return &x; }
  operator const double *() const { return &x; }

  // Exact comparison of all four fields: 0.0 equals -0.0, and a vector holding a NaN never equals
  // anything, itself included.
  bool operator==(const ZnVector4d &v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool IsEqual(const ZnVector4d &v) const { return *this == v; }
  bool IsEqual(const ZnVector4d &v, const double &eps) const;
  bool IsNotEqual(const ZnVector4d &v) const { return !IsEqual(v); }
  bool IsNotEqual(const ZnVector4d &v, const double &eps) const { return !IsEqual(v, eps); }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0 && w == 0.0; }
  bool IsZero(const double &eps) const;
  // Exact test on a square-root result, so a length one unit off in the last place fails it; the
  // eps overload tolerates that.
  bool IsNormalized() const { return GetLength() == 1.0; }
  bool IsNormalized(const double &eps) const;

  ZnVector4d operator+(const ZnVector4d &v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
  ZnVector4d &operator+=(const ZnVector4d &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
    return *this;
  }
  ZnVector4d operator-(const ZnVector4d &v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
  ZnVector4d operator*(const double &s) const { return {x * s, y * s, z * s, w * s}; }
  ZnVector4d &operator*=(const double &s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  // Multiplies by the reciprocal, so the result can differ from true division in the last bit.
  // With s = 0 the reciprocal is infinite: non-zero fields become infinite and zero fields become
  // NaN.
  ZnVector4d operator/(const double &s) const { return *this * (1.0 / s); }
  ZnVector4d &operator/=(const double &s) { return *this *= (1.0 / s); }
  // Four-term dot product that includes w: for two points with w = 1 it exceeds the dot product of
  // their xyz parts by 1.
  double operator*(const ZnVector4d &v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  // The row vector times the matrix: component i is the dot product with column i.
  ZnVector4d operator*(const ZnMatrix &m) const;
  // Row-vector product, so v * m here equals (~m) * v using ZnMatrix's column-vector operator.
  ZnVector4d &operator*=(const ZnMatrix &m) { return *this = *this * m; }

  double GetLength() const;
  // Returns the length, not a bitwise complement.
  double operator~() const { return GetLength(); }
  double GetLengthSquare() const { return x * x + y * y + z * z + w * w; }
  // A zero vector has length 0, so the factor 1/0 is infinite and all four fields become NaN; test
  // IsZero first when that can happen.
  ZnVector4d &Normalize() { return *this *= (1.0 / GetLength()); }
  // Returns a unit copy and leaves this vector unchanged; a zero vector gives NaN here as in
  // Normalize.
  ZnVector4d operator!() const { return *this * (1.0 / GetLength()); }
  // Assigns the unit vector along v: not a comparison (use IsNotEqual).
  ZnVector4d &operator!=(const ZnVector4d &v) { return *this = !v; }

  ZnVector4d &Abs();
  // Works on a copy, so this vector keeps its signs.
  ZnVector4d GetAbs() const { return ZnVector4d(*this).Abs(); }
  ZnVector4d &Flip() {
    x = -x;
    y = -y;
    z = -z;
    w = -w;
    return *this;
  }
  ZnVector4d GetFlipped() const { return {-x, -y, -z, -w}; }
  ZnVector4d &Maximum(const ZnVector4d &a, const ZnVector4d &b);
  ZnVector4d &Minimum(const ZnVector4d &a, const ZnVector4d &b);
  // Fills a fresh vector from *this and v through Maximum, leaving this vector unchanged;
  // GetMinimum does the same through Minimum.
  ZnVector4d GetMaximum(const ZnVector4d &v) const { return ZnVector4d().Maximum(*this, v); }
  ZnVector4d GetMinimum(const ZnVector4d &v) const { return ZnVector4d().Minimum(*this, v); }

  // (x, y, z, w) as a unit quaternion becomes the axis and the angle in radians.
  ZnVector4d &Quaternion2AxisRotation();
  // The axis (x, y, z) and the angle w in radians become a quaternion.
  ZnVector4d &AxisRotation2Quaternion();

  // One segment of a curve, written into this vector (which may be an input).
  void Lerp(const ZnVector4d &a, const ZnVector4d &b, const double &t);
  void SLerp(const ZnVector4d &a, const ZnVector4d &b, const double &t);
  void Herp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &t0, const ZnVector4d &t1,
            const double &t);
  void Berp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
            const double &t);
  void KBerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const double &t,
             const double *tcb0, const double *tcb1);
  void KBerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const float &t,
             const float *tcb0, const float *tcb1);
  void KBExerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
               const double &t, const double *tcb0, const double *tcb1, const double &s0, const double &s1);
  void KBExerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
               const float &t, const float *tcb0, const float *tcb1, const float &s0, const float &s1);
  void BSerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
             const double &t);
  void CRerp(const ZnVector4d &p0, const ZnVector4d &p1, const ZnVector4d &p2, const ZnVector4d &p3,
             const double &t);
};

// Lets a scalar stand on the left, so 2.0 * v equals v * 2.0.
inline ZnVector4d operator*(const double &s, const ZnVector4d &v) { return v * s; }
