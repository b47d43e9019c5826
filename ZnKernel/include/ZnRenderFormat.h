#pragma once

#include "CEBShareable.h"
#include "ZnKernelExport.h"

#include <cstdint>

// The output size that a render context is asked for, in pixels.
class ZNKERNEL_API ZnRenderFormat : public CEBShareable {
public:
  ZnRenderFormat() = default;
  ZnRenderFormat(uint32_t width, uint32_t height) : m_Width(width), m_Height(height) {}
  ZnRenderFormat(const ZnRenderFormat &other) = default;
  ZnRenderFormat &operator=(const ZnRenderFormat &other) = default;
  ~ZnRenderFormat() override;

  uint32_t m_Width = 0;
  uint32_t m_Height = 0;
};
