// The shader node, the texture and wireframe shaders, mesh geometry and file
// images, drawn into the tests' GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <fstream>
#include <string>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "CEBRegistry.h"
#include "MediaKit.h"
#include "ZnContext.h"
#include "ZnSharedTexture.h"
#include "ZnxTextureShader.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

namespace {

using basics::Made;
using media::Filled;
using media::SetObject;

using media::kRed;
// The RGBA counterpart of kRed, with full alpha, used with CEBFormat::RGBA surfaces.
const unsigned char kRedA[] = {255, 0, 0, 255};

// Records the GL state that each of its draws finds, and draws a square
// over [-1, 1] (in every pass: picking sees it).
class ProbeGeometry : public ZnGeometry {
public:
  // The state is read before drawing, so each Call shows what the shader set up for that pass;
  // mode[0] is the front-face polygon mode.
  void Draw(uint32_t flags) override {
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    draws.push_back({flags, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, mode[0], static_cast<uint32_t>(bound)});
    glBegin(GL_QUADS);
    glVertex2d(-1, -1);
    glVertex2d(1, -1);
    glVertex2d(1, 1);
    glVertex2d(-1, 1);
    glEnd();
  }
  struct Call {
    uint32_t flags;
    bool textured;
    GLint polygonMode;
    uint32_t texture;
  };
  // One Call per Draw, in order; tests clear the list between cases.
  std::vector<Call> draws;
};

class Shaders : public ::testing::Test {
protected:
  // A 64 × 64 viewport with identity matrices maps the [-1, 1] square onto the whole viewport, so
  // pixel (32, 32) lies inside any full quad; the clear is black and the colour white, so a
  // textured draw shows the texture's own colour.
  void SetUp() override {
    ASSERT_TRUE(basics::Context().makeCurrent());
    media::UseKitClasses();
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
  }
  // Clearing ShaderQuality key 3 keeps one test's quality from reaching the next, and any GL error
  // a test leaves behind fails it here.
  void TearDown() override {
    CEBRegistry::Clear("ShaderQuality", 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
};

// The cast is unchecked, so the shader must come from media::kTextureShader.
uint32_t TextureOf(ZnShader &shader) { return static_cast<ZnxTextureShader &>(shader).GetTexture(); }

// The size of level 0 of the texture.
std::array<GLint, 2> TextureSize(uint32_t texture) {
  std::array<GLint, 2> size{0, 0};
  // The texture is left bound to GL_TEXTURE_2D.
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
  return size;
}

// glFinish makes every earlier draw land before the read, and a pack alignment of 1 writes the one
// pixel into the 4 bytes without padding; alpha is dropped, and y counts up from the bottom.
std::array<unsigned char, 3> PixelAt(int x, int y) {
  std::array<unsigned char, 4> p{};
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return {p[0], p[1], p[2]};
}

} // namespace

TEST_F(Shaders, TextureSizeFollowsTheQuality) {
  // The mipmaps are built from the full surface (2) or a 384 x 288 copy (1);
  // GLU rounds either to powers of two for level 0.
  const struct {
    uint8_t quality;
    int width, height;
    std::array<GLint, 2> expected;
  } cases[] = {
      {0, 768, 576, {256, 256}}, {1, 768, 576, {512, 256}}, {2, 768, 576, {1024, 512}},
      {0, 1, 1, {1, 1}},         {1, 1, 1, {1, 1}},         {2, 1, 1, {1, 1}},
  };
  for (const auto &c : cases) {
    // The quality is set before the shader exists, so the first upload already follows it; a 1 × 1
    // surface stays 1 × 1 at every quality.
    CEBRegistry::Setu8("ShaderQuality", 3, c.quality);
    auto surface = Filled(CEBFormat::RGB(), c.width, c.height, kRed);
    zntest::TestImage *image = media::NewImage(surface.get());
    Made<ZnShader> shader(media::kTextureShader);
    SetObject(*shader.get(), media::kImageChannel, image);
    ASSERT_NE(TextureOf(*shader.get()), 0u);
    EXPECT_EQ(TextureSize(TextureOf(*shader.get())), c.expected)
        << "quality " << int(c.quality) << ", " << c.width << " x " << c.height;
    image->Release();
  }
}

// A picture wider or taller than the context takes is scaled down to the
// largest side it takes, whatever the quality, and is never left without a
// texture.
TEST_F(Shaders, APictureWiderOrTallerThanTheContextTakesIsScaledToFit) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // If the largest side is 16384, say, length is 65636; its power of two, 65536, halves to 32768,
  // which is still over 16384.
  ASSERT_GT(largest, 0);
  // Long enough that even half its power of two is more than the context
  // takes, and small in bytes.
  const int length = 4 * largest + 100;
  // Qualities 0 to 3 each map to one level scheme, so the loop below tries every scheme on both
  // long sides.
  static constexpr ZnTextureQuality kTable[] = {{0, ZnTextureLevels::HalfPowerOfTwo},
                                                {1, ZnTextureLevels::HalfMipmaps},
                                                {2, ZnTextureLevels::Mipmaps},
                                                {3, ZnTextureLevels::PowerOfTwo}};
  // Which side is long: 0 the width, 1 the height.
  for (const int along : {0, 1}) {
    const int width = along == 0 ? length : 2;
    const int height = along == 0 ? 2 : length;
    auto surface = Filled(CEBFormat::RGB(), width, height, kRed);
    zntest::TestImage *image = media::NewImage(surface.get());
    for (const uint8_t quality : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << ", quality " << int(quality));
      CEBRegistry::Setu8("ShaderQuality", 3, quality);
      auto texture = ZnSharedTexture::Acquire(*image, kTable);
      ASSERT_TRUE(texture && glIsTexture(texture->GetName()));
      const std::array<GLint, 2> size = TextureSize(texture->GetName());
      // The long side must land in (largest / 4, largest], and the short side of 2 must keep at
      // least one texel.
      EXPECT_GT(size[along], largest / 4);
      EXPECT_LE(size[along], largest);
      EXPECT_GE(size[1 - along], 1);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    image->Release();
  }
}

TEST_F(Shaders, AQualityChangeUploadsEveryTextureAgain) {
  auto surface = Filled(CEBFormat::RGBA(), 768, 576, kRedA);
  zntest::TestImage *image = media::NewImage(surface.get());
  Made<ZnShader> first(media::kTextureShader), second(media::kTextureShader);
  SetObject(*first.get(), media::kImageChannel, image);
  SetObject(*second.get(), media::kImageChannel, image);
  const uint32_t name = TextureOf(*first.get());
  // With the key cleared, 768 × 576 gives the same 1024 × 512 as quality 2 above.
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{1024, 512}));
  // The registry change alone uploads again: without any draw, the same name holds 256 × 256, and
  // the second shader's texture changes too.
  CEBRegistry::Setu8("ShaderQuality", 3, 0);
  EXPECT_EQ(TextureOf(*first.get()), name);
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{256, 256}));
  EXPECT_EQ(TextureSize(TextureOf(*second.get())), (std::array<GLint, 2>{256, 256}));
  image->Release();
}

TEST_F(Shaders, OneImageAndTableShareOneTextureUploadedOncePerChange) {
  static constexpr ZnTextureQuality kTable[] = {{2, ZnTextureLevels::Mipmaps}};
  static constexpr ZnTextureQuality kOther[] = {{2, ZnTextureLevels::PowerOfTwo}};
  auto surface = Filled(CEBFormat::RGB(), 8, 8, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  // Acquire with the same image and table returns one object; another table gets its own name.
  auto first = ZnSharedTexture::Acquire(*image, kTable);
  auto second = ZnSharedTexture::Acquire(*image, kTable);
  auto other = ZnSharedTexture::Acquire(*image, kOther);
  EXPECT_EQ(first, second);
  const uint32_t name = first->GetName();
  ASSERT_TRUE(glIsTexture(name));
  EXPECT_TRUE(glIsTexture(other->GetName()));
  EXPECT_NE(other->GetName(), name);
  EXPECT_EQ(first->GetUploads(), 1u);

  // Each change is one upload into the same name, however many hold it.
  surface->Lock(true)[0] = 7;
  surface->Unlock(true);
  // One upload on acquiring, then one each for the surface unlock, the context signal and the
  // quality change: 4 in all, every one into the same name, and at quality 0 this 8 × 8 surface
  // gives 4 × 4.
  EXPECT_EQ(first->GetUploads(), 2u);
  ZnContext::OnContextChangedEmitSignal();
  EXPECT_EQ(first->GetUploads(), 3u);
  CEBRegistry::Setu8("ShaderQuality", 3, 0);
  EXPECT_EQ(first->GetUploads(), 4u);
  EXPECT_EQ(first->GetName(), name);
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{4, 4}));

  // The last holder deletes it; the next one makes it again.
  first.reset();
  EXPECT_TRUE(glIsTexture(name));
  // second is the last holder of this table's texture, so its reset deletes the name; other still
  // holds its own.
  second.reset();
  EXPECT_FALSE(glIsTexture(name));
  auto again = ZnSharedTexture::Acquire(*image, kTable);
  EXPECT_TRUE(glIsTexture(again->GetName()));
  EXPECT_EQ(again->GetUploads(), 1u);
  again.reset();
  other.reset();
  image->Release();
}

TEST_F(Shaders, ShadersOfOneImageHoldOneTextureUntilTheLastGoesOrTheImageGoes) {
  auto surface = Filled(CEBFormat::RGB(), 8, 8, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  auto first = std::make_unique<Made<ZnShader>>(media::kTextureShader);
  Made<ZnShader> second(media::kTextureShader), third(media::kTextureShader);
  SetObject(*first->get(), media::kImageChannel, image);
  SetObject(*second.get(), media::kImageChannel, image);
  const uint32_t name = TextureOf(*first->get());
  ASSERT_TRUE(glIsTexture(name));
  EXPECT_EQ(TextureOf(*second.get()), name);

  // Dropping one holder keeps the texture; clearing the image channel of the last holder deletes
  // it.
  first.reset();
  EXPECT_EQ(TextureOf(*second.get()), name);
  EXPECT_TRUE(glIsTexture(name));
  SetObject(*second.get(), media::kImageChannel, nullptr);
  EXPECT_FALSE(glIsTexture(name));

  SetObject(*second.get(), media::kImageChannel, image);
  SetObject(*third.get(), media::kImageChannel, image);
  const uint32_t last = TextureOf(*second.get());
  ASSERT_TRUE(glIsTexture(last));
  EXPECT_EQ(TextureOf(*third.get()), last);
  // Releasing the image ends the texture even while two shaders hold it: both report 0 and the
  // name is gone.
  image->Release();
  EXPECT_EQ(TextureOf(*second.get()), 0u);
  EXPECT_EQ(TextureOf(*third.get()), 0u);
  EXPECT_FALSE(glIsTexture(last));
}

TEST_F(Shaders, PassesDrawTexturedOrPlain) {
  auto surface = Filled(CEBFormat::RGB(), 4, 4, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  Made<ZnShader> shader(media::kTextureShader);
  auto *geometry = new ProbeGeometry;
  // The probe is reference-counted: one AddRef here and one Release at the end.
  geometry->AddRef();

  // Without an image nothing is drawn, not even plainly.
  shader->Draw(geometry, 0x1 | 0x2);
  EXPECT_TRUE(geometry->draws.empty());

  SetObject(*shader.get(), media::kImageChannel, image);
  // Flags 0x1 and 0x4 draw textured, 0x2 and 0x8 draw plain, and 0x1 | 0x2 draws twice, textured
  // then plain, with each call getting the full flags.
  const struct {
    uint32_t flags;
    std::vector<bool> textured;
  } cases[] = {{0x1, {true}}, {0x4, {true}}, {0x2, {false}}, {0x8, {false}}, {0x1 | 0x2, {true, false}}};
  for (const auto &c : cases) {
    geometry->draws.clear();
    shader->Draw(geometry, c.flags);
    std::vector<bool> textured;
    for (const auto &call : geometry->draws) {
      textured.push_back(call.textured);
      EXPECT_EQ(call.flags, c.flags);
    }
    EXPECT_EQ(textured, c.textured) << "flags " << c.flags;
    // Texturing is switched off again after each Draw.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
  // A null geometry must be accepted without drawing.
  shader->Draw(nullptr, 0x1);

  Made<ZnShader> wireframe(media::kWireframeShader);
  geometry->draws.clear();
  wireframe->Draw(geometry, 0x2);
  ASSERT_EQ(geometry->draws.size(), 1u);
  // The wireframe shader draws in GL_LINE and puts GL_FILL back afterwards.
  EXPECT_EQ(geometry->draws[0].polygonMode, GL_LINE);
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_FILL);
  wireframe->Draw(nullptr, 0x1);

  geometry->Release();
  image->Release();
}

TEST_F(Shaders, ShaderNodeDrawsItsGeometryThroughItsShader) {
  Made<ZnNode> node(media::kShaderNode);
  ASSERT_TRUE(node);
  auto *shader = zntest::newKitObject<zntest::TestShader>(zntest::TestShaderId);
  auto *geometry = zntest::newKitObject<zntest::TestGeometry>(zntest::TestGeometryId);
  // With no channels, and then with only the shader, no draw reaches the geometry; once both are
  // set, exactly one does.
  node->OnDraw(0x1);
  SetObject(*node.get(), media::kShaderChannel, shader);
  node->OnDraw(0x1);
  EXPECT_EQ(geometry->draws, 0);
  SetObject(*node.get(), media::kGeometryChannel, geometry);
  node->OnDraw(0x1);
  EXPECT_EQ(geometry->draws, 1);

  // A node read without its channels draws nothing.
  ZnNode *bare = basics::ReadInstance<ZnNode>(media::kShaderNode, "Record { }");
  ASSERT_NE(bare, nullptr);
  // Even with no channels read, the node must still accept OnDraw.
  bare->OnDraw(0x1);
  bare->Release();
  geometry->Release();
  shader->Release();
}

TEST_F(Shaders, MeshGeometryDrawsInPlainAndAccumulatedPassesOnly) {
  media::Quad quad(-1, -1, 1, 1);
  for (const uint32_t flags : {0x2u, 0x8u, 0x1u, 0x4u}) {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);
    quad.get()->Draw(flags);
    // 0x5 covers 0x1 and 0x4, the flags that draw, and a drawn quad turns the centre pure green.
    const bool drawn = (flags & 0x5) != 0;
    EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, static_cast<unsigned char>(drawn ? 255 : 0), 0}))
        << "flags " << flags;
  }
  // The vertex arrays it switched on are off again.
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

  // An index past the last vertex draws nothing rather than reading past it.
  static_cast<uint16_t *>(quad.indices().Lock())[2] = 4;
  quad.indices().Unlock();
  glClear(GL_COLOR_BUFFER_BIT);
  quad.get()->Draw(0x1);
  EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, 0, 0}));
  // Mended, it draws again: the indices are looked at again after a change.
  static_cast<uint16_t *>(quad.indices().Lock())[2] = 2;
  quad.indices().Unlock();
  quad.get()->Draw(0x1);
  EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, 255, 0}));
}

TEST_F(Shaders, TexturedQuadShowsTheImage) {
  auto surface = Filled(CEBFormat::RGB(), 2, 2, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  Made<ZnShader> shader(media::kTextureShader);
  SetObject(*shader.get(), media::kImageChannel, image);
  media::Quad quad(-1, -1, 1, 1);
  glColor4f(1, 1, 1, 1);
  // A white colour over a 2 × 2 red texture shows red at the centre.
  shader->Draw(quad.get(), 0x1);
  EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{255, 0, 0}));

  // New pixels of the image's surface make a new texture.
  const unsigned char blue[] = {0, 0, 255};
  // All four pixels of 3 bytes are rewritten, and after Unlock(true) the very next draw shows blue
  // with no other call between.
  unsigned char *bytes = surface->Lock(true);
  for (int i = 0; i < 4; ++i)
    std::memcpy(bytes + i * 3, blue, 3);
  surface->Unlock(true);
  glClear(GL_COLOR_BUFFER_BIT);
  shader->Draw(quad.get(), 0x1);
  EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, 0, 255}));

  // An image left without a surface shows nothing.
  image->SetSurface(nullptr);
  glClear(GL_COLOR_BUFFER_BIT);
  shader->Draw(quad.get(), 0x1);
  EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, 0, 0}));
  image->Release();
}

TEST_F(Shaders, EachDrawShowsItsImageWhateverTextureWasBoundBefore) {
  const unsigned char blue[] = {0, 0, 255};
  auto redSurface = Filled(CEBFormat::RGB(), 2, 2, kRed);
  auto blueSurface = Filled(CEBFormat::RGB(), 2, 2, blue);
  zntest::TestImage *redImage = media::NewImage(redSurface.get());
  zntest::TestImage *blueImage = media::NewImage(blueSurface.get());
  Made<ZnShader> red(media::kTextureShader), blueShader(media::kTextureShader);
  SetObject(*red.get(), media::kImageChannel, redImage);
  SetObject(*blueShader.get(), media::kImageChannel, blueImage);
  GLuint foreign = 0;
  glGenTextures(1, &foreign);
  media::Quad quad(-1, -1, 1, 1);
  // The red shader is drawn after each binding: none, its own texture, another shader's and a name
  // no shader made; each time it must bind its own texture.
  const struct {
    const char *before;
    GLuint bound;
  } cases[] = {{"none", 0},
               {"its own", TextureOf(*red.get())},
               {"another shader's", TextureOf(*blueShader.get())},
               {"a foreign one", foreign}};
  for (const auto &c : cases) {
    glBindTexture(GL_TEXTURE_2D, c.bound);
    glClear(GL_COLOR_BUFFER_BIT);
    red->Draw(quad.get(), 0x1);
    EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{255, 0, 0})) << "bound before: " << c.before;
  }
  // Draws of two images in turn each show their own.
  for (int i = 0; i < 2; ++i) {
    // There is no clear between these draws, so each full quad covers the last and the centre
    // shows only the latest image.
    blueShader->Draw(quad.get(), 0x4);
    EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{0, 0, 255}));
    red->Draw(quad.get(), 0x4);
    EXPECT_EQ(PixelAt(32, 32), (std::array<unsigned char, 3>{255, 0, 0}));
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &foreign);
  redImage->Release();
  blueImage->Release();
}

TEST_F(Shaders, BrokenSurfacesUploadNothing) {
  // A side of 0, and a layout that is not uploaded, leave no image in the
  // texture.
  const unsigned char grey[] = {128};
  // A 0 × 0 RGB surface and an 8 × 8 mask surface each still get a texture name, with level 0 left
  // at 0 × 0.
  auto empty = Filled(CEBFormat::RGB(), 0, 0, kRed);
  auto mask = Filled(CEBFormat::Mask(), 8, 8, grey);
  for (CEBSurface *surface : {empty.get(), mask.get()}) {
    zntest::TestImage *image = media::NewImage(surface);
    Made<ZnShader> shader(media::kTextureShader);
    SetObject(*shader.get(), media::kImageChannel, image);
    EXPECT_EQ(TextureSize(TextureOf(*shader.get())), (std::array<GLint, 2>{0, 0}));
    image->Release();
  }
}

TEST_F(Shaders, ASurfaceOfALayoutNotUploadedDrawsAndIsPickedWithATextureWithoutAnImage) {
  const unsigned char argb[] = {255, 255, 0, 0};
  const unsigned char grey[] = {128};
  auto argbSurface = Filled(CEBFormat::ARGB(), 8, 8, argb);
  auto maskSurface = Filled(CEBFormat::Mask(), 8, 8, grey);
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  ASSERT_TRUE(tools->Initialize(0, 1024));
  // The node alone, through the matrices as they are.
  const ZnPickFunc drawNode = [](double, double, double, double, uint32_t phase, uintptr_t data) {
    // Select calls this; only in phase 1 does it draw the node passed as data, with flag 2.
    if (phase == 1)
      reinterpret_cast<ZnNode *>(data)->OnDraw(2);
  };
  for (CEBSurface *surface : {argbSurface.get(), maskSurface.get()}) {
    SCOPED_TRACE(surface->GetFormat()->Is8888ARGB() ? "ARGB" : "mask");
    zntest::TestImage *image = media::NewImage(surface);
    Made<ZnShader> shader(media::kTextureShader);
    SetObject(*shader.get(), media::kImageChannel, image);
    const uint32_t texture = TextureOf(*shader.get());
    EXPECT_NE(texture, 0u);
    // Although nothing is uploaded, the draw below still binds this texture name.
    EXPECT_EQ(TextureSize(texture), (std::array<GLint, 2>{0, 0})) << "nothing uploaded";
    auto *geometry = new ProbeGeometry;
    geometry->AddRef();
    shader->Draw(geometry, 0x1);
    ASSERT_EQ(geometry->draws.size(), 1u);
    EXPECT_TRUE(geometry->draws[0].textured);
    EXPECT_EQ(geometry->draws[0].texture, texture);

    Made<ZnNode> node(media::kShaderNode);
    SetObject(*node.get(), media::kShaderChannel, shader.get());
    SetObject(*node.get(), media::kGeometryChannel, geometry);
    // A non-null hit from Select shows that the node was picked through the shader and the probe's
    // square.
    EXPECT_NE(tools->Select(32, 32, 4, 4, drawNode, reinterpret_cast<uintptr_t>(node.get())), nullptr);
    geometry->Release();
    image->Release();
  }
  // Initialize and UnInitialize bracket the Select calls.
  tools->UnInitialize(0);
}

TEST_F(Shaders, ADeletedImageIsForgotten) {
  auto surface = Filled(CEBFormat::RGB(), 4, 4, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  // The shader is made by hand rather than through Made, so the test controls when it is released:
  // after the image.
  auto *shader = static_cast<ZnShader *>(CEBRepository::CreateInstance(media::kTextureShader, nullptr, 0));
  SetObject(*shader, media::kImageChannel, image);
  ASSERT_NE(TextureOf(*shader), 0u);
  image->Release();
  // The image's release clears the shader's texture; after that, neither OnUpdate nor Draw reaches
  // the image, and nothing is drawn.
  EXPECT_EQ(TextureOf(*shader), 0u);
  shader->OnUpdate(40.0f, 0);
  auto *geometry = new ProbeGeometry;
  geometry->AddRef();
  shader->Draw(geometry, 0x1);
  EXPECT_TRUE(geometry->draws.empty());
  geometry->Release();
  // Its destructor leaves the image alone (the sanitizers watch this).
  shader->Release();
}

TEST_F(Shaders, ReadingTheRecordAgainListensOnce) {
  Made<ZnShader> shader(media::kTextureShader);
  // The number of context-changed listeners is taken before the shader reads its own written
  // record back.
  const int32_t listeners = ZnContext::OnContextChangedSignalArray.GetSize();
  const std::string text = basics::Written(*shader.get());
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  ASSERT_TRUE(shader->OnRead(parser, 0));
  // Equal counts mean the read added no listener.
  EXPECT_EQ(ZnContext::OnContextChangedSignalArray.GetSize(), listeners);
}

TEST_F(Shaders, ContextChangesUploadAgain) {
  auto surface = Filled(CEBFormat::RGB(), 8, 8, kRed);
  zntest::TestImage *image = media::NewImage(surface.get());
  Made<ZnShader> shader(media::kTextureShader);
  SetObject(*shader.get(), media::kImageChannel, image);
  const uint32_t name = TextureOf(*shader.get());
  // A fresh context that does not share textures: the announcement makes
  // the texture there under the same name.
  zntest::GlxContext other(16, 16);
  // GL contexts that do not share have separate texture namespaces, so the name holds nothing here
  // until the signal uploads into it.
  ASSERT_TRUE(other.ok()) << other.error();
  ASSERT_TRUE(other.makeCurrent());
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{0, 0}));
  ZnContext::OnContextChangedEmitSignal();
  EXPECT_EQ(TextureSize(name), (std::array<GLint, 2>{8, 8}));
  // The fixture's context is made current again before the image is released.
  ASSERT_TRUE(basics::Context().makeCurrent());
  image->Release();
}

namespace {

// A P6 image file of the size, every pixel the colour.
std::string WritePpm(const zntest::TempDir &dir, const std::string &name, int width, int height,
                     const unsigned char *rgb) {
  // The header is "P6", the size and a maximum of 255, followed by width × height RGB triples: 6 ×
  // 4 gives 24 triples, or 72 bytes.
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i)
    bytes.append(reinterpret_cast<const char *>(rgb), 3);
  // Returns the full path of the written file.
  return dir.write(name, bytes).string();
}

std::string ImageText(const std::string &path) {
  // One key at time 0 on media::kPathChannel carries the quoted path, inside a static interpolator
  // record for an image named "picture".
  return "Name { \"picture\" } Record { ZnxStaticInterpolatorSignaler { " +
         basics::ChannelText("\"PATHNAME\", 1", "\"PATHNAME\", 1", "",
                             basics::Key("ZnKeyframe", "\"PATHNAME\", 1", 0.0f, "\"" + path + "\""), "Path",
                             media::kPathChannel) +
         " } }";
}

} // namespace

TEST_F(Shaders, FileImageLoadsItsPathAndTheShaderRefreshesIt) {
  // Being static, the plugin loads once for the whole run, and the result is kept for the next
  // test.
  static const bool loaded = zntest::loadPlugin("Lumen_Images");
  ASSERT_TRUE(loaded);
  zntest::TempDir dir;
  const unsigned char green[] = {0, 255, 0};
  const std::string path = WritePpm(dir, "a.ppm", 6, 4, kRed);
  ZnImage *image = basics::ReadInstance<ZnImage>(media::kFileImage, ImageText(path));
  ASSERT_NE(image, nullptr);
  // OnUpdate at frame 0 loads the 6 × 4 file into a surface.
  image->OnUpdate(0.0f, 0);
  CEBSurface *surface = image->GetSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetWidth(), 6);
  EXPECT_EQ(surface->GetHeight(), 4);

  // A path that does not load leaves the surface as it was.
  const CEBString missing(dir.file("missing.ppm").string().c_str());
  {
    zntest::LogCapture log;
    // The failed load runs inside a LogCapture scope.
    basics::SetChannel(*image, media::kPathChannel, &missing);
  }
  EXPECT_EQ(image->GetSurface(), surface);
  const CEBString good(path.c_str());
  basics::SetChannel(*image, media::kPathChannel, &good);
  // Going back to the good path still keeps the same surface object.
  ASSERT_EQ(image->GetSurface(), surface);

  // Refresh reads the file named at frame 0 into the image's surface.
  Made<ZnShader> shader(media::kTextureShader);
  SetObject(*shader.get(), media::kImageChannel, image);
  // The file is rewritten in green on disk before Refresh.
  WritePpm(dir, "a.ppm", 6, 4, green);
  int reloads = 0;
  auto counter = std::make_unique<CEBSignalF<ZnShader *>>(
      [](ZnShader *, uintptr_t data) { ++*reinterpret_cast<int *>(data); }, reinterpret_cast<uintptr_t>(&reloads));
  // The counter listens only around Refresh and is disconnected by id, so it sees just this one
  // reload.
  ZnShader::OnReloadConnectSignal(counter.get());
  shader->Refresh();
  ZnShader::OnReloadDisconnectSignalById(counter->GetId());
  EXPECT_EQ(reloads, 1);
  // Refresh fills the surface the image already had: the pointer is the same and the green channel
  // reads 255.
  EXPECT_EQ(image->GetSurface(), surface);
  const unsigned char *pixels = surface->Lock(false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[surface->GetFormat()->GetIndex(CEBFormat::G)], 255);
  surface->Unlock(false);
  image->Release();
}

// A path naming one image of its file after a '#' reloads that file.
TEST_F(Shaders, TheShaderRefreshesANumberedImageOfAFile) {
  static const bool loaded = zntest::loadPlugin("Lumen_Images");
  ASSERT_TRUE(loaded);
  zntest::TempDir dir;
  const unsigned char green[] = {0, 255, 0};
  const std::string path = WritePpm(dir, "b.ppm", 2, 2, kRed) + "#0";
  ZnImage *image = basics::ReadInstance<ZnImage>(media::kFileImage, ImageText(path));
  ASSERT_NE(image, nullptr);
  image->OnUpdate(0.0f, 0);
  CEBSurface *surface = image->GetSurface();
  ASSERT_NE(surface, nullptr);
  Made<ZnShader> shader(media::kTextureShader);
  SetObject(*shader.get(), media::kImageChannel, image);
  WritePpm(dir, "b.ppm", 2, 2, green);
  // Refresh reads the rewritten b.ppm through the numbered path into the same surface.
  shader->Refresh();
  const unsigned char *pixels = surface->Lock(false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[surface->GetFormat()->GetIndex(CEBFormat::G)], 255);
  surface->Unlock(false);
  image->Release();
}
