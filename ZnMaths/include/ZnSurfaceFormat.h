#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

#include <cstdint>

// The format of an index buffer: the width of one index as a typed-value
// type, and the OpenGL primitive mode the indices are drawn with. Codes 1 to
// 4 name the predefined widths (U8, U16, U32, U32); code 0 is a custom
// format whose type can be set.
class ZNMATHS_API ZnSurfaceFormat : public CEBShareable {
public:
  ZnSurfaceFormat() = default;
  // Any code other than 1 to 4 gives the custom format, code 0.
  explicit ZnSurfaceFormat(uint32_t formatId);
  ZnSurfaceFormat(const ZnSurfaceFormat &other) = default;
  ZnSurfaceFormat &operator=(const ZnSurfaceFormat &other) = default;
  ~ZnSurfaceFormat() override;

  uint32_t GetFormatId() const { return m_FormatId; }
  uint32_t GetMode() const { return m_Mode; }
  uint32_t GetType() const { return m_Type; }
  // Whatever the code.
  void SetMode(uint32_t mode) { m_Mode = mode; }
  // Only while the code is 0.
  void SetType(uint32_t type);
  // The OpenGL type of the indices.
  uint32_t GetRenderType() const;
  // Bytes of one index: the type's element size, 4 for object types.
  uint32_t GetIndexSize() const;

  bool operator==(const ZnSurfaceFormat &other) const;
  bool operator!=(const ZnSurfaceFormat &other) const { return !(*this == other); }

private:
  uint32_t m_FormatId = 0;
  uint32_t m_Mode = 0;
  uint32_t m_Type = 0;
};
