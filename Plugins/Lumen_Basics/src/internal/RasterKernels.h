#pragma once

// The pixel work of the plug-in's canvases and converters, over plain byte
// blocks, so that the classes only lock surfaces and clip.

#include <cstddef>
#include <cstdint>

namespace znx {

// A locked block of pixels: row y starts pitch * y bytes after data.
struct PixelBlock {
  std::uint8_t *data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t pitch = 0;
  int bytesPerPixel = 0;

  std::uint8_t *At(int x, int y) const {
    return data + pitch * y + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
  }
};

// The product of two bytes divided by 255, rounded.
constexpr std::uint8_t Mul255(unsigned x, unsigned y) {
  const unsigned t = x * y + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// How a source byte v meets the destination byte.
enum class Blend : std::uint8_t {
  Add,        // saturating sum
  Replace,    // v
  LinComb,    // (D * wd + v * ws) >> 8, saturated
  AirBrush,   // coverage scaled by opacity, never lowered
  PaintBrush, // coverage at full strength, never lowered
};

struct Combine {
  Blend blend = Blend::Replace;
  int bytesPerPixel = 4;
  std::uint8_t sourceWeight = 0;
  std::uint8_t destinationWeight = 0;
  std::uint8_t opacity = 0;
};

// Adds the colour bytes to `pixels` four-byte pixels, saturating.
void AddColorRun(std::uint8_t *p, std::size_t pixels, const std::uint8_t colour[4]);

// A translated copy after clipping: the block of w by h starting at source
// (sx, sy) lands at destination (dx, dy).
struct Placement {
  int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};

// Combines a clipped block of the source into the destination.
void TranslateBlock(const PixelBlock &source, const PixelBlock &destination,
                    const Placement &place, const Combine &combine);

// Resizes the sw by sh block at (sx, sy) into the dw by dh block at (dx, dy)
// in 16.16 fixed point. The source block must lie inside the source; the
// destination pixels that fall outside the destination are skipped.
void ScaleBlock(const PixelBlock &source, int sx, int sy, int sw, int sh,
                const PixelBlock &destination, int dx, int dy, int dw, int dh,
                const Combine &combine);

// Converters, `count` pixels each. A position is the source byte that feeds
// a target byte; a target component that the source lacks is filled instead:
// kFillZero for a colour, kFillFull for alpha (an image without alpha is
// opaque).
constexpr int kFillZero = -1;
constexpr int kFillFull = -2;
void Swap8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count, const int position[4]);
void Convert8888To888(const std::uint8_t *s, std::uint8_t *d, std::size_t count,
                      const int position[3]);
void ConvertToSingle(const std::uint8_t *s, int sourceBytes, std::uint8_t *d, std::size_t count,
                     int position);
void Swap888(const std::uint8_t *s, std::uint8_t *d, std::size_t count, const int position[3]);
// target[k] is the destination byte of source byte k (k < 3); target[3] is
// the byte that receives 255.
void Convert888To8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count,
                      const int target[4]);
void MaskTo8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count);

} // namespace znx
