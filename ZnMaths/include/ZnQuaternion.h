#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

// A rotation quaternion W + Xi + Yj + Zk. Angles are in radians throughout.
// The virtual operations are declared in their table order; operations that
// change several components go through GetLength, GetLengthSquare and
// SetWXYZ.
class ZNMATHS_API ZnQuaternion : public CEBShareable {
public:
  ZnQuaternion() = default;
  ZnQuaternion(double w, double x, double y, double z) : m_W(w), m_X(x), m_Y(y), m_Z(z) {}
  explicit ZnQuaternion(const double *wxyz) : m_W(wxyz[0]), m_X(wxyz[1]), m_Y(wxyz[2]), m_Z(wxyz[3]) {}
  ZnQuaternion(const ZnQuaternion &other) = default;

  ~ZnQuaternion() override = default;
  virtual ZnQuaternion &operator=(const ZnQuaternion &other);
  virtual bool IsZero(const double &tolerance) const;
  virtual bool IsZero() const;
  virtual void Zero();
  virtual bool operator==(const ZnQuaternion &other) const;
  // Assigns the argument and normalises it: used with a const or temporary
  // argument. With a modifiable argument != is the comparison below.
  virtual ZnQuaternion &operator!=(const ZnQuaternion &other);
  virtual bool operator!=(ZnQuaternion &other);
  virtual ZnQuaternion operator!() const;
  virtual double operator~() const;
  virtual bool IsNormalized(const double &tolerance) const;
  virtual bool IsNormalized() const;
  virtual void Normalize();
  virtual double GetLength() const;
  virtual double GetLengthSquare() const;
  virtual void Conjugate();
  virtual void Inverse();
  virtual double GetW() const;
  virtual double GetX() const;
  virtual double GetY() const;
  virtual double GetZ() const;
  virtual void SetW(const double &w);
  virtual void SetX(const double &x);
  virtual void SetY(const double &y);
  virtual void SetZ(const double &z);
  virtual void SetWXYZ(const double &w, const double &x, const double &y, const double &z);

  ZnQuaternion operator+(const ZnQuaternion &other) const;
  ZnQuaternion operator-(const ZnQuaternion &other) const;
  ZnQuaternion &operator-=(const ZnQuaternion &other);
  ZnQuaternion operator*(const double &s) const;
  ZnQuaternion &operator*=(const double &s);
  ZnQuaternion operator/(const double &s) const;
  ZnQuaternion &operator/=(const double &s);
  // Hamilton product this x other.
  ZnQuaternion operator*(const ZnQuaternion &other) const;
  ZnQuaternion &operator*=(const ZnQuaternion &other);
  // this x other^-1.
  ZnQuaternion operator/(const ZnQuaternion &other) const;
  ZnQuaternion &operator/=(const ZnQuaternion &other);

  // The axis is used as given, not normalised.
  void SetAngleAndAxis(const double &angle, const double &x, const double &y, const double &z);
  // About X by a, then about Y by b.
  void SetEulerXY(const double &a, const double &b);
  // Both angles in [0, 2 pi).
  void GetEulerXY(double *a, double *b) const;
  // About X by a, then Y by b, then Z by c.
  void SetEulerXYZ(const double &a, const double &b, const double &c);
  // a and c in [0, pi]; all three 0 at the poles (b = +-pi/2).
  void GetEulerXYZ(double *a, double *b, double *c) const;

protected:
  // x reduced to [0, 2 pi).
  static double ClipAngle(double x);
  // The angle in [0, 2 pi) with this cosine, on the side of the sine's sign.
  static double ComputeAngle(double cosine, double sine);

private:
  double m_W = 0.0;
  double m_X = 0.0;
  double m_Y = 0.0;
  double m_Z = 0.0;
};
