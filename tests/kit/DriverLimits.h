#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace zntest {

// What the current GL context's driver reports of the frames it draws: the
// largest viewport and, where it offers framebuffer objects, the largest
// renderbuffer's side (0 where it does not).
struct DriverLimits {
  uint32_t viewportWidth = 0;
  uint32_t viewportHeight = 0;
  uint32_t renderbuffer = 0;
};
DriverLimits driverLimits();

// Whether width x height, given as the largest frame a module draws whole,
// is one the current driver draws: both sides above 0 and within its limits,
// at most maxPixels pixels; and no smaller than those make it, twice either
// side passing one of them.
::testing::AssertionResult isLargestFrame(uint32_t width, uint32_t height, uint64_t maxPixels);

} // namespace zntest
