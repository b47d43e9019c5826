/*
 * Checks how CEBBrush builds its 8-bit alpha mask from radius, softness, opacity and the hard and
 * sub-sample switches. It also checks how the shifted sub-sample copies are picked and released.
 * Masks are read byte by byte through the surface pitch. A counter connected to the surface add
 * and remove signals counts the surfaces created and freed around a brush.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CEBBrush.h"

namespace {

// Rows are pitch bytes apart and the mask has one byte per pixel, so x indexes bytes directly.
unsigned char at(const CEBSurface &s, int x, int y) { return s.GetData()[y * s.GetPitch() + x]; }

struct Counter {
  int count = 0;
  // The signal carries the counter's address as an integer, which is cast back here to bump its
  // count.
  static void count1(CEBSurface *, uintptr_t data) { ++reinterpret_cast<Counter *>(data)->count; }
};

} // namespace

TEST(BrushTest, MaskSizeAndFormat) {
  CEBBrush brush;
  ASSERT_NE(brush.Create(0.5f, 1.0f, 200, false, false), nullptr);
  // Radius 0.5 gives a 3 by 3 mask and radius 10 gives 21 by 21, both matching 2 * ceil(radius) +
  // 1.
  EXPECT_EQ(brush.GetWidth(), 3);
  EXPECT_EQ(brush.GetHeight(), 3);
  EXPECT_TRUE(brush.GetFormat()->Is8(CEBFormat::A));
  EXPECT_EQ(brush.GetOpacity(), 200);
  EXPECT_FLOAT_EQ(brush.GetRadius(), 0.5f);
  EXPECT_FLOAT_EQ(brush.GetSoftness(), 1.0f);
}

TEST(BrushTest, SoftProfile) {
  CEBBrush brush;
  brush.Create(10.0f, 1.0f, 255, false, false);
  ASSERT_EQ(brush.GetWidth(), 21);
  // Even at full opacity with softness 1, the centre holds 254 rather than 255.
  EXPECT_EQ(at(brush, 10, 10), 254);
  // Falling from the centre outwards, 0 from radius + 1 on.
  EXPECT_GT(at(brush, 10, 10), at(brush, 14, 10));
  EXPECT_GT(at(brush, 14, 10), at(brush, 18, 10));
  EXPECT_EQ(at(brush, 0, 0), 0);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      // Every pixel at distance 11 or more, radius plus one, must be empty; pixels between the
      // radius and there are left unchecked.
      if (std::hypot(x - 10.0, y - 10.0) >= 11.0) {
        EXPECT_EQ(at(brush, x, y), 0) << x << "," << y;
      }
    }
  }
  // Round: the four axis pixels at the same distance agree.
  EXPECT_EQ(at(brush, 16, 10), at(brush, 4, 10));
  EXPECT_EQ(at(brush, 10, 16), at(brush, 10, 4));
}

TEST(BrushTest, HardBrushIsTheDiscOfTheSoftOne) {
  CEBBrush soft, hard;
  soft.Create(6.3f, 0.5f, 255, false, false);
  hard.Create(6.3f, 0.5f, 255, true, false);
  ASSERT_EQ(hard.GetWidth(), soft.GetWidth());
  for (int y = 0; y < hard.GetHeight(); ++y)
    for (int x = 0; x < hard.GetWidth(); ++x)
      EXPECT_EQ(at(hard, x, y), at(soft, x, y) ? 255 : 0) << x << "," << y;
  EXPECT_FALSE(hard.HasSubSamples());
}

TEST(BrushTest, SoftnessZeroIsFullAlmostToTheEdge) {
  CEBBrush brush;
  brush.Create(8.0f, 0.0f, 255, false, false);
  EXPECT_EQ(at(brush, 8, 8), 255);
  // With softness 0, a pixel 5 from the centre is still full, while one 8 from the centre falls
  // below 255.
  EXPECT_EQ(at(brush, 13, 8), 255);
  EXPECT_LT(at(brush, 16, 8), 255);
}

TEST(BrushTest, SubSamples) {
  CEBBrush brush;
  ASSERT_NE(brush.Create(3.0f, 1.0f, 255, false, true), nullptr);
  ASSERT_TRUE(brush.HasSubSamples());
  // Copies widen the mask by one pixel on each side, giving room for the shift: radius 3 gives 9
  // instead of the plain 7.
  EXPECT_EQ(brush.GetWidth(), 9);
  EXPECT_EQ(brush.GetHeight(), 9);
  EXPECT_EQ(brush.GetData(), brush.GetSubSample(0)->GetData());

  // The copy index is 5 times the x step plus the y step, each step being the fraction in fifths
  // rounded down. Here 0.5 gives step 2 and 4.0 gives step 0, so the copy is 2 * 5 + 0 = 10.
  brush.SetSubSample(10.5, 4.0);
  EXPECT_EQ(brush.GetData(), brush.GetSubSample(10)->GetData());
  brush.SetSubSample(-0.3, 2.99);
  // -0.3 keeps the fraction 0.7: step 3; 0.99: step 4.
  EXPECT_EQ(brush.GetData(), brush.GetSubSample(5 * 3 + 4)->GetData());

  // Copy (2, 2) has the whole weight on its centre tap: the mask moved by one
  // pixel right and down.
  CEBBrush plain;
  plain.Create(3.0f, 1.0f, 255, false, false);
  // Copy 12 is step 2 on both axes, the middle of the five steps.
  const CEBSurface *centred = brush.GetSubSample(12);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(at(*centred, x + 1, y + 1), at(plain, x, y));
  // The left column of the centred copy is the empty padding.
  EXPECT_EQ(at(*centred, 0, 4), 0);
}

TEST(BrushTest, SettingASubSampleWithoutCopiesDoesNothing) {
  CEBBrush brush;
  unsigned char *mask = brush.Create(3.0f, 1.0f, 255, false, false);
  // A brush built without copies keeps its own mask when a sub-sample is set, and an empty brush
  // keeps a null data pointer.
  brush.SetSubSample(0.5, 0.5);
  EXPECT_EQ(brush.GetData(), mask);
  CEBBrush empty;
  empty.SetSubSample(0.5, 0.5);
  EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(BrushTest, CopiesAreReleasedWithTheBrush) {
  Counter added, removed;
  CEBSignalF<CEBSurface *> onAdd(&Counter::count1, reinterpret_cast<uintptr_t>(&added));
  CEBSignalF<CEBSurface *> onRemove(&Counter::count1, reinterpret_cast<uintptr_t>(&removed));
  CEBSurface::OnAddConnectSignal(&onAdd);
  CEBSurface::OnRemoveConnectSignal(&onRemove);
  {
    CEBBrush brush;
    brush.Create(2.0f, 1.0f, 255, false, true);
    // Building again lets the first copies go.
    brush.Create(4.0f, 1.0f, 255, false, true);
    EXPECT_EQ(brush.GetWidth(), 11);
  }
  CEBSurface::OnAddDisconnectSignalById(onAdd.GetId());
  CEBSurface::OnRemoveDisconnectSignalById(onRemove.GetId());
  // Every surface added while the signals were connected is removed again by the time the brush
  // leaves scope, including the first build's copies.
  EXPECT_EQ(added.count, 1 + 2 * CEBBrush::SubSampleCount);
  EXPECT_EQ(removed.count, added.count);
}

TEST(BrushTest, UnusableRadiusBuildsNothing) {
  CEBBrush brush;
  EXPECT_EQ(brush.Create(-1.0f, 1.0f, 255, false, true), nullptr);
  EXPECT_EQ(brush.Create(NAN, 1.0f, 255, false, true), nullptr);
  // Its shifted copies alone would take tens of gigabytes.
  EXPECT_EQ(brush.Create(5000.0f, 1.0f, 255, false, true), nullptr);
  // Failed builds leave neither a mask nor copies behind.
  EXPECT_FALSE(brush.IsCreated());
  EXPECT_FALSE(brush.HasSubSamples());
}

TEST(BrushTest, DestroyingABrushWithCopiesLeavesTheCopiesTheirPixels) {
  CEBBrush brush;
  brush.Create(3.0f, 1.0f, 255, false, true);
  brush.SetSubSample(0.5, 0.5);
  brush.Destroy();
  EXPECT_FALSE(brush.IsCreated());
  ASSERT_TRUE(brush.HasSubSamples());
  // After Destroy, the brush's own mask is gone but the copies stay created and can still be
  // selected.
  EXPECT_TRUE(brush.GetSubSample(12)->IsCreated());
  // The copies still serve; the brush's end frees each block once.
  brush.SetSubSample(0.0, 0.0);
  EXPECT_EQ(brush.GetData(), brush.GetSubSample(0)->GetData());
}
