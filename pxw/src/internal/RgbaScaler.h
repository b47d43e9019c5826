#pragma once

#include <cstdint>

namespace pxw {

// Scales packed 8-bit four-channel pixels in 16.16 fixed point: bilinear when
// either side grows, a four-sample average when shrinking, a copy at equal
// sizes. All sizes are at least 1.
void scaleRgba8(const uint8_t *in, int widthIn, int heightIn, uint8_t *out, int widthOut,
                int heightOut);

} // namespace pxw
