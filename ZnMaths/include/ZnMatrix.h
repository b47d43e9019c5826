#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"
#include "ZnVector3d.h"
#include "ZnVector4d.h"

#include <cstdint>

// The 4x4 matrix of the whole system, in OpenGL's column-major layout: the
// element of row r and column c is at index 4c + r, the translation at 12 to
// 14. Column vectors multiply on the right, and every post-multiplying
// operation replaces M by M x R, as OpenGL's matrix stack does. Angles are in
// degrees. Float scalars convert to double exactly, so one double form serves
// both, except where the float form takes its arguments in another order.
class ZNMATHS_API ZnMatrix : public CEBShareable {
public:
  ZnMatrix();
  ZnMatrix(const ZnMatrix &other) = default;
  explicit ZnMatrix(const double *values);
  explicit ZnMatrix(const float *values);
  explicit ZnMatrix(const double &value);
  ZnMatrix(const double &m0, const double &m1, const double &m2, const double &m3, const double &m4,
           const double &m5, const double &m6, const double &m7, const double &m8, const double &m9,
           const double &m10, const double &m11, const double &m12, const double &m13, const double &m14,
           const double &m15);
  // rows true: a to d become rows 0 to 3; false: columns 0 to 3.
  ZnMatrix(const ZnVector4d &a, const ZnVector4d &b, const ZnVector4d &c, const ZnVector4d &d,
           const bool &rows);
  ~ZnMatrix() override = default;

  ZnMatrix &operator=(const ZnMatrix &other) = default;
  void SetMatrix(const double *values);
  void SetMatrix(const float *values);

  const double *GetMatrix() const { return m_Matrix; }
  operator double *() { return m_Matrix; }
  double GetElement(const uint32_t &row, const uint32_t &column) const { return m_Matrix[4 * column + row]; }
  void SetElement(const uint32_t &row, const uint32_t &column, const double &value) {
    m_Matrix[4 * column + row] = value;
  }
  ZnVector4d GetRow(const uint32_t &row) const;
  void SetRow(const uint32_t &row, const ZnVector4d &v);
  ZnVector4d GetColumn(const uint32_t &column) const;
  void SetColumn(const uint32_t &column, const ZnVector4d &v);

  // Builders: each replaces the whole matrix.
  void ZeroMatrix();
  void IdentityMatrix();
  void TranslateMatrix(const ZnVector3d &v);
  void RotateXMatrix(const double &angle);
  void RotateYMatrix(const double &angle);
  void RotateZMatrix(const double &angle);
  void RotateAxisMatrix(const double &angle, ZnVector3d axis);
  // The transpose of Ry(yaw) x Rx(pitch) x Rz(roll).
  void RotateYPRMatrix(const double &yaw, const double &pitch, const double &roll);
  void ScaleMatrix(const ZnVector3d &v);
  // x' = x + a z, y' = y + b z.
  void ShearMatrix(const double &a, const double &b);
  // From the eye, towards the target, with the given up direction; rows
  // side, up and forward as RotateYPR lays them out.
  void ViewMatrix(const ZnVector3d &eye, const ZnVector3d &target, const ZnVector3d &up);
  void PickMatrix(const double &x, const double &y, const double &width, const double &height,
                  const double &viewportX, const double &viewportY, const double &viewportWidth,
                  const double &viewportHeight);
  void PerspectiveProjMatrix(const double &fovy, const double &aspect, const double &zNear,
                             const double &zFar);
  void PerspectiveProjMatrix(const double &left, const double &right, const double &top, const double &bottom,
                             const double &zNear, const double &zFar);
  // The float form takes left, top, right, bottom.
  void PerspectiveProjMatrix(const float &left, const float &top, const float &right, const float &bottom,
                             const float &zNear, const float &zFar);
  void OrthographicProjMatrix(const double &left, const double &right, const double &top,
                              const double &bottom, const double &zNear, const double &zFar);
  // The float form takes left, top, right, bottom.
  void OrthographicProjMatrix(const float &left, const float &top, const float &right, const float &bottom,
                              const float &zNear, const float &zFar);
  // Rows side, up and forward of the yaw-pitch-roll frame.
  ZnMatrix &RotateYPR(const double &yaw, const double &pitch, const double &roll);
  // The same frame as columns: the inverse rotation.
  ZnMatrix &RotateYPRInverse(const double &yaw, const double &pitch, const double &roll);

  // Post-multiplying operations: M = M x R.
  ZnMatrix &Translate(const ZnVector3d &v);
  ZnMatrix &RotateX(const double &angle);
  ZnMatrix &RotateY(const double &angle);
  ZnMatrix &RotateZ(const double &angle);
  ZnMatrix &RotateAxis(const double &angle, ZnVector3d axis);
  ZnMatrix &Scale(const ZnVector3d &v);
  ZnMatrix &Shear(const double &a, const double &b);

  ZnMatrix operator+(const ZnMatrix &other) const;
  ZnMatrix operator-(const ZnMatrix &other) const;
  ZnMatrix &operator+=(const ZnMatrix &other);
  ZnMatrix &operator-=(const ZnMatrix &other);
  ZnMatrix operator*(const double &s) const;
  ZnMatrix &operator*=(const double &s);
  ZnMatrix operator/(const double &s) const;
  ZnMatrix &operator/=(const double &s);
  ZnMatrix operator*(const ZnMatrix &other) const;
  ZnMatrix &operator*=(const ZnMatrix &other);
  ZnVector4d operator*(const ZnVector4d &v) const;
  // The inverse, or an unchanged copy when singular.
  ZnMatrix operator!() const;
  ZnMatrix operator~() const;
  // Assigns the inverse of other (its plain copy when singular): not a comparison.
  ZnMatrix &operator!=(const ZnMatrix &other);
  bool operator==(const ZnMatrix &other) const;

  bool IsIdentity() const;
  bool IsZero() const;
  void Transpose();
  double Determinant() const;
  // False, and the matrix untouched, on an exact zero pivot.
  bool Invert();
  // The rotation of the upper 3x3 block as a quaternion (x, y, z, w), in
  // its negated form: (0, 0, 0, -1) for the identity.
  ZnVector4d GetQuaternion() const;

  // LU decomposition in place of an n x n matrix (n at most 15), stored
  // column-major: a[i + j n] is row i, column j.
  static bool DecompositionLU(double *a, const int32_t &n, int32_t *index);
  // Solves a x = b with the output of DecompositionLU; b receives x.
  static void SolveLU(const double *a, const int32_t &n, const int32_t *index, double *b);

private:
  // A matrix whose elements the caller writes all of.
  struct Uninitialised {};
  explicit ZnMatrix(Uninitialised) {}

  double m_Matrix[16];
};

inline ZnMatrix operator*(const double &s, const ZnMatrix &m) { return m * s; }
