#pragma once

// What the image loader tests share: the loaded plug-in, surfaces holding a
// known picture, and loading and saving through a loader of the plug-in.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CEBFormat.h"
#include "CEBSurface.h"
#include "kit/PluginKit.h"

namespace images {

using zntest::Made;

// Class ids of the loaders.
enum : uint32_t {
  kPng = 0x600,
  kJpeg,
  kBmp,
  kGif,
  kIco,
  kXpm,
  kPpm,
  kTiff,
  kWebp,
  kTga,
};

using Rgba = std::array<int, 4>;

// Fills the surface with w by h pixels of the format; colour(x, y) gives
// each pixel's red, green, blue and alpha (row 0 is the bottom row).
template <class Colour>
void Paint(CEBSurface &surface, const CEBFormat &format, int w, int h, Colour colour) {
  surface.Destroy();
  unsigned char *p = surface.Create(format, w, h);
  const int bytes = format.GetBytesPerPixel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += bytes) {
      const Rgba c = colour(x, y);
      for (int k = 0; k < bytes; ++k) {
        const unsigned char component = format.GetComponent(static_cast<unsigned char>(k));
        p[k] = static_cast<unsigned char>(component < 4 ? c[component] : 0);
      }
    }
}

// Pixel (x, y) as red, green, blue, alpha (255 when the format has none).
Rgba ColourAt(const CEBSurface &surface, int x, int y);

// Reads the file through the loader into a new surface; false when the
// loader refuses it.
bool Load(uint32_t loader, const std::string &path, CEBSurface &surface);
// Writes the surface through the loader.
bool Save(uint32_t loader, const std::string &path, CEBSurface &surface);

// The largest difference of red, green and blue between two surfaces of
// the same size (alpha too when both have it); -1 when the sizes differ.
int LargestDifference(const CEBSurface &a, const CEBSurface &b);

} // namespace images
