// The line, rectangle, ellipse and polygon tools, driven through "Draw
// sketch" with the viewport's flag words.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "SketchToolFixture.h"
#include "ZnxShapeSketchTools.h"

namespace {

using curvestest::Curves;
using curvestest::Entries;
using curvestest::InvariantErrors;
using curvestest::PointOf;

using Corner = std::array<double, 2>;
using Segment = std::array<Corner, 4>;

// Both inner handles of a straight segment sit at the midpoint of its ends: for example, Mid({-5,
// -5}, {3, -9}) is {-1, -7}.
Corner Mid(Corner a, Corner b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; }

// The tool's line is expected as one cubic segment whose two handles coincide at the midpoint, so
// it draws straight. LineDownRight presses at (-5, -5) and ends at (3, -9), giving (-5,-5),
// (-1,-7), (-1,-7), (3,-9).
std::vector<Segment> Line(double x0, double y0, double x1, double y1) {
  const Corner a{x0, y0}, b{x1, y1};
  return {{a, Mid(a, b), Mid(a, b), b}};
}

// Four straight sides run from (x0,y0) through (x1,y0), (x1,y1) and (x0,y1). The (s + 1) % 4 index
// makes the fourth side end back on the first corner, which closes the shape.
std::vector<Segment> Rectangle(double x0, double y0, double x1, double y1) {
  const Corner c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  std::vector<Segment> sides;
  for (int s = 0; s < 4; ++s)
    sides.push_back({c[s], Mid(c[s], c[(s + 1) % 4]), Mid(c[s], c[(s + 1) % 4]), c[(s + 1) % 4]});
  return sides;
}

// Four quarter arcs start at the top middle (cx, y0) and run through the right, bottom and left
// middles back to it. Each handle lies 0.225 of the box's width or height in from a corner. For
// the box (-5,-5) to (5,-1): cx=0, cy=-3, hx=2.25, hy=0.9, so the first arc is (0,-5), (2.75,-5),
// (5,-4.1), (5,-3).
std::vector<Segment> Ellipse(double x0, double y0, double x1, double y1) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = 0.225 * (x1 - x0), hy = 0.225 * (y1 - y0);
  return {{{{cx, y0}, {x1 - hx, y0}, {x1, y0 + hy}, {x1, cy}}},
          {{{x1, cy}, {x1, y1 - hy}, {x1 - hx, y1}, {cx, y1}}},
          {{{cx, y1}, {x0 + hx, y1}, {x0, y1 - hy}, {x0, cy}}},
          {{{x0, cy}, {x0, y0 + hy}, {x0 + hx, y0}, {cx, y0}}}};
}

// Each row describes one drawing made from the press at (-5, -5). ex and ey are given apart from
// the drag because a modifier can move the box's end away from the release point.
struct ShapeCase {
  const char *name;
  uint32_t tool;
  double dx, dy;       // the drag from the press point (-5, -5); no move when both are 0
  uint32_t modifiers;  // held through the drag and at the release
  double ex, ey;       // where the shape's box ends
  std::vector<Segment> (*shape)(double, double, double, double);
  // The new curve's segment count: 1 for a line, 4 for the closed shapes.
  int segments;
  // The byte expected in the new curve's flags. Lines expect 0 with or without Ctrl. Closed shapes
  // expect 2, or 3 when Ctrl is held.
  uint8_t flags;
};

using curvestest::kEllipse;
using curvestest::kLine;
using curvestest::kPolygon;
using curvestest::kRect;
// Left and right variants both appear in the table, so either key of a pair is checked.
constexpr uint32_t kCtrl = ZnTool::m_Ctrl, kRightCtrl = ZnTool::m_RightCtrl, kShift = ZnTool::m_Shift,
                   kRightShift = ZnTool::m_RightShift;

// Shift rows expect a square whose side is the drag's smaller extent. RectangleShiftWide drags by
// (10, 4) but ends its box at (-1, -1), a 4 by 4 square. RectangleRightShiftTall drags by (2, -6)
// and ends at (-3, -7). Click rows have no drag, so the box collapses onto the press point.
const ShapeCase kShapeCases[] = {
    {"LineDownRight", kLine, 8, -4, 0, 3, -9, Line, 1, 0},
    {"LineUpLeft", kLine, -8, 4, 0, -13, -1, Line, 1, 0},
    {"LineUpRight", kLine, 8, 4, 0, 3, -1, Line, 1, 0},
    {"LineDownLeft", kLine, -8, -4, 0, -13, -9, Line, 1, 0},
    {"LineNeverFilled", kLine, 8, 4, kCtrl, 3, -1, Line, 1, 0},
    {"LineShiftIsNoConstraint", kLine, 8, 4, kShift, 3, -1, Line, 1, 0},
    {"LineClick", kLine, 0, 0, 0, -5, -5, Line, 1, 0},
    {"RectangleUpRight", kRect, 10, 4, 0, 5, -1, Rectangle, 4, 2},
    {"RectangleUpLeft", kRect, -10, 4, 0, -15, -1, Rectangle, 4, 2},
    {"RectangleDownLeft", kRect, -10, -4, 0, -15, -9, Rectangle, 4, 2},
    {"RectangleDownRight", kRect, 10, -4, 0, 5, -9, Rectangle, 4, 2},
    {"RectangleShiftWide", kRect, 10, 4, kShift, -1, -1, Rectangle, 4, 2},
    {"RectangleShiftWideLeft", kRect, -10, 4, kShift, -9, -1, Rectangle, 4, 2},
    {"RectangleRightShiftTall", kRect, 2, -6, kRightShift, -3, -7, Rectangle, 4, 2},
    {"RectangleCtrlFills", kRect, 10, 4, kCtrl, 5, -1, Rectangle, 4, 3},
    {"RectangleRightCtrlFills", kRect, 10, 4, kRightCtrl, 5, -1, Rectangle, 4, 3},
    {"RectangleClick", kRect, 0, 0, 0, -5, -5, Rectangle, 4, 2},
    {"EllipseUpRight", kEllipse, 10, 4, 0, 5, -1, Ellipse, 4, 2},
    {"EllipseUpLeft", kEllipse, -10, 4, 0, -15, -1, Ellipse, 4, 2},
    {"EllipseDownLeft", kEllipse, -10, -4, 0, -15, -9, Ellipse, 4, 2},
    {"EllipseDownRight", kEllipse, 10, -4, 0, 5, -9, Ellipse, 4, 2},
    {"EllipseShift", kEllipse, -10, -4, kShift, -9, -9, Ellipse, 4, 2},
    {"EllipseCtrlShift", kEllipse, 4, 10, kCtrl | kShift, -1, -1, Ellipse, 4, 3},
    {"EllipseClick", kEllipse, 0, 0, 0, -5, -5, Ellipse, 4, 2},
};

class ShapeTool : public curvestest::SketchToolTest, public ::testing::WithParamInterface<ShapeCase> {};

// One curve is already present, so the test also checks that the tool appends its shape after that
// curve and leaves it untouched.
TEST_P(ShapeTool, DrawsItsTableShapeKeyedAndRecorded) {
  const ShapeCase &c = GetParam();
  // A curve already there keeps its place and points.
  curvestest::Build(*sketch, {curvestest::OpenThree()});
  curvestest::StoreShape(*sketch, 0);
  // The state taken here, after the existing curve is stored, is the baseline that ExpectRecorded
  // at the end compares against.
  const std::string before = Snapshot();
  ZnTool *tool = Drawing(c.tool);
  // The modifiers are held from the press onward, as the table's modifiers field requires.
  EXPECT_TRUE(Mouse(tool, kPress | c.modifiers, -5, -5));
  if (c.dx != 0 || c.dy != 0) {
    // A move on the way is reshaped away by the last.
    EXPECT_TRUE(Mouse(tool, kMove | c.modifiers, 30, 30));
    EXPECT_TRUE(Mouse(tool, kMove | c.modifiers, -5 + c.dx, -5 + c.dy));
  }
  EXPECT_TRUE(Mouse(tool, kRelease | c.modifiers, -5 + c.dx, -5 + c.dy));

  // The existing curve stays at index 0 and the drawn shape becomes curve 1.
  ASSERT_EQ(sketch->m_Curves.GetSize(), 2);
  const SSketchCurve &curve = *sketch->m_Curves.GetAt(1);
  // The drawn curve's segments follow the three existing ones, so it starts at segment 3. It ends
  // at 3 for a line and at 6 for a four-segment shape.
  EXPECT_EQ(curve.first, 3);
  EXPECT_EQ(curve.last, 2 + c.segments);
  EXPECT_EQ(curve.flags, c.flags);
  // Closed shapes share their last end with their first start.
  EXPECT_EQ(Entries(*sketch), 20 + 2 * (c.segments == 1 ? 4 : 12));
  // The expected segments are built from the press corner and the table's box end, not from the
  // release point.
  const std::vector<Segment> expected = c.shape(-5, -5, c.ex, c.ey);
  for (int s = 0; s < c.segments; ++s)
    for (int i = 0; i < 4; ++i) {
      const auto [x, y] = PointOf(*sketch, 3 + s, i);
      EXPECT_NEAR(x, expected[s][i][0], 1e-5) << "segment " << s << " point " << i;
      EXPECT_NEAR(y, expected[s][i][1], 1e-5) << "segment " << s << " point " << i;
    }
  // The first point of the existing curve has not moved.
  EXPECT_EQ(PointOf(*sketch, 0, 0), (std::pair<double, double>{0, 0}));
  ExpectRecorded(before);
}

// Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(Table, ShapeTool, ::testing::ValuesIn(kShapeCases),
                         [](const auto &info) { return std::string(info.param.name); });

using PolygonTool = curvestest::SketchToolTest;

TEST_F(PolygonTool, VFixesVerticesAtTheNextMoveAndAReleaseOnTheStartWeldsIt) {
  for (const bool onStart : {true, false}) {
    SCOPED_TRACE(onStart ? "released on its start" : "released away");
    // Each pass clears the history and deletes curve 0, so the second pass starts without the
    // first pass's polygon.
    History()->Clear();
    sketch->GetGeometry()->DeleteCurve(0);
    curvestest::StoreShape(*sketch, 0);
    const std::string before = Snapshot();
    ZnTool *tool = Drawing(kPolygon);
    EXPECT_TRUE(Mouse(tool, kPress, 0, 0));
    // Before the first move: the first move fixes the second vertex.
    EXPECT_FALSE(Key(tool, kKeyDown, 86));
    EXPECT_TRUE(Mouse(tool, kMove, 10, 0));
    // After the first move there are two segments: the fixed (0,0) to (10,0) and the one still
    // following the mouse.
    EXPECT_EQ(sketch->m_Beziers.GetSize(), 2);
    // The key's position does not count, the next move's does.
    EXPECT_TRUE(Mouse(tool, kMove, 10, 5));
    // Key 118 is pressed and released at (10, 5); the vertex expected is (10, 10), the position of
    // the next move.
    EXPECT_FALSE(Key(tool, kKeyDown, 118));
    EXPECT_FALSE(Key(tool, ZnTool::m_KeyReleased, 118));
    EXPECT_TRUE(Mouse(tool, kMove, 10, 10));
    EXPECT_TRUE(Mouse(tool, kMove, 0, 10));
    EXPECT_FALSE(Key(tool, kKeyDown, 118));
    // A second move to (0, 10) after the key fixes the vertex (0, 10).
    EXPECT_TRUE(Mouse(tool, kMove, 0, 10));
    // Half a pixel from the start.
    const double endY = onStart ? 0.125 : 3;
    EXPECT_TRUE(Mouse(tool, kMove, 0, endY));
    // Releasing with Ctrl gives the curve flags 3, as in the rectangle's Ctrl rows.
    EXPECT_TRUE(Mouse(tool, kRelease | ZnTool::m_Ctrl, 0, endY));

    // The expected curve is curve 0 over segments 0 to 3, with flags 3.
    ASSERT_EQ(Curves(*sketch), "0-3/3");
    // The fifth vertex closes the polygon: at (0, 0) when released on the start, otherwise at the
    // release point (0, 3).
    const std::vector<Corner> vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, onStart ? 0 : endY}};
    for (int s = 0; s < 4; ++s) {
      const Corner a = vertices[s], b = vertices[s + 1];
      const Segment expected{a, Mid(a, b), Mid(a, b), b};
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(PointOf(*sketch, s, i).first, expected[i][0], 1e-5) << s << "/" << i;
        EXPECT_NEAR(PointOf(*sketch, s, i).second, expected[i][1], 1e-5) << s << "/" << i;
      }
    }
    // Welding is checked by pointer identity: the last end and the first start are then one point
    // block.
    const bool welded = sketch->m_Beziers.GetAt(3)->points[3] == sketch->m_Beziers.GetAt(0)->points[0];
    EXPECT_EQ(welded, onStart);
    // Welded, the 4 segments hold 12 distinct points, which is 24 entries. Released away, the last
    // end is a 13th point, which is 26 entries.
    EXPECT_EQ(Entries(*sketch), onStart ? 24 : 26);
    ExpectRecorded(before);
  }
}

// A key pressed before any press does not become a vertex: the stroke that follows makes one
// segment with flags 2.
TEST_F(PolygonTool, AKeyBeforeAnyPressAddsNothing) {
  ZnTool *tool = Drawing(kPolygon);
  EXPECT_FALSE(Key(tool, kKeyDown, 118));
  Stroke(tool, {{0, 0}, {5, 5}});
  EXPECT_EQ(Curves(*sketch), "0-0/2");
}

using ShapeToolEvents = curvestest::SketchToolTest;

// For all four tools, middle and right presses are refused and a release with no shape pending
// returns true yet adds nothing. Afterwards the sketch has no curve and the history has no step.
TEST_F(ShapeToolEvents, OtherButtonsAndReleasesWithoutAShapeChangeNothing) {
  for (const uint32_t shape : {kLine, kRect, kEllipse, kPolygon}) {
    ZnTool *tool = Tool(shape);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(Mouse(tool, ZnTool::m_MiddlePressed | ZnTool::m_MiddleDown, 0, 0));
    EXPECT_FALSE(Mouse(tool, ZnTool::m_RightPressed | ZnTool::m_RightDown | ZnTool::m_Ctrl, 0, 0));
    EXPECT_FALSE(Mouse(tool, ZnTool::m_MiddleDown, 1, 1));
    EXPECT_TRUE(Mouse(tool, kRelease, 1, 1));
  }
  EXPECT_EQ(sketch->m_Curves.GetSize(), 0);
  EXPECT_EQ(History()->GetSize(), 0);
}

// Two strokes at time 0 leave one key at 0, the second overwriting it. At time 40 a second key is
// added. The history holds one step per stroke, three in all.
TEST_F(ShapeToolEvents, AReleaseAtATimeWithAKeyOverwritesItAndElsewhereAddsOne) {
  ZnTool *tool = Drawing(kRect);
  Stroke(tool, {{0, 0}, {4, 4}});
  Stroke(tool, {{10, 0}, {14, 4}});
  EXPECT_EQ(zntest::keyTimes(curvestest::ControlPoints(*sketch)), "0");
  EXPECT_TRUE(KeyHoldsLiveShape());
  ZnContext::GetTimeMgr()->SetAbs(40);
  Stroke(tool, {{20, 0}, {24, 4}});
  EXPECT_EQ(zntest::keyTimes(curvestest::ControlPoints(*sketch)), "0 40");
  EXPECT_TRUE(KeyHoldsLiveShape());
  EXPECT_EQ(History()->GetSize(), 3);
}

} // namespace
