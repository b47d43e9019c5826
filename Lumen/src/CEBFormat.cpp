/*
 * Describes a pixel format as a type code plus up to five component codes in slot order. Two
 * tables indexed by type give bits per pixel and the number of used slots, and the named factories
 * build common layouts. Equality and the IsComponent and Is tests compare positions exactly, while
 * HasComponent finds components in any used slot.
 */
#include "CEBFormat.h"

// Both tables are indexed by type code and must stay in step, e.g. index 1 is 24 bits over 3
// slots.
const unsigned char CEBFormat::m_BitsPerPixel[CEBFormat::TypeCount] = {8, 24, 32, 16, 32, 40};
const unsigned char CEBFormat::m_Size[CEBFormat::TypeCount] = {1, 3, 4, 1, 1, 5};

CEBFormat::CEBFormat() = default;

// Copies only as many components as the type uses; a null array or an unknown type copies none.
CEBFormat::CEBFormat(unsigned char type, const unsigned char *components) : m_Type(type) {
  const unsigned char size = GetSize();
  for (unsigned char i = 0; i < size && components; ++i)
    m_Components[i] = components[i];
}

CEBFormat::~CEBFormat() = default;

// Only the type and the first four slots take part, through IsComponent.
bool CEBFormat::operator==(const CEBFormat &other) const {
  return m_Type == other.m_Type && IsComponent(other.m_Components[0], other.m_Components[1],
                                               other.m_Components[2], other.m_Components[3]);
}

// A type code outside the table describes no pixel: it has no slots and no bits.
unsigned char CEBFormat::GetSize() const { return m_Type < TypeCount ? m_Size[m_Type] : 0; }

unsigned char CEBFormat::GetBitsPerPixel() const { return m_Type < TypeCount ? m_BitsPerPixel[m_Type] : 0; }

// The first match wins, so a component held twice reports its lower slot; for BGR, asking for R
// gives 2.
unsigned char CEBFormat::GetIndex(unsigned char component) const {
  const unsigned char size = GetSize();
  for (unsigned char i = 0; i < size; ++i)
    if (m_Components[i] == component)
      return i;
  return None;
}

bool CEBFormat::HasComponent(unsigned char c1) const { return GetIndex(c1) != None; }

// Each component must be present in some used slot; order is not checked.
bool CEBFormat::HasComponent(unsigned char c1, unsigned char c2) const {
  return HasComponent(c1) && HasComponent(c2);
}

bool CEBFormat::HasComponent(unsigned char c1, unsigned char c2, unsigned char c3) const {
  return HasComponent(c1, c2) && HasComponent(c3);
}

bool CEBFormat::HasComponent(unsigned char c1, unsigned char c2, unsigned char c3, unsigned char c4) const {
  return HasComponent(c1, c2, c3) && HasComponent(c4);
}

// Positional, unlike HasComponent: RGB fails IsComponent(B, G, R, None).
bool CEBFormat::IsComponent(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3) const {
  return m_Components[0] == c0 && m_Components[1] == c1 && m_Components[2] == c2 && m_Components[3] == c3;
}

bool CEBFormat::IsComponent(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3,
                            unsigned char c4) const {
  return IsComponent(c0, c1, c2, c3) && m_Components[4] == c4;
}

// The type test plus slot 0 holding c and slots 1 to 3 holding None.
bool CEBFormat::Is8(unsigned char c) const { return Is8() && IsComponent(c, None, None, None); }

bool CEBFormat::Is888(unsigned char c0, unsigned char c1, unsigned char c2) const {
  return Is888() && IsComponent(c0, c1, c2, None);
}

bool CEBFormat::Is8888(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3) const {
  return Is8888() && IsComponent(c0, c1, c2, c3);
}

bool CEBFormat::Is88888(unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3,
                        unsigned char c4) const {
  return Is88888() && IsComponent(c0, c1, c2, c3, c4);
}

bool CEBFormat::Is16(unsigned char c) const { return Is16() && IsComponent(c, None, None, None); }

bool CEBFormat::Is32(unsigned char c) const { return Is32() && IsComponent(c, None, None, None); }

namespace {

// Pads unused slots with None; the constructor then copies only those the type uses.
CEBFormat make(unsigned char type, unsigned char c0, unsigned char c1 = CEBFormat::None,
               unsigned char c2 = CEBFormat::None, unsigned char c3 = CEBFormat::None,
               unsigned char c4 = CEBFormat::None) {
  const unsigned char components[CEBFormat::SlotCount] = {c0, c1, c2, c3, c4};
  return CEBFormat(type, components);
}

} // namespace

// Components are given in slot order: BGR has B in slot 0 and R in slot 2.
CEBFormat CEBFormat::RGB() { return make(Type888, R, G, B); }
CEBFormat CEBFormat::BGR() { return make(Type888, B, G, R); }
CEBFormat CEBFormat::RGBA() { return make(Type8888, R, G, B, A); }
CEBFormat CEBFormat::ARGB() { return make(Type8888, A, R, G, B); }
CEBFormat CEBFormat::ABGR() { return make(Type8888, A, B, G, R); }
CEBFormat CEBFormat::BGRA() { return make(Type8888, B, G, R, A); }
CEBFormat CEBFormat::RGBAZ() { return make(Type88888, R, G, B, A, Z); }
CEBFormat CEBFormat::BGRAZ() { return make(Type88888, B, G, R, A, Z); }
// The 8-bit type with alpha as its only component.
CEBFormat CEBFormat::Mask() { return make(Type8, A); }
