#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <string>

#include "CEBStaticSurfaceLoader.h"
#include "ImagesTestKit.h"
#include "kit/LogCapture.h"
#include "kit/PngFiles.h"
#include "kit/TestKit.h"

namespace {

using namespace images;
using zntest::PngChunk;
using zntest::PngNumber;

struct Format {
  uint32_t loader;
  const char *extension;
  // Bytes at the end that hold no picture: the text's line end, the Targa
  // footer.
  size_t tail;
};

const Format kFormats[] = {{kPng, "png", 0},  {kJpeg, "jpg", 0}, {kBmp, "bmp", 0},  {kGif, "gif", 0},
                           {kIco, "ico", 0},  {kXpm, "xpm", 1},  {kPpm, "ppm", 0},  {kTiff, "tif", 0},
                           {kWebp, "webp", 0}, {kTga, "tga", 26}};

// Loads a file that must be refused: false, one error naming the file, and
// no pixels in the surface.
void ExpectRefused(uint32_t loader, const std::string &path) {
  zntest::LogCapture log;
  CEBSurface surface;
  EXPECT_FALSE(Load(loader, path, surface));
  EXPECT_FALSE(surface.IsCreated());
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + path + "]"), 1) << log.all();
}

// A whole file of each format, written through the plug-in.
std::string WholeFile(const zntest::TempDir &dir, const Format &format) {
  CEBSurface surface;
  Paint(surface, CEBFormat::RGBA(), 40, 30, [](int x, int y) { return Rgba{x * 6, y * 8, (x * y) & 255, x < 20 ? 255 : 0}; });
  const std::string path = dir.file(std::string("whole.") + format.extension).string();
  EXPECT_TRUE(Save(format.loader, path, surface));
  return zntest::readFile(path);
}

TEST(BrokenFile, CutShortFilesAreRefused) {
  zntest::TempDir dir;
  for (const Format &format : kFormats) {
    SCOPED_TRACE(format.extension);
    const std::string whole = WholeFile(dir, format);
    ASSERT_GT(whole.size(), 40u);
    const size_t size = whole.size() - format.tail;
    for (size_t cut : {size_t(1), size_t(12), size / 3, size / 2, size - 30, size - 3, size - 1}) {
      const std::string path = dir.file(std::string("cut.") + format.extension).string();
      zntest::writeFile(path, whole.substr(0, cut));
      SCOPED_TRACE(cut);
      ExpectRefused(format.loader, path);
    }
  }
}

TEST(BrokenFile, EmptyWrongAndMissingFilesAreRefused) {
  zntest::TempDir dir;
  for (const Format &format : kFormats) {
    SCOPED_TRACE(format.extension);
    const std::string empty = dir.file(std::string("empty.") + format.extension).string();
    zntest::writeFile(empty, "");
    ExpectRefused(format.loader, empty);
    const std::string text = dir.file(std::string("text.") + format.extension).string();
    zntest::writeFile(text, "This is a letter, not a picture.\n");
    ExpectRefused(format.loader, text);
    ExpectRefused(format.loader, dir.file(std::string("missing.") + format.extension).string());
  }
}

TEST(BrokenFile, DamagedPixelDataIsRefused) {
  zntest::TempDir dir;
  // Headers intact, the data after them overwritten: formats whose data
  // carries checksums or a block structure.
  for (const Format &format : {kFormats[0], kFormats[3], kFormats[8]}) {
    SCOPED_TRACE(format.extension);
    std::string bytes = WholeFile(dir, format);
    for (size_t i = 60; i + 20 < bytes.size(); ++i)
      bytes[i] = char(0xA5 ^ i);
    const std::string path = dir.file(std::string("damaged.") + format.extension).string();
    zntest::writeFile(path, bytes);
    ExpectRefused(format.loader, path);
  }
}

TEST(BrokenFile, HostileSizesAreRefused) {
  zntest::TempDir dir;
  // A well-formed PNG that claims 100000 by 100000 pixels.
  const std::string header = PngNumber(100000) + PngNumber(100000) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
                          PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                          PngChunk("IEND", "");
  zntest::writeFile(dir.file("huge.png"), png);
  ExpectRefused(kPng, dir.file("huge.png").string());

  // A bitmap header of 30000 by 30000 pixels over a few bytes.
  std::string bmp("BM", 2);
  bmp += std::string("\x00\x10\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00", 16);
  bmp += std::string("\x30\x75\x00\x00\x30\x75\x00\x00\x01\x00\x18\x00", 12) + std::string(24, '\0') +
         std::string(64, '\x7f');
  zntest::writeFile(dir.file("huge.bmp"), bmp);
  ExpectRefused(kBmp, dir.file("huge.bmp").string());
  // The largest width and height with 65535 bits per pixel: counting the
  // bytes must not overflow.
  bmp.replace(18, 12, std::string("\xff\xff\xff\x7f\xff\xff\xff\x7f\x01\x00\xff\xff", 12));
  zntest::writeFile(dir.file("largest.bmp"), bmp);
  ExpectRefused(kBmp, dir.file("largest.bmp").string());

  // A GIF of 65535 by 65535 pixels.
  const std::string gif("GIF89a\xff\xff\xff\xff\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                        ",\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x44\x01\x00;",
                        35);
  zntest::writeFile(dir.file("huge.gif"), gif);
  ExpectRefused(kGif, dir.file("huge.gif").string());

  // A Targa file of 65535 by 65535 pixels holding four.
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = tga[13] = tga[14] = tga[15] = char(0xFF);
  tga[16] = 24;
  zntest::writeFile(dir.file("huge.tga"), tga + std::string(12, '\x10'));
  ExpectRefused(kTga, dir.file("huge.tga").string());
}

TEST(BrokenFile, DamagedPngChunksAreRefused) {
  zntest::TempDir dir;
  const std::string whole = WholeFile(dir, kFormats[0]);
  const size_t data = whole.find("IDAT") - 4;
  const size_t dataEnd = data + 12 + (uint8_t(whole[data]) << 24 | uint8_t(whole[data + 1]) << 16 |
                                      uint8_t(whole[data + 2]) << 8 | uint8_t(whole[data + 3]));
  ASSERT_LT(dataEnd, whole.size());
  const auto flipped = [&whole](size_t at) {
    std::string bytes = whole;
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
  };
  const std::string ihdr = PngNumber(0x7FFFFFFF) + PngNumber(0x7FFFFFFF) + std::string("\x10\x02\x00\x00\x01", 5);
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"header checksum", flipped(29)},
      {"data checksum", flipped(dataEnd - 1)},
      // The end chunk is there, the picture data is not.
      {"data cut short", whole.substr(0, data + 8 + (dataEnd - data) / 2) + whole.substr(whole.size() - 12)},
      {"no data", whole.substr(0, data) + whole.substr(whole.size() - 12)},
      {"largest size", whole.substr(0, 8) + PngChunk("IHDR", ihdr) + whole.substr(33)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".png").string();
    zntest::writeFile(path, c.bytes);
    ExpectRefused(kPng, path);
  }
}

std::string LittleEndian(uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// An icon whose one picture, 40 by 30 pixels, is held as PNG data.
std::string IconOf(const std::string &png) {
  return std::string("\0\0\1\0\1\0", 6) + std::string("\x28\x1e\0\0\1\0\x20\0", 8) +
         LittleEndian(uint32_t(png.size())) + LittleEndian(22) + png;
}

TEST(BrokenFile, ChunksClaimingMoreThanTheFileHoldsTakeNoMemory) {
  zntest::TempDir dir;
  const std::string whole = WholeFile(dir, kFormats[0]);
  // Whole, the icon's PNG picture reads (and Qt's icon reader is loaded
  // once, not in every child).
  {
    CEBSurface surface, reference;
    ASSERT_TRUE(Load(kIco, dir.write("whole.ico", IconOf(whole)).string(), surface));
    ASSERT_TRUE(Load(kPng, dir.file("whole.png").string(), reference));
    EXPECT_EQ(LargestDifference(surface, reference), 0);
  }
  constexpr uint64_t kMegabyte = 1 << 20;
  // Before the picture data and after it.
  const size_t places[] = {33, whole.size() - 12};
  // The first claim fits in the child's room, where taking it shows; the
  // second is the most a chunk may claim.
  const uint32_t claims[] = {uint32_t(1) << 28, 0x7FFFFFFF};
  // Chunks that libpng allocates for, then the kept ones it streams.
  for (const char *kind : {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "eXIf", "tRNS", "IDAT"})
    for (const size_t at : places)
      for (const uint32_t claim : claims) {
        // The chunk takes the rest of the file, end chunk and all, as its
        // own: the file ends long before the chunk would.
        const std::string png =
            whole.substr(0, at) + PngNumber(claim) + kind + std::string("Title\0MM\0*", 10) + whole.substr(at);
        const struct {
          uint32_t loader;
          const char *name;
          std::string bytes;
        } files[] = {{kPng, "claim.png", png}, {kIco, "claim.ico", IconOf(png)}};
        for (const auto &file : files) {
          SCOPED_TRACE(std::string(file.name) + " " + kind + " at " + std::to_string(at) + " claiming " +
                       std::to_string(claim));
          const std::string path = dir.write(file.name, file.bytes).string();
          const zntest::BoundedRun run = zntest::runInBoundedChild(512 * kMegabyte, [&] {
            zntest::LogCapture log;
            CEBSurface surface;
            const bool loaded = Load(file.loader, path, surface);
            return !loaded && log.count(EB_LOG_ERROR, "[" + path + "]") == 1 ? 0 : 1;
          });
          // 1: read, or refused without one error naming the file; below 0:
          // ended by a signal.
          EXPECT_EQ(run.result, 0);
          EXPECT_LT(run.grown, 64 * kMegabyte);
        }
      }
}

TEST(BrokenFile, ReadingAgainReplacesPixelsAndAFailedReadKeepsThem) {
  zntest::TempDir dir;
  CEBSurface surface, other;
  Paint(surface, CEBFormat::RGB(), 3, 3, [](int, int) { return Rgba{1, 2, 3, 255}; });
  Paint(other, CEBFormat::RGBA(), 5, 2, [](int x, int) { return Rgba{x, 9, 9, 200}; });
  const std::string path = dir.file("other.png").string();
  ASSERT_TRUE(Save(kPng, path, other));
  ASSERT_TRUE(Load(kPng, path, surface));
  EXPECT_EQ(LargestDifference(surface, other), 0);
  EXPECT_TRUE(surface.GetFormat()->Is8888RGBA());

  // A failed read leaves the surface as it was.
  const std::string broken = dir.file("broken.png").string();
  zntest::writeFile(broken, zntest::readFile(path).substr(0, 20));
  zntest::LogCapture log;
  EXPECT_FALSE(Load(kPng, broken, surface));
  EXPECT_EQ(LargestDifference(surface, other), 0);
}

} // namespace
