/*
 * Checks the predefined two-dimensional jitter sample sets: each set's count, that every sample
 * lies in the half-open unit square, and a few stored values compared exactly.
 */
#include "SZnJitter2d.h"

#include <gtest/gtest.h>

TEST(Jitter, SetsLieInTheUnitSquare) {
  const SZnJitter2d *sets[] = {&g_Jitter1, &g_Jitter2, &g_Jitter3, &g_Jitter4,  &g_Jitter5,
                               &g_Jitter6, &g_Jitter8, &g_Jitter9, &g_Jitter12, &g_Jitter16};
  const uint32_t counts[] = {1, 2, 3, 4, 5, 6, 8, 9, 12, 16};
  // sets and counts are parallel arrays, so index s pairs each set with its expected size.
  for (size_t s = 0; s < std::size(sets); ++s) {
    ASSERT_EQ(sets[s]->count, counts[s]);
    for (uint32_t i = 0; i < sets[s]->count; ++i) {
      EXPECT_GE(sets[s]->x[i], 0.0);
      EXPECT_LT(sets[s]->x[i], 1.0);
      EXPECT_GE(sets[s]->y[i], 0.0);
      EXPECT_LT(sets[s]->y[i], 1.0);
    }
  }
}

TEST(Jitter, SampleValues) {
  // The single sample sits in the corner, not the centre.
  EXPECT_EQ(g_Jitter1.x[0], 0.0);
  EXPECT_EQ(g_Jitter1.y[0], 0.0);
  EXPECT_EQ(g_Jitter3.x[2], 0.2261828938);
  EXPECT_EQ(g_Jitter3.y[0], 0.8317967229);
  // The decimals as written, not the fractions they approach.
  EXPECT_EQ(g_Jitter9.x[1], 0.1666666666);
  // The stored literal and the exact double of 1/6 differ, so the exact comparisons here check the
  // values as written.
  EXPECT_NE(g_Jitter9.x[1], 1.0 / 6.0);
  EXPECT_EQ(g_Jitter12.x[5], 0.0833333333);
  EXPECT_EQ(g_Jitter16.x[15], 0.625);
  EXPECT_EQ(g_Jitter16.y[15], 0.8125);
  EXPECT_EQ(g_Jitter6.x[5], 0.202020202);
}
