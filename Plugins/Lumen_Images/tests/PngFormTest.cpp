#include <gtest/gtest.h>

#include <png.h>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

#include "ImagesTestKit.h"
#include "kit/PngFiles.h"
#include "kit/TestKit.h"

// Every form a PNG file can take, written with libpng's own writer and read
// both through the loader and through libpng's simplified reader: the loader
// must give what libpng gives.

namespace {

using namespace images;
using zntest::PngChunk;
using zntest::PngNumber;

constexpr int kWidth = zntest::kPngWidth, kHeight = zntest::kPngHeight;
using Form = zntest::PngForm;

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

// Reads the file through the loader and compares every pixel with libpng's
// reading.
void ExpectReadAs(const std::string &path, const Form &form, const std::vector<png_byte> &expected) {
  ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 4));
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

TEST(PngForm, EveryFormReadsAsLibpngReadsIt) {
  zntest::TempDir dir;
  for (const Form &form : kForms) {
    // Both codings hold one picture. The simplified reader of libpng 1.6.39
    // shifts the pixels of interlaced 16-bit files: the plain file is the
    // reference for both.
    const std::vector<png_byte> expected = zntest::ReadPngRgba(zntest::EncodePng(form, PNG_INTERLACE_NONE));
    for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
      SCOPED_TRACE(std::string(form.name) + (interlace ? " interlaced" : " plain"));
      ExpectReadAs(dir.write("form.png", zntest::EncodePng(form, interlace)).string(), form, expected);
    }
  }
}

TEST(PngForm, ChunksThePictureDoesNotUseLeaveItAsItIs) {
  zntest::TempDir dir;
  const QByteArray packed = qCompress(QByteArray("A cartoon's frame"));
  // zlib's stream, without Qt's length in front.
  const std::string deflated(packed.constData() + 4, size_t(packed.size() - 4));
  using namespace std::string_literals;
  // Colour space, text, time, layout and a private chunk ahead of the
  // picture; text and a private chunk after it.
  const std::string ahead = PngChunk("gAMA", PngNumber(45455)) + PngChunk("sRGB", "\0"s) +
                            PngChunk("tEXt", "Title\0Frame 1"s) + PngChunk("zTXt", "Comment\0\0"s + deflated) +
                            PngChunk("pHYs", PngNumber(2835) + PngNumber(2835) + "\1"s) +
                            PngChunk("tIME", "\x07\xe8\1\2\3\4\5"s) + PngChunk("prVt", "private");
  const std::string after = PngChunk("iTXt", "Author\0\0\0en\0Autor\0Zinkraft"s) + PngChunk("prVt", "more");
  for (const Form &form : kForms) {
    SCOPED_TRACE(form.name);
    const std::string plain = zntest::EncodePng(form, PNG_INTERLACE_NONE);
    const size_t header = 33, end = plain.size() - 12;
    const std::string file = plain.substr(0, header) + ahead + plain.substr(header, end - header) + after +
                             plain.substr(end);
    ExpectReadAs(dir.write("chunks.png", file).string(), form, zntest::ReadPngRgba(plain));
  }
}

} // namespace
