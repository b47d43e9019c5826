#pragma once

// PNG files of every form, written with libpng's own writer, and libpng's
// own reading of them: the reference for what the image loaders must give.

#include <png.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zntest {

// An odd size, so that the last interlace passes and the row ends are partial.
constexpr int kPngWidth = 37, kPngHeight = 23;

struct PngForm {
  const char *name;
  int colourType; // PNG_COLOR_TYPE_...
  int depth;
  bool keyed; // transparency by a tRNS chunk
};

// A picture of that form that differs from row to row and column to column;
// the keyed forms hold a disc of the key colour, crossed by a band that
// differs from the key in the low byte only (opaque). Empty when libpng
// cannot write it.
std::string EncodePng(const PngForm &form, int interlace);

// libpng's own reading: 8-bit RGBA, top row first. 16-bit samples are taken
// as they are coded, not as linear light. Empty when it cannot read the file.
std::vector<png_byte> ReadPngRgba(const std::string &file);

// A number as PNG files hold it: four bytes, the most significant first.
std::string PngNumber(uint32_t value);

// A chunk of a PNG file: its length, type, data and checksum.
std::string PngChunk(std::string_view type, std::string_view data);

} // namespace zntest
