/*
 * Holds a quaternion as the four doubles w, x, y, z, with arithmetic, normalising, inversion and
 * conversion to and from angle-axis and Euler angles. Products and quotients use the Hamilton
 * product, so operand order matters. The compound operators build their result in a temporary and
 * then write it back through SetWXYZ. Normalize, Inverse and operator! divide by the length, so a
 * zero quaternion gives non-finite components. GetEulerXY recovers its angles through the static
 * helpers ComputeAngle and ClipAngle, which place each angle in [0, 2 pi).
 */
#include "ZnQuaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// One full turn: ClipAngle folds angles into [0, kTwoPi), and ComputeAngle uses it for the lower
// half-circle.
constexpr double kTwoPi = 6.283185307179586;
} // namespace

ZnQuaternion &ZnQuaternion::operator=(const ZnQuaternion &other) {
  m_W = other.m_W;
  m_X = other.m_X;
  m_Y = other.m_Y;
  m_Z = other.m_Z;
  return *this;
}

// The bounds are strict, so a component equal to tolerance counts as non-zero, and a tolerance of
// 0 makes every quaternion non-zero.
bool ZnQuaternion::IsZero(const double &tolerance) const {
  auto inside = [&tolerance](double v) { return -tolerance < v && v < tolerance; };
  return inside(m_W) && inside(m_X) && inside(m_Y) && inside(m_Z);
}

bool ZnQuaternion::IsZero() const { return m_W == 0.0 && m_X == 0.0 && m_Y == 0.0 && m_Z == 0.0; }

void ZnQuaternion::Zero() { m_W = m_X = m_Y = m_Z = 0.0; }

bool ZnQuaternion::operator==(const ZnQuaternion &other) const {
  return m_W == other.m_W && m_X == other.m_X && m_Y == other.m_Y && m_Z == other.m_Z;
}

ZnQuaternion &ZnQuaternion::operator!=(const ZnQuaternion &other) {
  *this = other;
  Normalize();
  return *this;
}

bool ZnQuaternion::operator!=(ZnQuaternion &other) { return !(*this == other); }

// Returns a normalised copy and leaves this unchanged.
ZnQuaternion ZnQuaternion::operator!() const {
  const double k = 1.0 / GetLength();
  return {m_W * k, m_X * k, m_Y * k, m_Z * k};
}

double ZnQuaternion::operator~() const { return GetLength(); }

bool ZnQuaternion::IsNormalized(const double &tolerance) const {
  const double length = GetLength();
  return 1.0 - tolerance < length && length < 1.0 + tolerance;
}

// Exact comparison, so rounding in GetLength can make a unit quaternion fail; the tolerance
// overload accepts lengths strictly inside (1 - tolerance, 1 + tolerance).
bool ZnQuaternion::IsNormalized() const { return GetLength() == 1.0; }

void ZnQuaternion::Normalize() {
  const double k = 1.0 / GetLength();
  SetWXYZ(m_W * k, m_X * k, m_Y * k, m_Z * k);
}

double ZnQuaternion::GetLength() const { return std::sqrt(GetLengthSquare()); }

double ZnQuaternion::GetLengthSquare() const { return m_W * m_W + m_X * m_X + m_Y * m_Y + m_Z * m_Z; }

void ZnQuaternion::Conjugate() {
  m_X = -m_X;
  m_Y = -m_Y;
  m_Z = -m_Z;
}

// The conjugate divided by the squared length, done in one pass; for a unit quaternion this equals
// Conjugate. Example: (2, 0, 0, 0) becomes (0.5, 0, 0, 0).
void ZnQuaternion::Inverse() {
  const double k = 1.0 / GetLengthSquare();
  SetWXYZ(k * m_W, -k * m_X, -k * m_Y, -k * m_Z);
}

double ZnQuaternion::GetW() const { return m_W; }
double ZnQuaternion::GetX() const { return m_X; }
double ZnQuaternion::GetY() const { return m_Y; }
double ZnQuaternion::GetZ() const { return m_Z; }
void ZnQuaternion::SetW(const double &w) { m_W = w; }
void ZnQuaternion::SetX(const double &x) { m_X = x; }
void ZnQuaternion::SetY(const double &y) { m_Y = y; }
void ZnQuaternion::SetZ(const double &z) { m_Z = z; }

void ZnQuaternion::SetWXYZ(const double &w, const double &x, const double &y, const double &z) {
  m_W = w;
  m_X = x;
  m_Y = y;
  m_Z = z;
}

ZnQuaternion ZnQuaternion::operator+(const ZnQuaternion &other) const {
  return {m_W + other.m_W, m_X + other.m_X, m_Y + other.m_Y, m_Z + other.m_Z};
}

ZnQuaternion ZnQuaternion::operator-(const ZnQuaternion &other) const {
  return {m_W - other.m_W, m_X - other.m_X, m_Y - other.m_Y, m_Z - other.m_Z};
}

ZnQuaternion &ZnQuaternion::operator-=(const ZnQuaternion &other) {
  SetWXYZ(m_W - other.m_W, m_X - other.m_X, m_Y - other.m_Y, m_Z - other.m_Z);
  return *this;
}

ZnQuaternion ZnQuaternion::operator*(const double &s) const { return {m_W * s, m_X * s, m_Y * s, m_Z * s}; }

ZnQuaternion &ZnQuaternion::operator*=(const double &s) {
  SetWXYZ(m_W * s, m_X * s, m_Y * s, m_Z * s);
  return *this;
}

ZnQuaternion ZnQuaternion::operator/(const double &s) const { return {m_W / s, m_X / s, m_Y / s, m_Z / s}; }

ZnQuaternion &ZnQuaternion::operator/=(const double &s) {
  SetWXYZ(m_W / s, m_X / s, m_Y / s, m_Z / s);
  return *this;
}

ZnQuaternion ZnQuaternion::operator*(const ZnQuaternion &o) const {
  return {m_W * o.m_W - m_X * o.m_X - m_Y * o.m_Y - m_Z * o.m_Z,
          m_W * o.m_X + m_X * o.m_W + m_Y * o.m_Z - m_Z * o.m_Y,
          m_W * o.m_Y - m_X * o.m_Z + m_Y * o.m_W + m_Z * o.m_X,
          m_W * o.m_Z + m_X * o.m_Y - m_Y * o.m_X + m_Z * o.m_W};
}

ZnQuaternion &ZnQuaternion::operator*=(const ZnQuaternion &other) {
  // The product is formed in full before it is written back, so other may be *this itself.
  const ZnQuaternion p = *this * other;
  SetWXYZ(p.m_W, p.m_X, p.m_Y, p.m_Z);
  return *this;
}

// Right division: this times the inverse of other, where the inverse is built as its conjugate
// over its squared length.
ZnQuaternion ZnQuaternion::operator/(const ZnQuaternion &other) const {
  ZnQuaternion inverse(other);
  inverse.Conjugate();
  inverse /= other.GetLengthSquare();
  return *this * inverse;
}

ZnQuaternion &ZnQuaternion::operator/=(const ZnQuaternion &other) {
  const ZnQuaternion q = *this / other;
  SetWXYZ(q.m_W, q.m_X, q.m_Y, q.m_Z);
  return *this;
}

// The axis is used as given, so the result is a unit quaternion only when (x, y, z) is a unit
// vector. Example: angle pi about (0, 0, 1) gives w near 0 and z = 1.
void ZnQuaternion::SetAngleAndAxis(const double &angle, const double &x, const double &y, const double &z) {
  const double s = std::sin(angle * 0.5);
  SetWXYZ(std::cos(angle * 0.5), s * x, s * y, s * z);
}

void ZnQuaternion::SetEulerXY(const double &a, const double &b) {
  const double ca = std::cos(a * 0.5), sa = std::sin(a * 0.5);
  const double cb = std::cos(b * 0.5), sb = std::sin(b * 0.5);
  SetWXYZ(ca * cb, sa * cb, ca * sb, -sa * sb);
}

// For a quaternion made by SetEulerXY, w + z and x + y are the cosine and sine of (a + b) / 2, and
// w - z and x - y are those of (a - b) / 2. The sum and difference of these half-angles give a and
// b back. Example: a = 1, b = 0.5 gives 0.75 and 0.25, and then 1 and 0.5.
void ZnQuaternion::GetEulerXY(double *a, double *b) const {
  auto clamp = [](double v) { return std::clamp(v, -1.0, 1.0); };
  const double angle1 = ComputeAngle(clamp(m_W + m_Z), clamp(m_X + m_Y));
  const double angle2 = ComputeAngle(clamp(m_W - m_Z), clamp(m_X - m_Y));
  *a = ClipAngle(angle1 + angle2);
  *b = ClipAngle(angle1 - angle2);
}

void ZnQuaternion::SetEulerXYZ(const double &a, const double &b, const double &c) {
  const double ca = std::cos(a * 0.5), sa = std::sin(a * 0.5);
  const double cb = std::cos(b * 0.5), sb = std::sin(b * 0.5);
  const double cc = std::cos(c * 0.5), sc = std::sin(c * 0.5);
  SetWXYZ(ca * cb * cc + sa * sb * sc, sa * cb * cc - ca * sb * sc, ca * sb * cc + sa * cb * sc,
          ca * cb * sc - sa * sb * cc);
}

void ZnQuaternion::GetEulerXYZ(double *a, double *b, double *c) const {
  // s is the sine of the angle about Y. The identity gives s = 0 and k = 1, and all three angles
  // come out 0. a and c come from acos, so they lie in [0, pi].
  const double s = -2.0 * (m_X * m_Z - m_Y * m_W);
  // At the poles the angles about X and Z are not separable. Rounding can
  // carry s of a unit quaternion just past +-1, where asin has no value.
  if (s <= -1.0 || s >= 1.0) {
    *a = *b = *c = 0.0;
    return;
  }
  const double pitch = std::asin(s);
  const double k = 1.0 / std::cos(pitch);
  const double w2 = m_W * m_W, x2 = m_X * m_X, y2 = m_Y * m_Y, z2 = m_Z * m_Z;
  *b = pitch;
  *a = std::acos(std::clamp((w2 - x2 - y2 + z2) * k, -1.0, 1.0));
  *c = std::acos(std::clamp((w2 + x2 - y2 - z2) * k, -1.0, 1.0));
}

// Maps any finite x into [0, kTwoPi); infinities come back unchanged, because the loops would
// never end on them. Example: -1 becomes about 5.283.
double ZnQuaternion::ClipAngle(double x) {
  if (!std::isfinite(x))
    return x;
  // Far outside one turn a step of 2 pi is lost in rounding; fold first.
  if (std::fabs(x) > 64.0 * kTwoPi)
    x = std::fmod(x, kTwoPi);
  while (x < 0.0)
    x += kTwoPi;
  while (x >= kTwoPi)
    x -= kTwoPi;
  return x;
}

// Gives an angle in [0, 2 pi) from its cosine and the sign of its sine: the upper half comes from
// acos, the lower half from 2 pi minus acos. Example: cosine 0 and sine -1 give 3 pi / 2.
double ZnQuaternion::ComputeAngle(double cosine, double sine) {
  if (sine > 0.0)
    return std::acos(cosine);
  if (sine == 0.0)
    return cosine > 0.0 ? 0.0 : std::numbers::pi;
  return kTwoPi - std::acos(cosine);
}
