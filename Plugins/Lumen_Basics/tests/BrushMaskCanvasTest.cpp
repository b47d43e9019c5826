/*
 * Tests the paint-brush and air-brush mask canvases, made by class id and drawing a brush onto a
 * one-byte mask surface. Dab reduces a drawing to one brush value on one mask value, so the blend
 * can be checked with worked numbers. The remaining tests cover: coverage never falling, opacity
 * being read at every dab, clipping, build-up with a soft brush, and scaled dabs.
 */
#include <gtest/gtest.h>

#include "BasicsTestKit.h"
#include "CEBBrush.h"
#include "CEBRect.h"
#include "CEBTransformationCanvas.h"

namespace {

using basics::Bytes;
using basics::Fill;
using basics::Made;

constexpr uint32_t kPaintBrush = 11135;
constexpr uint32_t kAirBrush = 11138;

// A brush of w by h mask values of our choosing.
void Shape(CEBBrush &brush, int32_t w, int32_t h, uint8_t value, unsigned char opacity) {
  Fill(brush, CEBFormat::Mask(), w, h, value);
  brush.SetOpacity(opacity);
}

// The mask value after one dab of value v at the given opacity on d.
int Dab(uint32_t canvasId, int v, int d, unsigned char opacity) {
  // A fresh 1 by 1 brush, mask and canvas per call, so no state carries over between dabs.
  CEBBrush brush;
  Shape(brush, 1, 1, static_cast<uint8_t>(v), opacity);
  CEBSurface mask;
  Fill(mask, CEBFormat::Mask(), 1, 1, static_cast<uint8_t>(d));
  Made<CEBTransformationCanvas> canvas(canvasId);
  canvas->SetDestination(&mask);
  EXPECT_TRUE(canvas->SetSource(&brush));
  canvas->DrawTranslated(0, 0, 1, 1, 0, 0);
  return mask.GetData()[0];
}

TEST(BrushMaskCanvas, AirBrushScalesTheDabByTheOpacity) {
  // The expected values fit d + a·(255 − d)/255 rounded, where a is the brush value scaled by the
  // opacity. For value 255 at opacity 128, a is 128, so on 128: 128 + 128·127/255 ≈ 192.
  EXPECT_EQ(Dab(kAirBrush, 255, 0, 255), 255);
  EXPECT_EQ(Dab(kAirBrush, 255, 0, 128), 128);
  EXPECT_EQ(Dab(kAirBrush, 255, 128, 128), 192);
  EXPECT_EQ(Dab(kAirBrush, 200, 77, 0), 77);
  EXPECT_EQ(Dab(kAirBrush, 10, 255, 255), 255);
}

TEST(BrushMaskCanvas, PaintBrushLaysTheValueAtFullStrength) {
  // Opacity 0 throughout: the paint brush lays its value regardless. Value 100 on 100 gives 100 +
  // 100·155/255 ≈ 161.
  EXPECT_EQ(Dab(kPaintBrush, 0, 100, 0), 100);
  EXPECT_EQ(Dab(kPaintBrush, 100, 100, 0), 161);
  EXPECT_EQ(Dab(kPaintBrush, 255, 3, 0), 255);
  EXPECT_EQ(Dab(kPaintBrush, 3, 255, 0), 255);
}

TEST(BrushMaskCanvas, CoverageNeverFalls) {
  // Steps of 15 give 18 brush values by 18 mask values per canvas.
  for (uint32_t id : {kAirBrush, kPaintBrush})
    for (int v = 0; v <= 255; v += 15)
      for (int d = 0; d <= 255; d += 15)
        ASSERT_GE(Dab(id, v, d, 200), d) << id << ": " << v << " on " << d;
}

TEST(BrushMaskCanvas, OpacityIsReadAtEveryDab) {
  CEBBrush brush;
  Shape(brush, 2, 2, 255, 128);
  CEBSurface mask;
  Fill(mask, CEBFormat::Mask(), 4, 1, 0);
  Made<CEBTransformationCanvas> canvas(kAirBrush);
  canvas->SetDestination(&mask);
  canvas->SetSource(&brush);
  // The same canvas between dabs while only the brush's opacity changes: 128, then 255, then 0.
  // The fourth pixel is never drawn and stays 0.
  canvas->DrawTranslated(0, 0, 1, 1, 0, 0);
  brush.SetOpacity(255);
  canvas->DrawTranslated(0, 0, 1, 1, 1, 0);
  brush.SetOpacity(0);
  canvas->DrawTranslated(0, 0, 1, 1, 2, 0);
  EXPECT_EQ(Bytes(mask), (std::vector<int>{128, 255, 0, 0}));
}

TEST(BrushMaskCanvas, DabPartlyOutsideTheClipChangesOnlyWhatIsInside) {
  CEBBrush brush;
  Shape(brush, 5, 5, 255, 255);
  CEBSurface mask;
  Fill(mask, CEBFormat::Mask(), 6, 6, 0);
  Made<CEBTransformationCanvas> canvas(kPaintBrush);
  canvas->SetDestination(&mask);
  canvas->SetSource(&brush);
  canvas->SetClippingRect(CEBRect(2, 2, 5, 5));
  canvas->DrawTranslated(0, 0, 5, 5, -1, 3);
  // Brush columns 0 to 4 land on x -1 to 3, rows on y 3 to 7: inside the
  // clip only x 2..3 and y 3..5.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(mask.GetData()[y * 6 + x], (x >= 2 && x <= 3 && y >= 3) ? 255 : 0) << x << ", " << y;
}

TEST(BrushMaskCanvas, SoftBrushBuildsUpCoverage) {
  CEBBrush brush;
  // The size of the square is read back from the brush rather than assumed, and the mask leaves a
  // border of 2 around it.
  ASSERT_NE(brush.Create(4.0f, 1.0f, 100, false, false), nullptr);
  const int32_t size = brush.GetWidth();
  CEBSurface mask;
  Fill(mask, CEBFormat::Mask(), size + 4, size + 4, 0);
  Made<CEBTransformationCanvas> canvas(kAirBrush);
  canvas->SetDestination(&mask);
  canvas->SetSource(&brush);
  canvas->DrawTranslated(0, 0, size, size, 2, 2);
  const std::vector<int> once = Bytes(mask);
  canvas->DrawTranslated(0, 0, size, size, 2, 2);
  const std::vector<int> twice = Bytes(mask);
  // Row and column 2 + size/2 of a mask size + 4 wide; for a size of 9 that is 6·13 + 6 = 84.
  const int centre = (2 + size / 2) * (size + 4) + 2 + size / 2;
  EXPECT_GT(once[centre], 0);
  EXPECT_GT(twice[centre], once[centre]);
  // The corner lies outside the dab and must stay untouched after two dabs.
  EXPECT_EQ(twice[0], 0);
  for (size_t i = 0; i < once.size(); ++i)
    ASSERT_GE(twice[i], once[i]);

  // Scaled dabs place the brush resized.
  Fill(mask, CEBFormat::Mask(), size * 2, size * 2, 0);
  // Set again because Fill destroyed and recreated the mask.
  canvas->SetDestination(&mask);
  canvas->DrawScaled(0, 0, size, size, 0, 0, size * 2, size * 2);
  // Row size, column size: the middle of the doubled dab.
  EXPECT_GT(mask.GetData()[size * 2 * size + size], 0);
  EXPECT_EQ(mask.GetData()[0], 0);
}

} // namespace
