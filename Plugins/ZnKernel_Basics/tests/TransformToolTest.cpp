#include "ToolFixture.h"

#include <cmath>
#include <limits>
#include <string>

using namespace basics;

namespace {

using basics::kMove;
using basics::kPress;
using basics::kRelease;
using basics::kRotate;
using basics::kScale;
using basics::kSetPivot;
using basics::kTranslate;

std::string Label(int32_t index) { return std::string(ZnContext::GetHistory()->GetAt(index)->GetDescription().GetView()); }

int KeyCount(ZnNode *node, uint32_t logicalId) {
  return node->GetRecord().Find(logicalId)->GetKeyframeList()->GetSize();
}

class TransformToolTest : public ToolTest {};

TEST_F(TransformToolTest, TranslateDragIsOneStepAnnouncedOnceAtTheRelease) {
  ZnNode *quad = Quad("q");
  Prepare();
  Select(quad);
  ZnTool *tool = Tool(kTranslate);
  ASSERT_NE(tool, nullptr);
  tool->OnKey(ZnTool::m_KeyPressed, 90); // the xy plane
  updates = 0;

  EXPECT_FALSE(tool->OnMouse(kPress, Wx(0), Wy(0)));
  EXPECT_EQ(Locks(), 1);
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(Label(0), "Translate");
  EXPECT_TRUE(tool->OnMouse(kMove, Wx(10), Wy(5)));
  EXPECT_TRUE(tool->OnMouse(kMove, Wx(20), Wy(-5)));
  EXPECT_EQ(updates, 0);
  // The frame moves with the node, so the grabbed point stays under the cursor.
  auto value = Value(quad, 1792);
  EXPECT_NEAR(value[0], 20, 1e-5);
  EXPECT_NEAR(value[1], -5, 1e-5);
  EXPECT_NEAR(value[2], 0, 1e-5);
  EXPECT_EQ(KeyCount(quad, 1792), 1);

  EXPECT_FALSE(tool->OnMouse(kRelease, Wx(20), Wy(-5)));
  EXPECT_EQ(Locks(), 0);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(History()->GetSize(), 1);

  History()->Undo();
  EXPECT_EQ(KeyCount(quad, 1792), 0);
  EXPECT_NEAR(Value(quad, 1792)[0], 0, 1e-5);
}

TEST_F(TransformToolTest, TranslateAlongTheLineOfSightWhenNoPlaneHoldsTheAxis) {
  // The parent's z axis points at the viewer: z alone moves in depth, by
  // 0.0001 of the depth range per pixel of vertical motion.
  ZnNode *quad = Quad("q");
  Prepare();
  Select(quad);
  ZnTool *tool = Tool(kTranslate);
  tool->OnKey(ZnTool::m_KeyPressed, 122);
  tool->OnMouse(kPress, 32, 32);
  EXPECT_TRUE(tool->OnMouse(kMove, 32, 132));
  tool->OnMouse(kRelease, 32, 132);
  tool->OnKey(ZnTool::m_KeyPressed, 90);
  const auto value = Value(quad, 1792);
  EXPECT_NEAR(value[0], 0, 1e-5);
  EXPECT_NEAR(value[1], 0, 1e-5);
  // 100 pixels: 0.01 of the window depth, 2 of the 200 units between the planes.
  EXPECT_NEAR(std::fabs(value[2]), 2, 1e-6);
}

TEST_F(TransformToolTest, RotateAcrossTheNegativeXAxisTurnsALittle) {
  ZnNode *quad = Quad("q");
  Prepare();
  Select(quad);
  ZnTool *tool = Tool(kRotate);
  tool->OnKey(ZnTool::m_KeyPressed, 122);
  tool->OnMouse(kPress, Wx(-50), Wy(1));
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(Label(0), "Rotate");
  EXPECT_TRUE(tool->OnMouse(kMove, Wx(-50), Wy(-1)));
  tool->OnMouse(kRelease, Wx(-50), Wy(-1));
  // Counter-clockwise by 2 atan(1/50).
  EXPECT_NEAR(Value(quad, 1793)[2], 2 * std::atan2(1.0, 50.0) * 57.29577951308232, 1e-6);

  // x and y: one degree per pixel, horizontal motion about x.
  tool->OnKey(ZnTool::m_KeyPressed, 90);
  tool->OnMouse(kPress, Wx(10), Wy(10));
  tool->OnMouse(kMove, Wx(10) + 3, Wy(10) - 2);
  tool->OnMouse(kRelease, Wx(10) + 3, Wy(10) - 2);
  tool->OnKey(ZnTool::m_KeyPressed, 122);
  const auto value = Value(quad, 1793);
  EXPECT_NEAR(value[0], -3, 1e-5);
  EXPECT_NEAR(value[1], 2, 1e-5);
}

TEST_F(TransformToolTest, ScaleByAxisProportionallyAndNeverFromAnAxisAnchor) {
  ZnNode *quad = Quad("q");
  Prepare();
  Select(quad);
  ZnTool *tool = Tool(kScale);
  tool->OnKey(ZnTool::m_KeyPressed, 90);

  // An anchor on the x axis: y has nothing to divide by and keeps its scale.
  tool->OnMouse(kPress, Wx(10), Wy(0));
  EXPECT_TRUE(tool->OnMouse(kMove, Wx(20), Wy(10)));
  tool->OnMouse(kRelease, Wx(20), Wy(10));
  auto value = Value(quad, 1794);
  EXPECT_NEAR(value[0], 2, 1e-5);
  EXPECT_EQ(value[1], 1);

  // With Shift (either key): proportional, mirrored past the pivot.
  for (uint32_t shift : {uint32_t(ZnTool::m_Shift), uint32_t(ZnTool::m_RightShift)}) {
    tool->OnMouse(kPress, Wx(10), Wy(10));
    EXPECT_TRUE(tool->OnMouse(kMove | shift, Wx(-20), Wy(-20)));
    tool->OnMouse(kRelease, Wx(-20), Wy(-20));
  }
  value = Value(quad, 1794);
  EXPECT_NEAR(value[0], 8, 1e-5);
  EXPECT_NEAR(value[1], 4, 1e-5);

  // Grabbed at the pivot: nothing changes.
  tool->OnMouse(kPress, Wx(0), Wy(0));
  EXPECT_FALSE(tool->OnMouse(kMove, Wx(30), Wy(30)));
  tool->OnMouse(kRelease, Wx(30), Wy(30));
  EXPECT_NEAR(Value(quad, 1794)[0], 8, 1e-5);
  EXPECT_EQ(History()->GetSize(), 4);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(TransformToolTest, NoDragKeysAValueThatIsNotFinite) {
  // A zero scale has no reciprocal for the rotate tool.
  ZnNode *quad = Quad("q");
  quad->GetRecord().Find(1794)->SetDefaultInputDataC(std::array<double, 3>{0, 1, 1}.data());
  Prepare();
  Select(quad);
  ZnTool *rotate = Tool(kRotate);
  rotate->OnKey(ZnTool::m_KeyPressed, 122);
  rotate->OnMouse(kPress, Wx(10), Wy(10));
  EXPECT_FALSE(rotate->OnMouse(kMove, Wx(-10), Wy(10)));
  rotate->OnMouse(kRelease, Wx(-10), Wy(10));
  EXPECT_EQ(KeyCount(quad, 1793), 0);
  EXPECT_EQ(Locks(), 0);

  // A node scaled flat along y maps the cursor nowhere for the scale tool.
  auto *flat = static_cast<zntest::KitQuadNode *>(Quad("flat"));
  flat->scale = 0;
  Prepare();
  Select(flat);
  ZnTool *scale = Tool(kScale);
  scale->OnMouse(kPress, Wx(10), Wy(10));
  EXPECT_FALSE(scale->OnMouse(kMove, Wx(20), Wy(20)));
  scale->OnMouse(kRelease, Wx(20), Wy(20));
  EXPECT_EQ(KeyCount(flat, 1794), 0);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(TransformToolTest, UnmatchedOrUnusablePressesTouchNeitherLockNorHistory) {
  ZnNode *quad = Quad("q");
  Prepare();
  for (uint32_t id : {kTranslate, kRotate, kScale, kSetPivot}) {
    ZnTool *tool = Tool(id);
    ASSERT_NE(tool, nullptr) << id;
    // A release without its press.
    EXPECT_FALSE(tool->OnMouse(kRelease, 32, 32));
    EXPECT_EQ(Locks(), 0) << id;
    // Nothing selected.
    ZnContext::GetSelectionMgr()->UnSelectNodes();
    tool->OnMouse(kPress, 32, 32);
    EXPECT_FALSE(tool->OnMouse(kMove, 40, 40));
    tool->OnMouse(kRelease, 40, 40);
    EXPECT_EQ(Locks(), 0) << id;
    EXPECT_EQ(History()->GetSize(), 0) << id;
  }
  // A node without the channels, and one whose channel holds another shape.
  auto *bare = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "bare");
  bare->SetParentT(scene.get());
  nodes.emplace_back(bare);
  AddChannel(bare, "Rotation", 1793, {0, 0});
  Select(bare);
  for (uint32_t id : {kTranslate, kRotate, kScale, kSetPivot}) {
    Tool(id)->OnMouse(kPress, 32, 32);
    EXPECT_FALSE(Tool(id)->OnMouse(kMove, 40, 40)) << id;
    EXPECT_EQ(Locks(), 0) << id;
    Tool(id)->OnMouse(kRelease, 40, 40);
  }
  EXPECT_EQ(History()->GetSize(), 0);
  (void)quad;
}

TEST_F(TransformToolTest, ADragWhoseNodeLeavesClosesItsLockOnce) {
  ZnNode *quad = Quad("q");
  Prepare();
  Select(quad);
  ZnTool *tool = Tool(kTranslate);
  tool->OnMouse(kPress, 32, 32);
  EXPECT_EQ(Locks(), 1);
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  EXPECT_EQ(Locks(), 0);
  EXPECT_FALSE(tool->OnMouse(kMove, 40, 40));
  tool->OnMouse(kRelease, 40, 40);
  EXPECT_EQ(Locks(), 0);

  // A second press before a release ends the first drag's lock.
  Select(quad);
  tool->OnMouse(kPress, 32, 32);
  tool->OnMouse(kPress, 32, 32);
  EXPECT_EQ(Locks(), 1);
  tool->OnMouse(kRelease, 32, 32);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(TransformToolTest, SetPivotKeysTheNegatedPointAtTimeZero) {
  ZnNode *quad = Quad("q");
  // The shader channel only has to hold something non-null.
  ZnInterpolator *shader = AddChannel(quad, "Shader", 1798, {1});
  shader->MakeOutputData();
  shader->SetOutputDataE(0);
  AddChannel(quad, "Pivot point", 1810, {0, 0, 0});
  Prepare();
  Select(quad);
  ZnContext::GetTimeMgr()->SetAbs(1000);
  ZnTool *tool = Tool(kSetPivot);
  tool->OnMouse(kPress, Wx(5), Wy(5));
  EXPECT_EQ(Locks(), 1);
  tool->OnMouse(kMove, Wx(10), Wy(10));
  tool->OnMouse(kRelease, Wx(25), Wy(-12.5));
  EXPECT_EQ(Locks(), 0);
  ZnContext::GetTimeMgr()->SetAbs(0);
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(Label(0), "Set pivot");
  ZnInterpolator *pivot = quad->GetRecord().Find(1810);
  ASSERT_EQ(KeyCount(quad, 1810), 1);
  EXPECT_NE(pivot->Get(0.0f), nullptr);
  const auto value = Value(quad, 1810);
  EXPECT_NEAR(value[0], -25, 1e-5);
  EXPECT_NEAR(value[1], 12.5, 1e-5);
  EXPECT_EQ(value[2], 0);

  // Without a shader the tool does not start.
  shader->SetDefaultInputDataC(std::array<double, 1>{0}.data());
  shader->SetOutputDataE(0);
  tool->OnMouse(kPress, Wx(5), Wy(5));
  EXPECT_EQ(Locks(), 0);
  tool->OnMouse(kRelease, Wx(5), Wy(5));
  EXPECT_EQ(History()->GetSize(), 1);
}

TEST_F(TransformToolTest, EntriesOfferButtonsAndTakeTheirSelections) {
  ZnNode *quad = Quad("q");
  CEBPtrArray<ZnButton> buttons;
  Tool(kRotate)->QueryButtons(&buttons);
  EXPECT_EQ(buttons.GetSize(), 3);
  buttons.RemoveAll();
  Tool(kScale)->QueryButtons(&buttons);
  EXPECT_EQ(buttons.GetSize(), 2);
  buttons.RemoveAll();
  Tool(kTranslate)->QueryButtons(&buttons);
  EXPECT_EQ(buttons.GetSize(), 0);

  // The transformation tool takes a node with all three channels, the camera
  // tool a camera; the others take what is left.
  const auto supports = [](ZnNode *node) {
    CEBPtrArray<ZnNode> one;
    one.AddLast(node);
    std::string ids;
    for (uint32_t id : {kTranslate, kRotate, kScale, kSetPivot, 1825u, 1826u, 1820u})
      if (Tool(id)->Supports(&one))
        ids += std::to_string(id) + " ";
    return ids;
  };
  EXPECT_EQ(supports(quad), "1825 1820 ");
  auto *moving = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "moving");
  nodes.emplace_back(moving);
  AddChannel(moving, "Translation", 1792, {0, 0, 0});
  AddChannel(moving, "Rotation", 1793, {0, 0, 0});
  EXPECT_EQ(supports(moving), "1804 1805 1820 ");
  AddChannel(camera.get(), "Translation", 1792, {0, 0, 5});
  AddChannel(camera.get(), "Rotation", 1793, {0, 0, 0});
  EXPECT_EQ(supports(camera.get()), "1826 1820 ");

  CEBPtrArray<ZnNode> two;
  two.AddLast(moving);
  two.AddLast(moving);
  EXPECT_FALSE(Tool(kTranslate)->Supports(&two));
  // Without a scene the select tool declines, and with it the transformation tool.
  ZnContext::SetSceneNode(nullptr);
  EXPECT_EQ(supports(quad), "1804 1805 1806 ");
}

} // namespace
