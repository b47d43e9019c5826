// The "Load image" dialog's preview reads the file through the program's
// image loaders: it shows what the view and the render will show, also for
// the PNG forms that Qt's own decoder garbles.

#include "CImagePreview.h"

#include "kit/LogCapture.h"
#include "kit/PluginKit.h"
#include "kit/PngFiles.h"
#include "kit/TempDir.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = zntest::kPngWidth, kHeight = zntest::kPngHeight;

class ImagePreview : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
  }

  // What the preview draws at the picture's place.
  QImage Shown() {
    return preview.grab(QRect(0, 0, kWidth, kHeight)).toImage().convertToFormat(QImage::Format_RGB32);
  }
  void Show(const std::filesystem::path &path) { preview.previewUrl(QString::fromStdString(path.string())); }

  zntest::TempDir dir;
  zntest::LogCapture log;
  CImagePreview preview;
};

// 16-bit RGB with a tRNS key colour, the form Qt's decoder shows striped.
TEST_F(ImagePreview, ShowsA16BitKeyedPngAsLibpngReadsIt) {
  const std::string file = zntest::EncodePng({"RGB 16 tRNS", PNG_COLOR_TYPE_RGB, 16, true}, PNG_INTERLACE_NONE);
  const std::vector<png_byte> expected = zntest::ReadPngRgba(file);
  ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 4));

  // The plain widget, where the key colour must leave the picture open.
  Show(dir.write("notes.txt", "no picture"));
  ASSERT_FALSE(preview.IsLoaded());
  const QImage plain = Shown();

  Show(dir.write("keyed.png", file));
  ASSERT_TRUE(preview.IsLoaded());
  const QImage shown = Shown();
  int differ = 0, transparent = 0;
  std::string first;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const png_byte *want = &expected[size_t(y * kWidth + x) * 4];
      transparent += want[3] == 0;
      const QRgb wanted = want[3] == 0 ? plain.pixel(x, y) : qRgb(want[0], want[1], want[2]);
      const QRgb got = shown.pixel(x, y);
      if (got != wanted && differ++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                QString::number(got & 0xFFFFFF, 16).toStdString() + ", libpng reads " +
                QString::number(wanted & 0xFFFFFF, 16).toStdString() + " alpha " + std::to_string(want[3]);
    }
  EXPECT_EQ(differ, 0) << "of " << kWidth * kHeight << " pixels; the first: " << first;
  EXPECT_GT(transparent, 0);
}

// Whatever no loader reads leaves the preview plain, also after a picture.
TEST_F(ImagePreview, WhatNoLoaderReadsShowsNothing) {
  const std::string picture = zntest::EncodePng({"RGB 8", PNG_COLOR_TYPE_RGB, 8, false}, PNG_INTERLACE_NONE);
  const struct {
    const char *what;
    std::filesystem::path path;
  } cases[] = {
      {"text named as a PNG", dir.write("text.png", "no picture")},
      {"a PNG cut short", dir.write("short.png", picture.substr(0, picture.size() / 2))},
      {"a file no loader takes", dir.write("notes.txt", "no picture")},
      {"a folder", dir.path()},
      {"a missing file", dir.file("gone.png")},
  };
  const std::filesystem::path good = dir.write("good.png", picture);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Show(good);
    ASSERT_TRUE(preview.IsLoaded());
    Show(c.path);
    EXPECT_FALSE(preview.IsLoaded());
  }
}

} // namespace
