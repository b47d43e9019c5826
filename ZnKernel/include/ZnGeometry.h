#pragma once

#include "ZnUnknown.h"

// Drawable geometry that shaders draw.
class ZNKERNEL_API ZnGeometry : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 108;

  uint32_t GetClassId() override;
  // The first live geometry of that name, ignoring case.
  static ZnGeometry *GetGeometry(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnGeometry)
};
