#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CEBCanvasEntry.h"
#include "CEBSurface.h"
#include "StandIns.h"

using namespace standin;

namespace {

std::vector<unsigned char> bytesOf(const CEBSurface &s) {
  return std::vector<unsigned char>(s.GetData(), s.GetData() + s.GetSize());
}

struct ChangeCounter {
  int count = 0;
  static void changed(bool, uintptr_t data) { ++reinterpret_cast<ChangeCounter *>(data)->count; }
  // Binds changed to this counter by passing its address as the signal's integer data.
  CEBSurfaceChangedSignal *signal() { return new CEBSignalF<bool>(&changed, reinterpret_cast<uintptr_t>(this)); }
};

} // namespace

TEST(CanvasTest, DestinationSetsTheClipRectangle) {
  CEBSurface surface;
  surface.Create(CEBFormat::RGBA(), 640, 480);
  PrimitiveCanvas canvas;
  EXPECT_EQ(canvas.GetDestination(), nullptr);
  EXPECT_TRUE(canvas.SetDestination(&surface));
  // A destination makes the clip rectangle its whole area in inclusive corners, so 640 by 480
  // gives 0,0 to 639,479. Clearing the destination resets the rectangle to zeros.
  EXPECT_EQ(canvas.GetClippingRect(), CEBRect(0, 0, 639, 479));
  canvas.SetClippingRect(CEBRect(10, 20, 30, 40));
  EXPECT_EQ(canvas.GetClippingRect(), CEBRect(10, 20, 30, 40));
  EXPECT_TRUE(canvas.SetDestination(nullptr));
  EXPECT_EQ(canvas.GetDestination(), nullptr);
  EXPECT_EQ(canvas.GetClippingRect(), CEBRect(0, 0, 0, 0));
  EXPECT_EQ(canvas.GetClassId(), kPrimitiveCanvasId);
}

TEST(CanvasTest, RectangleFormsPassTheirValues) {
  PrimitiveCanvas canvas;
  canvas.Ellipse(CEBRect(50, 40, 21, 11));
  canvas.Ellipse(CEBRect(0, 0, -3, 4));
  canvas.Line(CEBRect(1, 2, 3, 4));
  canvas.Rectangle(CEBRect(5, 6, 7, 8));
  // Ellipse keeps the first pair and halves the second pair, rounding down: 21 gives 10, 11 gives
  // 5 and -3 gives -2. Line and Rectangle pass all four values unchanged.
  const std::vector<Call> expected = {
      {"Ellipse", {50, 40, 10, 5}}, {"Ellipse", {0, 0, -2, 2}}, {"Line", {1, 2, 3, 4}}, {"Rectangle", {5, 6, 7, 8}}};
  EXPECT_EQ(canvas.calls, expected);

  TransformationCanvas copier;
  copier.Translate(CEBRect(1, 2, 30, 40), 5, 6);
  copier.Scale(CEBRect(0, 0, 10, 20), CEBRect(3, 4, 50, 60));
  const std::vector<Call> copies = {{"Translated", {1, 2, 30, 40, 5, 6}},
                                    {"Scaled", {0, 0, 10, 20, 3, 4, 50, 60}}};
  EXPECT_EQ(copier.calls, copies);
}

TEST(CanvasEntryTest, CodesMustMatchBeforeTheFormatIsTested) {
  // The entry is built with blend mode 8, operation 2 and source 2. Supports tests the format only
  // once all three codes match, and formatTests counts those tests.
  CanvasEntry entry(1, 8, 2, 2);
  CEBFormat rgba = CEBFormat::RGBA(), rgb = CEBFormat::RGB();
  EXPECT_EQ(entry.GetBlendMode(), 8u);
  EXPECT_EQ(entry.GetOperation(), 2u);
  EXPECT_EQ(entry.GetSource(), 2u);
  EXPECT_TRUE(entry.Supports(&rgba, 8, 2, 2));
  EXPECT_FALSE(entry.Supports(&rgb, 8, 2, 2));
  // Two format tests so far, one for each call whose codes matched.
  EXPECT_EQ(entry.formatTests, 2);
  EXPECT_FALSE(entry.Supports(&rgba, 1, 2, 2));
  EXPECT_FALSE(entry.Supports(&rgba, 8, 1, 2));
  EXPECT_FALSE(entry.Supports(&rgba, 8, 2, 1));
  // Still two, because each mismatched code ended the check before the format test.
  EXPECT_EQ(entry.formatTests, 2);
}

TEST(FlipTest, HorizontalReversesPixelsNotBytes) {
  CEBSurface s;
  const unsigned char row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Three RGB pixels of three bytes each; a horizontal flip moves whole pixels, so bytes 1, 2, 3
  // end up last in their original order.
  std::memcpy(s.Create(CEBFormat::RGB(), 3, 1), row, 9);
  ChangeCounter changes;
  s.OnChangedConnectSignal(changes.signal());
  CEBTransformationCanvas::FlipHorizontal(s);
  EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(s.IsLocked());
}

TEST(FlipTest, VerticalReversesRows) {
  CEBSurface one;
  std::memcpy(one.Create(CEBFormat::Mask(), 3, 1), "abc", 3);
  ChangeCounter changes;
  one.OnChangedConnectSignal(changes.signal());
  CEBTransformationCanvas::FlipVertical(&one);
  // A single row has nothing to swap, yet one change is still reported.
  EXPECT_EQ(bytesOf(one), (std::vector<unsigned char>{'a', 'b', 'c'}));
  EXPECT_EQ(changes.count, 1);

  // Even heights have a middle pair to swap, odd ones a middle row to keep.
  const struct {
    const char *rows, *flipped;
  } cases[] = {{"abcd", "cdab"}, {"abcdef", "efcdab"}, {"abcdefgh", "ghefcdab"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    const size_t size = std::strlen(c.rows);
    CEBSurface s;
    // Rows are two bytes wide, so the height is half the string length: "abcd" is two rows.
    std::memcpy(s.Create(CEBFormat::Mask(), 2, int(size / 2)), c.rows, size);
    CEBTransformationCanvas::FlipVertical(s);
    EXPECT_EQ(bytesOf(s), std::vector<unsigned char>(c.flipped, c.flipped + size));
  }
}

TEST(FlipTest, SurfacesWithoutPixelsStayAlone) {
  CEBSurface empty;
  empty.Create(CEBFormat::RGBA(), 4, 4);
  // Destroy leaves the surface with no pixels. The flips must neither create pixels nor leave the
  // surface locked, and the null pointer form does nothing.
  empty.Destroy();
  CEBTransformationCanvas::FlipHorizontal(empty);
  CEBTransformationCanvas::FlipVertical(empty);
  CEBTransformationCanvas::FlipVertical(static_cast<CEBSurface *>(nullptr));
  EXPECT_FALSE(empty.IsCreated());
  EXPECT_FALSE(empty.IsLocked());
}

TEST(ConverterTest, InPlaceToAnotherPixelSizeGetsANewBlock) {
  CEBSurface s;
  unsigned char *old = s.Create(CEBFormat::RGBA(), 2, 2);
  for (int i = 0; i < 16; ++i)
    old[i] = static_cast<unsigned char>(10 + i);
  ChangeCounter changes;
  s.OnChangedConnectSignal(changes.signal());
  Converter converter;
  CEBFormat rgb = CEBFormat::RGB();
  ASSERT_TRUE(converter.Convert(&s, &rgb));
  EXPECT_TRUE(s.GetFormat()->Is888RGB());
  EXPECT_EQ(s.GetPitch(), 6);
  EXPECT_EQ(s.GetWidth(), 2);
  // RGBA to RGB drops every fourth byte (13, 17, 21 and 25 are gone), and the pitch becomes 2 * 3
  // = 6.
  EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{10, 11, 12, 14, 15, 16, 18, 19, 20, 22, 23, 24}));
  EXPECT_GE(changes.count, 1);
  EXPECT_FALSE(s.IsLocked());
}

TEST(ConverterTest, SamePixelSizeConvertsInPlace) {
  CEBSurface s;
  unsigned char *pixels = s.Create(CEBFormat::RGBA(), 1, 1);
  std::memcpy(pixels, "wxyz", 4);
  Converter converter;
  CEBFormat bgra = CEBFormat::BGRA();
  ASSERT_TRUE(converter.Convert(&s, &bgra));
  // With the same bytes per pixel, the data pointer stays the same and only the format changes.
  EXPECT_EQ(s.GetData(), pixels);
  EXPECT_TRUE(s.GetFormat()->Is8888BGRA());
  EXPECT_EQ(converter.GetClassId(), 140u);
}

TEST(ConverterTest, IntoTheDestinationsFormat) {
  CEBSurface source, destination;
  std::memcpy(source.Create(CEBFormat::RGBA(), 1, 1), "abcd", 4);
  destination.Create(CEBFormat::RGB(), 1, 1);
  Converter converter;
  ASSERT_TRUE(converter.Convert(&source, &destination));
  // Converting into a destination surface uses the destination's RGB format, so abcd becomes abc;
  // a null source fails.
  EXPECT_EQ(bytesOf(destination), (std::vector<unsigned char>{'a', 'b', 'c'}));
  EXPECT_FALSE(converter.Convert(nullptr, &destination));

  // A failed conversion to another size leaves the surface as it was.
  CEBSurface empty;
  empty.Create(CEBFormat::RGBA(), 2, 2);
  empty.Destroy();
  CEBFormat rgb = CEBFormat::RGB();
  // A destroyed surface has no pixels to convert, so the conversion fails and the surface keeps
  // its RGBA format.
  EXPECT_FALSE(converter.Convert(&empty, &rgb));
  EXPECT_TRUE(empty.GetFormat()->Is8888RGBA());
  EXPECT_FALSE(empty.IsLocked());
}
