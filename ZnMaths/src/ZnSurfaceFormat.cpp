/*
 * Maps a format id to the element type of its indices: 1 to U8, 2 to U16, and 3 or 4 to U32. Any
 * other id leaves both the id and the type at their initial values.
 */
#include "ZnSurfaceFormat.h"

#include "CEBData.h"
#include "internal/TypedSizes.h"

ZnSurfaceFormat::ZnSurfaceFormat(uint32_t formatId) {
  // The mode stays 0 until the owner sets it, as it always does at once.
  switch (formatId) {
  case 1:
    m_Type = CEBData::TypeU8;
    break;
  case 2:
    m_Type = CEBData::TypeU16;
    break;
  case 3:
  case 4:
    m_Type = CEBData::TypeU32;
    break;
  default:
    return;
  }
  m_FormatId = formatId;
}

ZnSurfaceFormat::~ZnSurfaceFormat() = default;

void ZnSurfaceFormat::SetType(uint32_t type) {
  // The type can change only while m_FormatId is 0, so formats built from ids 1 to 4 keep their
  // fixed type.
  if (m_FormatId == 0)
    m_Type = type;
}

uint32_t ZnSurfaceFormat::GetRenderType() const { return ZnTyped::GLType(m_Type); }

uint32_t ZnSurfaceFormat::GetIndexSize() const { return ZnTyped::ElementSize(m_Type); }

bool ZnSurfaceFormat::operator==(const ZnSurfaceFormat &other) const {
  return m_FormatId == other.m_FormatId && m_Mode == other.m_Mode && m_Type == other.m_Type;
}
