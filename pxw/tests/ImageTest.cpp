/*
 * Checks pxwScaleImage, pxwBuild2DMipmaps and pxwTexImage2D against fixed pixel values and GL
 * texture queries. The plain TEST cases scale small images built by grey and compare one byte per
 * pixel taken by firstChannel. The TEST_F cases add one texture name to PxwFixture's contexts,
 * describe uploads with image, and check the bound texture through levelSize and glGetTexImage.
 */
#include "PxwFixture.h"

#include <GL/glu.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class PxwImageTest : public PxwFixture {
protected:
  // The base SetUp must run first: it checks the GL context and makes the toolkit context current
  // before any texture is named.
  void SetUp() override {
    PxwFixture::SetUp();
    glGenTextures(1, &m_texture);
  }
  void TearDown() override {
    glDeleteTextures(1, &m_texture);
    PxwFixture::TearDown();
  }

  // Reads the texture bound to GL_TEXTURE_2D, not m_texture by name; a level never defined reports
  // 0 x 0.
  static std::pair<GLint, GLint> levelSize(GLint level) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    return {w, h};
  }

  // Describes an RGBA, unsigned-byte upload into m_texture. The wrap modes differ so a test can
  // tell S from T afterwards, and the minifying filter uses mipmaps only when they are asked for.
  PXWTEXIMAGE image(GLint width, GLint height, const void *data, int16_t shift = 0,
                    bool mipmaps = false) const {
    PXWTEXIMAGE t{};
    t.name = m_texture;
    t.mipmaps = mipmaps ? 1 : 0;
    t.wrapS = GL_CLAMP_TO_EDGE;
    t.wrapT = GL_REPEAT;
    t.magFilter = GL_NEAREST;
    t.minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    t.sizeShift = shift;
    t.internalFormat = GL_RGBA;
    t.width = width;
    t.height = height;
    t.format = GL_RGBA;
    t.type = GL_UNSIGNED_BYTE;
    t.data = data;
    return t;
  }

  GLuint m_texture = 0;
};

// One channel of an RGBA image whose four channels are equal.
Bytes grey(std::initializer_list<uint8_t> values) {
  Bytes rgba;
  for (uint8_t v : values)
    rgba.insert(rgba.end(), {v, v, v, v});
  return rgba;
}

Bytes firstChannel(const Bytes &rgba) {
  Bytes out;
  for (size_t i = 0; i < rgba.size(); i += 4)
    out.push_back(rgba[i]);
  return out;
}

TEST(PxwScaleImage, EnlargingInterpolatesInFixedPoint) {
  // Columns (or rows) 0 and 255: the output samples along the enlarged axis
  // sit at 0, 1/4, 1/2 and 3/4. An axis that is kept or shrunk while the
  // other grows is interpolated too, never averaged.
  const Bytes columns = grey({0, 255, 0, 255});
  const Bytes rows = grey({0, 0, 255, 255});
  const struct {
    const Bytes &in;
    int width, height;
    Bytes expected;
  } cases[] = {
      {columns, 4, 4, {0, 63, 127, 190, 0, 63, 127, 190, 0, 63, 127, 190, 0, 63, 127, 190}},
      {columns, 4, 2, {0, 63, 127, 190, 0, 63, 127, 190}},
      {rows, 2, 4, {0, 0, 63, 63, 127, 127, 190, 190}},
      {columns, 4, 1, {0, 63, 127, 190}},
      {rows, 1, 4, {0, 63, 127, 190}},
  };
  // Exact quarters of 255 truncate to 63, 127 and 191, yet 190 is expected at 3/4: the fixed-point
  // result falls slightly short, as white does below.
  for (const auto &c : cases) {
    Bytes out(size_t(c.width) * size_t(c.height) * 4);
    ASSERT_EQ(pxwScaleImage(GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, c.in.data(), c.width, c.height,
                            GL_UNSIGNED_BYTE, out.data()),
              0);
    EXPECT_EQ(firstChannel(out), c.expected) << "2 x 2 to " << c.width << " x " << c.height;
  }

  // The weights sum to 255 x 255, so white comes out a shade darker.
  Bytes out(3 * 3 * 4);
  const Bytes white = grey({255, 255, 255, 255});
  ASSERT_EQ(pxwScaleImage(0x80E1 /* BGRA */, 2, 2, GL_UNSIGNED_BYTE, white.data(), 3, 3,
                          GL_UNSIGNED_BYTE, out.data()),
            0);
  EXPECT_EQ(out[0], 253);
}

TEST(PxwScaleImage, ShrinkingAveragesFourSamplesAndKeepsAnEqualAxis) {
  const Bytes in = grey({0, 40, 80, 120,      //
                         160, 200, 240, 255, //
                         8, 16, 24, 32,      //
                         48, 64, 96, 128});
  Bytes out(2 * 2 * 4);
  // Worked: output 0 averages columns and rows 0 and 1, so (0 + 40 + 160 + 200) >> 2 = 100.
  ASSERT_EQ(pxwScaleImage(GL_RGBA, 4, 4, GL_UNSIGNED_BYTE, in.data(), 2, 2, GL_UNSIGNED_BYTE,
                          out.data()),
            0);
  // Output 1 samples input 1.5, so columns and rows 1 and 2.
  EXPECT_EQ(firstChannel(out), (Bytes{(0 + 40 + 160 + 200) >> 2, (40 + 80 + 200 + 240) >> 2,
                                      (160 + 200 + 8 + 16) >> 2, (200 + 240 + 16 + 24) >> 2}));

  // Only the width shrinks: each row stays its own.
  Bytes narrow(2 * 4 * 4);
  ASSERT_EQ(pxwScaleImage(GL_RGBA, 4, 4, GL_UNSIGNED_BYTE, in.data(), 2, 4, GL_UNSIGNED_BYTE,
                          narrow.data()),
            0);
  // Each output column c averages input columns c and c + 1 of its own row: row 0 gives (0 + 40) /
  // 2 = 20 and (40 + 80) / 2 = 60, row 3 gives 56 and 80.
  EXPECT_EQ(firstChannel(narrow), (Bytes{20, 60, 180, 220, 12, 20, 56, 80}));

  Bytes same(in.size());
  ASSERT_EQ(pxwScaleImage(GL_RGBA, 4, 4, GL_UNSIGNED_BYTE, in.data(), 4, 4, GL_UNSIGNED_BYTE,
                          same.data()),
            0);
  EXPECT_EQ(same, in);
}

TEST(PxwScaleImage, EnlargingAOnePixelWideImageReadsOnlyThatImage) {
  // The source ends where an unreadable page begins.
  const long page = sysconf(_SC_PAGESIZE);
  // The second page is made unreadable and the 8-byte 1 x 2 source ends exactly at its start, so
  // any read past the source faults.
  auto *pages = static_cast<uint8_t *>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
  uint8_t *in = pages + page - 8;
  std::memcpy(in, grey({0, 200}).data(), 8);

  Bytes out(3 * 4 * 4);
  EXPECT_EQ(pxwScaleImage(GL_RGBA, 1, 2, GL_UNSIGNED_BYTE, in, 3, 4, GL_UNSIGNED_BYTE, out.data()),
            0);
  const Bytes values = firstChannel(out);
  for (int r = 0; r < 4; ++r)
    EXPECT_TRUE(values[3 * r] == values[3 * r + 1] && values[3 * r] == values[3 * r + 2]) << r;
  munmap(pages, 2 * page);
}

TEST(PxwScaleImage, EmptySizesReturnAtOnceAndMissingImagesAreRefused) {
  const Bytes in = grey({1, 2, 3, 4});
  // A zero output width returns 0 before the output pointer is used, so null is accepted; the next
  // call does the same for a zero input width.
  EXPECT_EQ(pxwScaleImage(GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, in.data(), 0, 5, GL_UNSIGNED_BYTE,
                          nullptr),
            0);
  EXPECT_EQ(pxwScaleImage(GL_RGBA, 0, 2, GL_UNSIGNED_BYTE, nullptr, 2, 2, GL_UNSIGNED_BYTE,
                          nullptr),
            0);
  EXPECT_EQ(pxwScaleImage(GL_RGBA, -1, 2, GL_UNSIGNED_BYTE, in.data(), 2, 2, GL_UNSIGNED_BYTE,
                          nullptr),
            GLU_INVALID_VALUE);
  Bytes out(4 * 4 * 4);
  // Both the RGBA path and the RGB path refuse a null input or output once every size is non-zero.
  for (const GLenum format : {GLenum(GL_RGBA), GLenum(GL_RGB)}) {
    EXPECT_EQ(pxwScaleImage(format, 2, 2, GL_UNSIGNED_BYTE, nullptr, 4, 4, GL_UNSIGNED_BYTE,
                            out.data()),
              GLU_INVALID_VALUE);
    EXPECT_EQ(pxwScaleImage(format, 2, 2, GL_UNSIGNED_BYTE, in.data(), 4, 4, GL_UNSIGNED_BYTE,
                            nullptr),
              GLU_INVALID_VALUE);
  }
}

TEST_F(PxwImageTest, OtherFormatsGoToGlu) {
  const Bytes in = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  Bytes ours(4 * 4 * 3), glu(4 * 4 * 3);
  ASSERT_EQ(pxwScaleImage(GL_RGB, 2, 2, GL_UNSIGNED_BYTE, in.data(), 4, 4, GL_UNSIGNED_BYTE,
                          ours.data()),
            0);
  ASSERT_EQ(gluScaleImage(GL_RGB, 2, 2, GL_UNSIGNED_BYTE, in.data(), 4, 4, GL_UNSIGNED_BYTE,
                          glu.data()),
            0);
  EXPECT_EQ(ours, glu);
  EXPECT_EQ(pxwScaleImage(0x1234, 2, 2, GL_UNSIGNED_BYTE, in.data(), 4, 4, GL_UNSIGNED_BYTE,
                          ours.data()),
            GLU_INVALID_ENUM);
}

TEST_F(PxwImageTest, MipmapsGoDownToOnePixel) {
  glBindTexture(GL_TEXTURE_2D, m_texture);
  const Bytes row = grey({10, 20, 30, 40});
  ASSERT_EQ(pxwBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data()),
            0);
  EXPECT_EQ(levelSize(0), std::make_pair(4, 1));
  EXPECT_EQ(levelSize(1), std::make_pair(2, 1));
  EXPECT_EQ(levelSize(2), std::make_pair(1, 1));
  // 4 x 1 halves to 2 x 1 and then 1 x 1, where the chain stops, leaving level 3 undefined.
  EXPECT_EQ(levelSize(3), std::make_pair(0, 0));

  // A size off the powers of two is scaled up first; the caller's rows are
  // read as the caller's pixel-store settings say (here padded to 4 bytes).
  const Bytes odd(12 * 5, 77);
  // Worked: 3 x 5 is raised to 4 x 8, then halves to 2 x 4, 1 x 2 and 1 x 1 at level 3. Each
  // 9-byte RGB row is padded to 12 by the default unpack alignment of 4, hence 12 x 5 bytes.
  ASSERT_EQ(pxwBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 3, 5, GL_RGB, GL_UNSIGNED_BYTE, odd.data()), 0);
  EXPECT_EQ(levelSize(0), std::make_pair(4, 8));
  EXPECT_EQ(levelSize(3), std::make_pair(1, 1));
  Bytes level0(4 * 8 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level0.data());
  EXPECT_EQ(level0, Bytes(level0.size(), 77));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PxwImageTest, MipmapErrorsUseGluCodes) {
  const Bytes data(64, 0);
  // The first two calls give a type or a format that is not taken; a zero width or height gets the
  // other code, from either entry point.
  EXPECT_EQ(pxwBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_6_5,
                              data.data()),
            100900);
  EXPECT_EQ(pxwBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, 0x8D9F, GL_UNSIGNED_BYTE, data.data()),
            100900);
  EXPECT_EQ(pxwBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 0, 2, GL_RGBA, GL_UNSIGNED_BYTE, data.data()),
            100901);
  EXPECT_EQ(pxwTexImage2D(image(2, 0, data.data())), 100901);
  // With shift 1 the 2 x 2 image becomes 4 x 4, and that upload refuses this packed type with the
  // same code.
  PXWTEXIMAGE wrongType = image(2, 2, data.data(), 1);
  wrongType.type = GL_UNSIGNED_INT_8_8_8_8;
  EXPECT_EQ(pxwTexImage2D(wrongType), 100900);
}

TEST_F(PxwImageTest, TexturesTakePowerOfTwoSizesByTheShift) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  ASSERT_GE(max, 2048);
  const Bytes picture(300 * 200 * 4, 128);
  const struct {
    int16_t shift;
    GLint w, h;
  } cases[] = {{0, 512, 256}, {-1, 256, 128}, {1, 1024, 512}, {2, 2048, 1024}, {-9, 1, 1}};
  for (const auto &c : cases) {
    ASSERT_EQ(pxwTexImage2D(image(300, 200, picture.data(), c.shift)), 0) << c.shift;
    EXPECT_EQ(levelSize(0), std::make_pair(c.w, c.h)) << c.shift;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Read after the last upload, these show that the wrap and filter values from image were applied
  // and the texture stayed bound.
  GLint wrapS = 0, wrapT = 0, mag = 0, bound = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wrapT, GL_REPEAT);
  EXPECT_EQ(mag, GL_NEAREST);
  EXPECT_EQ(static_cast<GLuint>(bound), m_texture);
}

TEST_F(PxwImageTest, TexturesUploadExactImagesUnchangedAndBuildMipmapsAfterShifting) {
  const Bytes exact = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // 2 x 2 is already a power of two and the shift is 0, so the image is stored as given.
  ASSERT_EQ(pxwTexImage2D(image(2, 2, exact.data())), 0);
  Bytes back(16);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back, exact);

  const Bytes picture(300 * 200 * 4, 50);
  ASSERT_EQ(pxwTexImage2D(image(300, 200, picture.data(), -1, true)), 0);
  EXPECT_EQ(levelSize(0), std::make_pair(256, 128));
  // 256 x 128 halves to 1 x 1 at level 8; the height reaches 1 at level 7 and stays there.
  EXPECT_EQ(levelSize(8), std::make_pair(1, 1));

  ASSERT_EQ(pxwTexImage2D(image(300, 200, picture.data(), 0, true)), 0);
  EXPECT_EQ(levelSize(0), std::make_pair(512, 256));
  EXPECT_EQ(levelSize(9), std::make_pair(1, 1));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
