/*
 * Tests the two colour canvases, kDraw and kFill, on 8/8/8/8 surfaces. Each drawn pixel gets the
 * colour added byte by byte and saturating, in the destination's byte order. Drawing is clipped to
 * the clip rectangle and the surface, and nothing is drawn without a destination. Each call that
 * writes is announced once, and rectangles, lines, circles and ellipses hit the pixels the tests
 * expect. Counting clears a surface and draws with colour (1, 0, 0, 0), so each pixel's red byte
 * counts its hits, and Total and Drawn compare hits with distinct pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>

#include "BasicsTestKit.h"
#include "CEBColor.h"
#include "CEBPrimitiveCanvas.h"
#include "CEBRect.h"

namespace {

using basics::Bytes;
using basics::Fill;
using basics::Made;

// Class ids of the two colour canvases. The tests show kDraw giving outlines (a 5 by 3
// DrawRectangle draws 12 pixels) and kFill giving filled blocks.
constexpr uint32_t kDraw = 124;
constexpr uint32_t kFill = 125;

// A canvas on a cleared RGBA surface that adds 1 to the red byte: the red
// byte of each pixel then counts how often the pixel was drawn.
class Counting {
public:
  // The surface is cleared to 0 before the canvas gets it as destination, so a nonzero red byte
  // can only come from drawing.
  Counting(uint32_t classId, int32_t width, int32_t height) : canvas(classId) {
    Fill(surface, CEBFormat::RGBA(), width, height, 0);
    canvas->SetDestination(&surface);
    CEBColor<unsigned char> one(1, 0, 0, 0);
    canvas->SetSource(&one);
  }
  // Indexes the surface as rows packed at 4 bytes a pixel and returns byte 0, the red counter.
  int At(int32_t x, int32_t y) const { return surface.GetData()[(y * surface.GetWidth() + x) * 4]; }
  // Every drawn pixel and how often, keyed (x, y).
  std::map<std::pair<int, int>, int> Drawn() const {
    std::map<std::pair<int, int>, int> drawn;
    for (int32_t y = 0; y < surface.GetHeight(); ++y)
      for (int32_t x = 0; x < surface.GetWidth(); ++x)
        if (At(x, y))
          drawn[{x, y}] = At(x, y);
    return drawn;
  }
  // Sums the hit counts, so a pixel drawn twice adds 2. Total equal to Drawn().size() means no
  // pixel was drawn more than once. Counts stop at 255 because the add saturates.
  int Total() const {
    int total = 0;
    for (const auto &[pixel, count] : Drawn())
      total += count;
    return total;
  }

  CEBSurface surface;
  Made<CEBPrimitiveCanvas> canvas;
};

// A 2 by 1 BGRA surface shows the channel mapping. Red 10 goes to byte 0 (250 + 10 saturates to
// 255), and alpha 10 goes to byte 3 (255 stays 255, 250 becomes 255).
TEST(ColorCanvas, AddsEveryByteSaturatingInTheDestinationsByteOrder) {
  CEBSurface surface;
  // A format that lists blue first still takes red into byte 0.
  Fill(surface, CEBFormat::BGRA(), 2, 1, {250, 100, 0, 255, 100, 100, 100, 250});
  Made<CEBPrimitiveCanvas> canvas(kFill);
  canvas->SetDestination(&surface);
  CEBColor<unsigned char> colour(10, 20, 30, 10);
  EXPECT_TRUE(canvas->SetSource(&colour));
  // Both ends of the span are inclusive, so x 0 to 1 covers both pixels.
  canvas->DrawHSpan(0, 0, 1);
  EXPECT_EQ(Bytes(surface), (std::vector<int>{255, 120, 30, 255, 110, 120, 130, 255}));
}

TEST(ColorCanvas, FilledBlocksOfEveryWidthAddSaturatingOnRandomPixels) {
  // Several pixels at a time, then the rest one by one: every width and
  // starting column gives the plain saturating sum.
  std::mt19937 random(18);
  const unsigned char colour[4] = {200, 1, 90, 0};
  for (int32_t w = 1; w <= 40; ++w) {
    SCOPED_TRACE(w);
    CEBSurface surface;
    unsigned char *data = surface.Create(CEBFormat::RGBA(), 41, 2);
    ASSERT_NE(data, nullptr);
    for (int64_t i = 0; i < surface.GetSize(); ++i)
      data[i] = static_cast<unsigned char>(random());
    // x is in 0 to 41 - w, so the block of width w always fits in the 41 columns.
    const int32_t x = static_cast<int32_t>(random() % (42 - w));
    std::vector<int> expected = Bytes(surface);
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t k = 0; k < 4 * w; ++k) {
        // Each of the 4w bytes of row j gets the matching colour byte, chosen by k % 4. For
        // example, red 200 on a byte of 100 becomes 255.
        int &out = expected[static_cast<size_t>((j * 41 + x) * 4 + k)];
        out = std::min(out + colour[k % 4], 255);
      }
    Made<CEBPrimitiveCanvas> canvas(kFill);
    canvas->SetDestination(&surface);
    CEBColor<unsigned char> source(colour[0], colour[1], colour[2], colour[3]);
    canvas->SetSource(&source);
    canvas->DrawRectangle(x, 0, w, 2);
    EXPECT_EQ(Bytes(surface), expected);
  }
}

TEST(ColorCanvas, SpansAreClippedToTheClipRectangle) {
  Counting c(kDraw, 10, 10);
  // DrawHSpan takes x from, y, x to. Wholly left, below the 10-row surface, and x to before x from
  // all draw nothing.
  c.canvas->DrawHSpan(-5, 2, -1); // wholly left
  c.canvas->DrawHSpan(3, 10, 5);  // below
  c.canvas->DrawHSpan(5, 2, 3);   // reversed
  EXPECT_EQ(c.Total(), 0);
  // From -5 to 20 is clipped to columns 0 to 9, which is 10 pixels.
  c.canvas->DrawHSpan(-5, 1, 20);
  EXPECT_EQ(c.Total(), 10);
  // From row 9 to 30, only row 9 exists, so one pixel is drawn.
  c.canvas->DrawVSpan(0, 9, 30); // starts on the bottom row
  EXPECT_EQ(c.Total(), 11);
  EXPECT_EQ(c.At(0, 9), 1);

  // Both corners of the clip rectangle are inclusive, so it covers x and y 2 to 4. Each span then
  // draws 3 pixels, and (5, 5) lies outside.
  c.canvas->SetClippingRect(CEBRect(2, 2, 4, 4));
  c.canvas->DrawHSpan(0, 3, 9);
  c.canvas->DrawVSpan(3, 0, 9);
  c.canvas->DrawPixel(5, 5);
  EXPECT_EQ(c.Total(), 11 + 3 + 3);
  // The horizontal span at y 3 and the vertical span at x 3 both draw (3, 3).
  EXPECT_EQ(c.At(3, 3), 2);
}

// The clip rectangle is cut to the surface. The huge rectangle fills exactly the 4 by 3 pixels,
// and the span at row 5 and the pixel at column 4 fall off the surface.
TEST(ColorCanvas, ClipRectangleLargerThanTheSurfaceStaysOnIt) {
  Counting c(kFill, 4, 3);
  c.canvas->SetClippingRect(CEBRect(-100, -100, 100, 100));
  c.canvas->DrawRectangle(-50, -50, 100, 100);
  c.canvas->DrawHSpan(-9, 5, 9);
  c.canvas->DrawPixel(4, 0);
  EXPECT_EQ(c.Total(), 12);
}

TEST(ColorCanvas, WithoutDestinationNothingIsDrawn) {
  Made<CEBPrimitiveCanvas> canvas(kFill);
  CEBColor<unsigned char> colour(1, 2, 3, 4);
  canvas->SetSource(&colour);
  canvas->DrawPixel(0, 0);
  canvas->DrawRectangle(0, 0, 10, 10);
  canvas->DrawLine(0, 0, 10, 10);
  canvas->DrawPoint(5, 5, 3);
  CEBSurface surface;
  Fill(surface, CEBFormat::RGBA(), 2, 2, 0);
  canvas->SetDestination(&surface);
  // Setting a null destination after a surface leaves the canvas drawing nowhere, so the surface
  // stays all zero.
  canvas->SetDestination(nullptr);
  canvas->DrawRectangle(0, 0, 2, 2);
  EXPECT_EQ(Bytes(surface), std::vector<int>(16, 0));
}

TEST(ColorCanvas, EveryWriteIsAnnounced) {
  Counting c(kFill, 4, 4);
  basics::ChangeCounter changes(c.surface);
  c.canvas->DrawPixel(1, 1);
  c.canvas->DrawRectangle(0, 0, 2, 2);
  // There is one announcement per drawing call, not per pixel: the 2 by 2 rectangle adds just one.
  EXPECT_EQ(changes.count, 2);
  c.canvas->DrawPixel(9, 9); // clipped: nothing locked
  EXPECT_EQ(changes.count, 2);
}

TEST(ColorCanvas, RectangleOutlineDrawsEachPixelOnce) {
  struct Row {
    int32_t w, h;
    int pixels;
  };
  // The outline of w by h has 2w + 2(h - 2) pixels when both are at least 2. For example, 5 by 3
  // gives 10 + 2 = 12. A 2 by 2 outline is its 4 corners, a single row or column is w or h pixels,
  // and a zero side draws nothing.
  for (const Row row : {Row{5, 3, 12}, Row{1, 4, 4}, Row{4, 1, 4}, Row{0, 3, 0}, Row{3, 0, 0}, Row{2, 2, 4}}) {
    Counting c(kDraw, 8, 8);
    c.canvas->DrawRectangle(1, 1, row.w, row.h);
    SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
    EXPECT_EQ(c.Total(), row.pixels);
    EXPECT_EQ(c.Drawn().size(), static_cast<size_t>(row.pixels));
  }
  Counting c(kDraw, 8, 8);
  // Rectangle takes two inclusive corners: (1, 1) and (5, 3) are both drawn, and the inside point
  // (3, 2) is not.
  c.canvas->Rectangle(CEBRect(1, 1, 5, 3));
  EXPECT_EQ(c.At(1, 1), 1);
  EXPECT_EQ(c.At(5, 3), 1);
  EXPECT_EQ(c.At(3, 2), 0);
}

TEST(ColorCanvas, FilledRectangleIsClippedBlock) {
  Counting c(kFill, 6, 6);
  c.canvas->DrawRectangle(-2, 4, 4, 5);
  EXPECT_EQ(c.Total(), 2 * 2);
  EXPECT_EQ(c.At(0, 4), 1);
  EXPECT_EQ(c.At(1, 5), 1);
}

TEST(ColorCanvas, LineDrawsEachOfItsPixelsOnce) {
  Counting c(kDraw, 12, 12);
  // The major axis runs 9 steps, so 10 pixels are drawn, both end points included.
  c.canvas->DrawLine(0, 0, 9, 3);
  EXPECT_EQ(c.Total(), 10);
  EXPECT_EQ(c.Drawn().size(), 10u);
  EXPECT_EQ(c.At(0, 0), 1);
  EXPECT_EQ(c.At(9, 3), 1);

  // Every direction and slope: one pixel per step of the major axis, none
  // further than half a pixel from the true line.
  for (int dx = -8; dx <= 8; ++dx)
    for (int dy = -8; dy <= 8; ++dy) {
      Counting l(kDraw, 20, 20);
      l.canvas->Line(CEBRect(10, 10, 10 + dx, 10 + dy));
      const int length = std::max(std::abs(dx), std::abs(dy));
      SCOPED_TRACE(testing::Message() << dx << ", " << dy);
      ASSERT_EQ(l.Total(), length + 1);
      ASSERT_EQ(l.Drawn().size(), static_cast<size_t>(length + 1));
      for (const auto &[pixel, count] : l.Drawn()) {
        const double u = pixel.first - 10, v = pixel.second - 10;
        // Measures how far the pixel lies off the ideal line along the minor axis. With |dx| >
        // |dy| it is v - dy u / dx, otherwise u - dx v / dy. The single point dx = dy = 0 has
        // offset 0.
        const double off = std::abs(dy) < std::abs(dx) ? v - dy * u / dx : (dy ? u - dx * v / dy : 0);
        EXPECT_LE(std::abs(off), 0.5 + 1e-9);
      }
    }
}

TEST(ColorCanvas, CircleOutline) {
  Counting one(kDraw, 5, 5);
  one.canvas->DrawPoint(2, 2, 1);
  // A radius 1 outline is the 4 axis neighbours, and the centre stays undrawn.
  EXPECT_EQ(one.Total(), 4);
  EXPECT_EQ(one.At(2, 2), 0);

  Counting two(kDraw, 7, 7);
  two.canvas->DrawPoint(3, 3, 2);
  // Unlike lines and rectangles, the circle outline draws the four axis points of radius 2 twice
  // each.
  for (const auto &[x, y] : {std::pair{3, 1}, {1, 3}, {5, 3}, {3, 5}})
    EXPECT_EQ(two.At(x, y), 2) << x << ", " << y;
  EXPECT_EQ(two.At(3, 3), 0);

  Counting zero(kDraw, 3, 3);
  zero.canvas->DrawPoint(1, 1, 0);
  EXPECT_EQ(zero.Total(), 1);
}

TEST(ColorCanvas, FilledDiscAndEllipseCoverEachPixelOnce) {
  for (int32_t r = 0; r <= 12; ++r) {
    Counting disc(kFill, 30, 30);
    // For every radius from 0 to 12, the disc must hit each pixel once and stay within r + 0.5 of
    // the centre.
    disc.canvas->DrawPoint(15, 15, r);
    Counting outline(kDraw, 30, 30);
    outline.canvas->DrawPoint(15, 15, r);
    SCOPED_TRACE(r);
    for (const auto &[pixel, count] : disc.Drawn()) {
      EXPECT_EQ(count, 1);
      EXPECT_LE(std::hypot(pixel.first - 15, pixel.second - 15), r + 0.5);
    }
    // The filled disc covers the outline of the same radius.
    for (const auto &[pixel, count] : outline.Drawn())
      EXPECT_EQ(disc.At(pixel.first, pixel.second), 1) << pixel.first << ", " << pixel.second;
  }
  for (int32_t rx = 0; rx <= 8; ++rx)
    for (int32_t ry = 0; ry <= 8; ++ry) {
      Counting filled(kFill, 20, 20);
      filled.canvas->DrawEllipse(10, 10, rx, ry);
      SCOPED_TRACE(testing::Message() << rx << ", " << ry);
      for (const auto &[pixel, count] : filled.Drawn()) {
        EXPECT_EQ(count, 1);
        EXPECT_LE(std::abs(pixel.first - 10), rx);
        EXPECT_LE(std::abs(pixel.second - 10), ry);
      }
      // The filled ellipse reaches its radius on both axes, including zero radii, where it shrinks
      // to a line or a point.
      EXPECT_EQ(filled.At(10 + rx, 10), 1);
      EXPECT_EQ(filled.At(10, 10 + ry), 1);
    }
}

TEST(ColorCanvas, EllipseOutlineFromRectangleHalvesTheSize) {
  Counting c(kDraw, 80, 60);
  // The third and fourth fields, 21 and 11, are halved to radii 10 and 5. The outline therefore
  // spans x 40 to 60 and y 35 to 45 around (50, 40).
  c.canvas->Ellipse(CEBRect(50, 40, 21, 11));
  int left = 99, right = -1, top = 99, bottom = -1;
  for (const auto &[pixel, count] : c.Drawn()) {
    left = std::min(left, pixel.first);
    right = std::max(right, pixel.first);
    top = std::min(top, pixel.second);
    bottom = std::max(bottom, pixel.second);
  }
  EXPECT_EQ(left, 40);
  EXPECT_EQ(right, 60);
  EXPECT_EQ(top, 35);
  EXPECT_EQ(bottom, 45);
  EXPECT_EQ(c.At(50, 40), 0);

  Counting flat(kDraw, 20, 5);
  flat.canvas->DrawEllipse(10, 2, 4, 0);
  // A zero vertical radius gives a flat row from x 6 to 14, which is 9 pixels, each drawn once.
  EXPECT_EQ(flat.Total(), 9);
}

} // namespace
