/*
 * Complex division, modulus and square root that scale by the ratio of the smaller part to the
 * larger one, so no intermediate square overflows or underflows.
 */
#include "ZnComplex.h"

#include <cmath>

ZnComplex ZnComplex::operator/(const ZnComplex &c) const {
  const double p = m_Re, q = m_Im, r = c.m_Re, s = c.m_Im;
  // Example: (1 + 2i) / (3 + 4i) takes this branch with u = 0.75 and e = 0.16, giving 0.44 +
  // 0.08i.
  if (std::fabs(s) > std::fabs(r)) {
    const double u = r / s;
    const double e = 1.0 / (s + r * u);
    return {e * (p * u + q), e * (q * u - p)};
  }
  const double u = s / r;
  const double e = 1.0 / (r + s * u);
  return {e * (p + q * u), e * (q - p * u)};
}

double ZnComplex::GetAbs() const {
  const double a = std::fabs(m_Re);
  const double b = std::fabs(m_Im);
  if (a == 0.0)
    return b;
  if (b == 0.0)
    return a;
  if (a > b) {
    const double k = b / a;
    return a * std::sqrt(1.0 + k * k);
  }
  const double k = a / b;
  return b * std::sqrt(1.0 + k * k);
}

ZnComplex ZnComplex::GetSqrt() const {
  if (m_Re == 0.0 && m_Im == 0.0)
    return *this;
  const double c = std::fabs(m_Re);
  const double d = std::fabs(m_Im);
  double w;
  if (c >= d) {
    const double k = d / c;
    w = std::sqrt(c) * std::sqrt((1.0 + std::sqrt(1.0 + k * k)) * 0.5);
  } else {
    const double u = c / d;
    w = std::sqrt(d) * std::sqrt((u + std::sqrt(1.0 + u * u)) * 0.5);
  }
  // Chooses the root whose real part is not negative: sqrt(-4) gives w = 2 and returns 2i.
  if (m_Re >= 0.0)
    return {w, m_Im / (2.0 * w)};
  const double im = m_Im >= 0.0 ? w : -w;
  return {m_Im / (2.0 * im), im};
}
