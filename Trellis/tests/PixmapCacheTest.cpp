// The thumbnail cache: one picture per request, drawn once, and lost with
// the thing it shows.
#include "TrellisTestEnv.h"

#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/VisualizerKit.h"

#include <Trellis.h>
#include <ZnKernel.h>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBSurface.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

enum : uint32_t { BrokenVisualizerId = 0x7E71 };

// A visualizer class whose factory makes nothing.
class BrokenFactory : public CEBFactory {
public:
  // Returning null for every class id means this visualizer can never be created, so cache
  // start-up meets exactly one entry it cannot make; StartOnceStopFreesAll counts the log line
  // this produces.
  CEBFactoryObject *CreateObject(uint32_t) override { return nullptr; }
  bool RegisterEntries() override {
    auto *entry = new CUIVisualizerEntry(BrokenVisualizerId, "ZnTestBrokenVisualizer", "Broken visualizer", "", nullptr);
    *entry << 100 << 99 << BrokenVisualizerId;
    // The entry's class id matches BrokenVisualizerId, the id RegisterBroken looks up. The result
    // of registration is returned, but RegisterBroken ignores it.
    return ebRegisterEntry(this, entry);
  }
};

// Registers the broken class at most once per run. If an entry with the id already exists, the
// function returns early, so repeated SetUp calls add no duplicates.
void RegisterBroken() {
  if (CEBRepository::GetEntry(BrokenVisualizerId))
    return;
  auto *factory = new BrokenFactory;
  // The AddRef and Release pair around RegisterEntries keeps a reference on the factory while it
  // registers its entry.
  factory->AddRef();
  factory->RegisterEntries();
  factory->Release();
}

class PixmapCacheTest : public ::testing::Test {
protected:
  // Classes are registered before the cache starts. The log is cleared just before Initialize, so
  // a test sees only lines from cache start-up and from the test itself.
  void SetUp() override {
    ASSERT_TRUE(zntest::registerVisualizerTestClass());
    if (!CEBRepository::GetEntry(zntest::TestNodeId)) {
      ASSERT_TRUE(zntest::registerNodeTestClasses());
    }
    RegisterBroken();
    log.clear();
    CUIPixmapCache::Initialize();
  }
  // Stopping the cache after every test means each test starts with zero pictures and zero memory,
  // which BadRequestsGiveNull relies on.
  void TearDown() override { CUIPixmapCache::UnInitialize(); }

  // The node is wrapped in Held so that a test can destroy it with reset and then watch its
  // pictures go.
  zntest::Held<zntest::TestNode> NewNode() {
    return zntest::Held<zntest::TestNode>(zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "Thumb"));
  }

  zntest::LogCapture log;
};

bool AllTransparent(const QPixmap &pixmap) {
  // The image is converted to ARGB32 so every pixel's alpha reads the same way. An empty image
  // returns true because the loops never run.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0)
        return false;
  return true;
}

TEST_F(PixmapCacheTest, TheSameRequestGivesOnePixmapDrawnOnce) {
  auto node = NewNode();
  const uint64_t before = CUIPixmapCache::GetMemUsage();
  const int draws = zntest::TestVisualizer::draws;

  // The arguments are the thing, the time, the width, the height and the flags.
  QPixmap *first = CUIPixmapCache::Create(node.get(), 0.0f, 32, 16, 5);
  ASSERT_NE(first, nullptr);
  // Repeating the request gives back the same pointer, with no new draw and no new memory.
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), 0.0f, 32, 16, 5), first);
  // The cache charges 4 bytes per pixel: 32 x 16 x 4 = 2048 bytes.
  EXPECT_EQ(CUIPixmapCache::GetMemUsage(), before + 32 * 16 * 4);
  EXPECT_EQ(zntest::TestVisualizer::draws, draws + 1);
  EXPECT_EQ(first->width(), 32);
  EXPECT_EQ(first->height(), 16);

  // Any other field of the request is another picture.
  EXPECT_NE(CUIPixmapCache::Create(node.get(), 40.0f, 32, 16, 5), first);
  // Only the flags differ here (4 instead of 5), and the next line only swaps width and height;
  // each is a separate entry.
  EXPECT_NE(CUIPixmapCache::Create(node.get(), 0.0f, 32, 16, 4), first);
  EXPECT_NE(CUIPixmapCache::Create(node.get(), 0.0f, 16, 32, 5), first);
  // The original request plus three variants gives four entries, each drawn once.
  EXPECT_EQ(CUIPixmapCache::GetCount(), 4);
  EXPECT_EQ(zntest::TestVisualizer::draws, draws + 4);
}

TEST_F(PixmapCacheTest, APictureIsDrawnCentredWithItsMask) {
  auto node = NewNode();
  // Flag 4 keeps the square picture square: 32 x 32 centred in 64 x 32.
  QPixmap *pixmap = CUIPixmapCache::Create(node.get(), 0.0f, 64, 32, 4);
  ASSERT_NE(pixmap, nullptr);
  const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
  // The centre pixel (32, 16) lies inside the drawn 32 x 32 square and holds the visualizer's red
  // of 200. The pixels at x = 2 and x = 62 lie in the 16-pixel margins on each side and stay
  // transparent.
  EXPECT_EQ(qAlpha(image.pixel(32, 16)), 255);
  EXPECT_EQ(qRed(image.pixel(32, 16)), 200);
  EXPECT_EQ(qAlpha(image.pixel(2, 16)), 0);
  EXPECT_EQ(qAlpha(image.pixel(62, 16)), 0);
  EXPECT_FALSE(pixmap->mask().isNull());
}

TEST_F(PixmapCacheTest, AThingNoVisualizerDrawsGetsATransparentPixmap) {
  zntest::Held<zntest::TestObject> object(zntest::newTestObject("Plain"));
  // Even with no visualizer for the thing, Create still returns a pixmap of the requested size.
  QPixmap *pixmap = CUIPixmapCache::Create(object.get(), 0.0f, 20, 10, 0);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->size(), QSize(20, 10));
  EXPECT_TRUE(AllTransparent(*pixmap));
  EXPECT_EQ(CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_ObjectKind, object.get()), nullptr);
  QPixmap *target = pixmap;
  // Visualize reports false when no visualizer takes the thing. For a node, the same target is
  // drawn and the call returns true.
  EXPECT_FALSE(CUIPixmapCache::Visualize(CUIPixmapCache::m_ObjectKind, object.get(), 0.0f, 20, 10, 0, &target));

  auto node = NewNode();
  EXPECT_TRUE(CUIPixmapCache::Visualize(CUIPixmapCache::m_ObjectKind, node.get(), 0.0f, 20, 10, 0, &target));
}

TEST_F(PixmapCacheTest, BadRequestsGiveNull) {
  auto node = NewNode();
  // A null thing, a zero width and a negative height are each refused. None of them leaves an
  // entry or uses memory.
  EXPECT_EQ(CUIPixmapCache::Create(static_cast<CEBFactoryObject *>(nullptr), 0.0f, 16, 16, 0), nullptr);
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), 0.0f, 0, 16, 0), nullptr);
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), 0.0f, 16, -3, 0), nullptr);
  EXPECT_EQ(CUIPixmapCache::GetCount(), 0);
  EXPECT_EQ(CUIPixmapCache::GetMemUsage(), 0u);
}

TEST_F(PixmapCacheTest, KeysOrderTimesWithNaNLast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  int object = 0;
  // Each key shares kind 1, one address, flags 0 and an 8 x 8 size, so only the time decides the
  // order.
  auto key = [&](float time) { return CUIPixmapCacheKey(1, &object, time, 0, 8, 8); };
  struct Case {
    float a, b;
    bool less;
  };
  // NaN sorts after every number, even infinity, and two NaNs are neither less than the other. All
  // NaN-timed keys therefore fall into one slot.
  const Case cases[] = {{0, 1, true}, {1, 0, false}, {1, 1, false},     {1e30f, nan, true}, {nan, 1e30f, false},
                        {nan, nan, false}, {-inf, 0, true}, {inf, nan, true}};
  for (const Case &c : cases)
    EXPECT_EQ(key(c.a) < key(c.b), c.less) << c.a << " < " << c.b;
  // Kind, thing and flags come before the time; the computed size counts not.
  EXPECT_TRUE(CUIPixmapCacheKey(1, &object, 99, 0, 8, 8) < CUIPixmapCacheKey(1, &object, 0, 1, 8, 8));
  // Keys that differ only in m_ComputedWidth are equivalent: neither is less than the other.
  CUIPixmapCacheKey computed = key(1);
  computed.m_ComputedWidth = 3;
  EXPECT_FALSE(computed < key(1));
  EXPECT_FALSE(key(1) < computed);

  // A NaN time is one request like any other.
  auto node = NewNode();
  QPixmap *pixmap = CUIPixmapCache::Create(node.get(), nan, 8, 8, 0);
  // The NaN-timed entry is found again instead of being drawn a second time.
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), nan, 8, 8, 0), pixmap);
  EXPECT_NE(CUIPixmapCache::Create(node.get(), 0.0f, 8, 8, 0), pixmap);
  EXPECT_EQ(CUIPixmapCache::GetCount(), 2);
}

TEST_F(PixmapCacheTest, ARemovedNodeLosesEveryPictureButTheyStayAllocated) {
  auto node = NewNode();
  auto other = NewNode();
  QPixmap *a = CUIPixmapCache::Create(node.get(), 0.0f, 16, 16, 5);
  QPixmap *b = CUIPixmapCache::Create(node.get(), 80.0f, 24, 8, 0);
  QPixmap *kept = CUIPixmapCache::Create(other.get(), 0.0f, 16, 16, 5);
  ASSERT_TRUE(a && b && kept);
  // Two 16 x 16 pictures at 1024 bytes each, plus 24 x 8 x 4 = 768 bytes, give 2816 bytes.
  EXPECT_EQ(CUIPixmapCache::GetMemUsage(), uint64_t(16 * 16 * 4 * 2 + 24 * 8 * 4));

  // Destroying the node drops both of its entries. The pixmap objects stay allocated but become
  // null, so the pointers held here still lead somewhere.
  node.reset();
  // The pointers still lead to pixmaps, now empty.
  EXPECT_TRUE(a->isNull());
  EXPECT_TRUE(b->isNull());
  EXPECT_FALSE(kept->isNull());
  EXPECT_EQ(CUIPixmapCache::GetCount(), 1);
  // Only the other node's picture remains, at 1024 bytes.
  EXPECT_EQ(CUIPixmapCache::GetMemUsage(), uint64_t(16 * 16 * 4));
}

TEST_F(PixmapCacheTest, ResourcesLeavingEitherManagerAndDestroyedSurfacesLoseTheirPictures) {
  auto node = NewNode();
  // The same steps run for a resource held by the resource manager and for one held by the
  // clipboard.
  for (ZnResourceMgr *manager : {ZnContext::GetResourceMgr(), ZnContext::GetClipboard()}) {
    ZnResource *resource = ZnContext::GetResourceLoader()->SaveNode(node.get(), true, 0, 0);
    ASSERT_NE(resource, nullptr);
    manager->Add(resource);
    QPixmap *pixmap = CUIPixmapCache::Create(resource, 48, 48, 5);
    ASSERT_NE(pixmap, nullptr);
    EXPECT_FALSE(pixmap->isNull());
    void *address = resource;
    // Deleting the resource from its manager empties its picture and frees the memory charged for
    // it.
    manager->Delete(resource);
    EXPECT_TRUE(pixmap->isNull());
    EXPECT_EQ(CUIPixmapCache::GetMemUsage(), 0u);
    // A new thing at that address is drawn afresh, not shown stale.
    const int draws = zntest::TestVisualizer::draws;
    // The cache is asked again for the same address under the resource kind. Because the old entry
    // is gone, a new pixmap is made and drawn exactly once.
    QPixmap *again = CUIPixmapCache::Create(CUIPixmapCache::m_ResourceKind, address, 0.0f, 48, 48, 5);
    EXPECT_NE(again, pixmap);
    EXPECT_FALSE(again->isNull());
    EXPECT_EQ(zntest::TestVisualizer::draws, draws + 1);
    // Restarting the cache lets the next manager's pass begin empty.
    CUIPixmapCache::UnInitialize();
    CUIPixmapCache::Initialize();
  }

  auto surface = std::make_unique<CEBSurface>();
  QPixmap *pixmap = CUIPixmapCache::Create(surface.get(), 10, 10, 0);
  ASSERT_NE(pixmap, nullptr);
  // A destroyed surface also takes its picture with it, leaving no entries.
  surface.reset();
  EXPECT_TRUE(pixmap->isNull());
  EXPECT_EQ(CUIPixmapCache::GetCount(), 0);
}

TEST_F(PixmapCacheTest, ReloadAndAShaderReloadDrawAgain) {
  auto node = NewNode();
  zntest::Held<zntest::TestShader> shader(zntest::newKitObject<zntest::TestShader>(zntest::TestShaderId, "Shade"));
  QPixmap *nodePicture = CUIPixmapCache::Create(node.get(), 0.0f, 16, 16, 0);
  QPixmap *shaderPicture = CUIPixmapCache::Create(shader.get(), 0.0f, 16, 16, 0);
  QPixmap *shaderLater = CUIPixmapCache::Create(shader.get(), 40.0f, 16, 16, 0);
  ASSERT_TRUE(nodePicture && shaderPicture && shaderLater);

  int draws = zntest::TestVisualizer::draws;
  // The shader's reload redraws only its two pictures, at times 0 and 40; the node's picture is
  // left alone.
  ZnShader::OnReloadEmitSignal(shader.get());
  EXPECT_EQ(zntest::TestVisualizer::draws, draws + 2);

  draws = zntest::TestVisualizer::draws;
  // Reload redraws all three entries in place, so the pixmap pointers stay the same.
  CUIPixmapCache::Reload();
  EXPECT_EQ(zntest::TestVisualizer::draws, draws + 3);
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), 0.0f, 16, 16, 0), nodePicture);
}

TEST_F(PixmapCacheTest, StartOnceStopFreesAll) {
  // The visualizer that cannot be made was named once, at the start.
  EXPECT_EQ(log.count(0, "Could not create visualizer [Broken visualizer]"), 1) << log.all();
  const int32_t visualizers = CUIPixmapCache::GetVisualizerCount();
  EXPECT_GE(visualizers, 1);
  // A second Initialize while the cache is running neither remakes the visualizers nor logs again.
  CUIPixmapCache::Initialize();
  EXPECT_EQ(CUIPixmapCache::GetVisualizerCount(), visualizers);
  EXPECT_EQ(log.count(0, "Could not create visualizer"), 1);

  auto node = NewNode();
  QPixmap *pixmap = CUIPixmapCache::Create(node.get(), 0.0f, 16, 16, 0);
  ASSERT_NE(pixmap, nullptr);
  CUIPixmapCache::UnInitialize();
  EXPECT_FALSE(CUIPixmapCache::IsInitialized());
  EXPECT_EQ(CUIPixmapCache::GetMemUsage(), 0u);
  EXPECT_EQ(CUIPixmapCache::GetCount(), 0);
  EXPECT_EQ(CUIPixmapCache::GetVisualizerCount(), 0);
  // After UnInitialize, Create refuses every request.
  EXPECT_EQ(CUIPixmapCache::Create(node.get(), 0.0f, 16, 16, 0), nullptr);
  // No longer listening: things may go.
  node.reset();
  // Restarting brings back the same number of visualizers as before.
  CUIPixmapCache::Initialize();
  EXPECT_EQ(CUIPixmapCache::GetVisualizerCount(), visualizers);
}

} // namespace
