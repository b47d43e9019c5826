// "Draw sketch": its entry and the shape tools' entries, the shape menu, the
// curve pick and "Delete curve", and the tools' behaviour when the sketch
// is not a sketch, cannot be mapped, leaves the scene or is full.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CEBRepository.h"
#include "SketchToolFixture.h"
#include "ZnToolEntry.h"
#include "ZnxSketchTool.h"

namespace {

using curvestest::Curves;
using curvestest::Entries;
using curvestest::InvariantErrors;

using curvestest::kBezier;
using curvestest::kFree;
using curvestest::kLine;
using curvestest::kPolygon;
using curvestest::kRect;
// The six shape tool ids, in the order the sketch tool's menu lists them ("Free" to "Bezier"), so
// tests can run every shape through the same checks.
constexpr uint32_t kShapeTools[] = {kFree, kLine, kRect, curvestest::kEllipse, kPolygon, kBezier};

using curvestest::MenuSeen;

// Fixture whose RightPress always targets the sketch tool, so a test gives only the pointer
// position, the item to choose and any modifiers.
class SketchToolMenu : public curvestest::SketchToolTest {
protected:
  // An empty choose opens the menu but picks no item; the MenuSeen reports whether a menu opened
  // and the item texts it showed.
  MenuSeen RightPress(double x, double y, const std::string &choose, uint32_t modifiers = 0) {
    return RightPressMenu(SketchTool(), x, y, choose, modifiers);
  }
};

// Supports is asked of four selections: none, the fixture's sketch alone, two sketches, and the
// non-sketch parent node; only the single sketch is accepted.
TEST_F(SketchToolMenu, EntriesOfferDrawSketchForExactlyOneSketchAndHideTheShapeTools) {
  zntest::Held<ZnxSketch> other = curvestest::NewSketch("Other");
  CEBPtrArray<ZnNode> none(4), one(4), two(4), foreign(4);
  one.AddLast(sketch.get());
  two.AddLast(sketch.get());
  two.AddLast(other.get());
  foreign.AddLast(parent.get());
  ZnTool *drawSketch = SketchTool();
  ASSERT_NE(drawSketch, nullptr);
  EXPECT_TRUE(drawSketch->Supports(&one));
  EXPECT_FALSE(drawSketch->Supports(&none));
  EXPECT_FALSE(drawSketch->Supports(&two));
  EXPECT_FALSE(drawSketch->Supports(&foreign));
  // While the sketch tool is registered, each shape tool refuses even a single sketch, so only
  // "Draw sketch" reaches the user.
  for (const uint32_t shape : kShapeTools) {
    SCOPED_TRACE(shape);
    ZnTool *tool = Tool(shape);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->Supports(&one));
  }
  // The tool manager offers "Draw sketch" (and "Animate sketch") and none of
  // the shape tools.
  std::vector<uint32_t> offered;
  // Keeps tools whose class id, with its low four bits masked off, is 0x5000; exactly the two ids
  // below remain, so no shape tool is among them.
  for (ZnTool *tool : *Tools()->GetToolArray())
    if ((tool->GetClassId() & 0xFFF0) == 0x5000)
      offered.push_back(tool->GetClassId());
  EXPECT_EQ(offered, (std::vector<uint32_t>{0x5001, 0x5002}));
  // Without the sketch tool the shape tools are offered on their own.
  Tools()->UnInitialize(0);
  for (const uint32_t shape : kShapeTools) {
    SCOPED_TRACE(shape);
    auto *entry = dynamic_cast<ZnToolEntry *>(CEBRepository::GetEntry(shape));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Supports(&one));
    EXPECT_FALSE(entry->Supports(&two));
    EXPECT_FALSE(entry->Supports(&foreign));
  }
  // Restores the tools this test took down; ASSERT so that a failed restore stops the test at
  // once.
  ASSERT_TRUE(Tools()->Initialize(0, 1024));
}

TEST_F(SketchToolMenu, KeysBeforeAnyMouseEventDoNothingAndALeftPressStartsFreeHand) {
  ZnxSketchTool *tool = SketchTool();
  // OnKey before any mouse event returns false and chooses no shape tool; the first left-button
  // stroke then makes the free-hand tool current and adds one curve over segment 0.
  EXPECT_FALSE(tool->OnKey(kKeyDown, 118));
  EXPECT_EQ(tool->GetShapeTool(), nullptr);
  Stroke(tool, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}});
  EXPECT_EQ(tool->GetShapeTool(), Tool(kFree));
  EXPECT_EQ(Curves(*sketch), "0-0/0");
}

// Item texts: the current shape carries a trailing '*', "-" separates, and "(Delete curve)" in
// parentheses means no curve is under the pointer, as at (40, 40) here.
TEST_F(SketchToolMenu, TheMenuListsTheShapesChecksTheCurrentAndSwitches) {
  MenuSeen seen = RightPress(40, 40, "Polygon");
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.items, (std::vector<std::string>{"Free*", "Line", "Rectangle", "Ellipse", "Polygon", "Bezier", "-",
                                                  "(Delete curve)"}));
  EXPECT_EQ(SketchTool()->GetShapeTool(), Tool(kPolygon));
  // A two-sample stroke goes to the polygon tool chosen from the menu, and gives a curve with
  // flags 2 rather than the free-hand 0.
  Stroke(SketchTool(), {{0, 0}, {5, 0}});
  EXPECT_EQ(Curves(*sketch), "0-0/2");
  seen = RightPress(40, 40, "");
  EXPECT_EQ(seen.items[4], "Polygon*");
  EXPECT_EQ(seen.items[0], "Free");
  // Choosing nothing changes nothing.
  EXPECT_EQ(SketchTool()->GetShapeTool(), Tool(kPolygon));
  // Only the polygon stroke is recorded: opening menus and switching shapes add no history step.
  EXPECT_EQ(History()->GetSize(), 1);
}

TEST_F(SketchToolMenu, ARightPressWithAModifierGoesToTheShapeTool) {
  // With Ctrl or right Shift held the right press goes to the current shape tool: no menu opens
  // and no curve is added.
  const MenuSeen seen = RightPress(0, 0, "", ZnTool::m_Ctrl);
  EXPECT_FALSE(seen.opened);
  const MenuSeen right = RightPress(0, 0, "", ZnTool::m_RightShift);
  EXPECT_FALSE(right.opened);
  EXPECT_EQ(sketch->m_Curves.GetSize(), 0);
}

TEST_F(SketchToolMenu, DeleteCurveRemovesTheLowerIndexUnderThePointerAndUndoes) {
  // Three straight curves: 0 and 2 meet at (0, 10), 1 stands apart.
  curvestest::Build(*sketch, {{{{0, -5}, {0, 10}}, 0, 0}, {{{5, -5}, {5, 5}}, 0, 0}, {{{-20, 10}, {0, 10}}, 0, 0}});
  // Stores the built shape as a key at time 0; the deletions below happen at time 40, so the key
  // times read "0 40".
  curvestest::StoreShape(*sketch, 0);
  ZnContext::GetTimeMgr()->SetAbs(40);
  const std::string before = Snapshot();

  // Empty space: nothing to delete.
  MenuSeen seen = RightPress(30, 30, "Delete curve");
  EXPECT_EQ(seen.items.back(), "(Delete curve)");
  EXPECT_EQ(SketchTool()->GetPickedCurve(), -1);

  // Curve 1 alone at (5, -4).
  seen = RightPress(5, -4, "");
  EXPECT_EQ(seen.items.back(), "Delete curve");
  EXPECT_EQ(SketchTool()->GetPickedCurve(), 1);

  // Curves 0 and 2 meet at (0, 10): the lower index goes.
  seen = RightPress(0, 10, "Delete curve");
  EXPECT_EQ(seen.items.back(), "Delete curve");
  EXPECT_EQ(Curves(*sketch), "0-0/0 1-1/0");
  // The curve left at index 0 starts at y -5, the old curve 1, so curve 0, not curve 2, was
  // removed.
  EXPECT_NEAR(curvestest::PointOf(*sketch, 0, 0).second, -5, 1e-5);
  EXPECT_EQ(zntest::keyTimes(curvestest::ControlPoints(*sketch)), "0 40");
  // The deletion is one undoable step labelled "Change sketch" that returns the sketch to the
  // earlier snapshot.
  ExpectRecorded(before, "Change sketch");

  // At a time with a key, the key is overwritten.
  seen = RightPress(5, -4, "Delete curve");
  EXPECT_EQ(Curves(*sketch), "0-0/0");
  EXPECT_EQ(zntest::keyTimes(curvestest::ControlPoints(*sketch)), "0 40");
  EXPECT_TRUE(KeyHoldsLiveShape());
}

TEST_F(SketchToolMenu, TheHandShowsWhileThePointerIsOnTheStartPoint) {
  constexpr uint32_t kHand = 32649, kArrow = 32512;
  for (const uint32_t shape : {kPolygon, kFree, kBezier}) {
    SCOPED_TRACE(shape);
    ZnTool *tool = Drawing(shape);
    EXPECT_TRUE(Mouse(tool, kPress, 0, 0));
    // Moves of 1 to 8 units, more than a pixel or two from the start, keep the arrow cursor.
    for (int i = 1; i <= 8; ++i)
      Mouse(tool, kMove, i, i % 3);
    EXPECT_EQ(s_Cursor, kArrow);
    // Within the 5 x 5 pixels round the start (a sketch unit is 4 pixels).
    Mouse(tool, kMove, 0.5, 0.25);
    EXPECT_EQ(s_Cursor, kHand);
    // (1, 0) is 4 pixels from the start, outside the 5 x 5 square of ±2 pixels; (0.5, 0.25) is 2
    // by 1 pixels and (0, 0.5) is 0 by 2, both inside.
    Mouse(tool, kMove, 1, 0);
    EXPECT_EQ(s_Cursor, kArrow);
    Mouse(tool, kMove, 0, 0.5);
    EXPECT_EQ(s_Cursor, kHand);
    EXPECT_TRUE(Mouse(tool, kRelease, 0, 0.5));
    EXPECT_EQ(s_Cursor, kArrow);
    // Releasing on the start point closes the curve just drawn.
    EXPECT_EQ(sketch->m_Curves.GetAt(sketch->m_Curves.GetSize() - 1)->flags, SSketchCurve::Closed);
  }
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

TEST_F(SketchToolMenu, ANodeThatIsNoSketchIsLeftAlone) {
  // With a non-sketch node selected, each shape tool refuses the press and the sketch tool refuses
  // the move; the release returns true, yet no history step is added.
  ZnContext::GetSelectionMgr()->ReplaceNodes(parent.get());
  for (const uint32_t shape : kShapeTools) {
    SCOPED_TRACE(shape);
    EXPECT_FALSE(Mouse(Drawing(shape), kPress, 0, 0));
    EXPECT_FALSE(Mouse(SketchTool(), kMove, 5, 5));
    EXPECT_TRUE(Mouse(SketchTool(), kRelease, 5, 5));
  }
  const MenuSeen seen = RightPress(0, 0, "Delete curve");
  EXPECT_EQ(seen.items.back(), "(Delete curve)");
  EXPECT_EQ(History()->GetSize(), 0);
}

TEST_F(SketchToolMenu, PointsOffTheSketchPlaneAreIgnored) {
  for (const uint32_t shape : {kRect, kFree}) {
    SCOPED_TRACE(shape);
    sketch->GetGeometry()->DeleteCurve(0);
    ZnTool *tool = Drawing(shape);
    EXPECT_TRUE(Mouse(tool, kPress, 0, 0));
    for (int i = 1; i <= 6; ++i)
      Mouse(tool, kMove, i, i / 2.0);
    const std::string drawn = Snapshot();
    // The sketch seen edge-on: its plane turned about x by 90 degrees.
    scene->Draw(camera.get(), 0x10);
    double *m = *sketch->GetLocalMatrix();
    // Swapping the second and third rows of the local matrix turns the sketch plane about x, so it
    // is seen edge-on and no pointer position maps onto it.
    std::swap(m[4], m[8]);
    std::swap(m[5], m[9]);
    std::swap(m[6], m[10]);
    // The move and release are taken (true) but leave the sketch as drawn so far; the stroke is
    // still recorded as "Draw sketch".
    EXPECT_TRUE(tool->OnMouse(kMove, Wx(20), Wy(20)));
    EXPECT_EQ(Snapshot(), drawn);
    EXPECT_TRUE(tool->OnMouse(kRelease, Wx(20), Wy(20)));
    EXPECT_EQ(Snapshot(), drawn);
    EXPECT_EQ(LastLabel(), "Draw sketch");
    EXPECT_EQ(InvariantErrors(*sketch), "");
  }
}

TEST_F(SketchToolMenu, ADrawingWhoseSketchLeavesTheSceneOrIsUndoneUnderItIsDropped) {
  for (const uint32_t shape : {kRect, kPolygon, kFree, kBezier}) {
    SCOPED_TRACE(shape);
    History()->Clear();
    ZnTool *tool = Drawing(shape);
    Stroke(tool, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}});
    ASSERT_EQ(History()->GetSize(), 1);
    // An undo of the step before, in the middle of the next drawing.
    Mouse(tool, kPress, 10, 0);
    for (int i = 1; i <= 6; ++i)
      Mouse(tool, kMove, 10 + i, i / 2.0);
    // Undoing the first stroke while the next drawing is in progress drops that drawing: the
    // release changes nothing and the history size stays 1.
    History()->Undo();
    const std::string undone = Snapshot();
    EXPECT_TRUE(Mouse(tool, kMove, 20, 5));
    EXPECT_TRUE(Mouse(tool, kRelease, 20, 5));
    EXPECT_EQ(Snapshot(), undone);
    EXPECT_EQ(InvariantErrors(*sketch), "");
    EXPECT_EQ(History()->GetSize(), 1);

    // The sketch taken out of the scene and let go by everyone but the tool.
    Mouse(tool, kPress, 10, 0);
    for (int i = 1; i <= 6; ++i)
      Mouse(tool, kMove, 10 + i, i / 2.0);
    // The sketch is removed from the scene, deselected and released by the fixture, so only the
    // tool still refers to it; moving and releasing still return true and add no step.
    sketch->SetParentT(nullptr);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    sketch.reset();
    EXPECT_TRUE(Mouse(tool, kMove, 20, 5));
    EXPECT_TRUE(Mouse(tool, kRelease, 20, 5));
    EXPECT_EQ(History()->GetSize(), 1);
    // A fresh sketch under the same parent, updated and selected, is what the next shape in the
    // loop draws on.
    sketch = curvestest::NewSketch();
    sketch->SetParentT(parent.get());
    sketch->OnUpdate(0, 0);
    ZnContext::GetSelectionMgr()->ReplaceNodes(sketch.get());
  }
}

TEST_F(SketchToolMenu, AFullSketchTakesNoMoreSegmentsButTheStrokeIsStillRecorded) {
  std::vector<std::pair<double, double>> anchors;
  // m_MaxBeziers anchors give one segment fewer than the maximum, checked just below.
  for (int i = 0; i < ZnxSketch::m_MaxBeziers; ++i)
    anchors.emplace_back(i * 1e-3, 50);
  curvestest::Build(*sketch, {{anchors, 0, 0}});
  ASSERT_EQ(sketch->m_Beziers.GetSize(), ZnxSketch::m_MaxBeziers - 1);
  // A rectangle needs four: refused.
  EXPECT_FALSE(Mouse(Drawing(kRect), kPress, 0, 0));
  std::vector<std::pair<double, double>> arc;
  for (int i = 0; i < 80; ++i)
    arc.emplace_back(10 * std::cos(i * 0.05), 10 * std::sin(i * 0.05));
  // The arc still adds a second curve, filling the sketch up to the maximum, and the stroke is
  // recorded with the live shape keyed.
  Stroke(Drawing(kFree), arc);
  EXPECT_EQ(sketch->m_Beziers.GetSize(), ZnxSketch::m_MaxBeziers);
  EXPECT_EQ(sketch->m_Curves.GetSize(), 2);
  EXPECT_EQ(LastLabel(), "Draw sketch");
  EXPECT_TRUE(KeyHoldsLiveShape());
  // A second stroke on the full sketch adds no curve, but it is recorded: the history holds 2
  // steps.
  Stroke(Drawing(kFree), arc);
  EXPECT_EQ(sketch->m_Curves.GetSize(), 2);
  EXPECT_EQ(History()->GetSize(), 2);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

} // namespace
