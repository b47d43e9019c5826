/*
 * Checks that CEBColor stores four components in red, green, blue, alpha order, readable through a
 * raw byte pointer. Components can be set one at a time or from three- or four-byte arrays, and
 * SetRGB leaves alpha as it was.
 */
#include <gtest/gtest.h>

#include "CEBColor.h"

TEST(ColorTest, ComponentsInRedGreenBlueAlphaOrder) {
  CEBColor<unsigned char> c;
  EXPECT_EQ(c, CEBColor<unsigned char>(0, 0, 0, 0));
  c.SetRGBA(10, 20, 30, 40);
  const unsigned char *bytes = c;
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[3], 40);
  c.A() = 99;
  EXPECT_EQ(c.GetA(), 99);
  const unsigned char rgb[3] = {1, 2, 3};
  c.SetRGB(rgb);
  EXPECT_EQ(c, CEBColor<unsigned char>(1, 2, 3, 99));
  const unsigned char rgba[4] = {5, 6, 7, 8};
  c.SetRGBA(rgba);
  EXPECT_EQ(c.GetRGBA()[2], 7);
  CEBColor<unsigned char> copy = c;
  copy.SetG(0);
  EXPECT_NE(copy, c);
}
