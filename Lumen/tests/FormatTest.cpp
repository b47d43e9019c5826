/*
 * Checks that a CEBFormat type code picks the bit count, component slot count and bytes per pixel
 * from static tables. The component codes fill only as many slots as the type has. Named layouts
 * such as RGB or BGRAZ are checked through their Is queries, and equality ignores the fifth slot.
 */
#include <gtest/gtest.h>

#include "CEBFormat.h"

TEST(FormatTest, DefaultFormatHasNoComponent) {
  const CEBFormat f;
  EXPECT_TRUE(f.Is8());
  EXPECT_FALSE(f.Is8(CEBFormat::A));
  EXPECT_EQ(f.GetComponent(0), CEBFormat::None);
  // A default format counts as 8 bits with no component in slot 0.
  EXPECT_EQ(f.GetBitsPerPixel(), 8);
}

TEST(FormatTest, ConstructionCopiesOnlyTheTypesSlots) {
  const unsigned char codes[5] = {0, 1, 2, 3, 4};
  const CEBFormat rgb(CEBFormat::Type888, codes);
  EXPECT_TRUE(rgb.Is888RGB());
  EXPECT_EQ(rgb.GetComponent(3), CEBFormat::None);
  // Type888 takes three codes, so slots 3 and 4 stay None even though five codes were given.
  EXPECT_EQ(rgb.GetComponent(4), CEBFormat::None);

  const CEBFormat wide(CEBFormat::Type16, codes);
  EXPECT_TRUE(wide.Is16(CEBFormat::R));
  // Type16 is one 16-bit component: one slot, two bytes.
  EXPECT_EQ(wide.GetBytesPerPixel(), 2);
}

TEST(FormatTest, SizesPerType) {
  struct Case {
    unsigned char type, bits, size, bytes;
  };
  // The fields are type, bits, slots and bytes. Bytes is bits / 8, while types 3 and 4 have a
  // single slot despite 2 and 4 bytes.
  const Case cases[] = {{0, 8, 1, 1}, {1, 24, 3, 3}, {2, 32, 4, 4}, {3, 16, 1, 2}, {4, 32, 1, 4}, {5, 40, 5, 5}};
  const unsigned char codes[5] = {0, 1, 2, 3, 4};
  for (const Case &c : cases) {
    const CEBFormat f(c.type, codes);
    EXPECT_EQ(f.GetBitsPerPixel(), c.bits) << int(c.type);
    EXPECT_EQ(f.GetSize(), c.size) << int(c.type);
    EXPECT_EQ(f.GetBytesPerPixel(), c.bytes) << int(c.type);
    EXPECT_EQ(CEBFormat::m_BitsPerPixel[c.type], c.bits);
    EXPECT_EQ(CEBFormat::m_Size[c.type], c.size);
  }
}

TEST(FormatTest, ComponentQueries) {
  const CEBFormat rgb = CEBFormat::RGB();
  EXPECT_EQ(rgb.GetIndex(CEBFormat::B), 2);
  EXPECT_EQ(rgb.GetIndex(CEBFormat::A), CEBFormat::None);
  EXPECT_TRUE(rgb.HasComponent(0, 0));
  EXPECT_TRUE(rgb.HasComponent(2, 1, 0));
  // Asking for four codes fails on RGB, which has only three slots.
  EXPECT_FALSE(rgb.HasComponent(0, 1, 2, 3));
  EXPECT_FALSE(rgb.HasComponent(CEBFormat::Z));

  const CEBFormat argb = CEBFormat::ARGB();
  EXPECT_EQ(argb.GetIndex(CEBFormat::R), 1);
  // IsComponent lists codes slot by slot, so 3, 0, 1, 2 puts alpha first and red in slot 1.
  EXPECT_TRUE(argb.IsComponent(3, 0, 1, 2));
  EXPECT_TRUE(argb.Is8888ARGB());
  EXPECT_FALSE(argb.Is8888RGBA());
}

TEST(FormatTest, Equality) {
  EXPECT_EQ(CEBFormat::RGBA(), CEBFormat::RGBA());
  EXPECT_NE(CEBFormat::RGBA(), CEBFormat::BGRA());
  EXPECT_NE(CEBFormat::RGB(), CEBFormat::RGBA());
  // Slot 4 is not compared.
  const unsigned char codes[5] = {0, 1, 2, 3, 3};
  EXPECT_EQ(CEBFormat::RGBAZ(), CEBFormat(CEBFormat::Type88888, codes));
}

TEST(FormatTest, CopiesKeepTheLayout) {
  const CEBFormat original = CEBFormat::RGBAZ();
  const CEBFormat copy(original);
  EXPECT_TRUE(copy.Is88888RGBAZ());
  EXPECT_FALSE(copy.Is88888BGRAZ());
  CEBFormat assigned;
  assigned = CEBFormat::BGRAZ();
  EXPECT_TRUE(assigned.Is88888BGRAZ());
  EXPECT_EQ(assigned.GetBytesPerPixel(), 5);
}

TEST(FormatTest, NamedLayouts) {
  EXPECT_TRUE(CEBFormat::BGR().Is888BGR());
  EXPECT_TRUE(CEBFormat::ABGR().Is8888ABGR());
  EXPECT_TRUE(CEBFormat::BGRA().Is8888BGRA());
  EXPECT_TRUE(CEBFormat::Mask().Is8(CEBFormat::A));
}

TEST(FormatTest, UnknownTypeDescribesNoPixel) {
  const unsigned char codes[5] = {0, 1, 2, 3, 4};
  const CEBFormat f(9, codes);
  // A type outside the tables describes a pixel of size 0 with 0 bits and no component.
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetBitsPerPixel(), 0);
  EXPECT_EQ(f.GetComponent(0), CEBFormat::None);
}
