/*
 * Tests the surface canvases, which draw a block of a source surface onto a destination.
 * Translation is clipped against the destination, the source block and the clip rectangle, and a
 * surface can be drawn onto itself. Bytes are combined by saturating add, replacement or an 8-bit
 * weighted sum. Scaling up is bilinear, with taps in 16.16 steps and 8-bit weights, and scaling
 * down averages a tap and its next pixel. Random-pixel tests rebuild the expected bytes with these
 * plain formulas, and the last tests check that degenerate or mismatched requests leave the
 * destination and its change count alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "BasicsTestKit.h"
#include "CEBRect.h"
#include "CEBTransformationCanvas.h"
#include "SEBLinCombSource.h"

namespace {

using basics::Bytes;
using basics::Fill;
using basics::Made;

// Class ids of the surface canvases under test.
constexpr uint32_t kAdd8888 = 126;
constexpr uint32_t kOpaque8888 = 127;
constexpr uint32_t kLinComb888 = 130;
constexpr uint32_t kOpaque888 = 131;
constexpr uint32_t kOpaque8 = 11136;

// An 8-bit source whose pixel (x, y) holds 10 y + x, and a cleared 8-bit
// destination, under an opaque canvas.
class Placement : public testing::Test {
protected:
  // The source's packed 10 by 10 bytes hold i = 10 y + x, so each source pixel's value tells where
  // it came from.
  void SetUp() override {
    source.Create(CEBFormat::Mask(), 10, 10);
    for (int i = 0; i < 100; ++i)
      source.GetData()[i] = static_cast<unsigned char>(i);
    Fill(destination, CEBFormat::Mask(), 10, 10, 0);
    canvas->SetDestination(&destination);
    canvas->SetSource(&source);
  }
  // Indexes the 10-wide packed destination.
  int At(int x, int y) const { return destination.GetData()[y * 10 + x]; }

  CEBSurface source, destination;
  Made<CEBTransformationCanvas> canvas{kOpaque8};
};

TEST_F(Placement, TranslationIsClippedAgainstDestinationAndSource) {
  // DrawTranslated takes the source x, y, w, h and the destination x, y. Placed at (-3, -3),
  // destination (0, 0) gets source (3, 3), which is 33.
  canvas->DrawTranslated(0, 0, 10, 10, -3, -3);
  // The 7 by 7 block whose source starts at (3, 3).
  EXPECT_EQ(At(0, 0), 33);
  EXPECT_EQ(At(6, 6), 99);
  EXPECT_EQ(At(7, 0), 0);
  EXPECT_EQ(At(0, 7), 0);
}

TEST_F(Placement, SourceStartingLeftOfItsSurfaceIsDrawnFurtherRightAndNarrower) {
  // The source block runs x -2 to 2 on row 1, and its first two columns lie off the source.
  // Destination x 4 and 5 are skipped, and x 6 to 8 get source 10, 11 and 12.
  canvas->DrawTranslated(-2, 1, 5, 1, 4, 2);
  EXPECT_EQ(At(5, 2), 0);
  EXPECT_EQ(At(6, 2), 10);
  EXPECT_EQ(At(7, 2), 11);
  EXPECT_EQ(At(8, 2), 12);
  EXPECT_EQ(At(9, 2), 0);
}

TEST_F(Placement, ClipRectangleLimitsTheBlock) {
  // This rectangle overload with corner (0, 0) to (10, 10), clipped to the surface, copies the
  // whole source.
  canvas->Translate(CEBRect(0, 0, 10, 10), 0, 0);
  EXPECT_EQ(Bytes(destination), Bytes(source));
  Fill(destination, CEBFormat::Mask(), 10, 10, 0);
  canvas->SetDestination(&destination);
  // Both corners of the clip rectangle are inclusive, so it covers x 2 to 4 and y 3 to 5. That is
  // 9 pixels, all nonzero since they avoid source (0, 0).
  canvas->SetClippingRect(CEBRect(2, 3, 4, 5));
  canvas->DrawTranslated(0, 0, 10, 10, 0, 0);
  int drawn = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      drawn += At(x, y) != 0;
  EXPECT_EQ(drawn, 9);
  EXPECT_EQ(At(2, 3), 32);
}

TEST_F(Placement, EmptyBlockTouchesNeitherSurface) {
  basics::ChangeCounter changes(destination);
  // These blocks are empty after clipping: the source starts at its right edge, the destination
  // lies past the surface, or the width is 0. None of them announces a change.
  canvas->DrawTranslated(0, 0, 10, 10, 10, 0);
  canvas->DrawTranslated(20, 0, 5, 5, 0, 0);
  canvas->DrawTranslated(0, 0, 0, 5, 0, 0);
  EXPECT_EQ(changes.count, 0);
  canvas->DrawTranslated(0, 0, 1, 1, 0, 0);
  EXPECT_EQ(changes.count, 1);
}

TEST_F(Placement, DrawingOntoItselfReadsTheOriginalPixels) {
  canvas->SetDestination(&source);
  // Source and destination are the same surface, and the shift is down and right. (5, 5) still
  // gets the original 44, not a value written earlier in the same call.
  canvas->DrawTranslated(0, 0, 5, 5, 1, 1);
  EXPECT_EQ(source.GetData()[11], 0);
  EXPECT_EQ(source.GetData()[12], 1);
  EXPECT_EQ(source.GetData()[55], 44);
}

// The canvas draws nothing while it lacks a destination or a source, and clearing the source again
// stops drawing.
TEST_F(Placement, WithoutDestinationOrSourceNothingHappens) {
  Made<CEBTransformationCanvas> bare(kOpaque8);
  bare->DrawTranslated(0, 0, 10, 10, 0, 0);
  bare->DrawScaled(0, 0, 10, 10, 0, 0, 5, 5);
  bare->SetSource(&source);
  bare->DrawTranslated(0, 0, 10, 10, 0, 0);
  bare->SetDestination(&destination);
  bare->SetSource(nullptr);
  bare->DrawScaled(0, 0, 10, 10, 0, 0, 5, 5);
  EXPECT_EQ(Bytes(destination), std::vector<int>(100, 0));
}

TEST(SurfaceFillCanvas, CombinesEachByte) {
  struct Row {
    uint32_t id;
    CEBFormat format;
    int source, destination, expected;
  };
  const Row rows[] = {
      {kAdd8888, CEBFormat::RGBA(), 200, 100, 255},
      {kAdd8888, CEBFormat::BGRA(), 20, 100, 120},
      {kOpaque8888, CEBFormat::RGBA(), 7, 100, 7},
      {kOpaque888, CEBFormat::RGB(), 7, 100, 7},
      {kOpaque8, CEBFormat::Mask(), 7, 100, 7},
  };
  for (Row row : rows) {
    SCOPED_TRACE(row.id);
    CEBSurface source, destination;
    const int bytes = row.format.GetBytesPerPixel();
    Fill(source, row.format, 3, 2, static_cast<uint8_t>(row.source));
    Fill(destination, row.format, 3, 2, static_cast<uint8_t>(row.destination));
    Made<CEBTransformationCanvas> canvas(row.id);
    canvas->SetDestination(&destination);
    EXPECT_TRUE(canvas->SetSource(&source));
    canvas->DrawTranslated(0, 0, 3, 2, 0, 0);
    EXPECT_EQ(Bytes(destination), std::vector<int>(6 * bytes, row.expected));
  }
}

TEST(SurfaceFillCanvas, LinearCombinationWeighsSourceAndDestination) {
  struct Row {
    float sourceWeight, destinationWeight;
    int source, destination, expected;
  };
  // 0.5 is 127 of 255; full weights on 255 and 0 lose one step to the shift.
  for (const Row row : {Row{0.5f, 0.5f, 200, 100, 148}, Row{1.0f, 1.0f, 255, 0, 254}, Row{1.0f, 1.0f, 255, 255, 255},
                        Row{0.0f, 1.0f, 255, 100, 99}}) {
    CEBSurface source, destination;
    Fill(source, CEBFormat::RGB(), 2, 1, static_cast<uint8_t>(row.source));
    // The RGB source and BGR destination still combine, so the canvas accepts both 8/8/8 orders.
    Fill(destination, CEBFormat::BGR(), 2, 1, static_cast<uint8_t>(row.destination));
    Made<CEBTransformationCanvas> canvas(kLinComb888);
    canvas->SetDestination(&destination);
    // The source is paired with its weight and the destination's weight.
    SEBLinCombSource weights{&source, row.sourceWeight, row.destinationWeight};
    EXPECT_TRUE(canvas->SetSource(&weights));
    canvas->DrawTranslated(0, 0, 2, 1, 0, 0);
    EXPECT_EQ(Bytes(destination), std::vector<int>(6, row.expected)) << row.source << " on " << row.destination;
  }
}

TEST(SurfaceFillCanvas, EnlargingIsBilinear) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::Mask(), 2, 2, {0, 100, 0, 100});
  Fill(destination, CEBFormat::Mask(), 4, 4, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  // The step is (2 - 1) times 65536 / 4, a quarter pixel. Column 1 weighs 64, and 64 times 100
  // times 255 shifted by 16 gives 24.
  canvas->Scale(CEBRect(0, 0, 2, 2), CEBRect(0, 0, 4, 4));
  // Steps of a quarter pixel: column 1 takes 64 of 255 from column 1.
  const std::vector<int> row = {0, 24, 49, 74};
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::vector<int>(destination.GetData() + 4 * y, destination.GetData() + 4 * y + 4), row);

  // The weights sum to 255 twice over: full white comes out as 253.
  Fill(source, CEBFormat::Mask(), 2, 2, 255);
  // 255 times 255 times 255 shifted by 16 comes to 253.
  canvas->DrawScaled(0, 0, 2, 2, 0, 0, 4, 4);
  EXPECT_EQ(Bytes(destination), std::vector<int>(16, 253));
}

// Random pixels, rows packed.
void RandomFill(CEBSurface &surface, const CEBFormat &format, int32_t width, int32_t height, std::mt19937 &random) {
  unsigned char *data = surface.Create(format, width, height);
  ASSERT_NE(data, nullptr);
  for (int64_t i = 0; i < surface.GetSize(); ++i)
    data[i] = static_cast<unsigned char>(random());
}

// The vector loops (several pixels at once, then the rest one by one) give
// the sums of the plain definitions: bilinear taps in 16.16 steps, weights
// of 8 bits, added saturating or replacing, at any width and offset.
TEST(SurfaceFillCanvas, EnlargingAndAddingMatchThePlainSumsOnRandomPixels) {
  struct Row {
    uint32_t id;
    CEBFormat format;
    bool add;
  };
  struct Shape {
    int32_t sx, sy, sw, sh, dx, dy, dw, dh;
  };
  const Row rows[] = {{kOpaque8888, CEBFormat::RGBA(), false},
                      {kAdd8888, CEBFormat::RGBA(), true},
                      {kOpaque888, CEBFormat::RGB(), false},
                      {kOpaque8, CEBFormat::Mask(), false}};
  // Odd and even widths, a block inside its surface, destinations hanging
  // over either edge, one-pixel sources.
  const Shape shapes[] = {{0, 0, 13, 9, 0, 0, 40, 23},  {2, 1, 7, 6, 3, 2, 33, 19},  {1, 3, 11, 4, -5, -2, 37, 30},
                          {0, 0, 1, 1, 1, 1, 9, 5},     {4, 0, 9, 10, 10, 7, 45, 31}, {0, 0, 16, 10, 0, 0, 16, 20}};
  std::mt19937 random(18);
  for (const Row &row : rows) {
    for (const Shape &shape : shapes) {
      SCOPED_TRACE(testing::Message() << row.id << " from " << shape.sw << "x" << shape.sh << " to " << shape.dw
                                      << "x" << shape.dh << " at " << shape.dx << "," << shape.dy);
      const int bpp = row.format.GetBytesPerPixel();
      CEBSurface source, destination;
      RandomFill(source, row.format, 16, 11, random);
      RandomFill(destination, row.format, 41, 29, random);
      std::vector<int> expected = Bytes(destination);
      const unsigned char *s = source.GetData();
      // In 16.16 fixed point, the step is (size - 1) times 65536 / count. The first tap is the
      // integer part of i times the step, the second is the next pixel but never past the block's
      // last, and the weight is the top 8 bits of the fraction. For example, 13 to 40 gives a step
      // of 19660, and i = 2 gives tap 0 with weight 153.
      const auto taps = [](int32_t start, int32_t size, int32_t count, int32_t i, int32_t &first, int32_t &second) {
        const int64_t p = i * (((int64_t(size) - 1) * 65536) / count);
        first = start + static_cast<int32_t>(p >> 16);
        second = std::min(first + 1, start + size - 1);
        return static_cast<unsigned>((p >> 8) & 255);
      };
      for (int32_t j = 0; j < shape.dh; ++j) {
        for (int32_t i = 0; i < shape.dw; ++i) {
          const int32_t x = shape.dx + i, y = shape.dy + j;
          // Off-surface pixels are skipped, but taps still use the block index i. Clipping
          // therefore never shifts which source pixels a kept pixel samples.
          if (x < 0 || y < 0 || x >= 41 || y >= 29)
            continue;
          int32_t c0, c1, r0, r1;
          const unsigned fx = taps(shape.sx, shape.sw, shape.dw, i, c0, c1);
          const unsigned fy = taps(shape.sy, shape.sh, shape.dh, j, r0, r1);
          for (int b = 0; b < bpp; ++b) {
            const auto at = [&](int32_t c, int32_t r) { return unsigned(s[(r * 16 + c) * bpp + b]); };
            const unsigned upper = (255 - fx) * at(c0, r0) + fx * at(c1, r0);
            const unsigned lower = (255 - fx) * at(c0, r1) + fx * at(c1, r1);
            // Both weights are 8 bits, so the product is scaled by 255 times 255 and shifted down
            // by 16. A full 255 therefore comes out as 253.
            const int value = static_cast<int>(((255 - fy) * upper + fy * lower) >> 16);
            int &out = expected[static_cast<size_t>((y * 41 + x) * bpp + b)];
            out = row.add ? std::min(out + value, 255) : value;
          }
        }
      }
      Made<CEBTransformationCanvas> canvas(row.id);
      canvas->SetDestination(&destination);
      canvas->SetSource(&source);
      canvas->DrawScaled(shape.sx, shape.sy, shape.sw, shape.sh, shape.dx, shape.dy, shape.dw, shape.dh);
      EXPECT_EQ(Bytes(destination), expected);
    }
  }

  // Translated adds of every width up to 70 pixels, from any column.
  for (int32_t w = 1; w <= 70; ++w) {
    SCOPED_TRACE(w);
    CEBSurface source, destination;
    RandomFill(source, CEBFormat::RGBA(), 71, 2, random);
    RandomFill(destination, CEBFormat::RGBA(), 71, 2, random);
    // Source and destination columns are random in 0 to 71 - w, so the block fits both 71-column
    // surfaces.
    const int32_t sx = static_cast<int32_t>(random() % (72 - w)), dx = static_cast<int32_t>(random() % (72 - w));
    std::vector<int> expected = Bytes(destination);
    const std::vector<int> in = Bytes(source);
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t k = 0; k < 4 * w; ++k) {
        int &out = expected[static_cast<size_t>((j * 71 + dx) * 4 + k)];
        out = std::min(out + in[static_cast<size_t>((j * 71 + sx) * 4 + k)], 255);
      }
    Made<CEBTransformationCanvas> canvas(kAdd8888);
    canvas->SetDestination(&destination);
    canvas->SetSource(&source);
    canvas->DrawTranslated(sx, 0, w, 2, dx, 0);
    EXPECT_EQ(Bytes(destination), expected);
  }
}

TEST(SurfaceFillCanvas, ShrinkingMatchesThePlainAveragesOnRandomPixels) {
  // The mean of the tap pixel and the one after it (kept inside the block),
  // along each shrunk way, truncated; a way of equal size keeps its pixels.
  struct Row {
    uint32_t id;
    CEBFormat format;
    bool add;
  };
  struct Shape {
    int32_t sx, sy, sw, sh, dx, dy, dw, dh;
  };
  const Row rows[] = {{kOpaque8888, CEBFormat::RGBA(), false},
                      {kAdd8888, CEBFormat::RGBA(), true},
                      {kOpaque888, CEBFormat::RGB(), false},
                      {kOpaque8, CEBFormat::Mask(), false}};
  // Halving and odd ratios, whole and inner blocks, destinations hanging
  // over either edge, one way only, down to one pixel.
  const Shape shapes[] = {{0, 0, 160, 24, 0, 0, 80, 12},  {0, 0, 160, 24, 0, 0, 67, 11}, {3, 2, 131, 19, 5, 1, 64, 9},
                          {0, 0, 160, 24, -7, -3, 79, 17}, {9, 0, 151, 24, 40, 8, 77, 23}, {0, 0, 160, 24, 2, 0, 73, 24},
                          {0, 0, 83, 24, 0, 0, 83, 7},     {0, 0, 160, 24, 0, 0, 1, 1},    {158, 22, 2, 2, 80, 20, 1, 1}};
  std::mt19937 random(44);
  for (const Row &row : rows) {
    for (const Shape &shape : shapes) {
      SCOPED_TRACE(testing::Message() << row.id << " from " << shape.sw << "x" << shape.sh << " to " << shape.dw
                                      << "x" << shape.dh << " at " << shape.dx << "," << shape.dy);
      const int bpp = row.format.GetBytesPerPixel();
      CEBSurface source, destination;
      RandomFill(source, row.format, 160, 24, random);
      RandomFill(destination, row.format, 81, 25, random);
      std::vector<int> expected = Bytes(destination);
      const unsigned char *s = source.GetData();
      // Unlike enlarging, the tap pixels have no fractional weight. An axis of equal size samples
      // its own pixel as both taps.
      const auto taps = [](int32_t start, int32_t size, int32_t count, int32_t i, int32_t &first, int32_t &second) {
        if (size == count) {
          first = second = start + i;
          return;
        }
        first = start + static_cast<int32_t>((i * (((int64_t(size) - 1) * 65536) / count)) >> 16);
        second = std::min(first + 1, start + size - 1);
      };
      for (int32_t j = 0; j < shape.dh; ++j) {
        for (int32_t i = 0; i < shape.dw; ++i) {
          const int32_t x = shape.dx + i, y = shape.dy + j;
          if (x < 0 || y < 0 || x >= 81 || y >= 25)
            continue;
          int32_t c0, c1, r0, r1;
          taps(shape.sx, shape.sw, shape.dw, i, c0, c1);
          taps(shape.sy, shape.sh, shape.dh, j, r0, r1);
          for (int b = 0; b < bpp; ++b) {
            const auto at = [&](int32_t c, int32_t r) { return int(s[(r * 160 + c) * bpp + b]); };
            // The four taps are summed and divided by 4. On an axis of equal size the two taps
            // coincide, so the result is the mean of the two pixels along the shrunk axis.
            const int sum = at(c0, r0) + at(c1, r0) + at(c0, r1) + at(c1, r1);
            // A way of equal size counts its one pixel twice.
            const int value = sum >> 2;
            int &out = expected[static_cast<size_t>((y * 81 + x) * bpp + b)];
            out = row.add ? std::min(out + value, 255) : value;
          }
        }
      }
      Made<CEBTransformationCanvas> canvas(row.id);
      canvas->SetDestination(&destination);
      canvas->SetSource(&source);
      canvas->DrawScaled(shape.sx, shape.sy, shape.sw, shape.sh, shape.dx, shape.dy, shape.dw, shape.dh);
      EXPECT_EQ(Bytes(destination), expected);
    }
  }
}

TEST(SurfaceFillCanvas, EnlargingOneColumnOrRowStaysInsideTheSource) {
  // A 1 by 1 source block in the last pixel of its surface: the neighbour
  // that the fraction would weigh is the pixel itself.
  CEBSurface source, destination;
  Fill(source, CEBFormat::Mask(), 2, 2, {0, 0, 0, 200});
  Fill(destination, CEBFormat::Mask(), 3, 3, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  // With size 1 the step is 0, and the clamped second tap is the pixel itself. Every pixel gets
  // 200 times 255 times 255 shifted by 16, which is 198.
  canvas->DrawScaled(1, 1, 1, 1, 0, 0, 3, 3);
  EXPECT_EQ(Bytes(destination), std::vector<int>(9, 200 * 255 * 255 >> 16));
}

TEST(SurfaceFillCanvas, ShrinkingAveragesNeighbourhoods) {
  CEBSurface source, destination;
  source.Create(CEBFormat::Mask(), 4, 4);
  for (int i = 0; i < 16; ++i)
    source.GetData()[i] = static_cast<unsigned char>(10 * i);
  Fill(destination, CEBFormat::Mask(), 2, 2, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  // Destination (1, 0) averages source columns 1 and 2 of rows 0 and 1. That is 10 + 20 + 50 + 60
  // divided by 4, giving 35.
  canvas->DrawScaled(0, 0, 4, 4, 0, 0, 2, 2);
  // Steps of 1.5, truncated: source columns and rows 0 and 1.
  EXPECT_EQ(Bytes(destination), (std::vector<int>{25, 35, 65, 75}));

  // Shrinking one way only averages along that way.
  Fill(destination, CEBFormat::Mask(), 2, 4, 0);
  canvas->SetDestination(&destination);
  canvas->DrawScaled(0, 0, 4, 4, 0, 0, 2, 4);
  // Rows are kept and column pairs averaged: row 0 gives (0 + 10) / 2 = 5 and (10 + 20) / 2 = 15.
  EXPECT_EQ(Bytes(destination), (std::vector<int>{5, 15, 45, 55, 85, 95, 125, 135}));
  Fill(destination, CEBFormat::Mask(), 4, 2, 0);
  canvas->SetDestination(&destination);
  canvas->DrawScaled(0, 0, 4, 4, 0, 0, 4, 2);
  // Columns are kept and row pairs averaged: column 0 gives (0 + 40) / 2 = 20.
  EXPECT_EQ(Bytes(destination), (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(SurfaceFillCanvas, EqualSizesCopyThroughTheCombination) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::RGBA(), 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  Fill(destination, CEBFormat::RGBA(), 4, 2, 10);
  Made<CEBTransformationCanvas> canvas(kAdd8888);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  // With equal sizes the pixels pass through exactly, without the 253 loss of the weighted taps,
  // and are then added. The block lands at destination (1, 1), which starts at byte (1 times 4 +
  // 1) times 4 = 20.
  canvas->DrawScaled(0, 0, 2, 1, 1, 1, 2, 1);
  std::vector<int> expected(32, 10);
  for (int i = 0; i < 8; ++i)
    expected[20 + i] = 11 + i;
  EXPECT_EQ(Bytes(destination), expected);
}

TEST(SurfaceFillCanvas, ScalingToNothingReturnsAtOnce) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::Mask(), 2, 2, 9);
  Fill(destination, CEBFormat::Mask(), 2, 2, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  basics::ChangeCounter changes(destination);
  // Zero or negative destination sizes and an empty source block return before the destination is
  // touched. So does a source block reaching past its surface, which the next call shows.
  canvas->DrawScaled(0, 0, 2, 2, 0, 0, 0, 2);
  canvas->DrawScaled(0, 0, 2, 2, 0, 0, 2, 0);
  canvas->DrawScaled(0, 0, 0, 0, 0, 0, 2, 2);
  canvas->DrawScaled(0, 0, 2, 2, 0, 0, -2, 2);
  // A source block outside its surface is refused too.
  canvas->DrawScaled(1, 1, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(Bytes(destination), std::vector<int>(4, 0));
}

TEST(SurfaceFillCanvas, ScaledPixelsOutsideTheDestinationAreSkipped) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::Mask(), 2, 2, 50);
  Fill(destination, CEBFormat::Mask(), 3, 3, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  canvas->DrawScaled(0, 0, 2, 2, 1, 1, 2, 2);
  canvas->DrawScaled(0, 0, 2, 2, -1, -1, 2, 2);
  // The first block covers (1, 1) to (2, 2), and the one at (-1, -1) keeps only (0, 0).
  EXPECT_EQ(Bytes(destination), (std::vector<int>{50, 0, 0, 0, 50, 50, 0, 50, 50}));
}

TEST(SurfaceFillCanvas, SourceOfAnotherFormatTypeIsNotDrawn) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::RGB(), 2, 2, 9);
  Fill(destination, CEBFormat::RGBA(), 2, 2, 0);
  Made<CEBTransformationCanvas> canvas(kOpaque8888);
  canvas->SetDestination(&destination);
  canvas->SetSource(&source);
  // An 8/8/8 source under an 8/8/8/8 canvas is drawn neither translated nor scaled.
  canvas->DrawTranslated(0, 0, 2, 2, 0, 0);
  canvas->DrawScaled(0, 0, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(Bytes(destination), std::vector<int>(16, 0));
}

} // namespace
