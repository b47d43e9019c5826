// The plug-in's six visualizers behind the thumbnail cache, with the raster
// and kernel plug-ins loaded as the program loads them.
#include "BasicsKit.h"

#include "kit/LogCapture.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include "CEBFormat.h"
#include "CEBRepository.h"
#include "CEBSurface.h"
#include "CUIPixmapCache.h"
#include "CUIVisualizer.h"
#include "ZnImage.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnShader.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using basicstest::Held;

using basicstest::kTextureShader;

// Fixture that loads the two raster plug-ins and the kernel plug-in once for the suite and gives
// each test a freshly initialised thumbnail cache. A failed load fails every test in the suite.
class Visualizers : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The static is set on the first call only, so the plug-ins are loaded once per process. The
    // && stops at the first plug-in that fails to load, leaving the rest unloaded.
    static const bool loaded =
        zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images") && zntest::loadPlugin("ZnKernel_Basics");
    ASSERT_TRUE(loaded);
  }
  // Initialize here and UnInitialize in TearDown come in pairs, so no cached visualizer or pixmap
  // outlives a test. A test that re-initialises must first un-initialise, as the first test does.
  void SetUp() override { CUIPixmapCache::Initialize(); }
  void TearDown() override { CUIPixmapCache::UnInitialize(); }
};

// Pixels given top row first, stored bottom row first as surfaces hold them.
struct Rgba {
  // The field order matches the byte order Fill writes: r, g, b, a at offsets 0 to 3 of each
  // pixel.
  uint8_t r, g, b, a;
};
// Creates a w x h RGBA surface and asks the callback for each pixel by top-down coordinates. Row y
// goes to surface row h - 1 - y, so with h = 5 the top row y = 0 lands in row 4. Rows are reached
// through GetPitch rather than w * 4, so any padding at row ends is skipped. If Create fails, the
// ASSERT returns from Fill and leaves the surface unfilled.
void Fill(CEBSurface &surface, int w, int h, Rgba (*pixel)(int x, int y)) {
  unsigned char *data = surface.Create(CEBFormat::RGBA(), w, h);
  ASSERT_NE(data, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba p = pixel(x, y);
      // The row index is widened to ptrdiff_t before it is multiplied by the pitch, so the byte
      // offset is computed in a signed pointer-sized type.
      unsigned char *at = data + static_cast<ptrdiff_t>(h - 1 - y) * surface.GetPitch() + x * 4;
      at[0] = p.r, at[1] = p.g, at[2] = p.b, at[3] = p.a;
    }
}

// Opaque in the thumbnail: the mask keeps the pixel.
bool Shown(const QPixmap &pixmap, int x, int y) { return qAlpha(pixmap.toImage().pixel(x, y)) == 255; }

// Returns null when the repository's object is not a ZnShader, so each caller asserts on the
// result. The caller owns the object, which Held releases.
ZnShader *NewTextureShader() {
  return dynamic_cast<ZnShader *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureShader, nullptr, 0)));
}

TEST_F(Visualizers, CacheMakesAllSixAndEachChainEndsAtTheSurfaceVisualizer) {
  // SetUp already initialised the cache before any log was captured, so it is torn down and
  // initialised again inside the capture.
  CUIPixmapCache::UnInitialize();
  {
    // The capture lives only for this block, so only messages logged by Initialize are checked.
    zntest::LogCapture log;
    CUIPixmapCache::Initialize();
    EXPECT_FALSE(log.contains("Could not create visualizer")) << log.all();
  }
  CEBSurface surface;
  Fill(surface, 2, 2, [](int, int) { return Rgba{1, 2, 3, 255}; });
  // The surface kind is expected to resolve to the visualizer of class 200, and a shader object to
  // class 188.
  CUIVisualizer *drawer = CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_SurfaceKind, &surface);
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->GetClassId(), 200u);

  Held<ZnShader> shader(NewTextureShader());
  ASSERT_NE(shader, nullptr);
  CUIVisualizer *shaderDrawer = CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_ObjectKind, shader.get());
  ASSERT_NE(shaderDrawer, nullptr);
  EXPECT_EQ(shaderDrawer->GetClassId(), 188u);
  // Nothing in the image channel: found, but nothing drawn.
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::transparent);
  QPixmap *target = &pixmap;
  // The cache reports success because a visualizer was found, while the shader visualizer's own
  // OnVisualize returns false since there is no image to draw.
  EXPECT_TRUE(CUIPixmapCache::Visualize(CUIPixmapCache::m_ObjectKind, shader.get(), 0.0f, 8, 8, 5, &target));
  EXPECT_FALSE(shaderDrawer->OnVisualize(CUIPixmapCache::m_ObjectKind, shader.get(), 0.0f, 8, 8, 5, &target));
  // A null object of the resource kind gets no visualizer.
  EXPECT_EQ(CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_ResourceKind, nullptr), nullptr);
}

TEST_F(Visualizers, SurfaceKeepsItsColoursAndIsMaskedWhereAlphaIsZero) {
  // Quadrants of alpha 0, 1, 255 and 128 at an odd size.
  CEBSurface surface;
  Fill(surface, 7, 5, [](int x, int y) {
    const bool right = x >= 4, low = y >= 3;
    if (!right && !low)
      return Rgba{10, 20, 30, 0};
    if (right && !low)
      return Rgba{200, 100, 50, 1};
    if (!right)
      return Rgba{0, 255, 7, 255};
    return Rgba{90, 91, 92, 128};
  });
  // Flags 0 with a target the size of the surface, so each probe maps to the same source pixel.
  QPixmap *pixmap = CUIPixmapCache::Create(&surface, 7, 5, 0);
  ASSERT_NE(pixmap, nullptr);
  // Converted to ARGB32 so that pixel() returns colour and alpha as 8-bit values for the
  // comparisons below.
  const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
  struct Probe {
    int x, y;
    bool shown;
    QRgb colour;
  };
  const Probe probes[] = {{0, 0, false, 0}, {3, 2, false, 0}, {4, 0, true, qRgb(200, 100, 50)},
                          {6, 2, true, qRgb(200, 100, 50)}, {0, 3, true, qRgb(0, 255, 7)},
                          {3, 4, true, qRgb(0, 255, 7)}, {6, 4, true, qRgb(90, 91, 92)}};
  for (const Probe &probe : probes) {
    SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
    // Even alpha 1 and alpha 128 must come out fully opaque: the thumbnail masks only alpha 0 and
    // does not blend. Colours may differ by 1 per channel.
    EXPECT_EQ(Shown(*pixmap, probe.x, probe.y), probe.shown);
    if (!probe.shown)
      continue;
    const QRgb got = image.pixel(probe.x, probe.y);
    EXPECT_LE(std::abs(qRed(got) - qRed(probe.colour)), 1);
    EXPECT_LE(std::abs(qGreen(got) - qGreen(probe.colour)), 1);
    EXPECT_LE(std::abs(qBlue(got) - qBlue(probe.colour)), 1);
  }
}

TEST_F(Visualizers, SurfacePlacementByFlags) {
  CEBSurface wide, tall;
  Fill(wide, 200, 100, [](int, int) { return Rgba{255, 0, 0, 255}; });
  Fill(tall, 100, 200, [](int, int) { return Rgba{0, 0, 255, 255}; });
  struct Row {
    CEBSurface *surface;
    uint32_t flags;
    int x, y, w, h; // the opaque block
  };
  // A 200 x 100 surface fits 50 x 25, and a 100 x 200 surface fits 25 x 50. Flag 4 moves the wide
  // block down (50 - 25) / 2 = 12 but leaves the tall one at the left. Flag 5 offsets both by 12.
  // Flags 6 and 7 leave the tall block at the origin. Flag 0 makes the whole 50 x 50 box opaque.
  const Row rows[] = {
      {&wide, 4, 0, 12, 50, 25}, {&wide, 5, 0, 12, 50, 25}, {&tall, 4, 0, 0, 25, 50},
      {&tall, 5, 12, 0, 25, 50}, {&tall, 6, 0, 0, 25, 50},  {&tall, 7, 0, 0, 25, 50},
      {&wide, 0, 0, 0, 50, 50},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::to_string(row.surface->GetWidth()) + " flags " + std::to_string(row.flags));
    QPixmap *pixmap = CUIPixmapCache::Create(row.surface, 50, 50, row.flags);
    ASSERT_NE(pixmap, nullptr);
    ASSERT_EQ(pixmap->size(), QSize(50, 50));
    const QImage image = pixmap->toImage();
    int shown = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        const bool inside = x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h;
        const bool opaque = qAlpha(image.pixel(x, y)) == 255;
        shown += opaque;
        // Stops at the first wrong pixel so that one row reports one position rather than
        // thousands. The return also skips the remaining rows.
        if (opaque != inside) {
          ADD_FAILURE() << "at " << x << "," << y;
          return;
        }
      }
    EXPECT_EQ(shown, row.w * row.h);
  }
}

// A picture file through the image of a texture shader.
TEST_F(Visualizers, ShaderIsDrawnFromItsImageFile) {
  zntest::TempDir dir;
  QImage picture(9, 4, QImage::Format_ARGB32);
  picture.fill(qRgba(30, 60, 90, 255));
  const std::string path = dir.file("Picture.png").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  // The path is written into the node text as the single keyframe of the path channel, at frame 0.
  Held<ZnImage> image(zntest::ReadInstance<ZnImage>(
      1818, "Name { \"Picture\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } LogicalId { 1804 } "
            "Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } KeyframeList { ZnKeyframe { "
            "Input { \"PATHNAME\", 1 } Frame { 0.0 } Data { \"" + path + "\" } } } } }"));
  ASSERT_NE(image, nullptr);
  // The file is loaded on update, and the surface is asserted only after an update at time 0.
  image->OnUpdate(0.0f, 0);
  ASSERT_NE(image->GetSurface(), nullptr);
  Held<ZnShader> shader(NewTextureShader());
  ASSERT_NE(shader, nullptr);
  CEBFactoryObject *held = image.get();
  // The image channel's default input is given the address of a local pointer to the image, so the
  // data passed is the object pointer itself.
  shader->GetRecord().Find(1805)->SetDefaultInputDataC(&held);

  // A 9 x 4 picture fits an 18 x 18 box as 18 x 8, centred with flags 5 at y = (18 - 8) / 2 = 5.
  // It covers rows 5 to 12, which the probes at rows 4, 12 and 13 bracket.
  QPixmap *pixmap = CUIPixmapCache::Create(shader.get(), 0.0f, 18, 18, 5);
  ASSERT_NE(pixmap, nullptr);
  const QImage drawn = pixmap->toImage();
  // 18 x 8, centred vertically at y = 5.
  EXPECT_EQ(qAlpha(drawn.pixel(5, 4)), 0);
  EXPECT_EQ(qAlpha(drawn.pixel(17, 12)), 255);
  EXPECT_EQ(qAlpha(drawn.pixel(5, 13)), 0);
  const QRgb inside = drawn.pixel(9, 9);
  EXPECT_LE(std::abs(qRed(inside) - 30), 1);
  EXPECT_LE(std::abs(qGreen(inside) - 60), 1);
  EXPECT_LE(std::abs(qBlue(inside) - 90), 1);
}

// Where the picture is opaque it shows the icon file's colours (+-1), and
// it is transparent exactly where the file is; an empty name wants a wholly
// transparent picture.
void ExpectIcon(const QPixmap &drawn, const std::string &file) {
  const QImage got = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
  // Starts fully transparent, so with an empty file name every drawn pixel must have alpha 0.
  QImage icon(got.size(), QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  if (!file.empty()) {
    // The icon is found under the test binary folder rather than the current one. Its size must
    // equal the drawn pixmap's, 32 x 32 in the caller.
    ASSERT_TRUE(icon.load(QString::fromStdString((zntest::binDir() / "UI" / file).string()))) << file;
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), got.size());
  }
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const QRgb want = icon.pixel(x, y), have = got.pixel(x, y);
      const bool same = qAlpha(want) == 0
                            ? qAlpha(have) == 0
                            : qAlpha(have) == 255 && std::abs(qRed(have) - qRed(want)) <= 1 &&
                                  std::abs(qGreen(have) - qGreen(want)) <= 1 && std::abs(qBlue(have) - qBlue(want)) <= 1;
      if (!same) {
        ADD_FAILURE() << file << " differs at " << x << "," << y;
        return;
      }
    }
}

// Nodes, sounds and resources are drawn from the program's icon files, whose
// names hold "\" and are relative to the program folder, not to the current
// one. A resource's icon follows its type and whether the clipboard holds it.
TEST_F(Visualizers, IconsFollowTheClassTheResourceTypeAndTheClipboard) {
  zntest::TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  // Moves to an empty folder so that icon names resolved against the current folder find nothing.
  // Only the program-folder lookup can pass. The folder is restored at the end.
  std::filesystem::current_path(elsewhere.dir());
  Held<CEBFactoryObject> node(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1800, nullptr, 0)));
  Held<CEBFactoryObject> sound(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1831, nullptr, 0)));
  ASSERT_NE(node, nullptr);
  ASSERT_NE(sound, nullptr);
  // One resource serves every row: its type is set per row, and it is added to the clipboard only
  // for rows that ask for it.
  ZnResource resource;
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  struct Row {
    uint32_t kind;
    void *object;
    uint32_t resourceType;
    bool onClipboard;
    std::string file;
  };
  const Row rows[] = {
      {CUIPixmapCache::m_ObjectKind, node.get(), 0, false, "Blend_Node.ico"},
      {CUIPixmapCache::m_ObjectKind, sound.get(), 0, false, "Sound_Node.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 1, false, "Animation_Resource.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 1, true, "Animation_Clipboard.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 2, false, "Node_Resource.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 2, true, "Node_Clipboard.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 4, false, "Shader_Resource.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 4, true, "Shader_Clipboard.ico"},
      {CUIPixmapCache::m_ResourceKind, &resource, 3, false, ""},
      {CUIPixmapCache::m_ResourceKind, &resource, 3, true, ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.file + " type " + std::to_string(row.resourceType) + (row.onClipboard ? " copied" : ""));
    resource.SetType(row.resourceType);
    if (row.onClipboard)
      clipboard->Add(&resource);
    // The square icon kept square in a wide box; no icon leaves the box.
    int32_t w = 64, h = 16;
    // Given a 64 x 16 box and flags 4, an icon narrows the width to 16 to stay square. Type 3,
    // which has no icon, leaves 64.
    CUIPixmapCache::Compute(row.kind, row.object, &w, &h, 4);
    EXPECT_EQ(w, row.file.empty() ? 64 : 16);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPixmap *target = &pixmap;
    // Visualize reports success even for type 3, whose rows expect a wholly transparent picture.
    EXPECT_TRUE(CUIPixmapCache::Visualize(row.kind, row.object, 0.0f, 32, 32, 0, &target));
    ExpectIcon(pixmap, row.file);
    // Taken off the clipboard again so the next row starts with it absent.
    if (row.onClipboard)
      clipboard->Remove(&resource);
  }
  std::filesystem::current_path(before);
}

// A hostile scene or surface is drawn as nothing, without a crash.
TEST_F(Visualizers, HostileShadersAndEmptySurfacesDrawNothing) {
  // The visualizers are created directly by class id, outside the cache, so their OnCompute and
  // OnVisualize can be called on inputs that the cache would otherwise handle.
  Held<CUIVisualizer> surfaceDrawer(
      dynamic_cast<CUIVisualizer *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(200, nullptr, 0))));
  Held<CUIVisualizer> shaderDrawer(
      dynamic_cast<CUIVisualizer *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(188, nullptr, 0))));
  ASSERT_NE(surfaceDrawer, nullptr);
  ASSERT_NE(shaderDrawer, nullptr);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPixmap *target = &pixmap;

  CEBSurface empty;
  // A surface of zero width and three rows.
  empty.Create(CEBFormat::RGBA(), 0, 3);
  int32_t w = 16, h = 16;
  // For the empty surface the size is left as given, drawing fails, and yet Create through the
  // cache still returns a pixmap.
  surfaceDrawer->OnCompute(CUIPixmapCache::m_SurfaceKind, &empty, &w, &h, 4);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_FALSE(surfaceDrawer->OnVisualize(CUIPixmapCache::m_SurfaceKind, &empty, 0.0f, 16, 16, 4, &target));
  EXPECT_NE(CUIPixmapCache::Create(&empty, 16, 16, 5), nullptr);

  // A number in the image channel.
  Held<ZnShader> numbered(zntest::ReadInstance<ZnShader>(
      kTextureShader, "Name { \"Numbered\" } Record { ZnxBasicF64Interpolator { Name { \"Image\" } LogicalId { 1805 } "
                      "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 12345 } KeyframeList { } } }"));
  // The shader itself in its image channel.
  Held<ZnShader> circular(NewTextureShader());
  ASSERT_NE(circular, nullptr);
  ZnInterpolator *channel = circular->GetRecord().Find(1805);
  ASSERT_NE(channel, nullptr);
  CEBFactoryObject *self = circular.get();
  // The shader's image channel is pointed at the shader itself, then updated at time 0 before any
  // drawing is tried.
  channel->SetDefaultInputDataC(&self);
  circular->OnUpdate(0.0f, 0);
  ASSERT_NE(numbered, nullptr);
  for (ZnShader *shader : {numbered.get(), circular.get()}) {
    SCOPED_TRACE(std::string(shader->GetName().GetView()));
    w = 16, h = 16;
    // For both shaders OnCompute must keep the width and OnVisualize must return false, while the
    // cache still hands back a pixmap.
    shaderDrawer->OnCompute(CUIPixmapCache::m_ObjectKind, shader, &w, &h, 5);
    EXPECT_EQ(w, 16);
    EXPECT_FALSE(shaderDrawer->OnVisualize(CUIPixmapCache::m_ObjectKind, shader, 0.0f, 16, 16, 5, &target));
    EXPECT_NE(CUIPixmapCache::Create(shader, 0.0f, 16, 16, 5), nullptr);
  }
}

} // namespace
