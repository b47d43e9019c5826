/*
 * Writes painted surfaces through the loaders, reads them back and compares the pixels with
 * LargestDifference or ColourAt. Beyond the plain round trips, the tests check several rules. Row
 * 0 must land at the bottom of what Qt reads, masks must come back grey, transparency and GIF
 * colour reduction must hold, and an image number after '#' must be honoured. Each failure must
 * log one error naming the file. CEBSurfaceMgr must save, load and cache through the same loaders.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "CEBStaticSurfaceLoader.h"
#include "CEBSurfaceMgr.h"
#include "ImagesTestKit.h"
#include "kit/LogCapture.h"
#include "kit/TestKit.h"

namespace {

using namespace images;

// Every byte different: a picture that shows any swapped component, row or
// column.
Rgba Busy(int x, int y) { return {(x * 37 + y * 11) & 255, (x * 13 + y * 71 + 5) & 255, (x * y + 99) & 255, (x * 29 + y * 3 + 7) & 255}; }

TEST(RoundTrip, PngReadsBackEqual) {
  zntest::TempDir dir;
  struct Row {
    const char *name;
    CEBFormat format;
    bool alpha;
  };
  const Row rows[] = {
      {"rgba.png", CEBFormat::RGBA(), true},
      {"bgra.png", CEBFormat::BGRA(), true},
      {"rgb.png", CEBFormat::RGB(), false},
      {"bgr.png", CEBFormat::BGR(), false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    CEBSurface written, read;
    // The 23 by 17 size is odd, so any row padding would show: the pitch must be 23 * 4 = 92 or 23
    // * 3 = 69 bytes.
    Paint(written, row.format, 23, 17, Busy);
    const std::string path = dir.file(row.name).string();
    ASSERT_TRUE(Save(kPng, path, written));
    ASSERT_TRUE(Load(kPng, path, read));
    // Read as RGBA when the picture has alpha, else as RGB.
    EXPECT_TRUE(row.alpha ? read.GetFormat()->Is8888RGBA() : read.GetFormat()->Is888RGB());
    EXPECT_EQ(read.GetPitch(), 23 * (row.alpha ? 4 : 3));
    // BGR and BGRA come back as RGB and RGBA. ColourAt compares by component, so only a swapped
    // channel would show a difference.
    EXPECT_EQ(LargestDifference(written, read), 0);
  }
}

TEST(RoundTrip, RowZeroIsTheBottomOfThePicture) {
  zntest::TempDir dir;
  CEBSurface surface;
  // Row 0 is red. Qt counts rows from the top, so in a picture two rows high the red must be at
  // Qt's row 1.
  Paint(surface, CEBFormat::RGB(), 3, 2, [](int, int y) { return y == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
  const std::string path = dir.file("rows.png").string();
  ASSERT_TRUE(Save(kPng, path, surface));
  const QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(0, 1), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(RoundTrip, MasksAreWrittenAsGrey) {
  zntest::TempDir dir;
  CEBSurface mask, read;
  Paint(mask, CEBFormat::Mask(), 4, 4, [](int x, int y) { return Rgba{0, 0, 0, x * 60 + y}; });
  const std::string path = dir.file("mask.png").string();
  ASSERT_TRUE(Save(kPng, path, mask));
  ASSERT_TRUE(Load(kPng, path, read));
  // The mask's single byte is alpha. At (3, 2) it holds 3 * 60 + 2 = 182, which comes back as grey
  // with full alpha.
  EXPECT_EQ(ColourAt(read, 3, 2), (Rgba{182, 182, 182, 255}));
}

// A picture of four 16 by 16 blocks of plain colour: lossy formats keep
// plain blocks nearly exact, palette formats exactly.
Rgba Blocks(int x, int y) {
  static const Rgba colours[4] = {{200, 30, 40, 255}, {20, 180, 60, 255}, {30, 40, 220, 255}, {250, 250, 250, 255}};
  // Picks the block from the two halves: (20, 5) gives 1 + 2 * 0 = colour 1, green.
  return colours[(x / 16) % 2 + 2 * ((y / 16) % 2)];
}

TEST(RoundTrip, EveryFormatReadsBackWhatItWrote) {
  zntest::TempDir dir;
  struct Row {
    uint32_t loader;
    const char *name;
    bool lossy;
  };
  const Row rows[] = {
      {kPng, "a.png", false}, {kJpeg, "a.jpg", true},  {kBmp, "a.bmp", false},  {kGif, "a.gif", false},
      {kIco, "a.ico", false}, {kXpm, "a.xpm", false},  {kPpm, "a.ppm", false},  {kTiff, "a.tif", false},
      {kWebp, "a.webp", false}, {kTga, "a.tga", false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    CEBSurface written, read;
    // At 32 by 32 the picture holds exactly two blocks each way.
    Paint(written, CEBFormat::BGR(), 32, 32, Blocks);
    const std::string path = dir.file(row.name).string();
    ASSERT_TRUE(Save(row.loader, path, written));
    ASSERT_TRUE(Load(row.loader, path, read));
    if (!row.lossy) {
      EXPECT_EQ(LargestDifference(written, read), 0);
      continue;
    }
    // Lossy formats blur the edges between the blocks; their middles stay.
    ASSERT_EQ(LargestDifference(written, read) >= 0, true);
    // Samples the middles of the four blocks, at 8 and 24 on each axis, and allows each component
    // to be off by 6 levels.
    for (int y = 8; y < 32; y += 16)
      for (int x = 8; x < 32; x += 16)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(ColourAt(read, x, y)[k], ColourAt(written, x, y)[k], 6) << x << ", " << y;
  }
}

TEST(RoundTrip, TransparencySurvivesThePaletteAndTargaWriters) {
  zntest::TempDir dir;
  // Pixels where x + y is a multiple of 3 are fully transparent. The rest are opaque and stay
  // within byte range, reaching at most 19 * 9 = 171.
  const auto colour = [](int x, int y) { return (x + y) % 3 ? Rgba{x * 9, y * 9, 77, 255} : Rgba{0, 0, 0, 0}; };
  for (const auto &[loader, name] : {std::pair{kGif, "t.gif"}, {kTga, "t.tga"}}) {
    SCOPED_TRACE(name);
    CEBSurface written, read;
    Paint(written, CEBFormat::RGBA(), 20, 10, colour);
    const std::string path = dir.file(name).string();
    ASSERT_TRUE(Save(loader, path, written));
    ASSERT_TRUE(Load(loader, path, read));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const Rgba expected = colour(x, y), got = ColourAt(read, x, y);
        EXPECT_EQ(got[3] == 0, expected[3] == 0) << x << ", " << y;
        // Only opaque pixels are compared by colour; a transparent pixel only has to stay
        // transparent.
        if (expected[3]) {
          EXPECT_EQ(got, expected) << x << ", " << y;
        }
      }
  }
}

TEST(RoundTrip, ManyColoursStillMakeAGif) {
  zntest::TempDir dir;
  CEBSurface written, read;
  // Each (x, y) gives a distinct colour, 4096 in all, which is more than the 256 entries of a GIF
  // palette.
  Paint(written, CEBFormat::RGB(), 64, 64, [](int x, int y) { return Rgba{x * 4, y * 4, (x ^ y) * 4, 255}; });
  const std::string path = dir.file("many.gif").string();
  ASSERT_TRUE(Save(kGif, path, written));
  ASSERT_TRUE(Load(kGif, path, read));
  // A fixed colour cube: each component within half a step of 51.
  EXPECT_LE(LargestDifference(written, read), 26);
}

TEST(RoundTrip, ImageNumberAfterHash) {
  zntest::TempDir dir;
  CEBSurface written, read;
  Paint(written, CEBFormat::RGB(), 4, 4, Blocks);
  const std::string path = dir.file("one.tif").string();
  ASSERT_TRUE(Save(kTiff, path, written));
  // '#0' names the only image in the file.
  EXPECT_TRUE(Load(kTiff, path + "#0", read));
  zntest::LogCapture log;
  CEBSurface second, bad;
  EXPECT_FALSE(Load(kTiff, path + "#1", second));
  EXPECT_FALSE(Load(kTiff, path + "#x", bad));
  EXPECT_FALSE(second.IsCreated());
  // Each refused name logs one error tagged with the full name, suffix included.
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + path + "#1]"), 1) << log.all();
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + path + "#x]"), 1) << log.all();
}

TEST(RoundTrip, SavingWithoutPixelsOrToAMissingFolderFails) {
  zntest::TempDir dir;
  zntest::LogCapture log;
  CEBSurface empty;
  // The surface is created without pixel data, so the save is expected to fail before any file
  // exists.
  empty.Create(CEBFormat::RGB(), 4, 4, nullptr, nullptr);
  const std::string path = dir.file("empty.png").string();
  EXPECT_FALSE(Save(kPng, path, empty));
  EXPECT_FALSE(std::filesystem::exists(path));
  CEBSurface surface;
  Paint(surface, CEBFormat::RGB(), 4, 4, Blocks);
  // The folder is never created, so the file cannot be opened for writing.
  const std::string nowhere = dir.file("missing/folder.png").string();
  EXPECT_FALSE(Save(kPng, nowhere, surface));
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + path + "]"), 1) << log.all();
  EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + nowhere + "]"), 1) << log.all();
}

TEST(RoundTrip, SurfaceManagerLoadsCachesAndSavesThroughTheLoaders) {
  zntest::TempDir dir;
  CEBSurfaceMgr manager;
  CEBSurface surface;
  Paint(surface, CEBFormat::RGBA(), 8, 6, Busy);
  CEBPtrArray<CEBSurface> out;
  out.AddLast(&surface);
  const std::string path = dir.file("frame.png").string();
  ASSERT_TRUE(manager.SaveStatic(CEBString(path.c_str()), &out, kPng));

  CEBPtrArray<CEBSurface> loaded, again;
  ASSERT_TRUE(manager.LoadStatic(CEBString(path.c_str()), &loaded, 0));
  ASSERT_EQ(loaded.GetSize(), 1);
  EXPECT_EQ(LargestDifference(surface, *loaded.GetFirst()), 0);
  ASSERT_TRUE(manager.LoadStatic(CEBString(path.c_str()), &again, 0));
  // The second load returns the same surface object, so the manager caches what it loaded.
  EXPECT_EQ(again.GetFirst(), loaded.GetFirst());
  // The manager keeps its reference to the end.
  loaded.GetFirst()->Release();
}

} // namespace
