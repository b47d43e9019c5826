#include <gtest/gtest.h>

#include <png.h>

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

TEST(PngForm, EveryFormReadsAsLibpngReadsIt) {
  zntest::TempDir dir;
  for (const Form &form : kForms) {
    // Both codings hold one picture. The simplified reader of libpng 1.6.39
    // shifts the pixels of interlaced 16-bit files: the plain file is the
    // reference for both.
    const std::vector<png_byte> expected = zntest::ReadPngRgba(zntest::EncodePng(form, PNG_INTERLACE_NONE));
    for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
      SCOPED_TRACE(std::string(form.name) + (interlace ? " interlaced" : " plain"));
      ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 4));
      const std::string file = zntest::EncodePng(form, interlace);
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
