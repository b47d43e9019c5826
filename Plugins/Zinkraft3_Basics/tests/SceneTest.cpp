// The scene root: its channels, updating, the three ways it draws, picking,
// the default camera and the drawing order of partial reads and writes.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBStringStream.h"
#include "SZnJitter2d.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/ToolKit.h"

namespace {

using z3test::Names;
using zntest::Held;
using zntest::KitQuadNode;
using zntest::TestCamera;
using NodeArray = z3test::NodeArray;
using z3test::KeyArray;
using z3test::kSceneId;

// Fixture that gives each test a fresh scene from the repository, a 64x64 viewport on the shared
// context and a test camera parented under the scene. The fixture keeps only raw pointers to the
// camera and quads, and drops its own reference once each node is parented.
class Scene : public ::testing::Test {
protected:
  void SetUp() override {
    // Every GL call below, the pixel reads included, needs this context current. A fatal assertion
    // in SetUp keeps the test body from running without it.
    ASSERT_TRUE(z3test::Context().makeCurrent());
    // The viewport matches the pixel checks: (32,32) is the centre where the quads sit, and (2,2)
    // is a corner left to the background.
    glViewport(0, 0, 64, 64);
    // CreateInstance hands back a factory object, so the pointer is cast to CEBFactoryObject first
    // and then down to ZnSceneNode.
    scene.reset(static_cast<ZnSceneNode *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSceneId, nullptr, 0))));
    ASSERT_NE(scene, nullptr);
    scene->SetName("Scene");
    // The camera is named "View", not "Camera", so it is not taken as the default camera until the
    // default-camera test renames it.
    camera = zntest::newKitObject<TestCamera>(zntest::TestCameraId, "View");
    ASSERT_NE(camera, nullptr);
    camera->SetParentT(scene.get());
    // The local reference is dropped right after parenting, so camera stays valid only while the
    // scene holds it.
    camera->Release();
  }

  // A square of the side (in the camera's units, 200 across the view) under
  // the scene, at depth z, drawn in the grey given (alpha 1).
  KitQuadNode *Quad(const char *name, double side, double z, float grey) {
    auto *quad = zntest::newKitObject<KitQuadNode>(zntest::QuadNodeId, name);
    quad->side = side;
    quad->translation[2] = z;
    quad->hasColor = true;
    quad->color[0] = quad->color[1] = quad->color[2] = grey;
    quad->color[3] = 1.0f;
    quad->SetParentT(scene.get());
    quad->Release();
    // The returned pointer is borrowed. Tests use it to read the draw counters and flags the quad
    // records.
    return quad;
  }

  // Writes one byte into the channel with that logical id, then updates at time 0 so the new count
  // is in the output before the next Draw. The tests use it for the antialiasing channel (2048)
  // and the depth-of-field channel (2049).
  void SetCount(uint32_t logicalId, uint8_t count) {
    z3test::SetChannelValue(*scene, logicalId, &count);
    scene->Update(0, 0);
  }

  Held<ZnSceneNode> scene;
  TestCamera *camera = nullptr;
};

TEST_F(Scene, ANewSceneHasItsFiveChannelsWithTheirDefaults) {
  std::vector<uint32_t> ids;
  for (ZnInterpolator *channel : scene->GetRecord())
    ids.push_back(channel->GetLogicalId());
  // The record lists its channels in this order, and the hostile-record test expects the same five
  // ids back after mending.
  EXPECT_EQ(ids, (std::vector<uint32_t>{1799, 1796, 2048, 2049, 2050}));
  scene->Update(0, 0);
  // After an update, the default output of channel 1799 is 768/576, about 1.333.
  EXPECT_DOUBLE_EQ(*static_cast<double *>(scene->GetRecord().GetOutputData(1799)), 768.0 / 576.0);
  // The default background is 127/255 grey, which is why the corner pixel reads 127 in the other
  // tests.
  EXPECT_NEAR(static_cast<float *>(scene->GetRecord().GetOutputData(1796))[0], 127.0f / 255.0f, 1e-6);
  // The default output is the address of g_Jitter1 itself, compared as a pointer.
  EXPECT_EQ(*static_cast<const SZnJitter2d *const *>(scene->GetRecord().GetOutputData(2048)), &g_Jitter1);
  ASSERT_NE(z3test::Sorting(*scene), nullptr);
  EXPECT_EQ(z3test::Sorting(*scene)->GetKeyframeList()->GetSize(), 0);
}

TEST_F(Scene, AnInteractiveFrameClearsToTheBackgroundAndDrawsEveryNodeOnce) {
  KitQuadNode *quad = Quad("Quad", 40, 0, 1.0f);
  scene->Update(0, 0);
  int postDraws = 0;
  // The listener's data word carries the address of postDraws, and the lambda casts it back to
  // count each post-draw signal.
  auto *listener = new CEBSignalF<ZnCameraNode *, uint32_t>(
      [](ZnCameraNode *, uint32_t, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
      reinterpret_cast<uintptr_t>(&postDraws));
  scene->OnPostDrawConnectSignal(listener);
  scene->Draw(camera, 1);
  // With 200 units across 64 pixels, the 40-unit square spans 12.8 pixels, about 25.6 to 38.4
  // around the centre. So (2,2) shows the background and (32,32) shows the white quad.
  EXPECT_EQ(z3test::Pixel(2, 2), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(z3test::Pixel(32, 32), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(quad->draws, 1);
  EXPECT_EQ(quad->lastDrawFlags, 1u);
  EXPECT_EQ(postDraws, 1);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // A plain frame makes one camera call, with no jitter offset.
  ASSERT_EQ(camera->calls.size(), 1u);
  EXPECT_EQ(camera->calls[0].dx, 0.0);
  // The camera is drawn as a node, then its overlay, which follows
  // "CameraHUD".
  EXPECT_EQ(camera->drawFlags, (std::vector<uint32_t>{1, 32}));
  // With CameraHUD off, the second frame appends only the node draw (1) and no overlay draw (32).
  // Clear removes the value again so later tests see the default.
  CEBRegistry::Setb("CameraHUD", 0, false);
  scene->Draw(camera, 1);
  CEBRegistry::Clear("CameraHUD", 0);
  EXPECT_EQ(camera->drawFlags, (std::vector<uint32_t>{1, 32, 1}));
}

TEST_F(Scene, TheSelectionIsDrawnAgainInRed) {
  KitQuadNode *quad = Quad("Quad", 40, 0, 1.0f);
  scene->Update(0, 0);
  // Outside a batch, Select commits at once, which the assertion below checks before drawing.
  ZnContext::GetSelectionMgr()->Select(quad);
  ASSERT_GE(ZnContext::GetSelectionMgr()->GetMultipleNodes()->FindFirst(quad), 0)
      << "a selection outside a batch is committed at once";
  scene->Draw(camera, 1);
  // Unselecting before the expectations leaves the shared selection manager empty whatever they
  // find.
  ZnContext::GetSelectionMgr()->UnSelect(quad);
  // The quad is drawn twice: once in the normal walk, then again with flag 8 for the selection.
  // That last draw paints the centre red over the white.
  EXPECT_EQ(quad->draws, 2);
  EXPECT_EQ(quad->lastDrawFlags, 8u);
  EXPECT_EQ(z3test::Pixel(32, 32), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(Scene, ARenderedFrameAveragesEveryAntialiasAndDepthSample) {
  // A 400-unit square is twice the 200-unit view, so it covers every pixel.
  Quad("Grey", 400, 0, 0.6f);
  // Four antialiasing samples times three depth samples give twelve passes.
  SetCount(2048, 4);
  SetCount(2049, 3);
  scene->Draw(camera, 4);
  ASSERT_EQ(camera->calls.size(), 12u);
  for (std::size_t pass = 0; pass < 12; ++pass) {
    // Passes run antialias-major. For example, pass 7 gives i = 2 and j = 1, so it uses g_Jitter4
    // entry 2 with g_Jitter3 entry 1.
    const std::size_t i = pass / 3, j = pass % 3;
    SCOPED_TRACE(pass);
    EXPECT_DOUBLE_EQ(camera->calls[pass].dx, g_Jitter4.x[i]);
    EXPECT_DOUBLE_EQ(camera->calls[pass].dy, g_Jitter4.y[i]);
    // The depth-of-field offsets are the g_Jitter3 entries scaled by 0.33.
    EXPECT_DOUBLE_EQ(camera->calls[pass].ex, g_Jitter3.x[j] * 0.33);
    EXPECT_DOUBLE_EQ(camera->calls[pass].ey, g_Jitter3.y[j] * 0.33);
    EXPECT_EQ(camera->calls[pass].mode, 0u);
  }
  const std::vector<int> pixel = z3test::Pixel(32, 32);
  // 0.6 x 255 = 153. Averaging twelve passes of the same grey keeps 153, within a rounding step of
  // 1.
  EXPECT_NEAR(pixel[0], 153, 1);
  EXPECT_NEAR(pixel[1], 153, 1);
  EXPECT_NEAR(pixel[2], 153, 1);

  // One sample each: one pass without offsets.
  camera->calls.clear();
  SetCount(2048, 1);
  SetCount(2049, 1);
  scene->Draw(camera, 4);
  ASSERT_EQ(camera->calls.size(), 1u);
  EXPECT_EQ(camera->calls[0].dx, 0.0);
  EXPECT_EQ(camera->calls[0].ex, 0.0);
  EXPECT_NEAR(z3test::Pixel(32, 32)[0], 153, 1);
}

TEST_F(Scene, AntialiasingAlonePlacesTheNodesOncePerFrame) {
  KitQuadNode *quad = Quad("Grey", 400, 0, 0.6f);
  SetCount(2048, 4);
  scene->Draw(camera, 4);
  // Every pass has its offset, but the two walks (drawing order, drawing
  // states) run once.
  ASSERT_EQ(camera->calls.size(), 4u);
  for (std::size_t pass = 0; pass < 4; ++pass)
    EXPECT_DOUBLE_EQ(camera->calls[pass].dx, g_Jitter4.x[pass]);
  // Two visits in total: each of the two walks runs once for the whole frame, not once per pass.
  EXPECT_EQ(quad->transforms, 2);
  EXPECT_NEAR(z3test::Pixel(32, 32)[0], 153, 1);

  // Depth of field moves the eye: every pass walks again.
  quad->transforms = 0;
  SetCount(2049, 3);
  scene->Draw(camera, 4);
  // 24 visits = 4 x 3 passes x 2 walks. Antialiasing is still 4, so adding depth of field makes
  // every one of the twelve passes walk again.
  EXPECT_EQ(quad->transforms, 24);
}

TEST_F(Scene, WithoutAnAccumulationBufferARenderIsOnePlainPassWithOneWarning) {
  // This second context shares with the main one but is made with no accumulation bits. The
  // assertion below confirms that precondition.
  zntest::GlxContext plain(64, 64, &z3test::Context(), 0);
  ASSERT_TRUE(plain.makeCurrent());
  GLint bits = -1;
  glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
  ASSERT_EQ(bits, 0);
  glViewport(0, 0, 64, 64);
  Quad("Grey", 400, 0, 0.6f);
  SetCount(2048, 4);
  zntest::LogCapture log;
  scene->Draw(camera, 4);
  // Two frames give two single passes, each with a zero offset, but the expectations below allow
  // only one warning between them.
  scene->Draw(camera, 4);
  EXPECT_EQ(camera->calls.size(), 2u);
  EXPECT_EQ(camera->calls[0].dx, 0.0);
  EXPECT_EQ(log.count(EB_LOG_WARNING), 1) << log.all();
  EXPECT_TRUE(log.hasMessage("[Scene] the drawing surface has no accumulation buffer: frames are drawn in one pass, "
                             "without antialiasing or depth of field",
                             EB_LOG_WARNING))
      << log.all();
  EXPECT_NEAR(z3test::Pixel(32, 32)[0], 153, 1);
  // The shared context is made current again for teardown and the tests that follow.
  ASSERT_TRUE(z3test::Context().makeCurrent());
}

// Two squares over each other at the same depth: the one drawn last is in
// front, and which that is follows the drawing order's key at each time.
TEST_F(Scene, TheDrawingOrderOfEachTimeDecidesWhichNodeIsInFront) {
  Quad("Dark", 40, 0, 0.25f);
  Quad("Light", 40, 0, 0.75f);
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  // The key at 0 draws Dark then Light, and the key at 100 draws Light then Dark. The node drawn
  // last ends up in front.
  for (const char *key : {"Frame { 0 } Data { Array { 2, \"Dark\", \"Light\" } }",
                          "Frame { 100 } Data { Array { 2, \"Light\", \"Dark\" } }"})
    ASSERT_TRUE(sorting->Add(z3test::ReadInstance<ZnKeyframe>(ZnKeyframe::m_ClassId,
                                                              std::string("Input { \"PTRARRAY\", 1 } ") + key)));
  // 0.25 x 255 rounds to 64 and 0.75 x 255 to 191.
  constexpr int kDark = 64, kLight = 191;
  struct Case {
    float time;
    uint32_t flags;
    int front;
  };
  // Times 0 to 99 read the key at 0, and 100 and 250 read the key at 100. Time 40, coming after
  // 250, checks that going back in time returns to the earlier key. Flags 4 checks that the
  // rendered path follows the same order.
  for (const Case &c : {Case{0, 1, kLight}, Case{99, 1, kLight}, Case{100, 1, kDark}, Case{250, 1, kDark},
                        Case{40, 1, kLight}, Case{0, 4, kLight}, Case{100, 4, kDark}}) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << ", flags " << c.flags);
    scene->Update(c.time, 0);
    scene->Draw(camera, c.flags);
    EXPECT_NEAR(z3test::Pixel(32, 32)[0], c.front, 1);
    // Outside the squares, the background.
    EXPECT_EQ(z3test::Pixel(2, 2)[0], 127);
  }
}

TEST_F(Scene, APickGivesTheNearerQuadAndAGoneNodeIsNoAnswer) {
  // Both 60-unit quads cover the centre, at depths 10 and -10, so the pick region meets both.
  KitQuadNode *near = Quad("Near", 60, 10, 1.0f);
  KitQuadNode *far = Quad("Far", 60, -10, 0.5f);
  scene->Update(0, 0);
  scene->Draw(camera, 1);
  const int drawsBefore = near->draws;
  int postDraws = 0;
  auto *listener = new CEBSignalF<ZnCameraNode *, uint32_t>(
      [](ZnCameraNode *, uint32_t, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
      reinterpret_cast<uintptr_t>(&postDraws));
  scene->OnPostDrawConnectSignal(listener);

  ZnToolMgr *tools = ZnContext::GetToolMgr();
  // The draw with flag 0x10 comes before Select, which picks a 4x4 region at the centre through
  // the scene's selection function.
  scene->Draw(camera, 0x10);
  StToolMgrSelection *hit =
      tools->Select(32, 32, 4, 4, &ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene.get()));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(tools->GetPickObject(hit), static_cast<CEBFactoryObject *>(near));
  // Each quad under the region leaves one record, and the pick answers with the near quad.
  EXPECT_EQ(tools->GetSelectionArray()->GetSize(), 2);
  // The pick pass draws the quad once more, with flag 2, and sends no post-draw signal.
  EXPECT_EQ(near->draws, drawsBefore + 1);
  EXPECT_EQ(near->lastDrawFlags, 2u);
  EXPECT_EQ(postDraws, 0);

  // The far quad's name of that pass answers nothing once the quad is gone,
  // and the next pass does not draw it.
  uint32_t farName = ZnToolMgr::m_NoPickName;
  // Looks for the far quad's name among this pass's records, so that it can be resolved again
  // after the quad is unparented.
  for (StToolMgrSelection *record : *tools->GetSelectionArray())
    if (tools->GetPickObject(record) == static_cast<CEBFactoryObject *>(far))
      farName = record->GetDeepestName();
  ASSERT_NE(farName, ZnToolMgr::m_NoPickName);
  // Unparenting the far quad removes it: its old name resolves to null, and it leaves the
  // drawing-order output.
  far->SetParentT(nullptr);
  EXPECT_EQ(tools->GetPickObject(farName), nullptr);
  EXPECT_EQ(Names(z3test::Sorting(*scene)->GetOutputData()).find("Far"), std::string::npos);
  tools->Select(32, 32, 4, 4, &ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene.get()));
  // Only the near quad is left under the region, so this pick gives a single record.
  EXPECT_EQ(tools->GetSelectionArray()->GetSize(), 1);
}

TEST_F(Scene, ANullCameraSkipsTheCameraSteps) {
  Quad("Grey", 400, 0, 0.6f);
  scene->Update(0, 0);
  // Interactive pick, rendered and pick-draw flags are each passed with a null camera, and the
  // fixture camera must then see no calls.
  for (uint32_t flags : {0x10u | 0x1u, 0x4u, 0x10u | 0x2u})
    scene->Draw(nullptr, flags);
  EXPECT_TRUE(camera->calls.empty());
}

TEST_F(Scene, TheDefaultCameraIsACameraNamedCameraOrOneMadeOnce) {
  // A node of that name that is no camera is passed over.
  auto *impostor = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "Camera");
  ZnCameraNode *made = ZnContext::GetDefaultCamera();
  ASSERT_NE(made, nullptr);
  // With no camera named "Camera" present, a new camera of class id 1792 is made.
  EXPECT_EQ(made->GetClassId(), 1792u);
  // Asking again returns the same camera rather than making a second one.
  EXPECT_EQ(ZnContext::GetDefaultCamera(), made);
  impostor->Release();

  // A second scene that comes and goes leaves the first its camera.
  {
    // The second scene is made and destroyed within this block.
    zntest::Made<ZnSceneNode> copy(kSceneId);
    ASSERT_TRUE(copy);
  }
  EXPECT_EQ(ZnContext::GetDefaultCamera(), made);

  // Once the fixture camera is named "Camera", it becomes the default. Its name is set back right
  // after.
  camera->SetName("Camera");
  EXPECT_EQ(ZnContext::GetDefaultCamera(), static_cast<ZnCameraNode *>(camera));
  camera->SetName("View");

  // With the scene destroyed, there is no default camera.
  scene.reset();
  EXPECT_EQ(ZnContext::GetDefaultCamera(), nullptr);
}

TEST_F(Scene, AHostileRecordIsMendedFromTheDefaultRecord) {
  // A number for a sample table, a colour of one component, a drawing order
  // that holds no nodes, and no aspect ratio at all.
  const std::string text =
      "Name { \"Hostile\" } Record {"
      " ZnxColorInterpolator { Name { \"Background color\" } LogicalId { 1796 } Input { \"U8\", 1 }"
      "   Output { \"F32\", 1 } Data { 0 } KeyframeList { } }"
      " ZnxStaticInterpolator { Name { \"Antialiasing\" } LogicalId { 2048 } Input { \"U32\", 1 }"
      "   Output { \"U32\", 1 } Data { 12345 } KeyframeList { } }"
      " ZnxJitterInterpolator { Name { \"Depth of field\" } LogicalId { 2049 } Input { \"U8\", 1 }"
      "   Output { \"U32\", 1 } Data { 0 } KeyframeList { } }"
      " ZnxStaticInterpolator { Name { \"Sorting\" } LogicalId { 2050 } Input { \"F64\", 1 }"
      "   Output { \"F64\", 1 } Data { 1 } KeyframeList { } } }";
  zntest::LogCapture log;
  Held<ZnSceneNode> hostile(z3test::ReadInstance<ZnSceneNode>(kSceneId, text));
  ASSERT_NE(hostile, nullptr);
  // Exactly four channel warnings are expected: 1799 missing, and 1796, 2048 and 2050 of another
  // shape. The depth-of-field channel draws none, so the channel is kept as read.
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[Hostile] channel"), 4) << log.all();
  for (const char *warning : {"[Hostile] channel 1799 is missing; made again from the default record",
                              "[Hostile] channel 1796 \"Background color\" is a ZnxColorInterpolator of another "
                              "shape; made again from the default record",
                              "[Hostile] channel 2048 \"Antialiasing\" is a ZnxStaticInterpolator of another shape; "
                              "made again from the default record",
                              "[Hostile] channel 2050 \"Sorting\" is a ZnxStaticInterpolator of another shape; made "
                              "again from the default record"})
    EXPECT_TRUE(log.hasMessage(warning, EB_LOG_WARNING)) << warning << "\n" << log.all();
  // After mending, all five ids are present again.
  for (uint32_t id : {1799u, 1796u, 2048u, 2049u, 2050u})
    EXPECT_NE(hostile->GetRecord().Find(id), nullptr) << id;
  ASSERT_NE(z3test::Sorting(*hostile), nullptr);
  hostile->Update(0, 0);
  // Both draw paths must still run on the mended record, and the corner shows the default grey.
  hostile->Draw(camera, 4);
  hostile->Draw(camera, 1);
  EXPECT_EQ(z3test::Pixel(2, 2), (std::vector<int>{127, 127, 127, 255}));
}

// --- Drawing order of partial reads and writes ------------------------------------

std::string SortingText(const std::vector<std::pair<std::string, std::string>> &keys) {
  // Builds a drawing-order channel's text with one keyframe per pair. Each names string gives the
  // array count first, then the quoted node names.
  std::string text = "Name { \"Sorting\" } LogicalId { 2050 } Input { \"PTRARRAY\", 1 } "
                     "Output { \"PTRARRAY\", 1 } KeyframeList {";
  for (const auto &[frame, names] : keys)
    text += " ZnKeyframe { Input { \"PTRARRAY\", 1 } Frame { " + frame + " } Data { Array { " + names + " } } }";
  return text + " }";
}

TEST_F(Scene, AWrittenOrderKeepsOnlyTheGivenNodes) {
  KitQuadNode *a = Quad("A", 10, 0, 1);
  Quad("B", 10, 0, 1);
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  // The keys at 0 and 40 give the channel a written form, saved just below, that a partial write
  // must leave unchanged.
  sorting->AddE(0);
  sorting->AddE(40);
  const std::string before = z3test::Written(*sorting);

  CEBPtrArray<ZnNode> only;
  only.AddLast(a);
  CEBMemoryStream stream;
  {
    CEBNodeParser parser(&stream, false, true);
    // Only A is in the given set, so its key holds an array of one name and B does not appear.
    ASSERT_TRUE(scene->OnWriteSorting(parser, &only, 0));
  }
  std::string text(static_cast<std::size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  stream.Read(text.data(), static_cast<int32_t>(text.size()));
  EXPECT_NE(text.find("Array { 1, \"A\" }"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"B\""), std::string::npos) << text;

  CEBPtrArray<ZnNode> none;
  CEBMemoryStream empty;
  {
    CEBNodeParser parser(&empty, false, true);
    // An empty set writes no node names and, as checked below, does not change the channel either.
    ASSERT_TRUE(scene->OnWriteSorting(parser, &none, 0));
  }
  std::string emptyText(static_cast<std::size_t>(empty.GetSize()), '\0');
  empty.SetPosition(0);
  empty.Read(emptyText.data(), static_cast<int32_t>(emptyText.size()));
  EXPECT_EQ(emptyText.find("\"A\""), std::string::npos) << emptyText;
  EXPECT_EQ(z3test::Written(*sorting), before);
}

TEST_F(Scene, AReadOrderMovesItsNodesToTheEndOfEveryKey) {
  Quad("A", 10, 0, 1);
  Quad("B", 10, 0, 1);
  Quad("C", 10, 0, 1);
  ZnInterpolator *sorting = z3test::Sorting(*scene);
  // The existing key at 0 draws A, B, C.
  sorting->Add(
      z3test::ReadInstance<ZnKeyframe>(ZnKeyframe::m_ClassId, "Input { \"PTRARRAY\", 1 } Frame { 0 } Data { Array "
                                                              "{ 3, \"A\", \"B\", \"C\" } }"));
  const std::string incoming = SortingText({{"0", "2, \"B\", \"A\""}, {"80", "2, \"A\", \"B\""}});
  CEBStringStream stream(incoming.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  // The incoming nodes go to the end of every key in their incoming order, and nodes not named
  // keep the front. At 0, A B C with B A read becomes C B A. The new key at 80 becomes C A B.
  ASSERT_TRUE(scene->OnReadSorting(parser, 0));
  EXPECT_EQ(zntest::keyTimes(sorting), "0 80");
  EXPECT_EQ(Names(KeyArray(sorting->Get(0))), "C B A");
  EXPECT_EQ(Names(KeyArray(sorting->Get(80))), "C A B");
}

} // namespace
