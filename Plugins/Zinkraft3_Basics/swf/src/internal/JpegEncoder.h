#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace swfjpeg {

struct FreeBuffer {
  void operator()(uint8_t *p) const;
};
using Buffer = std::unique_ptr<uint8_t, FreeBuffer>;

// Encodes an RGB plane (3 bytes a pixel, top row first) with the standard
// compressor: defaults, the given quality with baseline forced, one scan
// line at a time. A libjpeg error is returned as failure, never ends the
// program. Into memory: the bytes and their length (empty on failure).
bool EncodeToMemory(const uint8_t *rgb, int width, int height, int quality, Buffer &jpeg, size_t &length);
// The same compressor into an open file.
bool EncodeToFile(const uint8_t *rgb, int width, int height, int quality, std::FILE *file);

} // namespace swfjpeg
