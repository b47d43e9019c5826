#pragma once

#include <cstdint>

#include "LumenExport.h"

// A pixel format: a type code (how many bytes a pixel takes and how they are
// grouped) and the component held in each byte.
//
// Types: 0 one 8-bit component, 1 three, 2 four, 3 one 16-bit component,
// 4 one 32-bit component, 5 five 8-bit components.
// Components: 0 red, 1 green, 2 blue, 3 alpha, 4 depth, 255 none.
class LUMEN_API CEBFormat {
public:
  static constexpr unsigned char R = 0;
  static constexpr unsigned char G = 1;
  static constexpr unsigned char B = 2;
  static constexpr unsigned char A = 3;
  static constexpr unsigned char Z = 4;
  static constexpr unsigned char None = 255;

  static constexpr unsigned char Type8 = 0;
  static constexpr unsigned char Type888 = 1;
  static constexpr unsigned char Type8888 = 2;
  static constexpr unsigned char Type16 = 3;
  static constexpr unsigned char Type32 = 4;
  static constexpr unsigned char Type88888 = 5;
  static constexpr int SlotCount = 5;
  static constexpr int TypeCount = 6;

  // Bits of one pixel and component slots in use, indexed by the type code.
  static const unsigned char m_BitsPerPixel[TypeCount];
  static const unsigned char m_Size[TypeCount];

  CEBFormat();
  // Copies as many codes from the array as the type has slots.
  CEBFormat(unsigned char type, const unsigned char *components);
  CEBFormat(const CEBFormat &other) = default;
  CEBFormat &operator=(const CEBFormat &other) = default;
  virtual ~CEBFormat();

  // Slot 4 is not compared.
  bool operator==(const CEBFormat &other) const;
  bool operator!=(const CEBFormat &other) const { return !(*this == other); }

  unsigned char GetType() const { return m_Type; }
  unsigned char GetSize() const;
  unsigned char GetBitsPerPixel() const;
  unsigned char GetBytesPerPixel() const { return GetBitsPerPixel() >> 3; }
  unsigned char GetComponent(unsigned char slot) const { return slot < SlotCount ? m_Components[slot] : None; }
  // The first slot below GetSize() that holds the code, 255 when none does.
  unsigned char GetIndex(unsigned char component) const;

  bool HasComponent(unsigned char c1) const;
  bool HasComponent(unsigned char c1, unsigned char c2) const;
  bool HasComponent(unsigned char c1, unsigned char c2, unsigned char c3) const;
  bool HasComponent(unsigned char c1, unsigned char c2, unsigned char c3, unsigned char c4) const;

  // Slots in order; the type is not tested.
  bool IsComponent(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3) const;
  bool IsComponent(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3, unsigned char c4) const;

  bool Is8() const { return m_Type == Type8; }
  bool Is8(unsigned char c) const;
  bool Is888() const { return m_Type == Type888; }
  bool Is888(unsigned char c0, unsigned char c1, unsigned char c2) const;
  bool Is888RGB() const { return Is888(R, G, B); }
  bool Is888BGR() const { return Is888(B, G, R); }
  bool Is8888() const { return m_Type == Type8888; }
  bool Is8888(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3) const;
  bool Is8888RGBA() const { return Is8888(R, G, B, A); }
  bool Is8888ARGB() const { return Is8888(A, R, G, B); }
  bool Is8888ABGR() const { return Is8888(A, B, G, R); }
  bool Is8888BGRA() const { return Is8888(B, G, R, A); }
  bool Is88888() const { return m_Type == Type88888; }
  bool Is88888(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3, unsigned char c4) const;
  bool Is88888RGBAZ() const { return Is88888(R, G, B, A, Z); }
  bool Is88888BGRAZ() const { return Is88888(B, G, R, A, Z); }
  bool Is16() const { return m_Type == Type16; }
  bool Is16(unsigned char c) const;
  bool Is32() const { return m_Type == Type32; }
  bool Is32(unsigned char c) const;

  // Ready-made layouts.
  static CEBFormat RGB();
  static CEBFormat BGR();
  static CEBFormat RGBA();
  static CEBFormat ARGB();
  static CEBFormat ABGR();
  static CEBFormat BGRA();
  static CEBFormat RGBAZ();
  static CEBFormat BGRAZ();
  // One 8-bit alpha component: the format of masks and brushes.
  static CEBFormat Mask();

private:
  unsigned char m_Type = Type8;
  unsigned char m_Components[SlotCount] = {None, None, None, None, None};
};
