/*
 * Implements the drawing-tool fixture. SetUp builds a scene with a camera and a moved, scaled
 * parent that holds a selected sketch, and hooks the cursor. TearDown undoes this in reverse order
 * and checks that no update lock is left. Each mouse event first runs the scene's transform pass
 * and maps sketch coordinates to window coordinates. RightPressMenu queues a zero-delay timer
 * before the press, so a menu opened by the press can be read and answered from inside it.
 * ExpectRecorded checks the last history step by undoing and redoing it.
 */
#include "SketchToolFixture.h"

#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdio>

#include "ZnxSketchTool.h"
#include "kit/QtApp.h"
#include "pxwInput.h"

namespace curvestest {

uint32_t SketchToolTest::s_Cursor = 0;

// Installed as the cursor hook, it only records the resource id for tests to read through
// s_Cursor.
unsigned long SketchToolTest::ShowCursor(const char *, uint32_t resourceId) {
  s_Cursor = resourceId;
  return 1;
}

void SketchToolTest::SetUp() {
  zntest::qtApp();
  s_Cursor = 0;
  pxwMouseSetCursorHook(ShowCursor);
  ASSERT_TRUE(Context().makeCurrent());
  glViewport(0, 0, 400, 400);
  ZnContext::GetTimeMgr()->SetRange(0, 1000);
  ZnContext::GetTimeMgr()->SetAbs(0);
  ASSERT_TRUE(Tools()->Initialize(0, 1024));
  scene.reset(zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "scene"));
  camera.reset(zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "camera"));
  parent.reset(zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "parent"));
  ASSERT_TRUE(scene && camera && parent);
  camera->SetParentT(scene.get());
  // With this move and scale, the sketch's point (1, 2) lands at window (224, 248), the mapping
  // that Wx and Wy apply.
  parent->translation[0] = 10;
  parent->translation[1] = 20;
  parent->scale = 2;
  parent->SetParentT(scene.get());
  ZnContext::SetSceneNode(scene.get());
  sketch = NewSketch();
  ASSERT_TRUE(sketch);
  sketch->SetParentT(parent.get());
  // Its placement channels evaluated, as the scene's update does.
  sketch->OnUpdate(0, 0);
  ZnContext::GetSelectionMgr()->ReplaceNodes(sketch.get());
}

void SketchToolTest::TearDown() {
  pxwMouseSetCursorHook(nullptr);
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  Tools()->UnInitialize(0);
  ZnContext::SetSceneNode(nullptr);
  // History is cleared before the objects below are released.
  History()->Clear();
  // Each child is detached from its parent before it is released: sketch, then parent and camera,
  // then the scene last.
  if (sketch)
    sketch->SetParentT(nullptr);
  sketch.reset();
  if (parent)
    parent->SetParentT(nullptr);
  if (camera)
    camera->SetParentT(nullptr);
  parent.reset();
  camera.reset();
  scene.reset();
  // Any update lock taken during the test must have been released by now.
  EXPECT_EQ(ZnContext::GetUpdateMgr()->GetLockCount(), 0);
}

ZnxSketchTool *SketchToolTest::SketchTool() const {
  return static_cast<ZnxSketchTool *>(Tool(ZnxSketchTool::m_ClassId));
}

// The shape is chosen by passing its class id as a menu item. If the tool is not cached, this
// returns null and records a failed expectation.
ZnTool *SketchToolTest::Drawing(uint32_t shapeClassId) {
  ZnxSketchTool *tool = SketchTool();
  EXPECT_NE(tool, nullptr);
  if (tool)
    tool->OnMenuItem(static_cast<int>(shapeClassId));
  return tool;
}

void SketchToolTest::TransformPass() {
  scene->Draw(camera.get(), 0x10);
  scene->GetLocalMatrix()->IdentityMatrix();
}

bool SketchToolTest::Mouse(ZnTool *tool, uint32_t flags, double x, double y) {
  TransformPass();
  // For example, Mouse(tool, kPress, 5, -10) sends window (240, 200), with kViewportBits added to
  // the flags.
  return tool->OnMouse(flags | kViewportBits, Wx(x), Wy(y));
}

bool SketchToolTest::Key(ZnTool *tool, uint32_t flags, uint32_t key) { return tool->OnKey(flags, key); }

void SketchToolTest::Stroke(ZnTool *tool, const std::vector<std::pair<double, double>> &points, uint32_t modifiers) {
  // With a single point, the stroke is a press and a release at the same place.
  ASSERT_FALSE(points.empty());
  EXPECT_TRUE(Mouse(tool, kPress | modifiers, points[0].first, points[0].second));
  for (std::size_t i = 1; i < points.size(); ++i)
    Mouse(tool, kMove | modifiers, points[i].first, points[i].second);
  EXPECT_TRUE(Mouse(tool, kRelease | modifiers, points.back().first, points.back().second));
}

MenuSeen SketchToolTest::RightPressMenu(ZnTool *tool, double x, double y, const std::string &choose,
                                        uint32_t modifiers) {
  MenuSeen seen;
  QTimer::singleShot(0, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
      return;
    seen.opened = true;
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) {
        seen.items.push_back("-");
        continue;
      }
      std::string text = action->text().toStdString();
      if (text == choose)
        chosen = action;
      // The star is added before the parentheses, so a disabled checked item reads "(text*)".
      text += action->isChecked() ? "*" : "";
      seen.items.push_back(action->isEnabled() ? text : "(" + text + ")");
    }
    // A matching item that is disabled is listed but not triggered.
    if (chosen && chosen->isEnabled())
      chosen->trigger();
    menu->close();
  });
  EXPECT_FALSE(Mouse(tool, kRightPress | modifiers, x, y));
  // A timer that found no menu has run by now.
  QApplication::processEvents();
  return seen;
}

std::string SketchToolTest::LastLabel() const {
  const int32_t size = History()->GetSize();
  // An empty history gives an empty label.
  return size ? std::string(History()->GetAt(size - 1)->GetDescription().GetView()) : "";
}

bool SketchToolTest::KeyHoldsLiveShape() {
  const float now = ZnContext::GetTimeMgr()->GetAbs();
  // With no key at the current time, this returns false without comparing anything.
  if (!ControlPoints(*sketch)->GetItem(now))
    return false;
  const std::string live = Snapshot();
  // Re-evaluating at the current time rewrites the points from the key, so the snapshots differ if
  // the key lags the live shape.
  sketch->OnUpdate(now, 0);
  return Snapshot() == live;
}

std::string SketchToolTest::Snapshot() {
  std::string text = Curves(*sketch) + " entries " + std::to_string(Entries(*sketch)) + ":";
  for (int32_t s = 0; s < sketch->m_Beziers.GetSize(); ++s)
    for (int i = 0; i < 4; ++i) {
      const auto [x, y] = PointOf(*sketch, s, i);
      char pair[64];
      std::snprintf(pair, sizeof pair, " %.3f,%.3f", x, y);
      text += pair;
    }
  return text;
}

void SketchToolTest::ExpectRecorded(const std::string &before, const char *label) {
  EXPECT_EQ(InvariantErrors(*sketch), "");
  EXPECT_EQ(LastLabel(), label);
  EXPECT_TRUE(KeyHoldsLiveShape());
  const std::string after = Snapshot();
  // After undo, only the curves and entries (the part before ':') are compared. After redo, every
  // point must match again.
  History()->Undo();
  EXPECT_EQ(Curves(*sketch) + " entries " + std::to_string(Entries(*sketch)),
            before.substr(0, before.find(':')));
  EXPECT_EQ(InvariantErrors(*sketch), "");
  History()->Redo();
  EXPECT_EQ(Snapshot(), after);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

} // namespace curvestest
