#pragma once

#include <cstdint>

class CEBFormat;

namespace znx {

// The "ShaderQuality" preference: 2 best (full-size mipmaps, linear
// filtering), 1 medium (mipmaps of a half-size copy), anything else low (one
// nearest-filtered level of a reduced power-of-two size).
uint8_t ShaderQuality();

// Binds the texture name and fills it from the pixels by the quality. Only
// RGB, BGR, RGBA and BGRA layouts of bytes are uploaded; any other layout,
// a side of 0 or no pixels leave the texture bound without an image (false).
bool UploadTexture(uint32_t name, const CEBFormat &format, int width, int height, const unsigned char *pixels);

// The size that the low quality gives a side: the largest power of two not
// above it, halved once when it is at least 2.
int ReducedSide(int side);

} // namespace znx
