#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

#include <cstdint>

// The layout of one vertex of a mesh: up to four components (position,
// texture coordinate, normal, colour), each an element count of a typed-value
// type (CEBData) with a stride and a byte offset. Either one of OpenGL's
// fourteen interleaved-array layouts, named by its format code, or a custom
// layout (code 0) built component by component; only a custom layout can be
// edited. Component indices outside 0 to 3 read as absent and change nothing.
class ZNMATHS_API ZnMeshFormat : public CEBShareable {
public:
  static constexpr unsigned char m_Position = 0;
  static constexpr unsigned char m_TexCoord = 1;
  static constexpr unsigned char m_Normal = 2;
  static constexpr unsigned char m_Color = 3;
  static constexpr unsigned char m_ComponentCount = 4;

  // The OpenGL type code of each typed-value type id 0 to 17 (0 for none).
  static const uint32_t m_GLTypes[18];

  ZnMeshFormat() = default;
  // A code of 0x2A20 (GL_V2F) to 0x2A2D (GL_T4F_C4F_N3F_V4F) fills its
  // layout; any other gives the empty custom layout.
  explicit ZnMeshFormat(uint32_t formatId);
  ZnMeshFormat(const ZnMeshFormat &other) = default;
  ZnMeshFormat &operator=(const ZnMeshFormat &other) = default;
  ~ZnMeshFormat() override;

  uint32_t GetFormatId() const { return m_FormatId; }
  uint32_t GetSize(unsigned char component) const;
  uint32_t GetType(unsigned char component) const;
  uint32_t GetStride(unsigned char component) const;
  uint32_t GetOffset(unsigned char component) const;
  bool HasComponent(unsigned char component) const;
  // The OpenGL type of the component's values; 0 for types without one.
  uint32_t GetRenderType(unsigned char component) const;
  // Bytes of one vertex: the present components' element counts times
  // their element sizes (4 bytes an element for object types).
  uint32_t GetSize() const;

  void SetSize(unsigned char component, uint32_t value);
  void SetType(unsigned char component, uint32_t value);
  void SetStride(unsigned char component, uint32_t value);
  void SetOffset(unsigned char component, uint32_t value);
  void AddComponent(unsigned char component);
  void AddComponent(unsigned char component, uint32_t size, uint32_t type, uint32_t stride, uint32_t offset);

  bool operator==(const ZnMeshFormat &other) const;
  bool operator!=(const ZnMeshFormat &other) const { return !(*this == other); }

private:
  bool IsEditable(unsigned char component) const;

  uint32_t m_FormatId = 0;
  uint32_t m_Size[m_ComponentCount] = {};
  uint32_t m_Type[m_ComponentCount] = {};
  uint32_t m_Stride[m_ComponentCount] = {};
  uint32_t m_Offset[m_ComponentCount] = {};
  bool m_Present[m_ComponentCount] = {};
};
