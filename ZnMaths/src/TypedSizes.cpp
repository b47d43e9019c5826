/*
 * Returns a type code's element size in bytes (4 for object types) and its GL type, or 0 past the
 * table.
 */
#include "internal/TypedSizes.h"

#include "CEBData.h"
#include "ZnMeshFormat.h"

#include <iterator>

uint32_t ZnTyped::ElementSize(uint32_t type) {
  return type >= CEBData::m_FirstObjectType ? 4 : CEBData::GetDataSize(type, 1);
}

uint32_t ZnTyped::GLType(uint32_t type) {
  return type < std::size(ZnMeshFormat::m_GLTypes) ? ZnMeshFormat::m_GLTypes[type] : 0;
}
