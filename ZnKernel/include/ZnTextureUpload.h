#pragma once

#include "ZnKernelExport.h"

#include <cstdint>
#include <span>

class CEBFormat;

// How a texture is filled for one value of the "ShaderQuality" preference.
enum class ZnTextureLevels : uint8_t {
  // Linear, trilinear minification: mipmaps of the whole image.
  Mipmaps,
  // The same, of a copy at half the size (a side below 2 keeps its size).
  HalfMipmaps,
  // Linear: one level scaled to the largest powers of two not above the sides
  // (nor above the largest side the context takes).
  PowerOfTwo,
  // Nearest: one level at half those powers of two (a side of 1 stays 1),
  // lowered as for PowerOfTwo.
  HalfPowerOfTwo,
};

// One row of a shader's quality table; values it does not list take
// HalfPowerOfTwo.
struct ZnTextureQuality {
  uint8_t quality;
  ZnTextureLevels levels;
};

// What an upload handed to OpenGL (one level) or to GLU (mipmaps).
struct ZnTextureUploadResult {
  bool uploaded = false;
  // The surface held no pixels to upload (a side of 0, or none at all).
  bool empty = false;
  int32_t width = 0;
  int32_t height = 0;
  bool mipmaps = false;
};

// Binds the texture name in the current context, clamps it, and fills it
// from the pixels as the table gives the quality. Only the byte layouts RGB,
// BGR, RGBA and BGRA are uploaded (3 or 4 components); any other format, a
// side of 0 or no pixels leave the texture bound without an image (the
// latter two also reported as empty).
ZNKERNEL_API ZnTextureUploadResult ZnUploadTexture(uint32_t name, const CEBFormat &format, int32_t width,
                                                   int32_t height, const unsigned char *pixels,
                                                   std::span<const ZnTextureQuality> table, uint8_t quality);

// The largest power of two not above side (1 for a side below 2).
ZNKERNEL_API int32_t ZnPowerOfTwoBelow(int32_t side);
