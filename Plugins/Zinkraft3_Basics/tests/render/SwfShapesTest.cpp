// The SWF export's arithmetic on its own: cubic segments in quadratic
// pieces, native glyph outlines turned into contours, and conversion into
// fields (NaN, out of range).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "internal/SwfShapes.h"
#include "pxwFont.h"

namespace {

using namespace znx::swf;

// A native outline of polygons, each a start and curves of (type, points),
// in whole units turned into 16.16 (or given raw).
struct Poly {
  std::pair<int32_t, int32_t> start;
  std::vector<std::pair<uint16_t, std::vector<std::pair<int32_t, int32_t>>>> curves;
};
std::vector<uint8_t> Native(const std::vector<Poly> &polygons, bool raw = false) {
  std::vector<uint8_t> bytes;
  const auto put = [&](const void *p, size_t n) {
    bytes.insert(bytes.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
  };
  const auto fx = [&](std::pair<int32_t, int32_t> p) {
    return PXWPOINTFX{raw ? p.first : p.first * 65536, raw ? p.second : p.second * 65536};
  };
  for (const Poly &poly : polygons) {
    uint32_t cb = sizeof(PXWPOLYGONHEADER);
    for (const auto &curve : poly.curves)
      cb += 4 + uint32_t(curve.second.size()) * 8;
    const PXWPOLYGONHEADER header{cb, PXW_TT_POLYGON_TYPE, fx(poly.start)};
    put(&header, sizeof header);
    for (const auto &[type, points] : poly.curves) {
      const uint16_t head[2] = {type, uint16_t(points.size())};
      put(head, sizeof head);
      for (const auto &p : points) {
        const PXWPOINTFX f = fx(p);
        put(&f, sizeof f);
      }
    }
  }
  return bytes;
}

std::string Text(const std::vector<Contour> &contours) {
  std::string text;
  for (const Contour &c : contours) {
    text += "(" + std::to_string(c.start.x) + "," + std::to_string(c.start.y) + ")";
    for (const Quad &q : c.pieces)
      text += " " + std::to_string(q.control.x) + "," + std::to_string(q.control.y) + ">" +
              std::to_string(q.end.x) + "," + std::to_string(q.end.y);
    text += ";";
  }
  return text;
}

TEST(SwfOutline, LinesAndSplinesBecomeQuadraticPiecesClosedAtTheStartYDown) {
  constexpr uint16_t L = PXW_TT_PRIM_LINE, Q = PXW_TT_PRIM_QSPLINE;
  struct Case {
    const char *what;
    std::vector<Poly> outline;
    bool raw;
    const char *contours;
    double scale = 1;
  };
  const Case cases[] = {
      // A straight edge is a curve with its control halfway.
      {"line", {{{0, 0}, {{L, {{10, 0}, {10, 10}}}}}}, false, "(0,0) 5,0>10,0 10,-5>10,-10 5,-5>0,0;"},
      // Inner spline points are joined at their midpoints.
      {"spline", {{{0, 0}, {{Q, {{4, 8}, {8, 8}, {12, 0}}}}}}, false, "(0,0) 4,-8>6,-8 8,-8>12,0 6,0>0,0;"},
      {"two polygons",
       {{{0, 0}, {{L, {{2, 0}}}}}, {{4, 4}, {{Q, {{6, 6}, {8, 4}}}, {L, {{4, 2}}}}}},
       false,
       "(0,0) 1,0>2,0 1,0>0,0;(4,-4) 6,-6>8,-4 6,-3>4,-2 4,-3>4,-4;"},
      // Whole units: the integer part and the bit below the point.
      {"rounding",
       {{{0x18000, 0x14000}, {{L, {{-0x18000, -0x14000}}}}}},
       true,
       "(2,-1) 0,0>-1,1 0,0>2,-1;"},
      // Scaled before the rounding: 1.5 and 1.25 twice are 3 and 2.5 (up to 3).
      {"scaled",
       {{{0x18000, 0x14000}, {{L, {{-0x18000, -0x14000}}}}}},
       true,
       "(3,-3) 0,0>-3,2 0,0>3,-3;",
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Contour> contours;
    EXPECT_TRUE(ConvertOutline(Native(c.outline, c.raw), contours, c.scale));
    EXPECT_EQ(Text(contours), c.contours);
  }
}

TEST(SwfOutline, BytesThatAreNoOutlineAreRefusedWithoutReadingPastThem) {
  std::vector<uint8_t> good = Native({{{0, 0}, {{PXW_TT_PRIM_LINE, {{2, 0}, {2, 2}}}}}});
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in the header", {good.begin(), good.begin() + 10}});
  cases.push_back({"cut in the points", {good.begin(), good.end() - 3}});
  std::vector<uint8_t> big = good;
  big[0] = 200; // polygon size beyond the bytes
  cases.push_back({"size beyond", big});
  std::vector<uint8_t> type = good;
  type[4] = 7;
  cases.push_back({"polygon type", type});
  std::vector<uint8_t> count = good;
  count[18] = 0xFF, count[19] = 0xFF; // 65535 points
  cases.push_back({"point count", count});
  std::vector<uint8_t> kind = good;
  kind[16] = 3; // cubic splines are not native to this layout
  cases.push_back({"curve type", kind});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Contour> contours;
    EXPECT_FALSE(ConvertOutline(c.bytes, contours));
  }
  std::vector<Contour> none;
  EXPECT_TRUE(ConvertOutline({}, none));
  EXPECT_TRUE(none.empty());
}

// A real glyph: every contour ends where it starts.
TEST(SwfOutline, GlyphsOfALiberationFaceAreClosedShapes) {
  LOGFONTA font{};
  font.lfHeight = 310;
  font.lfWeight = 400;
  std::strcpy(font.lfFaceName, "Arial");
  for (const unsigned char code : {'A', 'g', '8', '%'}) {
    SCOPED_TRACE(code);
    const uint32_t size = pxwGetGlyphOutline(&font, code, 0, nullptr);
    ASSERT_NE(size, UINT32_MAX);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> buffer(size);
    EXPECT_EQ(pxwGetGlyphOutline(&font, code, size - 1, buffer.data()), UINT32_MAX) << "too small a buffer";
    ASSERT_EQ(pxwGetGlyphOutline(&font, code, size, buffer.data()), size);
    std::vector<Contour> contours;
    ASSERT_TRUE(ConvertOutline(buffer, contours));
    ASSERT_FALSE(contours.empty());
    int top = 0;
    for (const Contour &c : contours) {
      ASSERT_GE(c.pieces.size(), 2u);
      EXPECT_EQ(c.pieces.back().end, c.start);
      for (const Quad &q : c.pieces)
        top = std::min(top, q.end.y);
    }
    // Letters stand above the base line: y down, so below 0; a 310-pixel
    // cell makes them tens of pixels tall.
    EXPECT_LT(top, -40);
  }
  EXPECT_EQ(pxwGetGlyphOutline(&font, 256, 0, nullptr), UINT32_MAX);
  EXPECT_EQ(pxwGetGlyphOutline(nullptr, 'A', 0, nullptr), UINT32_MAX);
}

TEST(SwfSketchPoints, ASegmentSplitsIntoFourQuadraticsOfItsQuarters) {
  const auto points = SplitSegment({{{0, 0}, {3, 0}, {6, 3}, {9, 0}}});
  // de Casteljau at 1/2 and again at 1/4, 3/4: starts, first handles, ends.
  const float x[9] = {0, 0.75f, 2.25f, 3.0f, 4.5f, 5.25f, 6.75f, 7.5f, 9};
  const float y[9] = {0, 0, 0.421875f, 0.65625f, 1.125f, 1.3125f, 1.265625f, 1.125f, 0};
  for (int i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(points[size_t(i)][0], x[i]) << i;
    EXPECT_FLOAT_EQ(points[size_t(i)][1], y[i]) << i;
  }
}

TEST(SwfFields, NotANumberIsZeroAndOutOfRangeTakesTheBoundOnceNoted) {
  struct Case {
    double value;
    int32_t fixed, twips;
    bool clamped;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.5, 98304, 1, false},          {-0.25, -16384, 0, false},
      {nan, 0, 0, true},               {inf, Fixer::kWide, Fixer::kWide, true},
      {-1e300, -Fixer::kWide, -Fixer::kWide, true}, {20000.0, Fixer::kWide, 20000, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    Fixer fixer;
    EXPECT_EQ(fixer.Fixed16(c.value), c.fixed);
    EXPECT_EQ(fixer.Twips(c.value), c.twips);
    EXPECT_EQ(fixer.Clamped(), c.clamped);
  }
}

} // namespace
