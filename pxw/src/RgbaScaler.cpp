#include "internal/RgbaScaler.h"

#include <algorithm>
#include <cstring>

namespace pxw {

namespace {

// Where output index i samples one axis of the input.
struct Sample {
  int first;  // the input index
  int next;   // its neighbour (+1), kept inside the input
  uint32_t f; // fraction towards next, 0..255
};

class Axis {
public:
  Axis(int in, int out, bool identity)
      : m_in(in), m_identity(identity),
        m_step((static_cast<int64_t>(in - 1) * 65536) / out) {}

  Sample at(int i) const {
    if (m_identity)
      return {i, i, 0};
    const int64_t p = i * m_step;
    const int first = static_cast<int>(p >> 16);
    // A one-pixel-wide input has no right neighbour: reuse the pixel.
    return {first, std::min(first + 1, m_in - 1), static_cast<uint32_t>((p >> 8) & 255)};
  }

private:
  int m_in;
  bool m_identity;
  int64_t m_step;
};

const uint8_t *pixel(const uint8_t *in, int width, int x, int y) {
  return in + (static_cast<size_t>(y) * width + x) * 4;
}

} // namespace

void scaleRgba8(const uint8_t *in, int widthIn, int heightIn, uint8_t *out, int widthOut,
                int heightOut) {
  if (widthIn == widthOut && heightIn == heightOut) {
    std::memcpy(out, in, static_cast<size_t>(widthIn) * heightIn * 4);
    return;
  }
  const bool enlarging = widthIn < widthOut || heightIn < heightOut;
  // When shrinking, an axis that keeps its size maps straight through, so a
  // one-sided shrink averages along the shrinking axis only.
  const Axis ax(widthIn, widthOut, !enlarging && widthIn == widthOut);
  const Axis ay(heightIn, heightOut, !enlarging && heightIn == heightOut);

  uint8_t *o = out;
  for (int j = 0; j < heightOut; ++j) {
    const Sample sy = ay.at(j);
    const uint32_t fy = sy.f, gy = 255 - sy.f;
    for (int i = 0; i < widthOut; ++i) {
      const Sample sx = ax.at(i);
      const uint32_t fx = sx.f, gx = 255 - sx.f;
      const uint8_t *p00 = pixel(in, widthIn, sx.first, sy.first);
      const uint8_t *p10 = pixel(in, widthIn, sx.next, sy.first);
      const uint8_t *p01 = pixel(in, widthIn, sx.first, sy.next);
      const uint8_t *p11 = pixel(in, widthIn, sx.next, sy.next);
      for (int c = 0; c < 4; ++c) {
        if (enlarging)
          o[c] = static_cast<uint8_t>(
              (gy * (gx * p00[c] + fx * p10[c]) + fy * (gx * p01[c] + fx * p11[c])) >> 16);
        else
          o[c] = static_cast<uint8_t>((p00[c] + p10[c] + p01[c] + p11[c]) >> 2);
      }
      o += 4;
    }
  }
}

} // namespace pxw
