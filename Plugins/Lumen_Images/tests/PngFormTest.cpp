#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImagesTestKit.h"
#include "kit/TestKit.h"

// Every form a PNG file can take, written with libpng's own writer and read
// both through the loader and through libpng's simplified reader: the loader
// must give what libpng gives.

namespace {

using namespace images;

// An odd size, so that the last interlace passes and the row ends are partial.
constexpr int kWidth = 37, kHeight = 23;

struct Form {
  const char *name;
  int colourType;
  int depth;
  bool keyed; // transparency by a tRNS chunk
};

const Form kForms[] = {
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey 8 tRNS", PNG_COLOR_TYPE_GRAY, 8, true},
    {"grey 16 tRNS", PNG_COLOR_TYPE_GRAY, 16, true},
    {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false},
    {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false},
    {"RGB 8 tRNS", PNG_COLOR_TYPE_RGB, 8, true},
    {"RGB 16 tRNS", PNG_COLOR_TYPE_RGB, 16, true},
    {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette 8 tRNS", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"palette 4 tRNS", PNG_COLOR_TYPE_PALETTE, 4, true},
};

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

Picture Make(const Form &form) {
  Picture picture;
  const bool grey = !(form.colourType & PNG_COLOR_MASK_COLOR);
  const bool palette = form.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool alpha = form.colourType & PNG_COLOR_MASK_ALPHA;
  const int drop = 16 - form.depth;
  for (int y = 0; y < kHeight; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < kWidth; ++x) {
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
bool WriteStructs(png_structp png, png_infop info, const Form &form, int interlace, Picture &picture,
                  png_bytep *rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_IHDR(png, info, kWidth, kHeight, form.depth, form.colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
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

std::string Encode(const Form &form, int interlace) {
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

// libpng's own reading: 8-bit RGBA, top row first. 16-bit samples are taken
// as they are coded, not as linear light.
std::vector<png_byte> Reference(const std::string &file) {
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

TEST(PngForm, EveryFormReadsAsLibpngReadsIt) {
  zntest::TempDir dir;
  for (const Form &form : kForms) {
    // Both codings hold one picture. The simplified reader of libpng 1.6.39
    // shifts the pixels of interlaced 16-bit files: the plain file is the
    // reference for both.
    const std::vector<png_byte> expected = Reference(Encode(form, PNG_INTERLACE_NONE));
    for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
      SCOPED_TRACE(std::string(form.name) + (interlace ? " interlaced" : " plain"));
      ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 4));
      const std::string file = Encode(form, interlace);
      const std::string path = dir.write("form.png", file).string();
      CEBSurface surface;
      ASSERT_TRUE(Load(kPng, path, surface));
      ASSERT_EQ(surface.GetWidth(), kWidth);
      ASSERT_EQ(surface.GetHeight(), kHeight);
      const bool alpha = form.keyed || (form.colourType & PNG_COLOR_MASK_ALPHA);
      EXPECT_EQ(surface.GetFormat()->Is8888RGBA(), alpha);

      int differ = 0, transparent = 0;
      std::string first;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          // The surface's row 0 is the picture's bottom row.
          const Rgba got = ColourAt(surface, x, kHeight - 1 - y);
          const png_byte *want = &expected[size_t(y * kWidth + x) * 4];
          transparent += want[3] == 0;
          const bool same = got[3] == want[3] && (want[3] == 0 || (got[0] == want[0] && got[1] == want[1] &&
                                                                   got[2] == want[2]));
          if (!same && differ++ == 0)
            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got[0]) + " " +
                    std::to_string(got[1]) + " " + std::to_string(got[2]) + " " + std::to_string(got[3]) +
                    ", libpng reads " + std::to_string(want[0]) + " " + std::to_string(want[1]) + " " +
                    std::to_string(want[2]) + " " + std::to_string(want[3]);
        }
      EXPECT_EQ(differ, 0) << "of " << kWidth * kHeight << " pixels; the first: " << first;
      // The keyed forms do make transparent pixels.
      EXPECT_EQ(transparent > 0, alpha);
    }
  }
}

} // namespace
