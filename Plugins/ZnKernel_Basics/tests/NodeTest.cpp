/*
 * Tests the state nodes, made by class id: 1795 sets the model-view matrix, 1794 the current
 * colour, 1800 blending, and 1851 the stencil and alpha test. OnTransform acts only on the bits it
 * is given: 0x4 matrix, 0x2 colour, 0x1 blend, 0x8 stencil and 0x10 alpha test. Each test passes
 * that node's bit and checks only the matching GL state. Channels are set by logical id with
 * SetChannel or read from node text, and one of the wrong type or count is logged and left out.
 * The StateNodes fixture pushes every attribute and sets a known state first, so one test's
 * changes do not reach the next.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "ZnKernel.h"
#include "ZnMatrix.h"
#include "pxwDrawState.h"

namespace {

using basics::ExpectMatrix;
using basics::Identity;
using basics::Made;
using basics::ModelView;
using basics::SetChannel;

// Each test starts from the same GL state and leaves none behind.
class StateNodes : public ::testing::Test {
protected:
  void SetUp() override {
    // Every GL call in the tests needs the shared context current.
    ASSERT_TRUE(basics::Context().makeCurrent());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    // No node's default colour is this one, so any node that sets a colour shows up.
    glColor4f(0.25f, 0.25f, 0.25f, 0.25f);
  }
  void TearDown() override {
    // The model-view matrix is not part of the attributes, so it is reset by hand after the pop.
    glPopAttrib();
    glLoadIdentity();
    // Any GL error a test left behind fails that test here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
};

std::array<float, 4> CurrentColor() {
  std::array<float, 4> c;
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

TEST_F(StateNodes, NewNodesSetTheirDefaultsAndNothingWithoutTheirBit) {
  Made<ZnNode> transform(1795), color(1794), blend(1800), mask(1851);
  ASSERT_TRUE(transform && color && blend && mask);
  // As the scene does before every frame.
  for (ZnNode *node : {transform.get(), color.get(), blend.get(), mask.get()})
    node->OnUpdate(0, 0);
  // With no bits set, nothing changes: the matrix stays identity, the fixture's colour remains and
  // blending stays off.
  for (ZnNode *node : {transform.get(), color.get(), blend.get(), mask.get()})
    node->OnTransform(0);
  ExpectMatrix(ModelView(), Identity());
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  // The defaults per bit are: the transform leaves identity, colour gives opaque white, and blend
  // gives source alpha over one minus source alpha.
  transform->OnTransform(0x4);
  ExpectMatrix(ModelView(), Identity());
  color->OnTransform(0x2);
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{1, 1, 1, 1}));
  blend->OnTransform(0x1);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  // With every bit set, the mask's default mode still enables neither the stencil test nor the
  // alpha test.
  mask->OnTransform(0xFF);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(StateNodes, TransformNodeTranslatesRotatesThenScales) {
  Made<ZnNode> node(1795);
  ASSERT_TRUE(node);
  const double translation[3] = {1, 2, 3}, rotation[3] = {30, 45, 60}, scale[3] = {2, 3, 4};
  SetChannel(*node.get(), 1792, translation);
  SetChannel(*node.get(), 1793, rotation);
  SetChannel(*node.get(), 1794, scale);
  node->OnTransform(0x4);
  const std::vector<double> actual = ModelView();

  // Builds the expected matrix by hand in the same order: translate, then the rotation from
  // RotateYPRInverse, then scale. A change of order in the node shows as a mismatch.
  glLoadIdentity();
  glTranslated(1, 2, 3);
  ZnMatrix turn;
  turn.RotateYPRInverse(30, 45, 60);
  glMultMatrixd(turn.GetMatrix());
  glScaled(2, 3, 4);
  ExpectMatrix(actual, ModelView());
}

TEST_F(StateNodes, ColorAndBlendNodesSetWhatTheirChannelsSay) {
  Made<ZnNode> color(1794), blend(1800);
  ASSERT_TRUE(color && blend);
  // Byte channels map 255 to 1.0, 51 to 0.2 and alpha 128 to 128/255. A blend mode of 3 gives
  // GL_ONE, GL_ONE, and 0 turns blending off.
  const uint8_t rgb[3] = {255, 0, 51}, alpha = 128, additive = 3, none = 0;
  SetChannel(*color.get(), 1796, rgb);
  SetChannel(*color.get(), 1797, &alpha);
  color->OnTransform(0x2);
  const std::array<float, 4> c = CurrentColor();
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[2], 0.2f);
  EXPECT_NEAR(c[3], 128 / 255.0, 1e-6);

  SetChannel(*blend.get(), 1809, &additive);
  blend->OnTransform(0x1);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
  SetChannel(*blend.get(), 1809, &none);
  blend->OnTransform(0x1);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(StateNodes, MaskModesSetStencilAndAlphaTest) {
  // Expected state per mask mode. Mode 1 writes stencil 1 wherever a fragment passes, with colour
  // writes off. Mode 2 draws only where the stencil's low bit is 0.
  struct Case {
    uint8_t mode;
    bool stencil, colorWrites;
    GLint func, ref, pass;
    bool alphaTest;
  };
  const Case cases[] = {
      {1, true, false, GL_ALWAYS, 1, GL_REPLACE, true},
      {2, true, true, GL_EQUAL, 0, GL_KEEP, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    Made<ZnNode> mask(1851);
    ASSERT_TRUE(mask);
    SetChannel(*mask.get(), 1829, &c.mode);
    glEnable(GL_ALPHA_TEST);
    mask->OnTransform(0x8);
    EXPECT_EQ(bool(glIsEnabled(GL_STENCIL_TEST)), c.stencil);
    GLboolean writes[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    EXPECT_EQ(bool(writes[0]), c.colorWrites);
    EXPECT_EQ(Integer(GL_STENCIL_FUNC), c.func);
    EXPECT_EQ(Integer(GL_STENCIL_REF), c.ref);
    EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK), 1);
    EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), c.pass);
    // Only the stencil bit: the alpha test stays as it was.
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    mask->OnTransform(0x10);
    // With bit 0x10, mode 1 enables the alpha test and mode 2 disables it. In both modes the
    // function reads GL_NOTEQUAL.
    EXPECT_EQ(bool(glIsEnabled(GL_ALPHA_TEST)), c.alphaTest);
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_NOTEQUAL);
    // Turns colour writes back on, since mode 1 turned them off, before the next case runs.
    glColorMask(1, 1, 1, 1);
  }
}

TEST_F(StateNodes, MaskNodeClearsTheStencilInModeThreeOnly) {
  // Reads the stencil value of one pixel inside the viewport.
  auto stencilAt = [] {
    GLubyte value = 0;
    glReadPixels(10, 10, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return int(value);
  };
  // 200 checks an out-of-range mode alongside 0 to 3.
  for (uint8_t mode : {0, 1, 2, 3, 200}) {
    Made<ZnNode> mask(1851);
    ASSERT_TRUE(mask);
    SetChannel(*mask.get(), 1829, &mode);
    // Fills the stencil with 1, then sets the clear value to 0, so a clear by the node reads as 0.
    glClearStencil(1);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    mask->OnDraw(0);
    EXPECT_EQ(stencilAt(), mode == 3 ? 0 : 1) << int(mode);
  }
}

// Draws a quad over [x0, x1] x [-1, 1] of the viewport in the current colour.
void Quad(double x0, double x1, float alpha = 1.0f) {
  // Red with the given alpha. The quad with alpha 0 is the one the mask must not count.
  pxwColor4f(1, 0, 0, alpha);
  glBegin(GL_QUADS);
  glVertex2d(x0, -1);
  glVertex2d(x1, -1);
  glVertex2d(x1, 1);
  glVertex2d(x0, 1);
  glEnd();
}

TEST_F(StateNodes, MaskingDrawsOnlyOutsideWhatTheMaskWrote) {
  Made<ZnNode> write(1851), outside(1851);
  ASSERT_TRUE(write && outside);
  const uint8_t one = 1, two = 2;
  SetChannel(*write.get(), 1829, &one);
  SetChannel(*outside.get(), 1829, &two);
  // An identity projection makes corners in -1 to 1 span the whole 64 x 64 viewport.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glViewport(0, 0, 64, 64);
  // Starts with blue everywhere and stencil 0.
  glClearColor(0, 0, 1, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // The mask: the left half, and a transparent quad on the right that must
  // not count.
  write->OnTransform(0x18);
  Quad(-1, 0);
  Quad(0, 1, 0.0f);
  // Mode 2 then draws a full red quad, which lands only where the stencil stayed 0.
  outside->OnTransform(0x18);
  Quad(-1, 1);
  glFinish();

  GLubyte left[4], right[4];
  // Pixel x 10 lies in the masked left half and stays blue. Pixel x 54 is on the right, which the
  // transparent quad did not mask, and turns red.
  glReadPixels(10, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(54, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  EXPECT_EQ(int(left[0]), 0);
  EXPECT_EQ(int(left[2]), 255);
  EXPECT_EQ(int(right[0]), 255);
  EXPECT_EQ(int(right[2]), 0);
}

TEST_F(StateNodes, ChannelsOfTheWrongShapeCountAsMissing) {
  // A hostile scene: translation with two values, scale of floats, a colour
  // without alpha, a blend mode as a plain byte.
  const std::string transform =
      "Record { ZnxStaticInterpolator { " +
      basics::ChannelText("\"F64\", 2", "\"F64\", 2", "5, 5", "", "Translation", 1792) +
      " } ZnxBasicF32Interpolator { " +
      basics::ChannelText("\"F32\", 3", "\"F32\", 3", "9, 9, 9", "", "Scale", 1794) +
      " } ZnxBasicF64Interpolator { " +
      basics::ChannelText("\"F64\", 3", "\"F64\", 3", "0, 0, 0", "", "Rotation", 1793) + " } }";
  zntest::LogCapture log;
  // Exactly two channels are logged: the translation with two values and the scale of floats. The
  // rotation has the right shape.
  ZnNode *node = basics::ReadInstance<ZnNode>(1795, transform);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(log.count(0, "has the wrong value type or count"), 2) << log.all();
  // Both bad channels are dropped and the rotation is zero, so the matrix stays identity.
  node->OnTransform(0x4);
  ExpectMatrix(ModelView(), Identity());
  node->Release();

  ZnNode *color = basics::ReadInstance<ZnNode>(
      1794, "Record { ZnxColorInterpolator { " +
                basics::ChannelText("\"U8\", 3", "\"F32\", 3", "0, 0, 0", "", "RGB", 1796) + " } }");
  ASSERT_NE(color, nullptr);
  // The RGB channel's output is F32 rather than U8, so it is left out and the fixture's colour
  // remains.
  color->OnTransform(0x2);
  EXPECT_EQ(CurrentColor(), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
  color->Release();

  ZnNode *blend = basics::ReadInstance<ZnNode>(
      1800, "Record { ZnxStaticInterpolator { " +
                basics::ChannelText("\"U8\", 1", "\"U8\", 1", "1", "", "Blend mode", 1809) + " } }");
  ASSERT_NE(blend, nullptr);
  // This channel is left out, so blending stays off although its value is 1.
  blend->OnTransform(0x1);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  blend->Release();
}

} // namespace
