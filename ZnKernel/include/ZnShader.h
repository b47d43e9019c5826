#pragma once

#include "ZnClassEvent.h"
#include "ZnUnknown.h"

#include <cstdint>

class ZnGeometry;

// Draws a geometry in some style (for example textured with an image).
class ZNKERNEL_API ZnShader : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 109;

  uint32_t GetClassId() override;
  // Slot 9: draws the geometry through the shader.
  virtual void Draw(ZnGeometry *geometry, uint32_t flags) = 0;
  // Slot 10: rebuilds the shader's data from its sources.
  virtual void Refresh() = 0;

  // The first live shader of that name, ignoring case.
  static ZnShader *GetShader(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnShader)
  // Announced by whoever reloads a shader's data; the kernel neither emits
  // nor hears it.
  ZN_CLASS_EVENT1(OnReload, ZnShader *)
};
