/*
 * A vertex format is a set of components, each with an element count, element type, stride, offset
 * and presence flag. An ID in the fourteen-entry range starting at kFirstLayout copies a fixed row
 * of kLayouts and locks the format, because the setters only act while m_FormatId is 0. GetSize
 * adds up the bytes of the present components, which is the per-vertex size ZnMesh allocates with.
 * GetRenderType turns a stored type into a render type code through ZnTyped::GLType.
 */
#include "ZnMeshFormat.h"

#include "CEBData.h"
#include "internal/TypedSizes.h"

namespace {
constexpr uint32_t F32 = CEBData::TypeF32;
constexpr uint32_t U8 = CEBData::TypeU8;

// One component of a predefined layout: element count, type, stride, offset.
struct ComponentLayout {
  uint32_t size, type, stride, offset;
};
// An absent component: its size of 0 makes the constructor clear the presence flag.
constexpr ComponentLayout None = {0, 0, 0, 0};

// OpenGL's interleaved-array layouts from 0x2A20 on, components in the order
// position, texture coordinate, normal, colour.
constexpr ComponentLayout kLayouts[14][4] = {
    {{2, F32, 0, 0}, None, None, None},                                      // GL_V2F
    {{3, F32, 0, 0}, None, None, None},                                      // GL_V3F
    {{2, F32, 4, 4}, None, None, {4, U8, 8, 0}},                             // GL_C4UB_V2F
    {{3, F32, 4, 4}, None, None, {4, U8, 12, 0}},                            // GL_C4UB_V3F
    {{3, F32, 12, 12}, None, None, {3, F32, 12, 0}},                         // GL_C3F_V3F
    {{3, F32, 12, 12}, None, {3, F32, 12, 0}, None},                         // GL_N3F_V3F
    {{3, F32, 28, 28}, None, {3, F32, 28, 16}, {4, F32, 24, 0}},             // GL_C4F_N3F_V3F
    {{3, F32, 8, 8}, {2, F32, 12, 0}, None, None},                           // GL_T2F_V3F
    {{4, F32, 16, 16}, {4, F32, 16, 0}, None, None},                         // GL_T4F_V4F
    {{3, F32, 12, 12}, {2, F32, 16, 0}, None, {4, U8, 20, 8}},               // GL_T2F_C4UB_V3F
    {{3, F32, 20, 20}, {2, F32, 24, 0}, None, {3, F32, 20, 8}},              // GL_T2F_C3F_V3F
    {{3, F32, 20, 20}, {2, F32, 24, 0}, {3, F32, 20, 8}, None},              // GL_T2F_N3F_V3F
    {{3, F32, 36, 36}, {2, F32, 40, 0}, {3, F32, 36, 24}, {4, F32, 32, 8}},  // GL_T2F_C4F_N3F_V3F
    {{4, F32, 44, 44}, {4, F32, 44, 0}, {3, F32, 48, 32}, {4, F32, 44, 16}}, // GL_T4F_C4F_N3F_V4F
};
// ID of row 0, so IDs kFirstLayout to kFirstLayout + 13 pick rows 0 to 13; for example, 0x2A22
// picks row 2, GL_C4UB_V2F.
constexpr uint32_t kFirstLayout = 0x2A20;
} // namespace

// OpenGL's type codes, by typed-value type id.
constexpr uint32_t kByte = 0x1400, kUnsignedByte = 0x1401, kShort = 0x1402, kUnsignedShort = 0x1403,
                   kInt = 0x1404, kUnsignedInt = 0x1405, kFloat = 0x1406, kDouble = 0x140A;
// Indexed by typed-value type id; 0 marks types that have no OpenGL type code.
const uint32_t ZnMeshFormat::m_GLTypes[18] = {
    0,              // 0 none
    0,              // 1 BOOL
    kByte,          // 2 CHAR
    kFloat,         // 3 F32
    0,              // 4 F32ARRAY
    kDouble,        // 5 F64
    0,              // 6 F80
    0,              // 7 PATHNAME
    0,              // 8 PTRARRAY
    kByte,          // 9 S8
    kShort,         // 10 S16
    kInt,           // 11 S32
    0,              // 12 S64
    0,              // 13 STRING
    kUnsignedByte,  // 14 U8
    kUnsignedShort, // 15 U16
    kUnsignedInt,   // 16 U32
    0,              // 17 U64
};

ZnMeshFormat::ZnMeshFormat(uint32_t formatId) {
  // Any other ID returns here and leaves every member at its declared default.
  if (formatId < kFirstLayout || formatId >= kFirstLayout + 14)
    return;
  m_FormatId = formatId;
  const ComponentLayout *parts = kLayouts[formatId - kFirstLayout];
  for (unsigned char c = 0; c < m_ComponentCount; ++c) {
    m_Size[c] = parts[c].size;
    m_Type[c] = parts[c].type;
    m_Stride[c] = parts[c].stride;
    m_Offset[c] = parts[c].offset;
    m_Present[c] = parts[c].size != 0;
  }
}

ZnMeshFormat::~ZnMeshFormat() = default;

uint32_t ZnMeshFormat::GetSize(unsigned char component) const {
  // An index at or past m_ComponentCount yields 0 instead of reading past the arrays; the other
  // getters do the same.
  return component < m_ComponentCount ? m_Size[component] : 0;
}

uint32_t ZnMeshFormat::GetType(unsigned char component) const {
  return component < m_ComponentCount ? m_Type[component] : 0;
}

uint32_t ZnMeshFormat::GetStride(unsigned char component) const {
  return component < m_ComponentCount ? m_Stride[component] : 0;
}

uint32_t ZnMeshFormat::GetOffset(unsigned char component) const {
  return component < m_ComponentCount ? m_Offset[component] : 0;
}

bool ZnMeshFormat::HasComponent(unsigned char component) const {
  return component < m_ComponentCount && m_Present[component];
}

uint32_t ZnMeshFormat::GetRenderType(unsigned char component) const {
  return ZnTyped::GLType(GetType(component));
}

// Stride and offset play no part here, and absent components add nothing. For GL_C4UB_V3F the sum
// is 3 * ElementSize(F32) + 4 * ElementSize(U8), which gives 12 + 4 = 16 if those sizes are 4 and
// 1.
uint32_t ZnMeshFormat::GetSize() const {
  uint32_t bytes = 0;
  for (unsigned char c = 0; c < m_ComponentCount; ++c)
    if (m_Present[c])
      bytes += m_Size[c] * ZnTyped::ElementSize(m_Type[c]);
  return bytes;
}

bool ZnMeshFormat::IsEditable(unsigned char component) const {
  // Formats built from a layout ID are never editable, so every setter below silently ignores
  // them.
  return m_FormatId == 0 && component < m_ComponentCount;
}

void ZnMeshFormat::SetSize(unsigned char component, uint32_t value) {
  if (IsEditable(component))
    m_Size[component] = value;
}

void ZnMeshFormat::SetType(unsigned char component, uint32_t value) {
  if (IsEditable(component))
    m_Type[component] = value;
}

void ZnMeshFormat::SetStride(unsigned char component, uint32_t value) {
  if (IsEditable(component))
    m_Stride[component] = value;
}

void ZnMeshFormat::SetOffset(unsigned char component, uint32_t value) {
  if (IsEditable(component))
    m_Offset[component] = value;
}

// Only raises the flag, so the component keeps whatever size, type, stride and offset were set
// before.
void ZnMeshFormat::AddComponent(unsigned char component) {
  if (IsEditable(component))
    m_Present[component] = true;
}

void ZnMeshFormat::AddComponent(unsigned char component, uint32_t size, uint32_t type, uint32_t stride,
                                uint32_t offset) {
  if (!IsEditable(component))
    return;
  m_Size[component] = size;
  m_Type[component] = type;
  m_Stride[component] = stride;
  m_Offset[component] = offset;
  m_Present[component] = true;
}

bool ZnMeshFormat::operator==(const ZnMeshFormat &other) const {
  if (m_FormatId != other.m_FormatId)
    return false;
  // Every field of every component is compared, absent ones included, so stale values in an absent
  // slot make two formats unequal.
  for (unsigned char c = 0; c < m_ComponentCount; ++c) {
    if (m_Size[c] != other.m_Size[c] || m_Type[c] != other.m_Type[c] || m_Stride[c] != other.m_Stride[c] ||
        m_Offset[c] != other.m_Offset[c] || m_Present[c] != other.m_Present[c])
      return false;
  }
  return true;
}
