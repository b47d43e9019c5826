/*
 * Drives the camera tool (class 1826) through the ToolTest fixture. Key and mouse events go to
 * OnKey and OnMouse, and the tests read back the camera's channels 1792, 1793 and 1800, the undo
 * history and the count of open update locks. SetUp gives the fixture's camera those channels at
 * (0, 0, 5), (0, 0, 0) and 45. StepNow measures how far one Page Up press and release moves z.
 */
#include "ToolFixture.h"

#include <cmath>
#include <string>

using namespace basics;

namespace {

constexpr uint32_t kCameraTool = 1826;
constexpr uint32_t kKeyPress = ZnTool::m_KeyPressed, kKeyRelease = ZnTool::m_KeyReleased;
constexpr uint32_t kPageUp = 33, kEnd = 35, kPlus = 107, kMinus = 109;

class CameraToolTest : public ToolTest {
protected:
  void SetUp() override {
    ToolTest::SetUp();
    // A fatal failure in the base SetUp stops here, since the camera and the tool would not be
    // usable.
    if (HasFatalFailure())
      return;
    AddChannel(camera.get(), "Translation", 1792, {0, 0, 5});
    AddChannel(camera.get(), "Rotation", 1793, {0, 0, 0});
    AddChannel(camera.get(), "Field of view", 1800, {45});
    tool = Tool(kCameraTool);
    ASSERT_NE(tool, nullptr);
  }

  // Page Up once, as far as the step goes.
  double StepNow() {
    Select(camera.get());
    // z is read before and after one press and release, so the difference is the current step
    // size.
    const double before = Value(camera.get(), 1792)[2];
    tool->OnKey(kKeyPress, kPageUp);
    tool->OnKey(kKeyRelease, kPageUp);
    return Value(camera.get(), 1792)[2] - before;
  }

  ZnTool *tool = nullptr;
};

TEST_F(CameraToolTest, HeldKeysMakeOneStepThatUndoesToTheStart) {
  Select(camera.get());
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(tool->OnKey(kKeyPress, kPageUp));
  EXPECT_EQ(History()->GetSize(), 0);
  // The release returns false, yet it closes the one undo step for the held key.
  EXPECT_FALSE(tool->OnKey(kKeyRelease, kPageUp));
  auto value = Value(camera.get(), 1792);
  EXPECT_NEAR(value[0], 0, 1e-12);
  EXPECT_NEAR(value[1], 0, 1e-12);
  EXPECT_NEAR(value[2], 5.12, 1e-12);
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(std::string(History()->GetAt(0)->GetDescription().GetView()), "Camera tool");
  History()->Undo();
  EXPECT_NEAR(Value(camera.get(), 1792)[2], 5, 1e-12);

  // Two keys held together: one step of two states.
  tool->OnKey(kKeyPress, kPageUp);
  tool->OnKey(kKeyPress, kEnd);
  tool->OnKey(kKeyRelease, kEnd);
  ASSERT_EQ(History()->GetSize(), 1);
  // End lowers the field of view by 0.4 from 45, and the undo entry holds the states of both keys.
  EXPECT_EQ(History()->GetAt(0)->GetSize(), 2);
  EXPECT_NEAR(Value(camera.get(), 1800)[0], 45 - 0.4, 1e-12);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(CameraToolTest, ThePlugInsCamerasAreTakenAndMovedButNotTheRenderCamera) {
  Made<ZnNode> perspective(1792), render(1813);
  ASSERT_TRUE(perspective && render);
  CEBPtrArray<ZnNode> one;
  one.AddLast(perspective.get());
  // Supports accepts class 1792 but refuses class 1813.
  EXPECT_TRUE(tool->Supports(&one));
  one.SetAt(0, render.get());
  EXPECT_FALSE(tool->Supports(&one));

  Select(perspective.get());
  for (int i = 0; i < 3; ++i)
    tool->OnKey(kKeyPress, kPageUp);
  tool->OnKey(kKeyRelease, kPageUp);
  EXPECT_NEAR(Value(perspective.get(), 1792)[2], 5.12, 1e-12);
  ASSERT_EQ(History()->GetSize(), 1);
  History()->Undo();
  EXPECT_NEAR(Value(perspective.get(), 1792)[2], 5, 1e-12);
  // The selection is cleared so it does not carry into later tests.
  ZnContext::GetSelectionMgr()->UnSelectNodes();
}

TEST_F(CameraToolTest, TheStepDoublesUpTo128HundredthsAndHalvesDownTo125HundredThousandths) {
  // The step starts at 0.04. Five doublings reach 1.28 (0.04 × 2^5) and a sixth is capped. Six
  // halvings likewise stop at 0.00125 (0.04 / 2^5). The + and - presses themselves return false.
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(tool->OnKey(kKeyPress, kPlus));
  EXPECT_NEAR(StepNow(), 1.28, 1e-12);
  for (int i = 0; i < 5; ++i)
    tool->OnKey(kKeyPress, kMinus);
  EXPECT_NEAR(StepNow(), 0.04, 1e-12);
  for (int i = 0; i < 6; ++i)
    tool->OnKey(kKeyPress, kMinus);
  EXPECT_NEAR(StepNow(), 0.00125, 1e-12);
  for (int i = 0; i < 5; ++i)
    tool->OnKey(kKeyPress, kPlus);
  EXPECT_NEAR(StepNow(), 0.04, 1e-12);
}

TEST_F(CameraToolTest, NothingSelectedOrNoChannelDoesNothing) {
  // With nothing selected, neither keys nor drags write, lock or record anything.
  EXPECT_FALSE(tool->OnKey(kKeyPress, kPageUp));
  tool->OnKey(kKeyRelease, kPageUp);
  tool->OnMouse(ZnTool::m_LeftPressed, 40, 40);
  EXPECT_FALSE(tool->OnMouse(ZnTool::m_LeftDown, 50, 40));
  tool->OnMouse(ZnTool::m_LeftReleased, 50, 40);
  EXPECT_EQ(Locks(), 0);
  EXPECT_EQ(History()->GetSize(), 0);

  // A node without the field of view.
  ZnNode *quad = Quad("q");
  Select(quad);
  EXPECT_FALSE(tool->OnKey(kKeyPress, kEnd));
  tool->OnKey(kKeyRelease, kEnd);
  EXPECT_EQ(History()->GetSize(), 0);
}

TEST_F(CameraToolTest, RollingAcrossTheNegativeXAxisTurnsALittle) {
  Select(camera.get());
  // Relative to (32, 32) the press is at (-30, 1) and the move at (-30, -1). The roll is
  // 2·atan(1/30), about 3.82 degrees, not a jump near 360. The press alone opens one lock and
  // records a Rotate entry.
  tool->OnMouse(ZnTool::m_LeftPressed, 2, 33);
  EXPECT_EQ(Locks(), 1);
  ASSERT_EQ(History()->GetSize(), 1);
  EXPECT_EQ(std::string(History()->GetAt(0)->GetDescription().GetView()), "Rotate");
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftDown, 2, 31));
  const double expected = 2 * std::atan2(1.0, 30.0) * 57.29577951308232;
  EXPECT_NEAR(Value(camera.get(), 1793)[2], expected, 1e-9);
  // On the horizontal line through the centre: no angle for that event.
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftDown, 10, 32));
  EXPECT_NEAR(Value(camera.get(), 1793)[2], expected, 1e-9);
  tool->OnMouse(ZnTool::m_LeftReleased, 10, 32);
  // The release closes the lock that the press opened.
  EXPECT_EQ(Locks(), 0);
}

} // namespace
