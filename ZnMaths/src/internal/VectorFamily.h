#pragma once

// The operations that the three vector classes share, written once on their
// components. V is ZnVector3d, ZnVector3f or ZnVector4d; each works in V's
// own scalar type, so the float class stays in float.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZnVectorFamily {

template <class V>
concept HasW = requires(V v) {
  v.w;
};

// Every component strictly between -eps and eps.
template <class V, class S> bool IsZero(const V &v, S eps) {
  auto inside = [eps](S c) { return -eps < c && c < eps; };
  bool result = inside(v.x) && inside(v.y) && inside(v.z);
  if constexpr (HasW<V>)
    result = result && inside(v.w);
  return result;
}

template <class S> bool IsNormalized(S length, S eps) { return S(1) - eps < length && length < S(1) + eps; }

template <class V> V &Abs(V &v) {
  v.x = std::fabs(v.x);
  v.y = std::fabs(v.y);
  v.z = std::fabs(v.z);
  if constexpr (HasW<V>)
    v.w = std::fabs(v.w);
  return v;
}

// On a tie the component of a is kept (it tells -0 from 0).
template <class V> V &Maximum(V &out, const V &a, const V &b) {
  out.x = a.x >= b.x ? a.x : b.x;
  out.y = a.y >= b.y ? a.y : b.y;
  out.z = a.z >= b.z ? a.z : b.z;
  if constexpr (HasW<V>)
    out.w = a.w >= b.w ? a.w : b.w;
  return out;
}

template <class V> V &Minimum(V &out, const V &a, const V &b) {
  out.x = a.x <= b.x ? a.x : b.x;
  out.y = a.y <= b.y ? a.y : b.y;
  out.z = a.z <= b.z ? a.z : b.z;
  if constexpr (HasW<V>)
    out.w = a.w <= b.w ? a.w : b.w;
  return out;
}

// The extremes compare x with y first, so among equal extremes the later
// component wins (z before y before x).
template <class V> uint32_t MaxCoordIndex(const V &v) {
  if (v.x > v.y)
    return v.x > v.z ? 0 : 2;
  return v.y > v.z ? 1 : 2;
}

template <class V> uint32_t MinCoordIndex(const V &v) {
  if (v.x >= v.y)
    return v.y < v.z ? 1 : 2;
  return v.x < v.z ? 0 : 2;
}

template <class V> auto Coord(const V &v, uint32_t index) {
  return index == 0 ? v.x : index == 1 ? v.y : v.z;
}

// v - 2 (v . n) n, formed as (2 n)(f . n) - f with f = -v.
template <class V> V &Reflect(V &v, const V &n) {
  using S = decltype(V::x);
  const V f = v.GetFlipped();
  const S d = f * n;
  return v = (n * S(2)) * d - f;
}

// (planar radius, azimuth, z).
template <class V> V &ToCylindrical(V &v) {
  v.SetXYZ(std::sqrt(v.x * v.x + v.y * v.y), std::atan2(v.y, v.x), v.z);
  return v;
}

template <class V> V &FromCylindrical(V &v) {
  v.SetXYZ(v.x * std::cos(v.y), v.x * std::sin(v.y), v.z);
  return v;
}

// (length, azimuth, polar angle); the origin has no angles and stays.
template <class V> V &ToSpherical(V &v) {
  using S = decltype(V::x);
  const S r = v.GetLength();
  // Rounding can carry z / r of an axis-aligned vector just past 1.
  if (r != S(0))
    v.SetXYZ(r, std::atan2(v.y, v.x), std::acos(std::clamp(v.z / r, S(-1), S(1))));
  return v;
}

template <class V> V &FromSpherical(V &v) {
  const auto r = v.x, azimuth = v.y, polar = v.z;
  v.SetXYZ(r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth),
           r * std::cos(polar));
  return v;
}

} // namespace ZnVectorFamily
