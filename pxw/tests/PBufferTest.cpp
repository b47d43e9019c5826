/*
 * Tests the shared pbuffer and related GL helpers under PxwFixture's GL and toolkit contexts.
 * request fills a zeroed PXWPBUFFER through pxwCreateCommonPBuffer. The first successful request
 * fixes the size, later ones get that same pbuffer and context, and each pxwDestroyCommonPBuffer
 * drops one user until the last releases it, which the tests check by reading the toolkit
 * context's pbuffer fields directly. Further cases cover failed and oversized requests, drawing in
 * the pbuffer, the blend-equation entry and the GL state file.
 */
#include "PxwFixture.h"

#include "kit/TempDir.h"

#include <GL/glx.h>

#include <string>

namespace {

using PxwPBufferTest = PxwFixture;

// Zero-initialised, so a failed request leaves null handles that the tests can check.
PXWPBUFFER request(int32_t width, int32_t height) {
  PXWPBUFFER rec{};
  rec.width = width;
  rec.height = height;
  pxwCreateCommonPBuffer(&rec);
  return rec;
}

TEST_F(PxwPBufferTest, UsersShareThePBufferOfTheFirstRequestUntilTheLastLeaves) {
  const PXWPBUFFER first = request(256, 256);
  ASSERT_NE(first.pbuffer, 0u);
  ASSERT_NE(first.context, nullptr);
  EXPECT_EQ(first.display, m_gl.display());
  const PXWPBUFFER second = request(512, 512);
  EXPECT_EQ(second.width, 256);
  EXPECT_EQ(second.height, 256);
  EXPECT_EQ(second.pbuffer, first.pbuffer);
  EXPECT_EQ(second.context, first.context);
  EXPECT_EQ(m_context->pbufferUsers, 2);

  // One user remains after the first destroy, so the pbuffer stays.
  pxwDestroyCommonPBuffer();
  EXPECT_EQ(m_context->pbuffer, first.pbuffer);
  pxwDestroyCommonPBuffer();
  EXPECT_EQ(m_context->pbuffer, 0u);
  EXPECT_EQ(m_context->pbufferContext, nullptr);
  EXPECT_EQ(m_context->pbufferWidth, 0);
  EXPECT_EQ(m_context->pbufferUsers, 0);

  // An extra destroy finds no user and changes nothing.
  pxwDestroyCommonPBuffer();
  EXPECT_EQ(m_context->pbufferUsers, 0);
  // Once the last user has left, a new request sets a new size.
  const PXWPBUFFER again = request(64, 32);
  EXPECT_EQ(again.width, 64);
  EXPECT_EQ(again.height, 32);
  EXPECT_EQ(m_context->pbufferUsers, 1);
  pxwDestroyCommonPBuffer();
}

// Draws in the pbuffer's context, copies into a texture made in the fixture's context, then reads
// it back there; the red texel shows the texture is shared. glFinish makes the copy complete
// before the other context reads it.
TEST_F(PxwPBufferTest, DrawingInThePBufferReachesASharedTextureByCopying) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

  const PXWPBUFFER pb = request(32, 32);
  ASSERT_NE(pb.pbuffer, 0u);
  ASSERT_TRUE(glXMakeContextCurrent(pb.display, pb.pbuffer, pb.pbuffer, pb.context));
  // Scenes drawn there may test depth and draw through stencil masks.
  GLint depthBits = 0, stencilBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  EXPECT_GE(depthBits, 16);
  EXPECT_GE(stencilBits, 8);
  glClearColor(1.0f, 0.0f, 0.0f, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 16, 16);
  glFinish();

  ASSERT_TRUE(m_gl.makeCurrent());
  unsigned char texel[16 * 16 * 4] = {};
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  EXPECT_EQ(texel[0], 255);
  EXPECT_EQ(texel[1], 0);
  // Alpha 0.5 is 127.5 in bytes, so either rounding is accepted.
  EXPECT_NEAR(texel[3], 128, 1);
  pxwDestroyCommonPBuffer();
  glDeleteTextures(1, &texture);
}

TEST_F(PxwPBufferTest, AFailedRequestGetsNullHandlesAndCountsNoUser) {
  const PXWPBUFFER empty = request(0, 16);
  EXPECT_EQ(empty.pbuffer, 0u);
  EXPECT_EQ(empty.context, nullptr);
  EXPECT_EQ(m_context->pbufferUsers, 0);

  // Without a GL context there is nothing to share with.
  m_gl.release();
  const PXWPBUFFER noGl = request(16, 16);
  EXPECT_EQ(noGl.pbuffer, 0u);
  EXPECT_EQ(noGl.display, nullptr);
  EXPECT_EQ(m_context->pbufferUsers, 0);
  ASSERT_TRUE(m_gl.makeCurrent());

  // With no toolkit context current, both the request and the destroy must leave m_context's user
  // count untouched.
  pxwMakeCurrent(nullptr);
  const PXWPBUFFER noToolkit = request(16, 16);
  EXPECT_EQ(noToolkit.pbuffer, 0u);
  pxwDestroyCommonPBuffer();
  pxwMakeCurrent(m_context);
  EXPECT_EQ(m_context->pbufferUsers, 0);
}

TEST_F(PxwPBufferTest, AnOversizedRequestGetsTheLargestPBufferAllowed) {
  const PXWPBUFFER huge = request(40000, 30000);
  ASSERT_NE(huge.pbuffer, 0u);
  EXPECT_GT(huge.width, 0);
  EXPECT_LT(huge.width, 40000);
  EXPECT_GT(huge.height, 0);
  EXPECT_LT(huge.height, 30000);
  unsigned int width = 0, height = 0;
  // The record reports the pbuffer's real size, which GLX confirms.
  glXQueryDrawable(huge.display, huge.pbuffer, GLX_WIDTH, &width);
  glXQueryDrawable(huge.display, huge.pbuffer, GLX_HEIGHT, &height);
  EXPECT_EQ(static_cast<int32_t>(width), huge.width);
  EXPECT_EQ(static_cast<int32_t>(height), huge.height);
  pxwDestroyCommonPBuffer();
}

TEST_F(PxwPBufferTest, TheBlendEquationEntryFollowsTheCurrentGlContext) {
  ASSERT_NE(pxwglBlendEquation, nullptr); // Mesa offers GL 1.4 and up
  pxwglBlendEquation(0x800A /* subtract */);
  GLint equation = 0;
  glGetIntegerv(0x8009 /* GL_BLEND_EQUATION */, &equation);
  EXPECT_EQ(equation, 0x800A);

  m_gl.release();
  // Entries are looked up for the GL context current at the call; with none, the blend-equation
  // entry stays null.
  pxwInitOpenGLextensions();
  EXPECT_EQ(pxwglBlendEquation, nullptr);
  // Without the entry a blend mode still sets blending and its factors.
  ASSERT_TRUE(m_gl.makeCurrent());
  pxwSetBlendMode({1, GL_ONE, GL_ONE, 0x800B});
  PXWBLENDMODE now{};
  pxwGetBlendMode(&now);
  EXPECT_EQ(now.enabled, 1);
  EXPECT_EQ(now.srcFactor, static_cast<uint32_t>(GL_ONE));
  EXPECT_EQ(now.equation, 0x8006u); // adding is all there is
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  pxwInitOpenGLextensions();
  EXPECT_NE(pxwglBlendEquation, nullptr);
}

TEST_F(PxwPBufferTest, StateFileNamesTheImplementation) {
  const zntest::TempDir dir;
  const auto path = dir.file("gl-state.txt");
  ASSERT_EQ(pxwWriteStateToFile(path.c_str()), 0);
  const std::string text = zntest::readFile(path);
  const std::string version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  // rfind at 0 matches only a prefix, so the file must begin with the heading and the GL_VERSION
  // line.
  EXPECT_EQ(text.rfind("General information:\n--------------------\nGL_VERSION: " + version + "\n", 0),
            0u)
      << text.substr(0, 200);
  for (const char *line : {"\nGL_RENDERER: ", "\nGL_VENDOR: ", "\nGL_EXTENSIONS: ",
                           "\nGLU_VERSION: 1.3\n", "\nGLU_EXTENSIONS: "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.back(), '\n');

  // A file that cannot be opened is a failure.
  EXPECT_NE(pxwWriteStateToFile((dir.dir() + "missing/gl-state.txt").c_str()), 0);
  EXPECT_NE(pxwWriteStateToFile(nullptr), 0);
}

} // namespace
