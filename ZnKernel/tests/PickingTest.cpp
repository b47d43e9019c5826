#include "NodeFixture.h"
#include "kit/ToolKit.h"

#include <GL/gl.h>

using namespace zntest;

namespace {

// A scene seen through the kit's orthographic camera ([-100, 100] in x and y,
// larger z nearer) on a 64 x 64 viewport: a world point (x, y) lies at window
// (32 + x * 0.32, 32 + y * 0.32).
class PickingTest : public NodeTest {
protected:
  void SetUp() override {
    NodeTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(registerToolTestClasses());
    ASSERT_TRUE(Tools()->Initialize(0, 1024));
    scene.reset(newKitObject<TestScene>(TestSceneId, "scene"));
    camera.reset(newKitObject<TestCamera>(TestCameraId, "camera"));
    ASSERT_TRUE(scene && camera);
    camera->SetParentT(scene.get());
    glViewport(0, 0, 64, 64);
  }
  void TearDown() override {
    Tools()->UnInitialize(0);
    camera.reset();
    scene.reset();
    NodeTest::TearDown();
  }

  static ZnToolMgr *Tools() { return ZnContext::GetToolMgr(); }

  Held<KitQuadNode> Quad(const char *name, double x, double y, double z, double side = 20) {
    Held<KitQuadNode> quad(newKitObject<KitQuadNode>(QuadNodeId, name));
    quad->translation[0] = x;
    quad->translation[1] = y;
    quad->translation[2] = z;
    quad->side = side;
    quad->SetParentT(scene.get());
    return quad;
  }

  // What the view does before a pass: every node's matrix through the camera.
  void Prepare() { scene->Draw(camera.get(), 0x10); }

  StToolMgrSelection *PickScene(double x, double y) {
    Prepare();
    return Tools()->Select(x, y, 4, 4, ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene.get()));
  }

  Held<TestScene> scene;
  Held<TestCamera> camera;
};

TEST_F(PickingTest, TheNearerOfTwoQuadsIsPickedAndNamesItsNode) {
  auto far = Quad("far", 0, 0, -10);
  auto near = Quad("near", 0, 0, 10);
  StToolMgrSelection *hit = PickScene(32, 32);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, Tools()->GetNearestSelection());
  ASSERT_EQ(Tools()->GetSelectionArray()->GetSize(), 2);
  // Under the pass's own name, then the node's.
  ASSERT_EQ(hit->m_Count, 2u);
  EXPECT_EQ(hit->GetName(0), ZnToolMgr::m_NoPickName);
  EXPECT_EQ(Tools()->GetPickObject(hit), near.get());
  EXPECT_EQ(Tools()->GetPickObject(Tools()->GetSelectionArray()->GetAt(0)), far.get());
  EXPECT_LT(hit->m_MinDepth, Tools()->GetSelectionArray()->GetAt(0)->m_MinDepth);
  EXPECT_EQ(Tools()->GetPickObject(ZnToolMgr::m_NoPickName), nullptr);
  EXPECT_EQ(Tools()->GetPickObject(12345u), nullptr);

  // A node that has gone since maps to null.
  const uint32_t farName = Tools()->GetSelectionArray()->GetAt(0)->GetDeepestName();
  far->SetParentT(nullptr);
  far.reset();
  EXPECT_EQ(Tools()->GetPickObject(farName), nullptr);

  // Nothing lies under a corner.
  EXPECT_EQ(PickScene(2, 2), nullptr);
  EXPECT_EQ(Tools()->GetSelectionArray()->GetSize(), 0);
}

// A tool's own pass names the nodes it draws between the manager's passes,
// so an object may be named where a named one has died since.
TEST_F(PickingTest, AnObjectBornWhereANamedOneDiedHasANameOfItsOwn) {
  for (int i = 0; i < 8; ++i) {
    auto quad = Quad("quad", 0, 0, 0);
    EXPECT_EQ(Tools()->GetPickObject(Tools()->GetPickName(quad.get())), quad.get()) << i;
    quad->SetParentT(nullptr);
  }
}

TEST_F(PickingTest, AmongEqualDepthsTheLaterRecordWins) {
  auto first = Quad("first", 0, 0, 0);
  auto second = Quad("second", 0, 0, 0);
  StToolMgrSelection *hit = PickScene(32, 32);
  ASSERT_NE(hit, nullptr);
  ASSERT_EQ(Tools()->GetSelectionArray()->GetSize(), 2);
  EXPECT_EQ(Tools()->GetSelectionArray()->GetAt(0)->m_MinDepth, hit->m_MinDepth);
  EXPECT_EQ(Tools()->GetPickObject(hit), second.get());
}

TEST_F(PickingTest, ABufferTooSmallForAllHitsGivesNone) {
  auto a = Quad("a", 0, 0, -10);
  auto b = Quad("b", 0, 0, 10);
  // One record of two names takes five entries: room for one, not two.
  ASSERT_TRUE(Tools()->Initialize(0, 7));
  EXPECT_EQ(PickScene(32, 32), nullptr);
  EXPECT_EQ(Tools()->GetSelectionArray()->GetSize(), 0);
  ASSERT_TRUE(Tools()->Initialize(0, 10));
  EXPECT_NE(PickScene(32, 32), nullptr);
}

TEST_F(PickingTest, ThePassLeavesTheMatricesAsTheyWere) {
  auto quad = Quad("q", 0, 0, 0);
  Prepare();
  GLint depth = 0, projectionDepth = 0;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  GLdouble projection[16], modelview[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_MODELVIEW);
  glTranslated(1, 2, 3);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);

  ASSERT_NE(Tools()->Select(32, 32, 4, 4, ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene.get())),
            nullptr);
  GLint mode = 0, after = 0, projectionAfter = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionAfter);
  EXPECT_EQ(after, depth);
  EXPECT_EQ(projectionAfter, projectionDepth);
  GLdouble projectionNow[16], modelviewNow[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projectionNow);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelviewNow);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(projectionNow[i], projection[i]);
    EXPECT_EQ(modelviewNow[i], modelview[i]);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(PickingTest, NodeAndPlaneCallbacksDrawOneNode) {
  auto quad = Quad("q", 50, 0, 0);
  Prepare();
  const auto data = reinterpret_cast<uintptr_t>(quad.get());
  // World x = 50 lies at window x = 48.
  StToolMgrSelection *hit = Tools()->Select(48, 32, 4, 4, ZnToolMgr::SelectNodeFunc, data);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(quad->lastDrawFlags, 2u);
  EXPECT_EQ(Tools()->GetPickObject(hit), nullptr) << "drawn without a name of its own";
  EXPECT_EQ(Tools()->Select(16, 32, 4, 4, ZnToolMgr::SelectNodeFunc, data), nullptr);
  // The node's plane reaches everywhere.
  EXPECT_NE(Tools()->Select(16, 32, 4, 4, ZnToolMgr::SelectPlaneFunc, data), nullptr);
  EXPECT_NE(Tools()->Select(2, 60, 4, 4, ZnToolMgr::SelectPlaneFunc, data), nullptr);
}

TEST_F(PickingTest, HitDepthsMapBackThroughThePassMatrices) {
  // A pass whose matrices are both the identity.
  auto identity = [](double, double, double, double, uint32_t phase, uintptr_t) {
    if (phase != 1)
      glLoadIdentity();
  };
  Tools()->Select(32, 32, 4, 4, identity, 0);
  uint32_t record[4] = {1, 0, 0xFFFFFFFF, 7};
  auto *hit = reinterpret_cast<StToolMgrSelection *>(record);
  double x = 0, y = 0, z = 0;
  Tools()->GetMinObjectCoordinates(hit, &x, &y, &z, 48, 16, nullptr);
  EXPECT_NEAR(x, 0.5, 1e-9);
  EXPECT_NEAR(y, -0.5, 1e-9);
  EXPECT_NEAR(z, -1.0, 1e-9);
  Tools()->GetMaxObjectCoordinates(hit, &x, &y, &z, nullptr);
  EXPECT_NEAR(x, 0.0, 1e-9) << "the pick point of the pass";
  EXPECT_NEAR(z, 1.0, 1e-9);
  Tools()->GetAvgObjectCoordinates(hit, &x, &y, &z, nullptr);
  EXPECT_NEAR(z, 0.0, 1e-9);
  // Both depths near the top: their sum must not wrap in 32 bits.
  record[1] = record[2] = 0xFFFFFFF0;
  Tools()->GetAvgObjectCoordinates(hit, &x, &y, &z, nullptr);
  EXPECT_NEAR(z, 2.0 * (0xFFFFFFF0 / 4294967295.0) - 1.0, 1e-9);

  // A singular model-view cannot be undone: the window point comes back.
  ZnMatrix zero(0.0);
  Tools()->GetMinObjectCoordinates(hit, &x, &y, &z, 10, 20, &zero);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 20.0);
  EXPECT_NEAR(z, 0xFFFFFFF0 / 4294967295.0, 1e-12);
}

TEST_F(PickingTest, TransformViewportMapsAWindowPointIntoANode) {
  auto node = Quad("n", 10, 20, 0);
  Prepare();
  ZnVector3d out(1, 2, 3);
  ASSERT_TRUE(Tools()->TransformViewport(camera.get(), 48, 32, node.get(), &out));
  // Window (48, 32) is world (50, 0), which is (40, -20) from the node.
  // OpenGL keeps its matrices in floats.
  EXPECT_NEAR(out.x, 40.0, 1e-4);
  EXPECT_NEAR(out.y, -20.0, 1e-4);
  EXPECT_NEAR(out.z, 0.0, 1e-4);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

TEST_F(PickingTest, TransformViewportRefusesWhatItCannotMap) {
  auto node = Quad("n", 0, 0, 0);
  Prepare();
  ZnVector3d out(1, 2, 3);
  EXPECT_FALSE(Tools()->TransformViewport(nullptr, 10, 10, node.get(), &out));
  EXPECT_FALSE(Tools()->TransformViewport(camera.get(), 10, 10, nullptr, &out));
  // A camera under a node scaled to nothing has no inverse.
  auto flat = Quad("flat", 0, 0, 0);
  flat->scale = 0;
  camera->SetParentT(flat.get());
  EXPECT_FALSE(Tools()->TransformViewport(camera.get(), 10, 10, node.get(), &out));
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 2.0);
  EXPECT_EQ(out.z, 3.0);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  camera->SetParentT(scene.get());
}

} // namespace
