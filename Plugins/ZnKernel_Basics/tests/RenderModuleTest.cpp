// The three software render modules over a small scene: a red quad over the
// bottom half of the frame, drawn by a shader node through a texture shader.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BasicsKit.h"
#include "CEBRegistry.h"
#include "MediaKit.h"
#include "ZnRenderContextEntry.h"
#include "kit/DriverLimits.h"
#include "kit/LogCapture.h"
#include "pxwOffscreenLayer.h"

// Last: X11 defines names that the headers above use.
#include <GL/glx.h>

namespace {

using basics::Made;

constexpr uint32_t kRgb = 1828;
constexpr uint32_t kAlpha = 1839;
constexpr uint32_t kRgba = 1850;

using media::kRed;

// A kit scene and camera (over [-100, 100] both ways) holding one shader node
// that draws a red quad over [-100, 100] x [-100, 0].
class RedScene {
public:
  RedScene() : m_Quad(-100, -100, 100, 0), m_Surface(media::Filled(CEBFormat::RGB(), 64, 64, kRed)) {
    media::UseKitClasses();
    scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId);
    camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId);
    m_pImage = media::NewImage(m_Surface.get());
    m_pShader = static_cast<ZnShader *>(CEBRepository::CreateInstance(media::kTextureShader, nullptr, 0));
    media::SetObject(*m_pShader, media::kImageChannel, m_pImage);
    auto *node = static_cast<ZnNode *>(CEBRepository::CreateInstance(media::kShaderNode, nullptr, 0));
    media::SetObject(*node, media::kShaderChannel, m_pShader);
    media::SetObject(*node, media::kGeometryChannel, m_Quad.get());
    node->SetParentT(scene);
    node->Release();
  }
  ~RedScene() {
    scene->Release();
    camera->Release();
    m_pShader->Release();
    m_pImage->Release();
  }

  zntest::TestScene *scene = nullptr;
  zntest::TestCamera *camera = nullptr;

private:
  media::Quad m_Quad;
  std::unique_ptr<CEBSurface, void (*)(CEBSurface *)> m_Surface;
  zntest::TestImage *m_pImage = nullptr;
  ZnShader *m_pShader = nullptr;
};

class RenderModules : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(basics::Context().makeCurrent()); }
  void TearDown() override { ASSERT_TRUE(basics::Context().makeCurrent()); }
};

// The surface's pixels, row by row from its first row.
std::vector<std::vector<int>> Rows(CEBSurface &surface) {
  std::vector<std::vector<int>> rows;
  const unsigned char *bytes = surface.Lock(false);
  const int size = surface.GetFormat()->GetBytesPerPixel();
  for (int y = 0; bytes && y < surface.GetHeight(); ++y)
    for (int x = 0; x < surface.GetWidth(); ++x) {
      const unsigned char *p = bytes + size_t(y) * surface.GetPitch() + size_t(x) * size;
      rows.emplace_back(p, p + size);
    }
  surface.Unlock(false);
  return rows;
}

ZnRenderContextEntry *EntryOf(uint32_t classId) {
  return dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(classId));
}

} // namespace

TEST_F(RenderModules, RenderTheSceneBottomRowFirst) {
  // Nearest texels: a 5-pixel frame would otherwise sample the texture's
  // smallest mipmaps, which blend with the clamped border at the edges.
  CEBRegistry::Setu8("ShaderQuality", 3, 0);
  RedScene red;
  const std::vector<int> black3{0, 0, 0}, red3{255, 0, 0}, white3{255, 255, 255};
  const struct {
    uint32_t classId;
    std::vector<int> covered, empty;
  } cases[] = {
      {kRgb, red3, black3}, {kAlpha, white3, black3}, {kRgba, {255, 0, 0, 255}, {0, 0, 0, 0}}};
  for (const auto &c : cases) {
    Made<ZnRenderContext> module(c.classId);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetSurface(), nullptr);
    // 5 pixels: the frame's rows are padded, the surface's are not.
    ASSERT_TRUE(module->Create(ZnRenderFormat(5, 4)));
    EXPECT_EQ(glXGetCurrentContext(), basics::Context().context());
    module->Render(red.scene, red.camera, 0.0f);
    EXPECT_EQ(glXGetCurrentContext(), basics::Context().context());
    CEBSurface *surface = module->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetWidth(), 5);
    EXPECT_EQ(surface->GetHeight(), 4);
    EXPECT_EQ(*surface->GetFormat(), EntryOf(c.classId)->GetFormat());
    const auto rows = Rows(*surface);
    ASSERT_EQ(rows.size(), 20u);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(rows[i], i < 10 ? c.covered : c.empty) << "class " << c.classId << ", pixel " << i;
  }
  CEBRegistry::Clear("ShaderQuality", 3);
}

// The limits are the driver's, not the 4096 x 4096 that Mesa's
// configurations report as their largest pbuffer and draw past.
TEST_F(RenderModules, SupportedSizes) {
  for (const uint32_t id : {kRgb, kAlpha, kRgba}) {
    ZnRenderContextEntry *entry = EntryOf(id);
    ASSERT_NE(entry, nullptr) << id;
    const ZnRenderFormat largest = entry->GetLargestFormat();
    EXPECT_TRUE(zntest::isLargestFrame(largest.m_Width, largest.m_Height, pxw::OffscreenLayer::kMaxPixels)) << id;
    EXPECT_FALSE(entry->Supports(ZnRenderFormat()));
    EXPECT_FALSE(entry->Supports(ZnRenderFormat(0, 10)));
    EXPECT_FALSE(entry->Supports(ZnRenderFormat(10, 0)));
    EXPECT_TRUE(entry->Supports(largest));
    EXPECT_FALSE(entry->Supports(ZnRenderFormat(largest.m_Width + 1, 10)));
    EXPECT_FALSE(entry->Supports(ZnRenderFormat(10, largest.m_Height + 1)));
  }
  EXPECT_EQ(EntryOf(kRgb)->GetFormat(), CEBFormat::RGB());
  EXPECT_EQ(EntryOf(kAlpha)->GetFormat(), CEBFormat::RGB());
  EXPECT_EQ(EntryOf(kRgba)->GetFormat(), CEBFormat::RGBA());

  // Without a current context an offscreen layer gives the same limits.
  const ZnRenderFormat largest = EntryOf(kRgb)->GetLargestFormat();
  basics::Context().release();
  EXPECT_EQ(EntryOf(kRgb)->GetLargestFormat().m_Width, largest.m_Width);
  EXPECT_EQ(EntryOf(kRgb)->GetLargestFormat().m_Height, largest.m_Height);
  EXPECT_TRUE(EntryOf(kRgb)->Supports(largest));
  EXPECT_FALSE(EntryOf(kRgb)->Supports(ZnRenderFormat(largest.m_Width + 1, 480)));
  EXPECT_FALSE(EntryOf(kRgb)->Supports(ZnRenderFormat(1u << 30, 480)));
}

TEST_F(RenderModules, CreateAgainDestroyAndReleaseTheirOwnOnly) {
  RedScene red;
  Made<ZnRenderContext> module(kRgb);
  module->Destroy();  // never made: nothing to do
  module->Render(red.scene, red.camera, 0.0f);  // before Create: nothing
  ASSERT_TRUE(module->Create(ZnRenderFormat(8, 8)));
  CEBSurface *first = module->GetSurface();
  first->AddRef();  // a caller that keeps the frame
  ASSERT_TRUE(module->Create(ZnRenderFormat(3, 2)));
  EXPECT_EQ(module->GetSurface()->GetWidth(), 3);
  EXPECT_EQ(module->GetSurface()->GetHeight(), 2);
  EXPECT_EQ(first->GetWidth(), 8);  // still the caller's
  EXPECT_EQ(first->GetRef(), 1);
  first->Release();
  module->Render(nullptr, red.camera, 0.0f);  // no scene: nothing
  module->Render(red.scene, red.camera, 0.0f);
  module->Destroy();
  EXPECT_EQ(module->GetSurface(), nullptr);
  module->Render(red.scene, red.camera, 0.0f);
}

TEST_F(RenderModules, FailuresAreLoggedAndLeaveTheModuleEmpty) {
  Made<ZnRenderContext> module(kRgba);
  {
    zntest::LogCapture log;
    EXPECT_FALSE(module->Create(ZnRenderFormat(0, 4)));
    EXPECT_FALSE(module->Create(ZnRenderFormat(1u << 20, 1u << 20)));
    EXPECT_GE(log.count(EB_LOG_ERROR, "[ZnxRGBARenderContext]"), 2) << log.all();
    EXPECT_EQ(module->GetSurface(), nullptr);
  }
  // Past the driver's limits a frame would be drawn in part, or overrun the
  // driver's buffers: refused before anything is made, however small.
  const ZnRenderFormat largest = EntryOf(kRgba)->GetLargestFormat();
  for (const auto &[width, height] : {std::pair{largest.m_Width + 1, 1u}, std::pair{1u, largest.m_Height + 1}}) {
    zntest::LogCapture log;
    EXPECT_FALSE(module->Create(ZnRenderFormat(width, height))) << width << " x " << height;
    EXPECT_TRUE(log.contains("larger than this machine draws whole, " + std::to_string(largest.m_Width) + " x " +
                                 std::to_string(largest.m_Height) + " pixels",
                             EB_LOG_ERROR))
        << log.all();
    EXPECT_EQ(module->GetSurface(), nullptr);
  }
  // No display at all, and nothing current to share with.
  basics::Context().release();
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", ":4711", 1);
  zntest::LogCapture log;
  EXPECT_FALSE(module->Create(ZnRenderFormat(4, 4)));
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_TRUE(log.contains("no X display", EB_LOG_ERROR)) << log.all();
  EXPECT_EQ(module->GetSurface(), nullptr);
}

TEST_F(RenderModules, AContextOfItsOwnAnnouncesTheChange) {
  int changes = 0;
  auto counter = std::make_unique<CEBSignalF0>([](uintptr_t data) { ++*reinterpret_cast<int *>(data); },
                                               reinterpret_cast<uintptr_t>(&changes));
  ZnContext::OnContextChangedConnectSignal(counter.get());
  Made<ZnRenderContext> module(kRgb);
  ASSERT_TRUE(module->Create(ZnRenderFormat(4, 4)));
  EXPECT_EQ(changes, 0);  // sharing with the current context
  basics::Context().release();
  ASSERT_TRUE(module->Create(ZnRenderFormat(4, 4)));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  ZnContext::OnContextChangedDisconnectSignalById(counter->GetId());
}

TEST_F(RenderModules, ThePlainFrameOfTheKitSceneMatchesTheRenderedOne) {
  // The scene's plain pass (0x1) into the tests' 64 x 64 context.
  CEBRegistry::Setu8("ShaderQuality", 3, 0);
  RedScene red;
  glViewport(0, 0, 64, 64);
  red.scene->Update(0.0f, 0);
  red.scene->Draw(red.camera, 0x1);
  glFinish();
  unsigned char bottom[4] = {}, top[4] = {};
  glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
  glReadPixels(32, 48, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
  EXPECT_EQ(std::vector<int>(bottom, bottom + 3), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{0, 0, 0}));
  CEBRegistry::Clear("ShaderQuality", 3);
}
