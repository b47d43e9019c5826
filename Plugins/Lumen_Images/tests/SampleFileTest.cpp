#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <string>

#include "ImagesTestKit.h"
#include "kit/LogCapture.h"
#include "kit/TestKit.h"

namespace {

using namespace images;

// A 2 by 2 picture made with Qt: red over green on the left, blue over white
// on the right (top row first, as Qt holds pictures).
QImage Sample() {
  QImage picture(2, 2, QImage::Format_RGB888);
  picture.setPixelColor(0, 0, QColor(255, 0, 0));
  picture.setPixelColor(1, 0, QColor(0, 0, 255));
  picture.setPixelColor(0, 1, QColor(0, 255, 0));
  picture.setPixelColor(1, 1, QColor(255, 255, 255));
  return picture.scaled(16, 16); // plain 8 by 8 blocks survive lossy formats
}

TEST(SampleFile, EveryQtWrittenFormatIsRead) {
  zntest::TempDir dir;
  struct Row {
    uint32_t loader;
    const char *name;
    const char *qtFormat;
    int tolerance;
    bool grey;
  };
  const Row rows[] = {
      {kPng, "s.png", "png", 0, false},    {kJpeg, "s.jpeg", "jpeg", 40, false}, {kBmp, "s.bmp", "bmp", 0, false},
      {kIco, "s.ico", "ico", 0, false},    {kXpm, "s.xpm", "xpm", 0, false},     {kPpm, "s.ppm", "ppm", 0, false},
      {kPpm, "s.pgm", "pgm", 3, true},     {kTiff, "s.tiff", "tiff", 0, false},  {kWebp, "s.webp", "webp", 40, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const QString file = QString::fromStdString(dir.file(row.name).string());
    QImageWriter writer(file, row.qtFormat);
    ASSERT_TRUE(writer.write(Sample())) << writer.errorString().toStdString();
    CEBSurface surface;
    ASSERT_TRUE(Load(row.loader, dir.file(row.name).string(), surface));
    ASSERT_EQ(surface.GetWidth(), 16);
    ASSERT_EQ(surface.GetHeight(), 16);
    // Row 0 is the bottom: green, then white.
    const Rgba bottomLeft = ColourAt(surface, 3, 3), topRight = ColourAt(surface, 12, 12);
    const Rgba green = row.grey ? Rgba{qGray(0, 255, 0), qGray(0, 255, 0), qGray(0, 255, 0), 255} : Rgba{0, 255, 0, 255};
    const Rgba blue = row.grey ? Rgba{qGray(0, 0, 255), qGray(0, 0, 255), qGray(0, 0, 255), 255} : Rgba{0, 0, 255, 255};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(bottomLeft[k], green[k], row.tolerance) << k;
      EXPECT_NEAR(topRight[k], blue[k], row.tolerance) << k;
    }
  }
}

TEST(SampleFile, HandMadeGifIsRead) {
  zntest::TempDir dir;
  // 1 by 1, a two-entry palette of white and black, LZW codes clear, 0, end.
  const std::string white("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);
  // The same with a control block making entry 0 transparent.
  const std::string clear("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          "!\xf9\x04\x01\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);
  zntest::writeFile(dir.file("white.gif"), white);
  zntest::writeFile(dir.file("clear.gif"), clear);
  CEBSurface opaque, transparent;
  ASSERT_TRUE(Load(kGif, dir.file("white.gif").string(), opaque));
  EXPECT_EQ(ColourAt(opaque, 0, 0), (Rgba{255, 255, 255, 255}));
  ASSERT_TRUE(Load(kGif, dir.file("clear.gif").string(), transparent));
  EXPECT_TRUE(transparent.GetFormat()->Is8888RGBA());
  EXPECT_EQ(ColourAt(transparent, 0, 0)[3], 0);
}

TEST(SampleFile, JpegEndsAtItsOwnEndMarker) {
  zntest::TempDir dir;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(Sample()));
  const std::string jpeg(bytes.constData(), size_t(bytes.size()));

  // Data that cameras append after the picture (a video, a maker's
  // trailer) does not make it unreadable.
  zntest::writeFile(dir.file("trailer.jpg"), jpeg + std::string(300, '\x42'));
  CEBSurface surface;
  ASSERT_TRUE(Load(kJpeg, dir.file("trailer.jpg").string(), surface));
  EXPECT_EQ(surface.GetWidth(), 16);

  // A thumbnail's end marker in a header segment does not make a picture
  // that is cut short whole.
  const std::string thumbnail("\xff\xe1\x00\x0a" "Exif\xff\xd8\xff\xd9", 12);
  zntest::writeFile(dir.file("cut.jpg"), jpeg.substr(0, 2) + thumbnail + jpeg.substr(2, jpeg.size() / 2));
  zntest::LogCapture log;
  CEBSurface cut;
  EXPECT_FALSE(Load(kJpeg, dir.file("cut.jpg").string(), cut));
  EXPECT_FALSE(cut.IsCreated());
  EXPECT_EQ(log.count(EB_LOG_ERROR, "cut short"), 1) << log.all();
}

// An uncompressed true-colour Targa file of the first version (no footer).
std::string Targa(int width, int height, int bits, bool topDown, const std::string &pixels) {
  std::string header(18, '\0');
  header[2] = 2;
  header[12] = char(width);
  header[14] = char(height);
  header[16] = char(bits);
  header[17] = char((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
  return header + pixels;
}

TEST(SampleFile, HandMadeTargaIsRead) {
  zntest::TempDir dir;
  // Blue, green, red byte order; the first row stored is the bottom one.
  zntest::writeFile(dir.file("up.tga"), Targa(2, 2, 24, false, std::string("\x00\x00\xff" "\x00\xff\x00"
                                                                     "\xff\x00\x00" "\xff\xff\xff", 12)));
  zntest::writeFile(dir.file("down.tga"), Targa(1, 2, 32, true, std::string("\x00\x00\xff\xff" "\xff\x00\x00\x80", 8)));
  CEBSurface up, down;
  ASSERT_TRUE(Load(kTga, dir.file("up.tga").string(), up));
  EXPECT_EQ(ColourAt(up, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ColourAt(up, 1, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ColourAt(up, 0, 1), (Rgba{0, 0, 255, 255}));
  ASSERT_TRUE(Load(kTga, dir.file("down.tga").string(), down));
  // Stored top row first: red at the top, half-transparent blue below.
  EXPECT_EQ(ColourAt(down, 0, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ColourAt(down, 0, 0), (Rgba{0, 0, 255, 128}));
}

} // namespace
