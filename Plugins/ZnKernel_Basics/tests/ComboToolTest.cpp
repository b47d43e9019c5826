#include "ToolFixture.h"

#include <cmath>
#include <string>

using namespace basics;

namespace {

using basics::kCombo;
using basics::kTranslate;
using basics::kMove;
using basics::kPress;
using basics::kRelease;

// A 400 x 400 viewport (selection needs no pixels): world (x, y) lies at
// window (200 + 2 x, 200 + 2 y), and the handle frame reaches 40 pixels
// round the origin, the turning handles 57.
class ComboToolTest : public ToolTest {
protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (HasFatalFailure())
      return;
    glViewport(0, 0, 400, 400);
    tool = Tool(kCombo);
    ASSERT_NE(tool, nullptr);
    quad = Quad("q");
    Prepare();
    Select(quad);
  }

  static double X(double x) { return 200 + 2 * x; }
  static double Y(double y) { return 200 + 2 * y; }

  std::string Last() { return std::string(History()->GetAt(History()->GetSize() - 1)->GetDescription().GetView()); }

  void Drag(uint32_t modifiers, double x0, double y0, double x1, double y1) {
    tool->OnMouse(kPress | modifiers, x0, y0);
    tool->OnMouse(kMove | modifiers, x1, y1);
    tool->OnMouse(kRelease | modifiers, x1, y1);
  }

  ZnTool *tool = nullptr;
  ZnNode *quad = nullptr;
};

TEST_F(ComboToolTest, APressOnEmptySpaceTurnsTheNodeAboutZ) {
  Drag(0, X(75), Y(0), X(0), Y(75));
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(Last(), "Rotate");
  const auto rotation = Value(quad, 1793);
  EXPECT_NEAR(rotation[0], 0, 1e-9);
  EXPECT_NEAR(rotation[1], 0, 1e-9);
  EXPECT_NEAR(rotation[2], 90, 1e-4);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(ComboToolTest, TheBodyMovesInTheXyPlaneAndWithShiftAlongZ) {
  Drag(0, X(10), Y(10), X(15), Y(20));
  EXPECT_EQ(Last(), "Translate");
  auto value = Value(quad, 1792);
  EXPECT_NEAR(value[0], 5, 1e-4);
  EXPECT_NEAR(value[1], 10, 1e-4);
  // The release gave the translate tool its plane back.
  Prepare();
  Tool(kTranslate)->OnMouse(kPress, X(5), Y(10));
  Tool(kTranslate)->OnMouse(kMove, X(6), Y(12));
  Tool(kTranslate)->OnMouse(kRelease, X(6), Y(12));
  value = Value(quad, 1792);
  EXPECT_NEAR(value[0], 6, 1e-4);
  EXPECT_NEAR(value[1], 12, 1e-4);

  // With Shift the body pushes along the line of sight only.
  Drag(ZnTool::m_Shift, X(10), Y(10), X(10), Y(10) + 100);
  value = Value(quad, 1792);
  EXPECT_NEAR(value[0], 6, 1e-4);
  EXPECT_NEAR(value[1], 12, 1e-4);
  EXPECT_NEAR(std::fabs(value[2]), 2, 1e-4);
}

TEST_F(ComboToolTest, ACornerScalesBothAxesAndASideOne) {
  Drag(0, X(20), Y(20), X(40), Y(30));
  EXPECT_EQ(Last(), "Scale");
  auto value = Value(quad, 1794);
  EXPECT_NEAR(value[0], 2, 1e-4);
  EXPECT_NEAR(value[1], 1.5, 1e-4);
  // The frame keeps its size on screen: the right side's middle is still at
  // 40 pixels in x.
  Prepare();
  Drag(0, X(20), Y(0), X(30), Y(5));
  value = Value(quad, 1794);
  EXPECT_NEAR(value[0], 3, 1e-4);
  EXPECT_NEAR(value[1], 1.5, 1e-4);
}

TEST_F(ComboToolTest, CtrlHandsTheDragToTheSelectTool) {
  ZnNode *other = Quad("other", 60, 60, 0, 10);
  Prepare();
  // The select tool sees the click without its modifiers.
  tool->OnMouse(kPress | ZnTool::m_Ctrl, X(60), Y(60));
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetSingleNode(), other);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetMultipleNodes()->GetSize(), 1);
  tool->OnMouse(kRelease, X(60), Y(60));
  // A right press with Ctrl reaches the select tool and ends the mode at once:
  // the next left press picks handles again.
  Select(quad);
  tool->OnMouse(ZnTool::m_RightPressed | ZnTool::m_RightCtrl, X(-90), Y(-90));
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetMultipleNodes()->GetSize(), 0);
  Select(quad);
  Drag(0, X(75), Y(0), X(0), Y(75));
  EXPECT_EQ(Last(), "Rotate");
  EXPECT_EQ(History()->GetSize(), 1);
  (void)other;
}

TEST_F(ComboToolTest, AnOriginBehindTheEyeLeavesOnlyTheCircleWhichMovesAlongZ) {
  auto *behind = static_cast<zntest::KitQuadNode *>(Quad("behind", 0, 0, 150));
  Prepare();
  Select(behind);
  // On the circle's line, 20 pixels right of the window's centre.
  Drag(0, 220, 200, 220, 300);
  EXPECT_EQ(Last(), "Translate");
  const auto value = Value(behind, 1792);
  EXPECT_NEAR(value[0], 0, 1e-4);
  EXPECT_NEAR(value[1], 0, 1e-4);
  EXPECT_NEAR(std::fabs(value[2] - 150), 2, 1e-4);
  // Inside the circle but off its line: no handle, as on empty space.
  Drag(0, 200, 200, 200, 300);
  EXPECT_EQ(Last(), "Rotate");
  EXPECT_NEAR(std::fabs(Value(behind, 1792)[2] - 150), 2, 1e-4);
}

TEST_F(ComboToolTest, UnselectingTheToolMidDragClosesTheLock) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Select(tool);
  tool->OnMouse(kPress, X(75), Y(0));
  EXPECT_EQ(Locks(), 1);
  selection->UnSelect(tool);
  EXPECT_EQ(Locks(), 0);
  EXPECT_FALSE(tool->OnMouse(kMove, X(0), Y(75)));
  tool->OnMouse(kRelease, X(0), Y(75));
  EXPECT_EQ(Locks(), 0);
}

TEST_F(ComboToolTest, FitKeyNeedsAnImageNode) {
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 102));
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 70));
  EXPECT_EQ(History()->GetSize(), 0);
  EXPECT_EQ(Locks(), 0);
}

} // namespace
