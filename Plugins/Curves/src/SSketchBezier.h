#pragma once

#include <cstdint>

// One cubic segment of a sketch. Its points are the x addresses of point
// blocks listed in the sketch's control-point array; joints are shared by
// address.
struct SSketchBezier {
  enum : int32_t { Start = 0, FirstHandle = 1, SecondHandle = 2, End = 3 };

  double *points[4];
  // Kept by the drawing tools while they draw; saved and read as they are.
  int32_t reserved1;
  int32_t reserved2;
};

// A chain of consecutive segments [first, last] of the sketch.
struct SSketchCurve {
  enum : uint8_t { Filled = 0x1, Closed = 0x2 };

  uint16_t first;
  uint16_t last;
  uint8_t flags;
};
