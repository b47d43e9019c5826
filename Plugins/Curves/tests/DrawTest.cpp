// Sketches drawn into the kit's pbuffer and read back: outline width and
// colours, odd-winding fills, and the flags and widths that draw nothing or
// only the fill.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CurvesKit.h"
#include "ZnKernel.h"
#include "kit/NodeKit.h"
#include "pxwDrawState.h"

namespace {

using zntest::Held;

struct Rgb {
  int r, g, b;
};

// RGB bytes at a point of the sketch's plane (one unit a pixel, the origin
// in the middle).
Rgb At(double x, double y) {
  unsigned char rgba[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(32 + static_cast<int>(std::floor(x)), 32 + static_cast<int>(std::floor(y)), 1, 1, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

void ExpectRgb(Rgb got, Rgb want, const std::string &where) {
  EXPECT_NEAR(got.r, want.r, 3) << where;
  EXPECT_NEAR(got.g, want.g, 3) << where;
  EXPECT_NEAR(got.b, want.b, 3) << where;
}

class SketchDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(curvestest::Context().makeCurrent());
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-32, 32, -32, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    pxwColor4f(1, 1, 1, 1);
  }
  void TearDown() override { glDisable(GL_BLEND); }

  // A sketch of the curves, its outline green and width (half) as given.
  Held<ZnxSketch> Sketch(const std::vector<curvestest::CurveSpec> &curves, float width) {
    Held<ZnxSketch> sketch = curvestest::NewSketch();
    curvestest::Build(*sketch, curves);
    // Brought to a time (visible), then given the outline.
    sketch->OnUpdate(0, 0);
    auto *color = static_cast<float *>(sketch->GetRecord().GetOutputData(ZnxSketch::m_EdgeColorId));
    auto *edge = static_cast<float *>(sketch->GetRecord().GetOutputData(ZnxSketch::m_EdgeWidthId));
    color[0] = 0;
    color[1] = 1;
    color[2] = 0;
    *edge = width;
    return sketch;
  }
};

// Drawn as the scene draws a node: through the kernel's class, so that the
// loaded plug-in's code (and its one tessellator) does the drawing.
void Draw(ZnxSketch &sketch, uint32_t flags) { static_cast<ZnNode &>(sketch).OnDraw(flags); }

curvestest::CurveSpec Square(uint8_t flags) {
  return {{{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, flags, 0.0};
}

TEST_F(SketchDrawing, TheOutlineIsTwiceTheWidthAcrossTheCurve) {
  Held<ZnxSketch> sketch = Sketch({{{{-30, 0}, {30, 0}}, 0, 0.0}}, 4);
  Draw(*sketch, 0x1);
  for (const double y : {-3.5, -0.5, 0.5, 3.5})
    ExpectRgb(At(0, y), {0, 255, 0}, "inside at " + std::to_string(y));
  for (const double y : {-6.5, 6.5})
    ExpectRgb(At(0, y), {0, 0, 0}, "outside at " + std::to_string(y));
}

TEST_F(SketchDrawing, TheFillTakesTheCurrentColourAndTheOutlineItsAlpha) {
  Held<ZnxSketch> sketch = Sketch({Square(SSketchCurve::Filled | SSketchCurve::Closed)}, 2);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  pxwColor4f(1, 0, 0, 0.5f);
  Draw(*sketch, 0x1);
  ExpectRgb(At(0.5, 0.5), {128, 0, 0}, "fill");
  // The outline lies over the fill's edge.
  ExpectRgb(At(19.5, 0.5), {64, 128, 0}, "outline inside");
  ExpectRgb(At(21.5, 0.5), {0, 128, 0}, "outline outside");
  ExpectRgb(At(25.5, 0.5), {0, 0, 0}, "beyond");
  float current[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, current);
  EXPECT_FLOAT_EQ(current[0], 1.0f);
  EXPECT_FLOAT_EQ(current[3], 0.5f);
}

TEST_F(SketchDrawing, ASelfCrossingFillLeavesItsTwiceCoveredPartEmpty) {
  // A five-pointed star drawn in one stroke: its middle is covered twice.
  curvestest::CurveSpec star{{}, SSketchCurve::Filled | SSketchCurve::Closed, 0.0};
  for (int k = 0; k < 5; ++k) {
    const double angle = M_PI / 2 + 2 * M_PI * (2 * k % 5) / 5;
    star.anchors.push_back({28 * std::cos(angle), 28 * std::sin(angle)});
  }
  Held<ZnxSketch> sketch = Sketch({star}, 0);
  Draw(*sketch, 0x1);
  ExpectRgb(At(0.5, 0.5), {0, 0, 0}, "middle");
  ExpectRgb(At(0.5, 20.5), {255, 255, 255}, "point");
}

TEST_F(SketchDrawing, WidthZeroStillFills) {
  Held<ZnxSketch> sketch = Sketch({Square(SSketchCurve::Filled | SSketchCurve::Closed)}, 0);
  Draw(*sketch, 0x4);
  ExpectRgb(At(0.5, 0.5), {255, 255, 255}, "fill");
  ExpectRgb(At(10.5, -15.5), {255, 255, 255}, "fill");
}

TEST_F(SketchDrawing, HighlightFlagsOrAnInvisibleSketchDrawNothing) {
  Held<ZnxSketch> sketch = Sketch({Square(SSketchCurve::Filled | SSketchCurve::Closed)}, 3);
  Draw(*sketch, 0x8 | 0x1);
  static_cast<ZnGeometry *>(sketch->GetGeometry())->Draw(0x10);
  auto *visible = static_cast<uint8_t *>(sketch->GetRecord().GetOutputData(ZnxSketch::m_VisibleId));
  ASSERT_NE(visible, nullptr);
  *visible = 0;
  Draw(*sketch, 0x1);
  ExpectRgb(At(0.5, 0.5), {0, 0, 0}, "fill");
  ExpectRgb(At(20.5, 0.5), {0, 0, 0}, "outline");
  *visible = 1;
  Draw(*sketch, 0x2);
  ExpectRgb(At(20.5, 0.5), {0, 255, 0}, "outline when picking");
}

TEST_F(SketchDrawing, TheNodeAppliesItsPlacementOnlyForTheMatrixPass) {
  Held<ZnxSketch> sketch = Sketch({{{{0, 0}, {1, 0}}, 0, 0.0}}, 1);
  auto *position = static_cast<double *>(sketch->GetRecord().GetOutputData(ZnxSketch::m_PositionId));
  auto *scale = static_cast<double *>(sketch->GetRecord().GetOutputData(ZnxSketch::m_ScaleId));
  position[0] = 3;
  scale[1] = 2;
  static_cast<ZnNode *>(sketch.get())->OnTransform(0x2);
  double matrix[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
  EXPECT_EQ(matrix[12], 0.0);
  static_cast<ZnNode *>(sketch.get())->OnTransform(0x4);
  glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
  EXPECT_NEAR(matrix[12], 3.0, 1e-9);
  EXPECT_NEAR(matrix[5], 2.0, 1e-9);
  glLoadIdentity();
}

// --- In the application's scene ------------------------------------------------------

// Gives a channel a static value: its default and every key.
void SetValue(ZnUnknown &object, uint32_t logicalId, const void *value) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->SetDataC(const_cast<void *>(value));
}

TEST(SketchInScene, TheSceneDrawsItInPlaceWithTheColourOfTheNodesAbove) {
  ASSERT_TRUE(curvestest::Context().makeCurrent());
  glViewport(0, 0, 64, 64);
  Held<ZnSceneNode> scene(zntest::newKitObject<ZnSceneNode>(2048, "Scene"));
  ASSERT_NE(scene, nullptr);
  auto *camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "View");
  camera->SetParentT(scene.get());
  camera->Release();
  // A red colour node over the sketch, which stands 30 units to the right
  // (the camera shows 200 units across 64 pixels).
  auto *red = zntest::newKitObject<ZnNode>(1794, "Red");
  ASSERT_NE(red, nullptr);
  const uint8_t rgb[3] = {255, 0, 0};
  SetValue(*red, 1796, rgb);
  red->SetParentT(scene.get());
  red->Release();
  Held<ZnxSketch> sketch = curvestest::NewSketch("Drawn");
  curvestest::Build(*sketch, {Square(SSketchCurve::Filled | SSketchCurve::Closed)});
  const double position[3] = {30, 0, 0};
  SetValue(*sketch, ZnxSketch::m_PositionId, position);
  const float width = 6;
  SetValue(*sketch, ZnxSketch::m_EdgeWidthId, &width);
  const uint8_t green[3] = {0, 255, 0};
  SetValue(*sketch, ZnxSketch::m_EdgeColorId, green);
  static_cast<ZnNode *>(sketch.get())->SetParentT(red);
  scene->Update(0, 0);
  scene->Draw(camera, 1);
  const auto pixel = [](int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Rgb{rgba[0], rgba[1], rgba[2]};
  };
  ExpectRgb(pixel(41, 32), {255, 0, 0}, "fill");
  ExpectRgb(pixel(47, 32), {0, 255, 0}, "outline");
  ExpectRgb(pixel(32, 32), {127, 127, 127}, "background");
  ExpectRgb(pixel(41, 50), {127, 127, 127}, "background");
  static_cast<ZnNode *>(sketch.get())->SetParentT(nullptr);
}

} // namespace
