#pragma once

// A scene for the tool tests: the kit's scene and orthographic camera
// ([-100, 100] in x and y, larger z nearer) on a 64 x 64 viewport, so that a
// world point (x, y) lies at window (32 + 0.32 x, 32 + 0.32 y). Nodes carry
// the kit's F64 channels under the logical ids the tools edit; the tool
// manager holds one tool of every class of the plug-in.

#include "BasicsKit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ZnKernel.h"
#include "kit/FactoryKit.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/ToolKit.h"

namespace basics {

// The tools' classes.
inline constexpr uint32_t kTranslate = 1804, kRotate = 1805, kScale = 1806, kSetPivot = 1824, kCombo = 1825;
// A left-button drag: the press, the moves and the release.
inline constexpr uint32_t kPress = ZnTool::m_LeftPressed, kMove = ZnTool::m_LeftDown, kRelease = ZnTool::m_LeftReleased;

// Counts the update manager's announcements.
class UpdateCounter : public ZnUpdateMgrSignal {
public:
  explicit UpdateCounter(int *count) : ZnUpdateMgrSignal(0), m_pCount(count) {}
  void Emit(uint32_t) override { ++*m_pCount; }

private:
  int *m_pCount;
};

class ToolTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(zntest::ensureRegistered(zntest::TestObjectId, zntest::registerKernelTestClasses));
    ASSERT_TRUE(zntest::ensureRegistered(zntest::TestNodeId, zntest::registerNodeTestClasses));
    ASSERT_TRUE(zntest::ensureRegistered(zntest::ToolAId, zntest::registerToolTestClasses));
  }

  void SetUp() override {
    Context().makeCurrent();
    glViewport(0, 0, 64, 64);
    ASSERT_TRUE(Tools()->Initialize(0, 1024));
    scene.reset(zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "scene"));
    camera.reset(zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "camera"));
    ASSERT_TRUE(scene && camera);
    camera->SetParentT(scene.get());
    ZnContext::SetSceneNode(scene.get());
    m_UpdateId = ZnContext::GetUpdateMgr()->OnChangedConnectSignal(new UpdateCounter(&updates));
  }

  void TearDown() override {
    ZnContext::GetUpdateMgr()->OnChangedDisconnectSignalById(m_UpdateId);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    Tools()->UnInitialize(0);
    ZnContext::SetSceneNode(nullptr);
    ZnContext::GetHistory()->Clear();
    for (auto &node : nodes)
      node->SetParentT(nullptr);
    nodes.clear();
    camera->SetParentT(nullptr);
    camera.reset();
    scene.reset();
    EXPECT_EQ(ZnContext::GetUpdateMgr()->GetLockCount(), 0);
  }

  static ZnToolMgr *Tools() { return ZnContext::GetToolMgr(); }
  static ZnHistory *History() { return ZnContext::GetHistory(); }
  static int32_t Locks() { return ZnContext::GetUpdateMgr()->GetLockCount(); }
  static ZnTool *Tool(uint32_t classId) { return Tools()->GetCachedTool(classId); }

  // Gives the node a channel of count doubles with that default value.
  static ZnInterpolator *AddChannel(ZnNode *node, const char *name, uint32_t logicalId,
                                    std::vector<double> value) {
    zntest::TestDynamicF64 *channel =
        zntest::newDynamicF64(static_cast<uint32_t>(value.size()), name, logicalId);
    EXPECT_NE(channel, nullptr);
    channel->SetDefaultInputDataC(value.data());
    node->GetRecord().AddLast(channel);
    return channel;
  }

  // A quad of the kit at (x, y, z) with translation, rotation and scale
  // channels, under the scene.
  zntest::KitQuadNode *Quad(const char *name, double x = 0, double y = 0, double z = 0, double side = 20) {
    auto *quad = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, name);
    EXPECT_NE(quad, nullptr);
    quad->translation[0] = x;
    quad->translation[1] = y;
    quad->translation[2] = z;
    quad->side = side;
    AddChannel(quad, "Translation", 1792, {x, y, z});
    AddChannel(quad, "Rotation", 1793, {0, 0, 0});
    AddChannel(quad, "Scale", 1794, {1, 1, 1});
    quad->SetParentT(scene.get());
    nodes.emplace_back(quad);
    return quad;
  }

  // What the view does before an event: every node's matrix through the
  // camera, the camera's projection loaded. The kit camera views from the
  // identity, which is the scene root's frame.
  void Prepare() {
    scene->Draw(camera.get(), 0x10);
    scene->GetLocalMatrix()->IdentityMatrix();
  }

  static void Select(ZnNode *node) { ZnContext::GetSelectionMgr()->ReplaceNodes(node); }

  static std::array<double, 3> Value(ZnNode *node, uint32_t logicalId, float time = 0.0f) {
    std::array<double, 3> value{};
    node->GetRecord().Find(logicalId)->EvaluateInput(time, value.data());
    return value;
  }

  // World (x, y) to window pixels.
  static double Wx(double x) { return 32 + 0.32 * x; }
  static double Wy(double y) { return 32 + 0.32 * y; }

  zntest::Held<zntest::TestScene> scene;
  zntest::Held<zntest::TestCamera> camera;
  std::vector<zntest::Held<ZnNode>> nodes;
  int updates = 0;
  uint32_t m_UpdateId = 0;
};

} // namespace basics
