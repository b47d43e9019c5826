/*
 * Orders pixmap cache keys by kind, object, flags, time, width and then height, so all keys of one
 * kind and object sit together in a map.
 */
#include "CUIPixmapCacheKey.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// -1, 0 or 1; every NaN is last and equal to any other NaN.
int CompareTimes(float a, float b) {
  const bool aNaN = std::isnan(a);
  const bool bNaN = std::isnan(b);
  if (aNaN || bNaN)
    return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool CUIPixmapCacheKey::operator<(const CUIPixmapCacheKey &other) const {
  if (m_Kind != other.m_Kind)
    return m_Kind < other.m_Kind;
  if (m_pObject != other.m_pObject)
    return std::less<void *>()(m_pObject, other.m_pObject);
  if (m_Flags != other.m_Flags)
    return m_Flags < other.m_Flags;
  if (const int times = CompareTimes(m_Time, other.m_Time))
    return times < 0;
  if (m_Width != other.m_Width)
    return m_Width < other.m_Width;
  return m_Height < other.m_Height;
}
