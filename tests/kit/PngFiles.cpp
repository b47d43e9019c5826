#include "kit/PngFiles.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace zntest {

namespace {

// The key colour of the keyed forms, on 16 bits (the top byte on 8).
constexpr uint16_t kKey[3] = {0x1234, 0x5678, 0x9ABC};

// Sample c of pixel (x, y) on 16 bits: differs from row to row and column to
// column. A disc in the middle holds the key colour, and a band through it
// differs from the key in the low byte only, which must stay opaque.
uint16_t KeyedSample(int x, int y, int c, bool grey) {
  const int dx = x - 18, dy = y - 11;
  if (dx * dx + dy * dy <= 30)
    return dy == 0 && dx > 0 ? uint16_t(kKey[grey ? 0 : c] ^ 0x0055) : kKey[grey ? 0 : c];
  return uint16_t((uint32_t(x * 1031 + y * 3079 + c * 7919) * 2654435761u) >> 16);
}

// Alpha of pixel (x, y) on 16 bits: 0, all ones and the values between.
int AlphaSample(int x, int y) {
  if ((x * 7 + y * 13) % 5 == 0)
    return 0;
  return x % 3 == 0 ? 0xFFFF : int((uint32_t(x * 4099 + y * 523) * 2246822519u) >> 16);
}

struct Picture {
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  png_color_16 key{};
};

void Put(std::vector<png_byte> &row, int depth, int x, int value) {
  if (depth == 16) {
    row.push_back(png_byte(value >> 8));
    row.push_back(png_byte(value));
  } else if (depth == 8) {
    row.push_back(png_byte(value));
  } else {
    // Packed from the high bits of each byte.
    const int perByte = 8 / depth, shift = 8 - depth * (x % perByte + 1);
    if (x % perByte == 0)
      row.push_back(0);
    row.back() |= png_byte((value & ((1 << depth) - 1)) << shift);
  }
}

Picture Make(const PngForm &form) {
  Picture picture;
  const bool grey = !(form.colourType & PNG_COLOR_MASK_COLOR);
  const bool palette = form.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool alpha = form.colourType & PNG_COLOR_MASK_ALPHA;
  const int drop = 16 - form.depth;
  for (int y = 0; y < kPngHeight; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < kPngWidth; ++x) {
      if (palette) {
        Put(row, form.depth, x, (x + 3 * y) % (1 << form.depth));
        continue;
      }
      for (int c = 0; c < (grey ? 1 : 3); ++c)
        Put(row, form.depth, x, KeyedSample(x, y, c, grey) >> drop);
      if (alpha)
        Put(row, form.depth, x, AlphaSample(x, y) >> drop);
    }
    picture.rows.push_back(std::move(row));
  }
  if (palette) {
    for (int i = 0; i < (1 << form.depth); ++i)
      picture.palette.push_back({png_byte(i * 53), png_byte(255 - i * 29), png_byte(i * i)});
    // Shorter than the palette: the entries after it are opaque.
    if (form.keyed)
      for (int i = 0; i < (1 << form.depth) / 2; ++i)
        picture.paletteAlpha.push_back(png_byte(i % 4 == 0 ? 0 : i * 37));
  } else if (form.keyed) {
    picture.key = {0, png_uint_16(kKey[0] >> drop), png_uint_16(kKey[1] >> drop), png_uint_16(kKey[2] >> drop),
                   png_uint_16(kKey[0] >> drop)};
  }
  return picture;
}

void Append(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), size);
}

// Kept apart from any object with a destructor: libpng leaves by longjmp.
bool WriteStructs(png_structp png, png_infop info, const PngForm &form, int interlace, Picture &picture,
                  png_bytep *rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_IHDR(png, info, kPngWidth, kPngHeight, form.depth, form.colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty())
    png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
  if (!picture.paletteAlpha.empty())
    png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
  else if (form.keyed)
    png_set_tRNS(png, info, nullptr, 0, &picture.key);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

} // namespace

std::string EncodePng(const PngForm &form, int interlace) {
  Picture picture = Make(form);
  std::vector<png_bytep> rows;
  for (auto &row : picture.rows)
    rows.push_back(row.data());
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info) {
    png_set_write_fn(png, &file, Append, nullptr);
    if (!WriteStructs(png, info, form, interlace, picture, rows.data()))
      file.clear();
  }
  png_destroy_write_struct(&png, &info);
  return file;
}

std::vector<png_byte> ReadPngRgba(const std::string &file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
    return {};
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    return {};
  return pixels;
}

std::string PngNumber(uint32_t value) {
  return {char(value >> 24), char((value >> 16) & 0xFF), char((value >> 8) & 0xFF), char(value & 0xFF)};
}

std::string PngChunk(std::string_view type, std::string_view data) {
  std::string chunk = PngNumber(uint32_t(data.size()));
  chunk.append(type).append(data);
  const auto crc = crc32(0, reinterpret_cast<const Bytef *>(chunk.data() + 4), uInt(chunk.size() - 4));
  return chunk + PngNumber(uint32_t(crc));
}

} // namespace zntest
