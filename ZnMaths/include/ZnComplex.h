#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

// A complex number re + im i. Float arguments convert to double exactly, so
// one double form serves both.
class ZNMATHS_API ZnComplex : public CEBShareable {
public:
  ZnComplex() = default;
  ZnComplex(const ZnComplex &other) = default;
  ZnComplex(const double &re, const double &im) : m_Re(re), m_Im(im) {}
  ~ZnComplex() override = default;

  ZnComplex &operator=(const ZnComplex &other) = default;
  void Set(const double &re, const double &im) {
    m_Re = re;
    m_Im = im;
  }
  double GetRe() const { return m_Re; }
  double GetIm() const { return m_Im; }
  void SetRe(const double &re) { m_Re = re; }
  void SetIm(const double &im) { m_Im = im; }

  bool operator==(const ZnComplex &c) const { return m_Re == c.m_Re && m_Im == c.m_Im; }
  bool IsReal() const { return m_Im == 0.0; }
  // -eps <= im <= eps.
  bool IsReal(const double &eps) const { return -eps <= m_Im && m_Im <= eps; }

  // The conjugate.
  ZnComplex operator!() const { return {m_Re, -m_Im}; }
  // Assigns the conjugate of c: not a comparison.
  ZnComplex &operator!=(const ZnComplex &c) { return *this = !c; }

  ZnComplex operator+(const ZnComplex &c) const { return {m_Re + c.m_Re, m_Im + c.m_Im}; }
  ZnComplex &operator+=(const ZnComplex &c) {
    m_Re += c.m_Re;
    m_Im += c.m_Im;
    return *this;
  }
  ZnComplex operator-(const ZnComplex &c) const { return {m_Re - c.m_Re, m_Im - c.m_Im}; }
  ZnComplex &operator-=(const ZnComplex &c) {
    m_Re -= c.m_Re;
    m_Im -= c.m_Im;
    return *this;
  }
  ZnComplex operator*(const ZnComplex &c) const {
    return {m_Re * c.m_Re - m_Im * c.m_Im, m_Re * c.m_Im + m_Im * c.m_Re};
  }
  ZnComplex &operator*=(const ZnComplex &c) { return *this = *this * c; }
  ZnComplex operator*(const double &s) const { return {m_Re * s, m_Im * s}; }
  ZnComplex &operator*=(const double &s) {
    m_Re *= s;
    m_Im *= s;
    return *this;
  }
  // Smith's method: no overflow in the intermediate products.
  ZnComplex operator/(const ZnComplex &c) const;
  ZnComplex &operator/=(const ZnComplex &c) { return *this = *this / c; }

  // The modulus, without overflow in the intermediate squares.
  double GetAbs() const;
  // The principal square root.
  ZnComplex &Sqrt() { return *this = GetSqrt(); }
  ZnComplex GetSqrt() const;

private:
  double m_Re = 0.0;
  double m_Im = 0.0;
};
