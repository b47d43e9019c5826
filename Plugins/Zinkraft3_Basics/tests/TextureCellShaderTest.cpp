// The texture cell shader: its texture by quality and pixel layout, the
// rectangle it draws, how it follows images, surfaces, "ShaderQuality" and
// context changes, and reloading its file.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnKernel.h"
#include "ZnxTextureCellShader.h"
#include "Zinkraft3Kit.h"
#include "kit/GlFeedback.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/TempDir.h"

namespace {

using zntest::FeedbackPrimitive;
using zntest::Held;

using z3test::kTextureId;
using z3test::kFileImageId;


// The first texel of the bound texture's level 0, as RGBA bytes.
std::vector<int> FirstTexel(uint32_t texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  // The four spare bytes leave the returned texel readable even when level 0 reports a width or
  // height of zero.
  std::vector<unsigned char> texels(static_cast<std::size_t>(width * height * 4) + 4);
  // A pack alignment of 1 keeps rows tightly packed, matching the width * height * 4 bytes given
  // to the read.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return {texels[0], texels[1], texels[2], texels[3]};
}

// Each test starts with a current context and the unit view, then a fresh shader and a test image
// named "Picture"; when a SetUp assertion fails, the test body does not run.
class TextureCell : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    z3test::UnitView();
    shader = NewShader();
    ASSERT_NE(shader, nullptr);
    image.reset(zntest::newKitObject<ZnImage>(zntest::TestImageId, "Picture"));
    ASSERT_NE(image, nullptr);
  }
  // The quality lives in the shared registry, so it is cleared here; otherwise one test's quality
  // would carry into the next.
  void TearDown() override { CEBRegistry::Clear("ShaderQuality", 0); }

  static Held<ZnShader> NewShader() {
    return Held<ZnShader>(
        dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureId, nullptr, 0))));
  }
  // Unchecked cast: it relies on kTextureId creating a ZnxTextureCellShader.
  static ZnxTextureCellShader &Cell(ZnShader &s) { return static_cast<ZnxTextureCellShader &>(s); }

  // The shader shows the image with that surface.
  void Show(ZnShader &s, ZnImage *picture, CEBSurface *surface) {
    // With a null picture no surface is set, and the channel receives a null image pointer.
    if (picture)
      picture->SetSurface(surface);
    // The channel takes the address of the pointer, so its value is the ZnImage pointer itself.
    z3test::SetChannelValue(s, ZnxTextureCellShader::m_ImageId, &picture);
    s.OnUpdate(0, 0);
  }

  static void SetQuality(uint8_t quality) { CEBRegistry::Setu8("ShaderQuality", 0, quality); }

  // A surface filled with one pixel value, repeated; it outlives every image
  // of the test.
  CEBSurface *Surface(const CEBFormat &format, int width, int height, std::vector<unsigned char> pixel) {
    // Each surface sits in its own unique_ptr, so its address stays fixed while the vector grows.
    auto &surface = surfaces.emplace_back(std::make_unique<CEBSurface>());
    unsigned char *pixels = surface->Create(format, width, height);
    // When Create gives no pixels, the surface is returned unfilled. Otherwise byte i takes
    // pixel[i % size]; with {10, 20, 30}, bytes 0, 1, 2, 3 become 10, 20, 30, 10.
    if (pixels)
      for (int64_t i = 0; i < surface->GetSize(); ++i)
        pixels[i] = pixel[static_cast<std::size_t>(i) % pixel.size()];
    return surface.get();
  }

  std::vector<std::unique_ptr<CEBSurface>> surfaces;
  Held<ZnShader> shader;
  Held<ZnImage> image;
};

struct QualityCase {
  uint8_t quality;
  int width, height;  // handed to OpenGL or GLU
  bool mipmaps;
  GLint minFilter, magFilter;
};

class TextureQuality : public TextureCell, public ::testing::WithParamInterface<QualityCase> {};

// The 300 by 200 surface has neither side a power of two. Quality 3 expects 256 by 128, quality 2
// the full size with mipmaps, quality 1 half (150 by 100), and quality 0 or the unlisted 9 expect
// 128 by 64.
TEST_P(TextureQuality, GivesItsFiltersSizesAndLevels) {
  const QualityCase &c = GetParam();
  SetQuality(c.quality);
  CEBSurface *surface = Surface(CEBFormat::RGB(), 300, 200, {10, 20, 30});
  Show(*shader, image.get(), surface);
  const ZnxTextureCellShader &cell = Cell(*shader);
  ASSERT_NE(cell.GetTexture(), 0u);
  EXPECT_TRUE(cell.GetUpload().uploaded);
  EXPECT_EQ(cell.GetUpload().width, c.width);
  EXPECT_EQ(cell.GetUpload().height, c.height);
  EXPECT_EQ(cell.GetUpload().mipmaps, c.mipmaps);
  glBindTexture(GL_TEXTURE_2D, cell.GetTexture());
  GLint minFilter = 0, magFilter = 0, width = 0, height = 0, level1 = 0, wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  // Level 1 reports a nonzero width only when mipmap levels were built.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
  EXPECT_EQ(minFilter, c.minFilter);
  EXPECT_EQ(magFilter, c.magFilter);
  EXPECT_EQ(wrap, GL_CLAMP);
  EXPECT_EQ(level1 > 0, c.mipmaps);
  // With mipmaps, only the recorded upload size is compared, not level 0's size.
  if (!c.mipmaps) {
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // An RGB surface reads back with alpha 255.
  EXPECT_EQ(FirstTexel(cell.GetTexture()), (std::vector<int>{10, 20, 30, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, TextureQuality,
    ::testing::Values(QualityCase{3, 256, 128, false, GL_LINEAR, GL_LINEAR},
                      QualityCase{2, 300, 200, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                      QualityCase{1, 150, 100, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                      QualityCase{0, 128, 64, false, GL_NEAREST, GL_NEAREST},
                      QualityCase{9, 128, 64, false, GL_NEAREST, GL_NEAREST}),
    [](const ::testing::TestParamInfo<QualityCase> &info) { return "Q" + std::to_string(info.param.quality); });

TEST_F(TextureCell, TheFourByteLayoutsGiveTheirColoursAndOtherSurfacesNoTexture) {
  SetQuality(3);
  const unsigned char bgr[] = {CEBFormat::B, CEBFormat::G, CEBFormat::R};
  struct Case {
    CEBFormat format;
    std::vector<unsigned char> pixel;
    std::vector<int> texel;  // empty: no texture
  } cases[] = {
      {CEBFormat::RGB(), {10, 20, 30}, {10, 20, 30, 255}},
      {CEBFormat::BGR(), {10, 20, 30}, {30, 20, 10, 255}},
      {CEBFormat::RGBA(), {10, 20, 30, 40}, {10, 20, 30, 40}},
      {CEBFormat::BGRA(), {10, 20, 30, 40}, {30, 20, 10, 40}},
      {CEBFormat::ARGB(), {10, 20, 30, 40}, {}},
      {CEBFormat::Mask(), {10}, {}},
      {CEBFormat(CEBFormat::Type16, bgr), {10, 20}, {}},
  };
  // All cases reuse the same shader and image, so each case checks the switch from the previous
  // surface's format.
  for (const Case &c : cases) {
    CEBSurface *surface = Surface(c.format, 4, 4, c.pixel);
    Show(*shader, image.get(), surface);
    const uint32_t texture = Cell(*shader).GetTexture();
    // A format that gives no texture must also draw nothing under every flag, 0xF.
    if (c.texel.empty()) {
      EXPECT_EQ(texture, 0u);
      EXPECT_TRUE(zntest::recordFeedback([&] { shader->Draw(nullptr, 0xF); }).empty());
    } else {
      ASSERT_NE(texture, 0u);
      EXPECT_EQ(FirstTexel(texture), c.texel);
    }
    // The surface is detached after each case, so the image holds none between cases.
    image->SetSurface(nullptr);
  }
}

TEST_F(TextureCell, DrawsARectangleOfTheSurfacesSizeOver128) {
  CEBSurface *surface = Surface(CEBFormat::RGB(), 256, 64, {255, 255, 255});
  Show(*shader, image.get(), surface);
  // 2 by 0.5 units: 32 by 8 pixels about the origin.
  const auto picked = zntest::recordFeedback([&] { shader->Draw(nullptr, 0x2); });
  ASSERT_FALSE(picked.empty());
  // The bounds start inverted, so the first vertex replaces each of them.
  float left = 64, right = 0, bottom = 64, top = 0;
  for (const auto &p : picked) {
    EXPECT_EQ(p.kind, FeedbackPrimitive::Polygon);
    for (const auto &v : p.vertices) {
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      bottom = std::min(bottom, v.y);
      top = std::max(top, v.y);
    }
  }
  // The view gives 16 pixels per unit about pixel (32, 32): 256 / 128 = 2 units is 32 pixels, so x
  // runs 16..48, and 0.5 units is 8 pixels, so y runs 28..36.
  EXPECT_EQ(std::vector<float>({left, right, bottom, top}), std::vector<float>({16, 48, 28, 36}));
  // Selected: the outline and the centre cross, scaled as the picture is.
  EXPECT_EQ(zntest::describe(zntest::recordFeedback([&] { shader->Draw(nullptr, 0x8); })),
            "L(16,28)-(16,36) L(16,36)-(48,36) L(48,36)-(48,28) L(48,28)-(16,28) L(29,32)-(35,32) L(32,33)-(32,31)");
  // Textured with the current colour.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The white texture takes the current colour, so the centre reads (255, 128, 0). Pixel (32, 40)
  // lies above the top at 36 and stays black.
  glColor4f(1, 0.5f, 0, 1);
  shader->Draw(nullptr, 0x1);
  glFinish();
  EXPECT_EQ(z3test::Pixel(32, 32), (std::vector<int>{255, 128, 0, 255}));
  EXPECT_EQ(z3test::Pixel(32, 40), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(TextureCell, QualityAndContextChangesUploadEveryShaderAgainUnderItsName) {
  SetQuality(3);
  Held<ZnShader> second = NewShader();
  Held<ZnImage> other(zntest::newKitObject<ZnImage>(zntest::TestImageId, "Other"));
  CEBSurface *a = Surface(CEBFormat::RGB(), 300, 200, {1, 2, 3});
  CEBSurface *b = Surface(CEBFormat::RGBA(), 40, 40, {1, 2, 3, 4});
  Show(*shader, image.get(), a);
  Show(*second, other.get(), b);
  const uint32_t names[] = {Cell(*shader).GetTexture(), Cell(*second).GetTexture()};
  ASSERT_NE(names[0], 0u);
  ASSERT_NE(names[1], 0u);

  // Changing the registry value alone, with no OnUpdate, re-uploads both shaders and keeps their
  // texture names.
  SetQuality(0);
  EXPECT_EQ(Cell(*shader).GetTexture(), names[0]);
  EXPECT_EQ(Cell(*second).GetTexture(), names[1]);
  // The expected widths are the largest power of two not above half the surface width: 300 → 150 →
  // 128, and 40 → 20 → 16.
  EXPECT_EQ(Cell(*shader).GetUpload().width, 128);
  EXPECT_EQ(Cell(*second).GetUpload().width, 16);

  // Pixels changed without a word reach the texture only with the next
  // upload, which a new context asks for.
  std::fill(a->GetData(), a->GetData() + a->GetSize(), 200);
  // The context-changed signal makes the shader upload again under the same name, bringing the 200
  // bytes in.
  ZnContext::OnContextChangedEmitSignal();
  EXPECT_EQ(Cell(*shader).GetTexture(), names[0]);
  EXPECT_EQ(FirstTexel(names[0])[0], 200);
}

TEST_F(TextureCell, FollowsTheImageAndItsSurface) {
  SetQuality(3);
  CEBSurface *small = Surface(CEBFormat::RGB(), 64, 64, {1, 1, 1});
  Show(*shader, image.get(), small);
  const uint32_t name = Cell(*shader).GetTexture();
  ASSERT_NE(name, 0u);

  // The same surface changed in place at the same size keeps the name.
  small->Lock(true)[0] = 90;
  small->Unlock(true);
  EXPECT_EQ(Cell(*shader).GetTexture(), name);
  EXPECT_EQ(FirstTexel(name)[0], 90);

  // Another surface is uploaded at its own size.
  CEBSurface *large = Surface(CEBFormat::RGB(), 512, 256, {2, 2, 2});
  // Setting the surface on the image directly is enough; the shader follows it without an
  // OnUpdate.
  image->SetSurface(large);
  ASSERT_NE(Cell(*shader).GetTexture(), 0u);
  EXPECT_EQ(Cell(*shader).GetUpload().width, 512);

  // No surface, no texture; the surface back, a texture again.
  image->SetSurface(nullptr);
  EXPECT_EQ(Cell(*shader).GetTexture(), 0u);
  image->SetSurface(small);
  EXPECT_NE(Cell(*shader).GetTexture(), 0u);

  // A removed image deletes the texture.
  const uint32_t last = Cell(*shader).GetTexture();
  // Releasing the image makes the shader drop its texture, and the GL name stops being a texture.
  image.reset();
  EXPECT_EQ(Cell(*shader).GetTexture(), 0u);
  EXPECT_FALSE(glIsTexture(last));
  EXPECT_TRUE(zntest::recordFeedback([&] { shader->Draw(nullptr, 0xF); }).empty());
}

// --- Reload ----------------------------------------------------------------

std::string Ppm(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  // Binary PPM: the header "P6", the width and height, and a maximum of 255, followed by one r, g,
  // b triple per pixel.
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i)
    bytes += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  return bytes;
}

class TextureReload : public TextureCell {
protected:
  void SetUp() override {
    TextureCell::SetUp();
    // The static local loads the image plugin once per process, and every SetUp asserts the
    // result.
    static const bool loaded = zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
    SetQuality(3);
    path = dir.write("picture.ppm", Ppm(8, 8, 255, 0, 0)).string();
    // The Path channel, logical id 1804, holds one keyframe at frame 0 naming the 8 by 8 red file.
    const std::string text = "Name { \"File\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } "
                             "LogicalId { 1804 } Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } "
                             "KeyframeList { ZnKeyframe { Input { \"PATHNAME\", 1 } Frame { 0 } Data { \"" +
                             path + "\" } } } } }";
    file.reset(z3test::ReadInstance<ZnImage>(kFileImageId, text));
    ASSERT_NE(file, nullptr);
    // The update reads the file, so the image has a surface before the shader is shown it.
    file->OnUpdate(0, 0);
    ASSERT_NE(file->GetSurface(), nullptr);
    ZnImage *picture = file.get();
    z3test::SetChannelValue(*shader, ZnxTextureCellShader::m_ImageId, &picture);
    shader->OnUpdate(0, 0);
    ASSERT_NE(Cell(*shader).GetTexture(), 0u);
    // The callback increments the int whose address is passed as data, so reloads counts each
    // reload announcement.
    counter = std::make_unique<CEBSignalF<ZnShader *>>(
        [](ZnShader *, uintptr_t data) { ++*reinterpret_cast<int *>(data); }, reinterpret_cast<uintptr_t>(&reloads));
    ZnShader::OnReloadConnectSignal(counter.get());
  }
  void TearDown() override {
    // The counter is disconnected first, since the fixture destroys it after TearDown.
    ZnShader::OnReloadDisconnectSignalById(counter->GetId());
    file.reset();
    // The surface manager keeps what it loaded to the end of the program:
    // the folder's pictures go with the test.
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface && std::string(record.m_Name.GetView()).starts_with(dir.dir()))
        record.m_Surface->Release();
    TextureCell::TearDown();
  }

  zntest::TempDir dir;
  std::string path;
  Held<ZnImage> file;
  int reloads = 0;
  std::unique_ptr<CEBSignalF<ZnShader *>> counter;
};

TEST_F(TextureReload, ReadsTheChangedFileAndAnnouncesItOnce) {
  // The file is rewritten at 16 by 8 in blue; Refresh must read the new size and colour.
  dir.write("picture.ppm", Ppm(16, 8, 0, 0, 255));
  shader->Refresh();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(file->GetSurface()->GetWidth(), 16);
  EXPECT_EQ(FirstTexel(Cell(*shader).GetTexture()), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(TextureReload, AFailedReadKeepsThePictureAndAnnouncesNothing) {
  struct Case {
    const char *bytes;  // null: the file is removed
    const char *logged;
  } cases[] = {{"P6\n8 8\n255\nshort", "could not reload"}, {nullptr, "does not exist"}};
  for (const Case &c : cases) {
    zntest::LogCapture log;
    if (c.bytes)
      dir.write("picture.ppm", c.bytes);
    else
      std::filesystem::remove(path);
    shader->Refresh();
    // The cases run in turn and reloads is never reset, so zero means neither failure announced a
    // reload; the texel is still setup's red.
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(log.contains(c.logged)) << log.all();
    EXPECT_TRUE(log.contains(path)) << log.all();
    EXPECT_EQ(FirstTexel(Cell(*shader).GetTexture()), (std::vector<int>{255, 0, 0, 255}));
  }
}

TEST_F(TextureReload, AnImageWithoutASurfaceIsGivenOne) {
  // Detaching the surface drops the texture; Refresh must read the file and give the image a
  // surface again.
  file->SetSurface(nullptr);
  EXPECT_EQ(Cell(*shader).GetTexture(), 0u);
  dir.write("picture.ppm", Ppm(8, 8, 0, 255, 0));
  shader->Refresh();
  EXPECT_EQ(reloads, 1);
  ASSERT_NE(file->GetSurface(), nullptr);
  ASSERT_NE(Cell(*shader).GetTexture(), 0u);
  EXPECT_EQ(FirstTexel(Cell(*shader).GetTexture()), (std::vector<int>{0, 255, 0, 255}));
}

} // namespace
