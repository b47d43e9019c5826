/*
 * Checks CEBRect's corner and size helpers, and CEBRectClipper against a 100 by 100 clip with
 * inclusive corners 0,0 and 99,99. Clipped values come back through the reference arguments, and
 * the return value tells whether anything remains inside.
 */
#include <gtest/gtest.h>

#include "CEBRect.h"
#include "CEBRectClipper.h"

namespace {

CEBRectClipper clipper100() { return CEBRectClipper(CEBRect(0, 0, 99, 99)); }

} // namespace

TEST(RectTest, SetWHAndSizes) {
  CEBRect r;
  r.SetWH(10, 20, 5, 3);
  // The second corner is inclusive: 10 + 5 - 1 = 14 and 20 + 3 - 1 = 22.
  EXPECT_EQ(r, CEBRect(10, 20, 14, 22));
  EXPECT_EQ(r.GetWidth(), 5);
  EXPECT_EQ(r.GetHeight(), 3);
  EXPECT_EQ(r.GetLeft(), 10);
  EXPECT_EQ(r.GetBottom(), 22);
}

TEST(RectTest, NormalizeSwapsReversedCorners) {
  CEBRect r(10, 20, 5, 3);
  EXPECT_FALSE(r.IsNormalized());
  r.Normalize();
  EXPECT_EQ(r, CEBRect(5, 3, 10, 20));
  EXPECT_TRUE(r.IsNormalized());
  // A one-pixel rectangle counts as normalised.
  EXPECT_TRUE(CEBRect(4, 4, 4, 4).IsNormalized());
}

TEST(RectClipperTest, PixelsAndSpans) {
  const CEBRectClipper clip = clipper100();
  EXPECT_TRUE(clip.ClipPixel(99, 99));
  EXPECT_FALSE(clip.ClipPixel(100, 0));
  EXPECT_FALSE(clip.ClipPixel(0, -1));

  int32_t x1 = 90, x2 = 120;
  EXPECT_TRUE(clip.ClipHLine(x1, 5, x2));
  EXPECT_EQ(x1, 90);
  // The span end of 120 is cut to the last column, 99, while the start inside the clip stays.
  EXPECT_EQ(x2, 99);

  int32_t y1 = 99, y2 = 120;
  EXPECT_TRUE(clip.ClipVLine(5, y1, y2));
  EXPECT_EQ(y1, 99);
  EXPECT_EQ(y2, 99);

  x1 = 0, x2 = 10;
  // Row 100 lies below the clip, so the whole span is rejected.
  EXPECT_FALSE(clip.ClipHLine(x1, 100, x2));
  // Spans are not normalised.
  x1 = 10, x2 = 5;
  EXPECT_FALSE(clip.ClipHLine(x1, 5, x2));
  x1 = -20, x2 = -1;
  EXPECT_FALSE(clip.ClipHLine(x1, 5, x2));
}

TEST(RectClipperTest, Rectangle) {
  const CEBRectClipper clip = clipper100();
  int32_t x = -5, y = 10, w = 20, h = 200;
  EXPECT_TRUE(clip.ClipRectangle(x, y, w, h));
  // x = -5 with width 20 loses 5 columns, giving x 0 and w 15. Height 200 from row 10 is kept only
  // up to row 99, giving h 90.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(w, 15);
  EXPECT_EQ(h, 90);

  x = 100, y = 0, w = 10, h = 10;
  EXPECT_FALSE(clip.ClipRectangle(x, y, w, h));
}

TEST(RectClipperTest, TranslateKeepsSourceAndDestinationInStep) {
  const CEBRectClipper clip = clipper100();
  int32_t sx = -10, sy = 0, w = 50, h = 50, dx = 90, dy = 0;
  // Moving the source start from -10 to 0 pushes the destination from 90 to 100, past the clip.
  // The width therefore drops to 0 and the call fails.
  EXPECT_FALSE(clip.ClipTranslate(sx, sy, w, h, 40, 40, dx, dy));
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(dx, 100);
  EXPECT_EQ(w, 0);

  sx = 0, sy = 0, w = 30, h = 30, dx = -5, dy = -7;
  EXPECT_TRUE(clip.ClipTranslate(sx, sy, w, h, 40, 40, dx, dy));
  // A destination 5 left of and 7 above the clip shifts the source by the same amounts, so w = 30
  // - 5 = 25 and h = 30 - 7 = 23.
  EXPECT_EQ(sx, 5);
  EXPECT_EQ(sy, 7);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(w, 25);
  EXPECT_EQ(h, 23);
}

TEST(RectClipperTest, Lines) {
  const CEBRectClipper clip = clipper100();
  int32_t x1 = -10, y1 = 0, x2 = 10, y2 = 20;
  EXPECT_TRUE(clip.ClipLine(x1, y1, x2, y2));
  // The line from -10,0 to 10,20 has slope 1, so it enters at x 0 with y 10.
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 10);
  EXPECT_EQ(x2, 10);
  EXPECT_EQ(y2, 20);

  x1 = -10, y1 = 0, x2 = -1, y2 = 50;
  // The line lies wholly left of the clip and is rejected.
  EXPECT_FALSE(clip.ClipLine(x1, y1, x2, y2));

  // Both ends outside, crossing the whole rectangle.
  x1 = -50, y1 = 50, x2 = 150, y2 = 50;
  EXPECT_TRUE(clip.ClipLine(x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 99);

  // Far-off ends must not overflow on the way.
  x1 = -2000000000, y1 = -2000000000, x2 = 2000000000, y2 = 2000000000;
  EXPECT_TRUE(clip.ClipLine(x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 99);
  // The diagonal enters and leaves at the clip's opposite corners.
  EXPECT_EQ(y2, 99);

  // Passing beside a corner.
  x1 = 90, y1 = -20, x2 = 130, y2 = 20;
  // From 90,-20 to 130,20 the line reaches y 0 at x 110, right of the clip, so nothing is left.
  EXPECT_FALSE(clip.ClipLine(x1, y1, x2, y2));
}
