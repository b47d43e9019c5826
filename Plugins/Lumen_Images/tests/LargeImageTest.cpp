// Pictures are read as large as "Largest image memory" allows (4 GB when it
// is not set), past the bound Qt's readers keep of their own; a picture
// beyond it is refused with its size and the bound.

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "CEBRegistry.h"
#include "ImagesTestKit.h"
#include "StandardTypeTable.h"
#include "kit/LogCapture.h"
#include "kit/TestKit.h"

namespace {

using namespace images;

const CEBString kLargestMemory("SurfaceMemorySizeMax");

// The preference for the time of a test, in the user's layer.
class LargestImageMemory {
public:
  explicit LargestImageMemory(uint32_t bytes) {
    installStandardTypeTable();
    // A cleared layer leaves the key at its last value unless a lower one
    // holds a value: the unset default brings the next test back to "not set".
    CEBRegistry::SetDefaultu32(kLargestMemory, 0);
    CEBRegistry::Setu32(kLargestMemory, 3, bytes);
  }
  ~LargestImageMemory() { CEBRegistry::Clear(kLargestMemory, 3); }
  LargestImageMemory(const LargestImageMemory &) = delete;
  LargestImageMemory &operator=(const LargestImageMemory &) = delete;
};

// One colour compresses to little: the file is small, its pixels are not.
std::string PlainPng(const zntest::TempDir &dir, const char *name, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(qRgb(30, 160, 90));
  const std::string path = dir.file(name).string();
  EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  return path;
}

TEST(LargeImage, EightThousandPixelsASideAreRead) {
  zntest::TempDir dir;
  const std::string path = PlainPng(dir, "large.png", 8000, 8000);
  zntest::LogCapture log;
  CEBSurface surface;
  ASSERT_TRUE(Load(kPng, path, surface)) << log.all();
  EXPECT_EQ(surface.GetWidth(), 8000);
  EXPECT_EQ(surface.GetHeight(), 8000);
  for (const auto &[x, y] : {std::pair{0, 0}, std::pair{7999, 7999}, std::pair{4000, 123}})
    EXPECT_EQ(ColourAt(surface, x, y), (Rgba{30, 160, 90, 255})) << x << ", " << y;
}

TEST(LargeImage, APictureBeyondLargestImageMemoryIsRefusedWithItsSize) {
  zntest::TempDir dir;
  constexpr uint32_t kMegabyte = 1u << 20;
  // 512 by 512 pixels take exactly one megabyte as a surface.
  const struct {
    int width, height;
    uint32_t bound;
    const char *refusal;
  } cases[] = {
      {512, 512, kMegabyte, nullptr},
      {513, 512, kMegabyte, "is too large: 513 by 512 pixels need 2 MB, more than the 1 MB that Largest image memory allows"},
      {8000, 8000, 128 * kMegabyte,
       "is too large: 8000 by 8000 pixels need 245 MB, more than the 128 MB that Largest image memory allows"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height) + " within " + std::to_string(c.bound));
    const std::string path = PlainPng(dir, "picture.png", c.width, c.height);
    const LargestImageMemory bound(c.bound);
    zntest::LogCapture log;
    CEBSurface surface;
    EXPECT_EQ(Load(kPng, path, surface), c.refusal == nullptr) << log.all();
    EXPECT_EQ(surface.IsCreated(), c.refusal == nullptr);
    if (c.refusal)
      EXPECT_EQ(log.count(EB_LOG_ERROR, "[" + path + "] " + c.refusal), 1) << log.all();
  }
}

} // namespace
