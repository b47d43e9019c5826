/*
 * Checks the camera nodes against matrices that OpenGL itself builds. Each test starts with a 64 x
 * 64 viewport and identity projection and model-view, makes cameras by class id and calls
 * ApplyProjection. It then compares the GL matrices with those Expected and Translation build with
 * glFrustum, glOrtho and glTranslated. Later tests cover parent chains, render cameras that take a
 * target's view, rings and deleted targets, mis-shaped channels, and labels drawn in red and read
 * back with glReadPixels.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "ZnKernel.h"
#include "kit/LogCapture.h"

namespace {

using basics::ExpectMatrix;
using basics::Identity;
using basics::Made;
using basics::ModelView;
using basics::Projection;
using basics::SetChannel;

class Cameras : public ::testing::Test {
protected:
  void SetUp() override {
    // The context must be current before any GL call in the fixture or the test.
    ASSERT_TRUE(basics::Context().makeCurrent());
    glViewport(0, 0, 64, 64);
    Reset();
  }
  void TearDown() override {
    // Resetting again keeps one test's matrices out of the next, and glGetError catches any GL
    // error raised by the camera calls.
    Reset();
    glViewport(0, 0, 64, 64);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  static void Reset() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

// The projection glFrustum or glOrtho makes from identity.
std::vector<double> Expected(bool perspective, double l, double r, double b, double t, double n, double f) {
  glMatrixMode(GL_PROJECTION);
  // The push and pop keep the matrix under test, and the function ends in model-view mode, the
  // mode that Reset leaves.
  glPushMatrix();
  glLoadIdentity();
  if (perspective)
    glFrustum(l, r, b, t, n, f);
  else
    glOrtho(l, r, b, t, n, f);
  std::vector<double> m = Projection();
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

std::vector<double> Translation(double x, double y, double z) {
  // This works in the current matrix mode, which the callers leave as model-view.
  glPushMatrix();
  glLoadIdentity();
  glTranslated(x, y, z);
  std::vector<double> m = ModelView();
  glPopMatrix();
  return m;
}

// Half-height of the near plane for a half-angle of 20 degrees at near 0.01: tan(20°) × 0.01 ≈
// 0.00364. The width is 4/3 of that.
const double kTop = std::tan(20.0 * M_PI / 180.0) * 0.01;
// Orthographic half-height: three times 40 degrees in radians, about 2.094. Times 4/3 that gives
// about 2.7925, as the test checks.
const double kOrthoTop = 3.0 * 40.0 * M_PI / 180.0;

TEST_F(Cameras, NewCamerasViewTheOriginFromFiveUnitsAway) {
  // Class ids 1792 and 1814 both make this perspective camera; 1793 and 1815 make the orthographic
  // one below.
  for (uint32_t id : {1792u, 1814u}) {
    Made<ZnCameraNode> camera(id);
    ASSERT_TRUE(camera);
    camera->ApplyProjection(0, 0, 0, 0, 0);
    ExpectMatrix(Projection(), Expected(true, -kTop * 4 / 3, kTop * 4 / 3, -kTop, kTop, 0.01, 40.0));
    ExpectMatrix(ModelView(), Translation(0, 0, -5));
    Reset();
  }
  for (uint32_t id : {1793u, 1815u}) {
    Made<ZnCameraNode> camera(id);
    ASSERT_TRUE(camera);
    camera->ApplyProjection(0, 0, 0, 0, 0);
    // About 5.59 wide and 4.19 high.
    ExpectMatrix(Projection(), Expected(false, -kOrthoTop * 4 / 3, kOrthoTop * 4 / 3, -kOrthoTop, kOrthoTop, 0.01, 40.0));
    EXPECT_NEAR(kOrthoTop * 4 / 3, 2.7925, 1e-4);
    ExpectMatrix(ModelView(), Translation(0, 0, -5));
    Reset();
  }
}

TEST_F(Cameras, ModeOneKeepsTheProjectionAndOffsetsShiftTheFrustum) {
  Made<ZnCameraNode> camera(1792);
  ASSERT_TRUE(camera);
  glMatrixMode(GL_PROJECTION);
  glScaled(2, 2, 2);
  const std::vector<double> kept = Projection();
  glMatrixMode(GL_MODELVIEW);
  // With mode 1 as the last argument the projection already loaded stays as it was, even with a
  // pixel offset of 0.5.
  camera->ApplyProjection(0.5, 0, 0, 0, 1);
  ExpectMatrix(Projection(), kept);
  Reset();

  // Eye offsets move the frustum by near / focus (0.01) of themselves; pixel
  // offsets by the pixel's share of the near plane.
  camera->ApplyProjection(0, 0, 1.0, -2.0, 0);
  // For eye offsets (1, -2) the frustum shifts by -0.01 × 1 in x and +0.01 × 2 in y, and the
  // model-view moves by (-1, 2).
  const double w = kTop * 4 / 3;
  ExpectMatrix(Projection(), Expected(true, -w - 0.01, w - 0.01, -kTop + 0.02, kTop + 0.02, 0.01, 40.0));
  ExpectMatrix(ModelView(), Translation(-1, 2, -5));
  Reset();
  camera->ApplyProjection(0.5, 0, 0, 0, 0);
  // Half a pixel of a 64-pixel viewport moves the frustum by -(2w) × 0.5 / 64 in x.
  const double dx = -(2 * w) * 0.5 / 64;
  ExpectMatrix(Projection(), Expected(true, -w + dx, w + dx, -kTop, kTop, 0.01, 40.0));
}

TEST_F(Cameras, AnEmptyViewportProjectsWithoutOffsets) {
  for (uint32_t id : {1792u, 1793u}) {
    Made<ZnCameraNode> camera(id);
    ASSERT_TRUE(camera);
    camera->ApplyProjection(0, 0, 0, 0, 0);
    const std::vector<double> plain = Projection();
    Reset();
    // With a 0 x 0 viewport the pixel offsets 0.5, 0.5 have no pixel size to scale by, and the
    // projection must equal the one without offsets.
    glViewport(0, 0, 0, 0);
    camera->ApplyProjection(0.5, 0.5, 0, 0, 0);
    ExpectMatrix(Projection(), plain);
    glViewport(0, 0, 64, 64);
    Reset();
  }
}

TEST_F(Cameras, ACameraInAGroupViewsThroughItsWholeChain) {
  Made<ZnNode> outer(1795), inner(1795);
  Made<ZnCameraNode> camera(1792);
  ASSERT_TRUE(outer && inner && camera);
  // The outer group moves by (1, 0, 0) and the inner by (0, 2, 0). The camera's view undoes both
  // plus its own 5 units, giving (-1, -2, -5).
  const double x[3] = {1, 0, 0}, y[3] = {0, 2, 0};
  SetChannel(*outer.get(), 1792, x);
  SetChannel(*inner.get(), 1792, y);
  inner->SetParentT(outer.get());
  camera->SetParentT(inner.get());
  camera->ApplyProjection(0, 0, 0, 0, 0);
  ExpectMatrix(ModelView(), Translation(-1, -2, -5));
  // Parents are cleared before the Made objects are released at the end of the scope.
  camera->SetParentT(nullptr);
  inner->SetParentT(nullptr);
}

// Channel 1803 holds the target as a pointer, so the address of the pointer variable is passed as
// the value.
void Target(ZnCameraNode &render, CEBFactoryObject *target) { SetChannel(render, 1803, &target); }

TEST_F(Cameras, RenderCameraProjectsAsItsTarget) {
  Made<ZnCameraNode> render(1813);
  Made<ZnCameraNode> ortho(1793);
  ASSERT_TRUE(render && ortho);
  // Without a target: nothing at all.
  render->ApplyProjection(0, 0, 0, 0, 0);
  render->OnTransform(0x4);
  // Without a target neither ApplyProjection nor OnTransform moves the identity matrices.
  ExpectMatrix(Projection(), Identity());
  ExpectMatrix(ModelView(), Identity());

  Target(*render.get(), ortho.get());
  render->ApplyProjection(0, 0, 0, 0, 0);
  ExpectMatrix(Projection(),
               Expected(false, -kOrthoTop * 4 / 3, kOrthoTop * 4 / 3, -kOrthoTop, kOrthoTop, 0.01, 40.0));
  ExpectMatrix(ModelView(), Translation(0, 0, -5));
  glLoadIdentity();
  render->OnTransform(0x4);
  // OnTransform from identity gives the inverse of the target's view, the camera placed at z = +5.
  ExpectMatrix(ModelView(), Translation(0, 0, 5));
}

TEST_F(Cameras, ARingOfRenderCamerasEndsAndIsReported) {
  Made<ZnCameraNode> a(1813), b(1813), self(1813);
  ASSERT_TRUE(a && b && self);
  Target(*a.get(), b.get());
  Target(*b.get(), a.get());
  // A camera that targets itself is a ring of one.
  Target(*self.get(), self.get());
  zntest::LogCapture log;
  for (ZnCameraNode *camera : {a.get(), b.get(), self.get()}) {
    camera->ApplyProjection(0, 0, 0, 0, 0);
    camera->OnTransform(0x4);
    camera->OnDraw(0x20);
  }
  // After every camera of both rings has been applied, the matrices are still identity and the
  // ring is logged.
  ExpectMatrix(Projection(), Identity());
  ExpectMatrix(ModelView(), Identity());
  EXPECT_TRUE(log.contains("ring of render cameras")) << log.all();
}

TEST_F(Cameras, ARenderCameraWhoseTargetIsDeletedHasNone) {
  Made<ZnCameraNode> render(1813);
  ASSERT_TRUE(render);
  auto *target = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1792, nullptr, 0));
  ASSERT_NE(target, nullptr);
  Target(*render.get(), target);
  // The target is released before the update, so the render camera must end up with no target and
  // leave the identity matrices.
  target->Release();
  render->OnUpdate(0, 0);
  render->ApplyProjection(0, 0, 0, 0, 0);
  render->OnDraw(0x20);
  ExpectMatrix(Projection(), Identity());
  ExpectMatrix(ModelView(), Identity());
}

TEST_F(Cameras, MissingOrMisShapedChannelsTakeTheDefaultCamerasValues) {
  // Only a field of view of floats and a two-value translation: both ignored.
  const std::string text =
      "Record { ZnxStaticInterpolator { " +
      basics::ChannelText("\"F32\", 1", "\"F32\", 1", "90", "", "Field of view", 1800) +
      " } ZnxStaticInterpolator { " +
      basics::ChannelText("\"F64\", 2", "\"F64\", 2", "3, 3", "", "Translation", 1792) + " } }";
  zntest::LogCapture log;
  auto *camera = basics::ReadInstance<ZnCameraNode>(1792, text);
  ASSERT_NE(camera, nullptr);
  // Both mis-shaped channels are logged, so the camera projects like a new one.
  EXPECT_EQ(log.count(0, "has the wrong value type or count"), 2) << log.all();
  camera->ApplyProjection(0, 0, 0, 0, 0);
  ExpectMatrix(Projection(), Expected(true, -kTop * 4 / 3, kTop * 4 / 3, -kTop, kTop, 0.01, 40.0));
  ExpectMatrix(ModelView(), Translation(0, 0, -5));
  camera->Release();
}

TEST_F(Cameras, LabelsAreRedAtTheBottomCentre) {
  Made<ZnCameraNode> camera(1792);
  ASSERT_TRUE(camera);
  camera->SetName("Camera");
  glViewport(0, 0, 64, 64);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  camera->OnDraw(0x1); // no label without 0x20
  camera->OnDraw(0x20);
  glFinish();
  // Only the bottom 20 of the 64 rows are read, which is where the label must appear.
  std::vector<GLubyte> pixels(64 * 20 * 4);
  glReadPixels(0, 0, 64, 20, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int red = 0, other = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // A red pixel has red above 100 with no green or blue; any other pixel that is not black
    // counts against the label.
    if (pixels[i] > 100 && pixels[i + 1] == 0 && pixels[i + 2] == 0)
      ++red;
    else if (pixels[i] || pixels[i + 1] || pixels[i + 2])
      ++other;
  }
  // More than 20 red pixels shows a label was drawn; no pixel of another colour shows nothing else
  // was drawn.
  EXPECT_GT(red, 20);
  EXPECT_EQ(other, 0);
}

// A label draws the characters of the camera's name, as the name in the
// fonts' own codes (Windows-1252, as old scenes held names) draws them; a
// character no code holds is left out, said once.
TEST_F(Cameras, LabelsDrawTheCharactersOfTheName) {
  struct Case {
    const char *name, *codes;
    int said;
  };
  for (const Case &c : {Case{"Zo\xC3\xAB \xE2\x82\xAC" "5", "Zo\xEB \x80" "5", 0},
                        Case{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xF3" "d", 1}}) {
    SCOPED_TRACE(c.codes);
    Made<ZnCameraNode> camera(1792);
    ASSERT_TRUE(camera);
    // Mesa's feedback mode fails on glyph lists: the pixels tell.
    const auto label = [&](const char *name) {
      camera->SetName(name);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      camera->OnDraw(0x20);
      glFinish();
      std::vector<GLubyte> pixels(64 * 20 * 4);
      glReadPixels(0, 0, 64, 20, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
    };
    // The label drawn from the codes themselves is the reference. It must differ from an empty
    // label, or the comparisons below would prove nothing.
    const std::vector<GLubyte> expected = label(c.codes);
    ASSERT_NE(expected, label("")) << "the label shows";
    zntest::LogCapture log;
    EXPECT_TRUE(label(c.name) == expected) << "the label shows other characters";
    // The name is drawn twice under one capture, yet the count must stay at said, so a missing
    // code is warned about once and not on every draw.
    EXPECT_TRUE(label(c.name) == expected);
    EXPECT_EQ(log.count(EB_LOG_WARNING, "the fonts have no code for"), c.said) << log.all();
  }
}

} // namespace
