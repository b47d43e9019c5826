// Cells, dummies and texts in whole scenes: what a frame shows, picking,
// scene files with each class, and damaged files.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBSurface.h"
#include "CUIDragObject.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/TestPaths.h"

namespace {

using zntest::Held;
using zntest::TestCamera;

using z3test::kCellId;
using z3test::kDummyId;
using z3test::kSceneId;
using z3test::kTextId;
using z3test::kTextureId;
using z3test::kColorNodeId;
using z3test::kGradientId;

using z3test::Child;

// Each component within 2 of the expected byte (the accumulation buffer
// rounds).
::testing::AssertionResult Near(const std::vector<int> &pixel, const std::vector<int> &expected) {
  // Only as many components as expected holds are compared, each within 2, e.g. 125 for 127 passes
  // and 124 fails. A failure prints all four pixel components.
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (std::abs(pixel[i] - expected[i]) > 2)
      return ::testing::AssertionFailure() << pixel[0] << "," << pixel[1] << "," << pixel[2] << "," << pixel[3];
  return ::testing::AssertionSuccess();
}

class CellScene : public ::testing::Test {
protected:
  // A 64 by 64 viewport with the scene's only camera. At 200 units across, each unit is 0.32
  // pixels and the centre is pixel (32, 32).
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    glViewport(0, 0, 64, 64);
    scene.reset(zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene"));
    ASSERT_NE(scene, nullptr);
    // Picking projects through the scene's default camera: this one.
    camera = Child<TestCamera>(zntest::TestCameraId, "Camera", scene.get());
  }
  void TearDown() override { CEBRegistry::Clear("DummyVisualization", 0); }

  // A cell of the shader under the parent, scaled to side units (the
  // camera shows 200 across).
  ZnNode *Cell(ZnNode *parent, ZnShader *shader, double side, double x = 0, double y = 0) {
    // The scale leaves z at 1, and x and y place the centre. E.g. side 100 at the origin gives a
    // 32-pixel square from pixel 16 to 48.
    ZnNode *cell = Child<ZnNode>(kCellId, "Cell", parent);
    z3test::SetChannelValue(*cell, 1798, &shader);
    const double scale[3] = {side, side, 1}, translation[3] = {x, y, 0};
    z3test::SetChannelValue(*cell, 1794, scale);
    z3test::SetChannelValue(*cell, 1792, translation);
    return cell;
  }

  Held<ZnSceneNode> scene;
  TestCamera *camera = nullptr;
};

// The shader's image is a white 128 by 128 surface under a tint node, so the cell shows the tint
// itself. (32, 32) and (20, 44) lie inside the 16-to-48 square, and (8, 32) lies outside it on the
// grey background. Flags 0x1 and 0x4 cover the screen and render cases named by the test.
TEST_F(CellScene, AnImageIsTintedByItsColourNodeOnScreenAndInRenders) {
  ZnNode *tint = Child<ZnNode>(kColorNodeId, "Tint", scene.get());
  const unsigned char orange[3] = {255, 128, 0};
  z3test::SetChannelValue(*tint, 1796, orange);
  Held<ZnShader> shader(zntest::newKitObject<ZnShader>(kTextureId, "Wood"));
  Held<ZnImage> image(zntest::newKitObject<ZnImage>(zntest::TestImageId, "Wood image"));
  CEBSurface surface;
  unsigned char *pixels = surface.Create(CEBFormat::RGB(), 128, 128);
  std::fill(pixels, pixels + surface.GetSize(), 255);
  image->SetSurface(&surface);
  ZnImage *picture = image.get();
  z3test::SetChannelValue(*shader, 1805, &picture);
  // 128 pixels make one unit: 100 units, half the view.
  Cell(tint, shader.get(), 100);
  scene->Update(0, 0);
  for (uint32_t flags : {0x1u, 0x4u}) {
    scene->Draw(camera, flags);
    EXPECT_TRUE(Near(z3test::Pixel(32, 32), {255, 128, 0, 255})) << flags;
    EXPECT_TRUE(Near(z3test::Pixel(20, 44), {255, 128, 0, 255})) << flags;
    EXPECT_TRUE(Near(z3test::Pixel(8, 32), {127, 127, 127, 255})) << flags;
  }
  // Detached while the local surface still exists; the surface is destroyed before image when the
  // test ends.
  image->SetSurface(nullptr);
}

TEST_F(CellScene, AGradientShowsItsBands) {
  // Count 6 matches the six channels that follow, logical ids 2176 to 2181: colours red, red, blue
  // and blue, with positions 0.5 and 1 between them.
  Held<ZnShader> shader(z3test::ReadInstance<ZnShader>(
      kGradientId,
      "Name { \"Bands\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Count\" } LogicalId { 2051 } "
      "Input { \"U32\", 1 } Output { \"U32\", 1 } Data { 6 } KeyframeList { } } "
      "ZnxColorInterpolator { Name { \"C0\" } LogicalId { 2176 } Input { \"U8\", 4 } Output { \"F32\", 4 } "
      "Data { 255, 0, 0, 255 } KeyframeList { } } "
      "ZnxLinearInterpolator { Name { \"P1\" } LogicalId { 2177 } Input { \"F32\", 1 } Output { \"F32\", 1 } "
      "Data { 0.5 } KeyframeList { } } "
      "ZnxColorInterpolator { Name { \"C2\" } LogicalId { 2178 } Input { \"U8\", 4 } Output { \"F32\", 4 } "
      "Data { 255, 0, 0, 255 } KeyframeList { } } "
      "ZnxColorInterpolator { Name { \"C3\" } LogicalId { 2179 } Input { \"U8\", 4 } Output { \"F32\", 4 } "
      "Data { 0, 0, 255, 255 } KeyframeList { } } "
      "ZnxLinearInterpolator { Name { \"P4\" } LogicalId { 2180 } Input { \"F32\", 1 } Output { \"F32\", 1 } "
      "Data { 1 } KeyframeList { } } "
      "ZnxColorInterpolator { Name { \"C5\" } LogicalId { 2181 } Input { \"U8\", 4 } Output { \"F32\", 4 } "
      "Data { 0, 0, 255, 255 } KeyframeList { } } }"));
  ASSERT_NE(shader, nullptr);
  Cell(scene.get(), shader.get(), 100);
  scene->Update(0, 0);
  scene->Draw(camera, 4);
  // Inside the 16-to-48 square, y 44 is expected red and y 20 blue. y 52 is outside the square and
  // shows the grey background.
  EXPECT_TRUE(Near(z3test::Pixel(32, 44), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(z3test::Pixel(32, 20), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(z3test::Pixel(32, 52), {127, 127, 127, 255}));
}

TEST_F(CellScene, PickingHitsCellsAndHiddenDummies) {
  Held<ZnShader> shader(zntest::newKitObject<ZnShader>(kGradientId, "Plain"));
  // Side 60 covers pixels 22.4 to 41.6 about the centre, so a pick at the centre finds the cell.
  ZnNode *cell = Cell(scene.get(), shader.get(), 60);
  // A dummy that is never shown is still picked by its axes.
  CEBRegistry::Setu8("DummyVisualization", 0, 0);
  ZnNode *dummy = Child<ZnNode>(kDummyId, "Group", scene.get());
  // Translated -60, -60, the dummy's origin lands at 32 - 19.2 = 12.8 pixels on both axes. Scale
  // 50 makes each axis 16 pixels long.
  const double scale[3] = {50, 50, 50}, translation[3] = {-60, -60, 0};
  z3test::SetChannelValue(*dummy, 1794, scale);
  z3test::SetChannelValue(*dummy, 1792, translation);
  const bool hidden = false;
  z3test::SetChannelValue(*dummy, 1814, &hidden);
  scene->Update(0, 0);
  scene->Draw(camera, 1);
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  const uintptr_t root = reinterpret_cast<uintptr_t>(scene.get());
  // The transform pass builds on the current model-view, as a viewport's
  // pick starts from identity.
  glLoadIdentity();
  // Each pick repeats the transform pass from identity before selecting.
  scene->Draw(camera, 0x10);
  StToolMgrSelection *hit = tools->Select(32, 32, 4, 4, &ZnToolMgr::SelectSceneFunc, root);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(tools->GetPickObject(hit), static_cast<CEBFactoryObject *>(cell));
  // The dummy's x axis runs from pixel (12.8, 12.8) 16 pixels to the right.
  glLoadIdentity();
  scene->Draw(camera, 0x10);
  // (20, 13) lies on the x axis, which runs from 12.8 to 28.8 at height 12.8, and away from the
  // cell's square.
  hit = tools->Select(20, 13, 3, 3, &ZnToolMgr::SelectSceneFunc, root);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(tools->GetPickObject(hit), static_cast<CEBFactoryObject *>(dummy))
      << tools->GetPickObject(hit)->GetName().GetView();
}

TEST_F(CellScene, AShaderDroppedOnTheSceneMakesACellThatDrawsItsPicture) {
  Held<ZnShader> shader(zntest::newKitObject<ZnShader>(kGradientId, "Dropped"));
  ZnContext::SetSceneNode(scene.get());
  CEBRegistry::Setu8("FrameOperations", 3, 0);
  // Stopped again only when this test started it: an earlier test's UI
  // kernel start owns it otherwise, and later pastes need it.
  const bool started = !CUIDragObject::IsInitialized();
  CUIDragObject::Initialize();
  // The shader-to-node class is saved, set to the cell class for this paste and restored at once,
  // so later tests see the original.
  const uint32_t classId = CUIDragObject::GetShader2NodeClassId();
  CUIDragObject::SetShader2NodeClassId(kCellId);
  const bool pasted = CUIDragObject::Paste(shader.get(), scene.get(), CUIDragObject::m_CopyMode, nullptr);
  CUIDragObject::SetShader2NodeClassId(classId);
  if (started)
    CUIDragObject::UnInitialize();
  // The history is cleared before the assertion, so it is cleared even when the paste fails.
  ZnContext::GetHistory()->Clear();
  ASSERT_TRUE(pasted);
  // The pasted cell is taken as the scene's last child, after the camera.
  ZnNode *made = scene->GetLastChild();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), kCellId);
  // Scale 100 makes the cell the 16-to-48 square: (40, 38) lies inside it and (8, 38) outside.
  const double scale[3] = {100, 100, 1};
  z3test::SetChannelValue(*made, 1794, scale);
  scene->Update(0, 0);
  scene->Draw(camera, 1);
  // The new gradient: white over the cell's square (away from the centre,
  // where the new cell's selection marks its pivot).
  EXPECT_TRUE(Near(z3test::Pixel(40, 38), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(z3test::Pixel(8, 38), {127, 127, 127, 255}));
  ZnContext::SetSceneNode(nullptr);
}

// Files are read into a kernel that holds no other scene.
class CellSceneFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    glViewport(0, 0, 64, 64);
  }
  // Unsetting the context's scene here means a failed assertion cannot leave a loaded scene as the
  // current one.
  void TearDown() override { ZnContext::SetSceneNode(nullptr); }
};

TEST_F(CellSceneFile, ASceneWithEachClassIsWrittenAsItsGolden) {
  // The golden file is read as bytes and compared with the bytes the loaded scene saves, so a
  // single changed character fails the test.
  const std::filesystem::path path = zntest::dataDir() / "CellScene.zn2";
  std::ifstream file(path, std::ios::binary);
  const std::string golden(std::istreambuf_iterator<char>(file), {});
  ASSERT_FALSE(golden.empty()) << path;
  zntest::LogCapture log;
  // The shaders live as long as the scene, as the program's resources do.
  ZnResourceLoaderInfo info;
  Held<ZnSceneNode> loaded(z3test::LoadSceneFile(path, &info));
  ASSERT_NE(loaded, nullptr) << log.all();
  EXPECT_EQ(log.count(EB_LOG_WARNING), 0) << log.all();
  ZnContext::SetSceneNode(loaded.get());
  std::vector<uint32_t> classes;
  for (ZnNode *node = loaded->GetFirstChild(); node; node = node->GetNext())
    classes.push_back(node->GetClassId());
  // The top-level nodes are expected in child order: class 1792, a dummy and a text.
  EXPECT_EQ(classes, (std::vector<uint32_t>{1792, kDummyId, kTextId}));
  EXPECT_EQ(z3test::SavedBytes(loaded.get()), golden);
  // The scene is unset and released before info.ReleaseCreated frees what the load created.
  ZnContext::SetSceneNode(nullptr);
  loaded.reset();
  info.ReleaseCreated();
}

// A damaged file and the warning texts that loading it must log, each exactly once.
struct Hostile {
  const char *file;
  std::vector<const char *> warnings;
};

class HostileCellFile : public CellSceneFile, public ::testing::WithParamInterface<Hostile> {};

// Beyond the warnings there are no expectations. The scene must get through updates at 0 and 500,
// draws with every node selected under flags 1, 4 and 0x10, and a pick at the centre, without
// failing.
TEST_P(HostileCellFile, LoadsUpdatesDrawsAndPicksWithItsWarnings) {
  zntest::LogCapture log;
  Held<ZnSceneNode> loaded(z3test::LoadSceneFile(zntest::dataDir() / GetParam().file));
  ASSERT_NE(loaded, nullptr) << log.all();
  for (const char *warning : GetParam().warnings)
    EXPECT_EQ(log.count(EB_LOG_WARNING, warning), 1) << warning << "\n" << log.all();
  ZnContext::SetSceneNode(loaded.get());
  ZnCameraNode *camera = ZnContext::GetDefaultCamera();
  ASSERT_NE(camera, nullptr);
  loaded->Update(0, 0);
  loaded->Update(500, 0);
  for (ZnNode *node = loaded->GetFirstChild(); node; node = node->GetNext())
    ZnContext::GetSelectionMgr()->Select(node);
  loaded->Draw(camera, 1);
  loaded->Draw(camera, 4);
  loaded->Draw(camera, 0x10);
  ZnContext::GetToolMgr()->Select(32, 32, 8, 8, &ZnToolMgr::SelectSceneFunc,
                                  reinterpret_cast<uintptr_t>(loaded.get()));
  ZnContext::GetSelectionMgr()->UnSelectNodes();
}

// Test names are the file names up to the first dot, e.g. HostileCells.
INSTANTIATE_TEST_SUITE_P(
    Mends, HostileCellFile,
    ::testing::Values(Hostile{"HostileCells.zn2",
                              {"[ZnxAnimationCell Shifted] channel 1792", "[ZnxAnimationCell Shifted] channel 1810",
                               "[ZnxDummy Crooked] channel 1793", "[ZnxText Fontless] channel 1814"}},
                      Hostile{"HostileGradient.zn2", {"channel 2177", "channel 2051"}}),
    [](const ::testing::TestParamInfo<Hostile> &info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

} // namespace
