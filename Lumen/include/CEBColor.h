/*
 * A colour of four components (red, green, blue, alpha) held in one array that starts zeroed. It
 * can be read or written one component at a time, three or four at a time, or as a raw pointer to
 * the array.
 */
#pragma once

// A colour of four components in the order red, green, blue, alpha.
template <class T> class CEBColor {
public:
  CEBColor() = default;
  CEBColor(T r, T g, T b, T a) : m_RGBA{r, g, b, a} {}
  CEBColor(const CEBColor &other) = default;
  CEBColor &operator=(const CEBColor &other) = default;
  virtual ~CEBColor() = default;

  // Equal only when all four components match, alpha included.
  bool operator==(const CEBColor &other) const {
    return m_RGBA[0] == other.m_RGBA[0] && m_RGBA[1] == other.m_RGBA[1] && m_RGBA[2] == other.m_RGBA[2] &&
           m_RGBA[3] == other.m_RGBA[3];
  }
  bool operator!=(const CEBColor &other) const { return !(*this == other); }

  T &R() { return m_RGBA[0]; }
  T &G() { return m_RGBA[1]; }
  T &B() { return m_RGBA[2]; }
  T &A() { return m_RGBA[3]; }
  T GetR() const { return m_RGBA[0]; }
  T GetG() const { return m_RGBA[1]; }
  T GetB() const { return m_RGBA[2]; }
  T GetA() const { return m_RGBA[3]; }
  void SetR(T c) { m_RGBA[0] = c; }
  void SetG(T c) { m_RGBA[1] = c; }
  void SetB(T c) { m_RGBA[2] = c; }
  void SetA(T c) { m_RGBA[3] = c; }

  // Alpha keeps its value.
  void SetRGB(T r, T g, T b) {
    m_RGBA[0] = r;
    m_RGBA[1] = g;
    m_RGBA[2] = b;
  }
  // Reads rgb[0] to rgb[2], so the caller must supply at least three values; SetRGBA's pointer
  // form needs four.
  void SetRGB(const T *rgb) { SetRGB(rgb[0], rgb[1], rgb[2]); }
  void SetRGBA(T r, T g, T b, T a) {
    SetRGB(r, g, b);
    m_RGBA[3] = a;
  }
  void SetRGBA(const T *rgba) { SetRGBA(rgba[0], rgba[1], rgba[2], rgba[3]); }

  // The four components, red first.
  T *GetRGBA() { return m_RGBA; }
  const T *GetRGBA() const { return m_RGBA; }
  // This implicit conversion lets a colour go wherever a T pointer to four components is taken;
  // the pointer is valid only while the colour lives.
  operator T *() { return m_RGBA; }
  operator const T *() const { return m_RGBA; }

private:
  T m_RGBA[4] = {};
};
