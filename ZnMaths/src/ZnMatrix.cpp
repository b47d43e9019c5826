/*
 * A 4x4 double matrix stored column-major: element (row r, column c) is m_Matrix[4c + r], with
 * translation in elements 12 to 14. Members whose names end in Matrix overwrite all sixteen
 * elements. Translate, RotateX, RotateY, RotateZ, RotateAxis, Scale and Shear instead
 * post-multiply the current matrix by the same transform, updating its columns in place. Inversion
 * tries a closed-form adjugate when a conditioning test passes and otherwise runs Gauss-Jordan
 * elimination; on failure the matrix is left unchanged. DecompositionLU and SolveLU form a
 * separate pair for n x n column-major systems: decompose once, then solve for each right-hand
 * side.
 */
#include "ZnMatrix.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Degrees to radians; every angle parameter in this file is in degrees.
constexpr double kDegToRad = 0.017453292519943295;
// Half of kDegToRad, turning the full vertical field of view into the half-angle whose tangent
// gives the frustum's top.
constexpr double kHalfDegToRad = 0.008726646259971648;
// The largest n that DecompositionLU accepts, fixed by the size of its scale array.
constexpr int32_t kMaxLU = 15;

using Row8 = std::array<double, 8>;

// The rotation block of RotateAxisMatrix, column-major 3x3 (index 3c + r).
std::array<double, 9> AxisBlock(const double &angle, ZnVector3d axis) {
  // Normalizes the by-value copy, so the caller's axis is untouched.
  axis.Normalize();
  const double r = angle * kDegToRad;
  const double s = std::sin(r);
  const double c = std::cos(r);
  const double t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  // Example: axis (0, 0, 1) gives c and s in column 0, -s and c in column 1, and 1 in the last
  // element, the same block RotateZMatrix builds.
  return {x * x + c * (1.0 - x * x), x * y * t + z * s,         x * z * t - y * s,
          x * y * t - z * s,         y * y + c * (1.0 - y * y), y * z * t + x * s,
          x * z * t + y * s,         y * z * t - x * s,         z * z + c * (1.0 - z * z)};
}

void YPRFrame(const double &yaw, const double &pitch, const double &roll, ZnVector3d &side, ZnVector3d &up,
              ZnVector3d &forward) {
  const double sy = std::sin(yaw * kDegToRad), cy = std::cos(yaw * kDegToRad);
  const double sp = std::sin(pitch * kDegToRad), cp = std::cos(pitch * kDegToRad);
  const double sr = std::sin(roll * kDegToRad), cr = std::cos(roll * kDegToRad);
  // Zero angles give forward (0, -0, 1) and up (0, 1, 0).
  forward.SetXYZ(-cp * sy, -sp, cp * cy);
  up.SetXYZ(-cy * sr - cr * sp * sy, cr * cp, cr * cy * sp - sr * sy);
  side = up % forward;
}
} // namespace

// Starts as the zero matrix, not the identity.
ZnMatrix::ZnMatrix() { ZeroMatrix(); }

ZnMatrix::ZnMatrix(const double *values) { SetMatrix(values); }

ZnMatrix::ZnMatrix(const float *values) { SetMatrix(values); }

// Every element equals value.
ZnMatrix::ZnMatrix(const double &value) { std::fill(std::begin(m_Matrix), std::end(m_Matrix), value); }

ZnMatrix::ZnMatrix(const double &m0, const double &m1, const double &m2, const double &m3, const double &m4,
                   const double &m5, const double &m6, const double &m7, const double &m8, const double &m9,
                   const double &m10, const double &m11, const double &m12, const double &m13,
                   const double &m14, const double &m15)
    : m_Matrix{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

// rows chooses whether a to d become rows or columns; either way all sixteen elements are written.
ZnMatrix::ZnMatrix(const ZnVector4d &a, const ZnVector4d &b, const ZnVector4d &c, const ZnVector4d &d,
                   const bool &rows) {
  const ZnVector4d *v[4] = {&a, &b, &c, &d};
  for (uint32_t i = 0; i < 4; ++i) {
    if (rows)
      SetRow(i, *v[i]);
    else
      SetColumn(i, *v[i]);
  }
}

void ZnMatrix::SetMatrix(const double *values) { std::copy(values, values + 16, m_Matrix); }

void ZnMatrix::SetMatrix(const float *values) { std::copy(values, values + 16, m_Matrix); }

// row must be 0 to 3; its elements lie 4 apart in the column-major array.
ZnVector4d ZnMatrix::GetRow(const uint32_t &row) const {
  return {m_Matrix[row], m_Matrix[4 + row], m_Matrix[8 + row], m_Matrix[12 + row]};
}

void ZnMatrix::SetRow(const uint32_t &row, const ZnVector4d &v) {
  m_Matrix[row] = v.x;
  m_Matrix[4 + row] = v.y;
  m_Matrix[8 + row] = v.z;
  m_Matrix[12 + row] = v.w;
}

// A column is four adjacent doubles, read through the array constructor.
ZnVector4d ZnMatrix::GetColumn(const uint32_t &column) const { return ZnVector4d(m_Matrix + 4 * column); }

void ZnMatrix::SetColumn(const uint32_t &column, const ZnVector4d &v) {
  double *e = m_Matrix + 4 * column;
  e[0] = v.x;
  e[1] = v.y;
  e[2] = v.z;
  e[3] = v.w;
}

void ZnMatrix::ZeroMatrix() { std::fill(std::begin(m_Matrix), std::end(m_Matrix), 0.0); }

void ZnMatrix::IdentityMatrix() {
  ZeroMatrix();
  m_Matrix[0] = m_Matrix[5] = m_Matrix[10] = m_Matrix[15] = 1.0;
}

// The translation goes in the fourth column, so it moves column vectors with w = 1.
void ZnMatrix::TranslateMatrix(const ZnVector3d &v) {
  IdentityMatrix();
  m_Matrix[12] = v.x;
  m_Matrix[13] = v.y;
  m_Matrix[14] = v.z;
}

// At 90 degrees, c is the cosine of a rounded radian value, about 6e-17 rather than 0, so exact
// tests on rotated matrices see such residues.
void ZnMatrix::RotateXMatrix(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  IdentityMatrix();
  m_Matrix[5] = c;
  m_Matrix[6] = s;
  m_Matrix[9] = -s;
  m_Matrix[10] = c;
}

void ZnMatrix::RotateYMatrix(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  IdentityMatrix();
  m_Matrix[0] = c;
  m_Matrix[2] = -s;
  m_Matrix[8] = s;
  m_Matrix[10] = c;
}

void ZnMatrix::RotateZMatrix(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  IdentityMatrix();
  m_Matrix[0] = c;
  m_Matrix[1] = s;
  m_Matrix[4] = -s;
  m_Matrix[5] = c;
}

void ZnMatrix::RotateAxisMatrix(const double &angle, ZnVector3d axis) {
  const std::array<double, 9> r = AxisBlock(angle, axis);
  IdentityMatrix();
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row)
      m_Matrix[4 * c + row] = r[3 * c + row];
}

// Zero angles give the identity. Yaw alone puts sy in element 2 and -sy in element 8, which is
// RotateYMatrix(-yaw).
void ZnMatrix::RotateYPRMatrix(const double &yaw, const double &pitch, const double &roll) {
  const double sy = std::sin(yaw * kDegToRad), cy = std::cos(yaw * kDegToRad);
  const double sp = std::sin(pitch * kDegToRad), cp = std::cos(pitch * kDegToRad);
  const double sr = std::sin(roll * kDegToRad), cr = std::cos(roll * kDegToRad);
  IdentityMatrix();
  m_Matrix[0] = cr * cy + sr * sp * sy;
  m_Matrix[1] = cr * sp * sy - sr * cy;
  m_Matrix[2] = cp * sy;
  m_Matrix[4] = sr * cp;
  m_Matrix[5] = cr * cp;
  m_Matrix[6] = -sp;
  m_Matrix[8] = sr * sp * cy - cr * sy;
  m_Matrix[9] = sr * sy + cr * sp * cy;
  m_Matrix[10] = cp * cy;
}

// Zeroes first, so everything off the diagonal is 0; a scale of 0 on any axis makes the matrix
// singular.
void ZnMatrix::ScaleMatrix(const ZnVector3d &v) {
  ZeroMatrix();
  m_Matrix[0] = v.x;
  m_Matrix[5] = v.y;
  m_Matrix[10] = v.z;
  m_Matrix[15] = 1.0;
}

// Maps (x, y, z) to (x + a z, y + b z, z).
void ZnMatrix::ShearMatrix(const double &a, const double &b) {
  IdentityMatrix();
  m_Matrix[8] = a;
  m_Matrix[9] = b;
}

// Rows 0 to 2 hold side, upright and forward, each with -(row * eye) as its fourth entry. Row 3 is
// (0, 0, 0, 1), coming from the zeroing and element 15.
void ZnMatrix::ViewMatrix(const ZnVector3d &eye, const ZnVector3d &target, const ZnVector3d &up) {
  const ZnVector3d forward = !(target - eye);
  const ZnVector3d upright = !(up - forward * (up * forward));
  const ZnVector3d side = upright % forward;
  ZeroMatrix();
  SetRow(0, ZnVector4d(side, -(side * eye)));
  SetRow(1, ZnVector4d(upright, -(upright * eye)));
  SetRow(2, ZnVector4d(forward, -(forward * eye)));
  m_Matrix[15] = 1.0;
}

void ZnMatrix::PickMatrix(const double &x, const double &y, const double &width, const double &height,
                          const double &viewportX, const double &viewportY, const double &viewportWidth,
                          const double &viewportHeight) {
  // Maps the pick region onto the whole clip volume.
  IdentityMatrix();
  m_Matrix[0] = viewportWidth / width;
  m_Matrix[5] = viewportHeight / height;
  // Example: a 10 x 10 pick at (400, 300) in an 800 x 600 viewport at the origin gives scales 80
  // and 60 and no translation, because x and y are the region's centre and that point is the
  // viewport's centre.
  m_Matrix[12] = (viewportWidth - 2.0 * (x - viewportX)) / width;
  m_Matrix[13] = (viewportHeight - 2.0 * (y - viewportY)) / height;
}

void ZnMatrix::PerspectiveProjMatrix(const double &fovy, const double &aspect, const double &zNear,
                                     const double &zFar) {
  // Example: fovy 90 and aspect 2 give tan 45 ≈ 1, so element 5 is about 1 and element 0 about
  // 0.5.
  const double top = zNear * std::tan(fovy * kHalfDegToRad);
  const double right = top * aspect;
  ZeroMatrix();
  m_Matrix[0] = zNear / right;
  m_Matrix[5] = zNear / top;
  // Example: zNear 1 and zFar 3 give -2 here and -3 in element 14. Element 11 makes w = -z, so
  // after dividing by w an eye depth of -1 maps to -1 and a depth of -3 maps to +1.
  m_Matrix[10] = (zNear + zFar) / (zNear - zFar);
  m_Matrix[11] = -1.0;
  m_Matrix[14] = 2.0 * zNear * zFar / (zNear - zFar);
}

void ZnMatrix::PerspectiveProjMatrix(const double &left, const double &right, const double &top,
                                     const double &bottom, const double &zNear, const double &zFar) {
  ZeroMatrix();
  m_Matrix[0] = 2.0 * zNear / (right - left);
  m_Matrix[5] = 2.0 * zNear / (top - bottom);
  // These off-centre terms are 0 when the bounds are symmetric.
  m_Matrix[8] = (right + left) / (right - left);
  m_Matrix[9] = (top + bottom) / (top - bottom);
  m_Matrix[10] = (zNear + zFar) / (zNear - zFar);
  m_Matrix[11] = -1.0;
  m_Matrix[14] = 2.0 * zNear * zFar / (zNear - zFar);
}

// This float overload takes left, top, right, bottom, unlike the double overload's left, right,
// top, bottom, and it reorders them when forwarding.
void ZnMatrix::PerspectiveProjMatrix(const float &left, const float &top, const float &right,
                                     const float &bottom, const float &zNear, const float &zFar) {
  PerspectiveProjMatrix(double(left), double(right), double(top), double(bottom), double(zNear),
                        double(zFar));
}

void ZnMatrix::OrthographicProjMatrix(const double &left, const double &right, const double &top,
                                      const double &bottom, const double &zNear, const double &zFar) {
  ZeroMatrix();
  m_Matrix[0] = 2.0 / (right - left);
  m_Matrix[5] = 2.0 / (top - bottom);
  // Example: zNear 1 and zFar 3 give -1 here and -2 in element 14, so depth -1 maps to -1 and
  // depth -3 maps to +1, with w left at 1.
  m_Matrix[10] = 2.0 / (zNear - zFar);
  m_Matrix[12] = -(right + left) / (right - left);
  m_Matrix[13] = -(top + bottom) / (top - bottom);
  m_Matrix[14] = (zNear + zFar) / (zNear - zFar);
  m_Matrix[15] = 1.0;
}

// Same reordering as the float perspective overload: left, top, right, bottom in, left, right,
// top, bottom forwarded.
void ZnMatrix::OrthographicProjMatrix(const float &left, const float &top, const float &right,
                                      const float &bottom, const float &zNear, const float &zFar) {
  OrthographicProjMatrix(double(left), double(right), double(top), double(bottom), double(zNear),
                         double(zFar));
}

// Unlike Translate or RotateX, this overwrites the matrix: side, up and forward become rows 0 to
// 2, and the last element is 1.
ZnMatrix &ZnMatrix::RotateYPR(const double &yaw, const double &pitch, const double &roll) {
  ZnVector3d side, up, forward;
  YPRFrame(yaw, pitch, roll, side, up, forward);
  IdentityMatrix();
  SetRow(0, ZnVector4d(side, 0.0));
  SetRow(1, ZnVector4d(up, 0.0));
  SetRow(2, ZnVector4d(forward, 0.0));
  return *this;
}

// The same frame laid into columns, so the result is the transpose of RotateYPR's.
ZnMatrix &ZnMatrix::RotateYPRInverse(const double &yaw, const double &pitch, const double &roll) {
  ZnVector3d side, up, forward;
  YPRFrame(yaw, pitch, roll, side, up, forward);
  IdentityMatrix();
  SetColumn(0, ZnVector4d(side, 0.0));
  SetColumn(1, ZnVector4d(up, 0.0));
  SetColumn(2, ZnVector4d(forward, 0.0));
  return *this;
}

// Post-multiplies by a translation: column 3 gains the matrix times (v, 0), so a point is
// translated first and then transformed by the old matrix.
ZnMatrix &ZnMatrix::Translate(const ZnVector3d &v) {
  for (int r = 0; r < 4; ++r)
    m_Matrix[12 + r] += v.x * m_Matrix[r] + v.y * m_Matrix[4 + r] + v.z * m_Matrix[8 + r];
  return *this;
}

// Post-multiplies by RotateXMatrix(angle), which mixes only columns 1 and 2; both old values are
// saved first because each new column needs both.
ZnMatrix &ZnMatrix::RotateX(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  for (int r = 0; r < 4; ++r) {
    const double c1 = m_Matrix[4 + r], c2 = m_Matrix[8 + r];
    m_Matrix[4 + r] = c * c1 + s * c2;
    m_Matrix[8 + r] = c * c2 - s * c1;
  }
  return *this;
}

ZnMatrix &ZnMatrix::RotateY(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  for (int r = 0; r < 4; ++r) {
    const double c0 = m_Matrix[r], c2 = m_Matrix[8 + r];
    m_Matrix[r] = c * c0 - s * c2;
    m_Matrix[8 + r] = c * c2 + s * c0;
  }
  return *this;
}

ZnMatrix &ZnMatrix::RotateZ(const double &angle) {
  const double s = std::sin(angle * kDegToRad), c = std::cos(angle * kDegToRad);
  for (int r = 0; r < 4; ++r) {
    const double c0 = m_Matrix[r], c1 = m_Matrix[4 + r];
    m_Matrix[r] = c * c0 + s * c1;
    m_Matrix[4 + r] = c * c1 - s * c0;
  }
  return *this;
}

// Post-multiplies by the AxisBlock rotation. c0 to c2 keep row r of the old matrix, so writing
// column j cannot feed the later columns.
ZnMatrix &ZnMatrix::RotateAxis(const double &angle, ZnVector3d axis) {
  const std::array<double, 9> rot = AxisBlock(angle, axis);
  for (int r = 0; r < 4; ++r) {
    const double c0 = m_Matrix[r], c1 = m_Matrix[4 + r], c2 = m_Matrix[8 + r];
    for (int j = 0; j < 3; ++j)
      m_Matrix[4 * j + r] = rot[3 * j] * c0 + rot[3 * j + 1] * c1 + rot[3 * j + 2] * c2;
  }
  return *this;
}

// Post-multiplies by a scale: columns 0 to 2 are scaled by v.x, v.y and v.z, and column 3 keeps
// the translation.
ZnMatrix &ZnMatrix::Scale(const ZnVector3d &v) {
  for (int r = 0; r < 4; ++r) {
    m_Matrix[r] *= v.x;
    m_Matrix[4 + r] *= v.y;
    m_Matrix[8 + r] *= v.z;
  }
  return *this;
}

// Post-multiplies by ShearMatrix(a, b): column 2 gains a times column 0 plus b times column 1.
ZnMatrix &ZnMatrix::Shear(const double &a, const double &b) {
  for (int r = 0; r < 4; ++r)
    m_Matrix[8 + r] += a * m_Matrix[r] + b * m_Matrix[4 + r];
  return *this;
}

ZnMatrix ZnMatrix::operator+(const ZnMatrix &other) const { return ZnMatrix(*this) += other; }

ZnMatrix ZnMatrix::operator-(const ZnMatrix &other) const { return ZnMatrix(*this) -= other; }

ZnMatrix &ZnMatrix::operator+=(const ZnMatrix &other) {
  for (int i = 0; i < 16; ++i)
    m_Matrix[i] += other.m_Matrix[i];
  return *this;
}

ZnMatrix &ZnMatrix::operator-=(const ZnMatrix &other) {
  for (int i = 0; i < 16; ++i)
    m_Matrix[i] -= other.m_Matrix[i];
  return *this;
}

ZnMatrix ZnMatrix::operator*(const double &s) const { return ZnMatrix(*this) *= s; }

ZnMatrix &ZnMatrix::operator*=(const double &s) {
  for (double &e : m_Matrix)
    e *= s;
  return *this;
}

ZnMatrix ZnMatrix::operator/(const double &s) const { return ZnMatrix(*this) /= s; }

// Multiplies by the reciprocal: s = 0 makes non-zero elements infinite and zero elements NaN.
ZnMatrix &ZnMatrix::operator/=(const double &s) { return *this *= (1.0 / s); }

ZnMatrix ZnMatrix::operator*(const ZnMatrix &other) const {
  // Every element is written below: no zeroing first. Column c of the
  // product is a0 b0 + a1 b1 + a2 b2 + a3 b3 (a_k column k of this, b_k
  // element k of column c of other), summed left to right in both forms.
  ZnMatrix result(Uninitialised{});
  const double *a = m_Matrix;
  const double *b = other.m_Matrix;
  double *out = result.m_Matrix;
#if defined(__SSE2__)
  // Two rows per lane pair: the same products and sums, element by element.
  const __m128d a0 = _mm_loadu_pd(a), a1 = _mm_loadu_pd(a + 2);
  const __m128d a4 = _mm_loadu_pd(a + 4), a5 = _mm_loadu_pd(a + 6);
  const __m128d a8 = _mm_loadu_pd(a + 8), a9 = _mm_loadu_pd(a + 10);
  const __m128d a12 = _mm_loadu_pd(a + 12), a13 = _mm_loadu_pd(a + 14);
  for (int c = 0; c < 4; ++c) {
    // Each element of column c of other is copied into both lanes.
    const __m128d b0 = _mm_set1_pd(b[4 * c]), b1 = _mm_set1_pd(b[4 * c + 1]);
    const __m128d b2 = _mm_set1_pd(b[4 * c + 2]), b3 = _mm_set1_pd(b[4 * c + 3]);
    const __m128d upper = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(a0, b0), _mm_mul_pd(a4, b1)), _mm_mul_pd(a8, b2)), _mm_mul_pd(a12, b3));
    const __m128d lower = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(a1, b0), _mm_mul_pd(a5, b1)), _mm_mul_pd(a9, b2)), _mm_mul_pd(a13, b3));
    _mm_storeu_pd(out + 4 * c, upper);
    _mm_storeu_pd(out + 4 * c + 2, lower);
  }
#else
  for (int c = 0; c < 4; ++c) {
    const double b0 = b[4 * c], b1 = b[4 * c + 1], b2 = b[4 * c + 2], b3 = b[4 * c + 3];
    for (int r = 0; r < 4; ++r)
      out[4 * c + r] = a[r] * b0 + a[4 + r] * b1 + a[8 + r] * b2 + a[12 + r] * b3;
  }
#endif
  return result;
}

// Multiplies on the right, so after m *= t a column vector is transformed by t first and then by
// the old m.
ZnMatrix &ZnMatrix::operator*=(const ZnMatrix &other) { return *this = *this * other; }

// Column-vector product m * v; ZnVector4d's v * m is the row-vector form, equal to (~m) * v.
ZnVector4d ZnMatrix::operator*(const ZnVector4d &v) const {
  const double *m = m_Matrix;
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
          m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
          m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

ZnMatrix ZnMatrix::operator!() const {
  ZnMatrix copy(*this);
  // The result of Invert is discarded, and a failed Invert leaves the copy as it was, so a
  // singular matrix comes back unchanged.
  copy.Invert();
  return copy;
}

ZnMatrix ZnMatrix::operator~() const {
  ZnMatrix copy(*this);
  copy.Transpose();
  return copy;
}

// An assignment, not a comparison: this matrix becomes other's inverse, or other itself when
// inversion fails.
ZnMatrix &ZnMatrix::operator!=(const ZnMatrix &other) {
  *this = other;
  Invert();
  return *this;
}

// Exact, element by element: -0.0 equals 0.0, and a NaN element makes the matrix unequal even to
// itself.
bool ZnMatrix::operator==(const ZnMatrix &other) const {
  return std::equal(std::begin(m_Matrix), std::end(m_Matrix), std::begin(other.m_Matrix));
}

// Exact test: an element 1e-16 away from 0 or 1 fails it.
bool ZnMatrix::IsIdentity() const {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (m_Matrix[4 * c + r] != (r == c ? 1.0 : 0.0))
        return false;
  return true;
}

bool ZnMatrix::IsZero() const {
  return std::all_of(std::begin(m_Matrix), std::end(m_Matrix), [](double e) { return e == 0.0; });
}

void ZnMatrix::Transpose() {
  // Swaps each element above the diagonal with its mirror once; the diagonal stays.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c)
      std::swap(m_Matrix[4 * c + r], m_Matrix[4 * r + c]);
}

double ZnMatrix::Determinant() const {
  // 2x2 minors of rows 0 and 1 (s) against the complementary minors of
  // rows 2 and 3 (c); Laplace expansion along the first two rows.
  auto at = [this](int r, int c) { return m_Matrix[4 * c + r]; };
  auto minor = [&at](int r0, int r1, int c0, int c1) {
    return at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
  };
  // For the identity only the first product is non-zero, 1 * 1 = 1.
  return minor(0, 1, 0, 1) * minor(2, 3, 2, 3) - minor(0, 1, 0, 2) * minor(2, 3, 1, 3) +
         minor(0, 1, 0, 3) * minor(2, 3, 1, 2) + minor(0, 1, 1, 2) * minor(2, 3, 0, 3) -
         minor(0, 1, 1, 3) * minor(2, 3, 0, 2) + minor(0, 1, 2, 3) * minor(2, 3, 0, 1);
}

namespace {
// The inverse as the adjugate over the determinant, from the 2x2 minors of
// rows 0-1 (s) and rows 2-3 (c), when the matrix is well conditioned: then
// it agrees with elimination to far below 1e-12 of the largest element, at
// less than half its cost. Otherwise (near-singular, huge or tiny scales,
// NaN) false and elimination decides, with its pivoting.
bool ClosedFormInverse(const double *m, double *out) {
  const auto a = [m](int r, int c) { return m[4 * c + r]; };
  const double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  const double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  const double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  const double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  const double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  const double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  const double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  const double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  const double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  const double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  const double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  const double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  // The same six-term expansion as Determinant.
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

  // Twice the product of the column lengths over |det| bounds the condition
  // number of the matrix with its columns made unit length (Hadamard's
  // inequality makes it at least 2); below 256 the two methods differ by
  // less than 1e-13 of the largest element on random matrices of mixed
  // magnitudes.
  double lengths = 1.0;
  // lengths is the product of the four squared column lengths, so comparing it with det squared
  // avoids square roots.
  for (int c = 0; c < 4; ++c)
    lengths *= m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2] +
               m[4 * c + 3] * m[4 * c + 3];
  constexpr double kLimit = 256.0;
  // Written as a negation so that NaN, which fails every comparison, also falls through to
  // elimination; a zero column makes lengths 0, which is below DBL_MIN. Examples: the identity
  // passes with 4 < 65536, and diag(1000, 1, 1, 1) passes with 4e6 < 6.5536e10.
  if (!(lengths >= DBL_MIN && lengths <= DBL_MAX && 4.0 * lengths < kLimit * kLimit * (det * det)))
    return false;

  // One division, whose result multiplies every adjugate entry.
  const double k = 1.0 / det;
  const auto set = [out](int r, int c, double v) { out[4 * c + r] = v; };
  set(0, 0, (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k);
  set(0, 1, (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k);
  set(0, 2, (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k);
  set(0, 3, (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k);
  set(1, 0, (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k);
  set(1, 1, (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k);
  set(1, 2, (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k);
  set(1, 3, (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k);
  set(2, 0, (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k);
  set(2, 1, (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k);
  set(2, 2, (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k);
  set(2, 3, (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k);
  set(3, 0, (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k);
  set(3, 1, (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k);
  set(3, 2, (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k);
  set(3, 3, (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k);
  return true;
}
} // namespace

bool ZnMatrix::Invert() {
  double inverse[16];
  // On success all sixteen entries are written; otherwise m_Matrix is left untouched for
  // elimination.
  if (ClosedFormInverse(m_Matrix, inverse)) {
    std::copy(std::begin(inverse), std::end(inverse), m_Matrix);
    return true;
  }
  // Gauss-Jordan with partial pivoting on [M | I]; the matrix is written
  // only once every pivot has proved non-zero.
  Row8 rows[4];
  // Augmented row r holds row r of the matrix followed by row r of the identity.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      rows[r][c] = m_Matrix[4 * c + r];
      rows[r][4 + c] = r == c ? 1.0 : 0.0;
    }
  }
  // Pivoting swaps these pointers, never the eight-double rows themselves.
  Row8 *r0 = &rows[0], *r1 = &rows[1], *r2 = &rows[2], *r3 = &rows[3];

  // Pivot from the bottom up; only a strictly larger magnitude swaps.
  auto pivot = [](Row8 *&upper, Row8 *&lower, int column) {
    // On a tie the upper row stays.
    if (std::fabs((*lower)[column]) > std::fabs((*upper)[column]))
      std::swap(upper, lower);
  };
  // Entries on the left at or before the pivot column are never updated and keep stale values;
  // back substitution reads only diagonal and above-diagonal entries there. Zeros in the pivot
  // row's right half are skipped because they add nothing.
  auto eliminate = [](const Row8 &pivotRow, Row8 &row, int column) {
    const double factor = row[column] / pivotRow[column];
    for (int c = column + 1; c < 4; ++c)
      row[c] -= factor * pivotRow[c];
    for (int c = 4; c < 8; ++c)
      if (pivotRow[c] != 0.0)
        row[c] -= factor * pivotRow[c];
  };

  // One bubble pass from the bottom brings the largest magnitude in column 0 into r0. Column 1
  // repeats this on the last three rows, and column 2 on the last two.
  pivot(r2, r3, 0);
  pivot(r1, r2, 0);
  pivot(r0, r1, 0);
  // Only an exact zero pivot fails; a tiny pivot proceeds and yields huge entries.
  if ((*r0)[0] == 0.0)
    return false;
  eliminate(*r0, *r1, 0);
  eliminate(*r0, *r2, 0);
  eliminate(*r0, *r3, 0);

  pivot(r2, r3, 1);
  pivot(r1, r2, 1);
  if ((*r1)[1] == 0.0)
    return false;
  eliminate(*r1, *r2, 1);
  eliminate(*r1, *r3, 1);

  pivot(r2, r3, 2);
  if ((*r2)[2] == 0.0)
    return false;
  eliminate(*r2, *r3, 2);
  if ((*r3)[3] == 0.0)
    return false;

  // Back substitution on the right half.
  Row8 &a0 = *r0, &a1 = *r1, &a2 = *r2, &a3 = *r3;
  // Solves upward: r3 is divided by its pivot, then each higher row subtracts its multiple of
  // every solved row below and is divided by its own pivot. Rows 0 and 1 are cleared of column 3
  // at the same time as row 2 is solved.
  double s = 1.0 / a3[3];
  for (int c = 4; c < 8; ++c)
    a3[c] *= s;

  double m2 = a2[3];
  s = 1.0 / a2[2];
  for (int c = 4; c < 8; ++c)
    a2[c] = s * (a2[c] - a3[c] * m2);
  const double m1 = a1[3];
  const double m0 = a0[3];
  for (int c = 4; c < 8; ++c) {
    a1[c] -= a3[c] * m1;
    a0[c] -= a3[c] * m0;
  }

  const double n1 = a1[2];
  s = 1.0 / a1[1];
  for (int c = 4; c < 8; ++c)
    a1[c] = s * (a1[c] - a2[c] * n1);
  const double n0 = a0[2];
  for (int c = 4; c < 8; ++c)
    a0[c] -= a2[c] * n0;

  const double k0 = a0[1];
  s = 1.0 / a0[0];
  for (int c = 4; c < 8; ++c)
    a0[c] = s * (a0[c] - a1[c] * k0);

  // Row swaps only reorder equations, so the pointers' final order gives the inverse's rows in
  // sequence.
  const Row8 *ordered[4] = {r0, r1, r2, r3};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m_Matrix[4 * c + r] = (*ordered[r])[4 + c];
  return true;
}

ZnVector4d ZnMatrix::GetQuaternion() const {
  // Only the upper-left 3x3 block is read. It has to be a pure rotation, since any scale there
  // changes the trace and every component.
  auto m = [this](int r, int c) { return m_Matrix[4 * c + r]; };
  double x, y, z, w;
  // The largest of the four components comes from a square root (of at
  // least 1) and divides the others, so no branch divides by a small number.
  // Without the trace branch a turn near the identity would lose most of its
  // digits and the identity would give no quaternion at all. The factor -0.5
  // in every branch gives the negated quaternion, the same rotation.
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > m(0, 0) && trace > m(1, 1) && trace > m(2, 2)) {
    // Example: for the identity the trace 3 beats each diagonal 1, so w = -0.5 * sqrt(4) = -1 and
    // x = y = z = 0, giving (0, 0, 0, -1).
    w = -0.5 * std::sqrt(1.0 + trace);
    const double k = 1.0 / (4.0 * w);
    x = (m(2, 1) - m(1, 2)) * k;
    y = (m(0, 2) - m(2, 0)) * k;
    z = (m(1, 0) - m(0, 1)) * k;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    x = -0.5 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
    const double k = 1.0 / (4.0 * x);
    y = (m(1, 0) + m(0, 1)) * k;
    z = (m(2, 0) + m(0, 2)) * k;
    w = (m(2, 1) - m(1, 2)) * k;
  } else if (m(1, 1) > m(2, 2)) {
    y = -0.5 * std::sqrt(1.0 + m(1, 1) - m(2, 2) - m(0, 0));
    const double k = 1.0 / (4.0 * y);
    x = (m(1, 0) + m(0, 1)) * k;
    z = (m(2, 1) + m(1, 2)) * k;
    w = (m(0, 2) - m(2, 0)) * k;
  } else {
    z = -0.5 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
    const double k = 1.0 / (4.0 * z);
    x = (m(2, 0) + m(0, 2)) * k;
    y = (m(2, 1) + m(1, 2)) * k;
    w = (m(1, 0) - m(0, 1)) * k;
  }
  return {x, y, z, w};
}

// In-place LU decomposition with row pivoting on a column-major n x n array, where element (i, j)
// is a[i + j n]. On success U lies on and above the diagonal, and L's multipliers lie below it
// with their unit diagonal implied. index[j] names the row swapped with row j at step j. Pivots
// compare magnitudes scaled by each row's largest original element. A failure part way leaves a
// partly rewritten.
bool ZnMatrix::DecompositionLU(double *a, const int32_t &n, int32_t *index) {
  if (n > kMaxLU)
    return false;
  if (n <= 0)
    return true;
  auto at = [a, n](int32_t i, int32_t j) -> double & { return a[i + j * n]; };

  // Zero-filled and sized by kMaxLU, which is why a larger n is refused.
  std::array<double, kMaxLU> scale{};
  for (int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (int32_t j = 0; j < n; ++j)
      big = std::max(big, std::fabs(at(i, j)));
    // An all-zero row makes the matrix singular, and it fails here before any element has changed.
    if (big == 0.0)
      return false;
    scale[i] = 1.0 / big;
  }

  for (int32_t j = 0; j < n; ++j) {
    // Crout order: the entries of column j above the diagonal become U, using the L and U entries
    // finished in earlier columns.
    for (int32_t i = 0; i < j; ++i) {
      double sum = at(i, j);
      for (int32_t k = 0; k < i; ++k)
        sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
    }
    double big = 0.0;
    int32_t pivot = j;
    for (int32_t i = j; i < n; ++i) {
      double sum = at(i, j);
      for (int32_t k = 0; k < j; ++k)
        sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
      // >= so that among equal candidates the last row wins.
      const double candidate = scale[i] * std::fabs(sum);
      // If every candidate is 0, the last row is chosen, and its zero diagonal then fails the
      // check below.
      if (candidate >= big) {
        big = candidate;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int32_t k = 0; k < n; ++k)
        std::swap(at(pivot, k), at(j, k));
      // scale[j] is not read after step j, so only the factor of the row that moved down needs
      // keeping.
      scale[pivot] = scale[j];
    }
    index[j] = pivot;
    if (at(j, j) == 0.0)
      return false;
    // The last column has nothing below its diagonal to divide.
    if (j != n - 1) {
      const double inverse = 1.0 / at(j, j);
      for (int32_t i = j + 1; i < n; ++i)
        at(i, j) *= inverse;
    }
  }
  return true;
}

// Solves a x = b in place on b, with a and index taken from a successful DecompositionLU of the
// same n. Forward substitution undoes the row swaps as it goes, then back substitution divides by
// U's diagonal. Example: n = 1, a = {2}, index = {0} and b = {6} leave b = {3}.
void ZnMatrix::SolveLU(const double *a, const int32_t &n, const int32_t *index, double *b) {
  auto at = [a, n](int32_t i, int32_t j) { return a[i + j * n]; };
  // The first row whose permuted entry is non-zero; the rows before it contribute nothing, so the
  // inner sums start there.
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = index[i];
    double sum = b[p];
    // Swaps on the fly: b[p] takes b[i] for a later row, while sum carries the entry that belongs
    // to row i.
    b[p] = b[i];
    if (first >= 0) {
      for (int32_t j = first; j < i; ++j)
        sum -= at(i, j) * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int32_t j = i + 1; j < n; ++j)
      sum -= at(i, j) * b[j];
    b[i] = sum / at(i, i);
  }
}
