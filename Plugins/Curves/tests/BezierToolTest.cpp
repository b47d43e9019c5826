// "Animate sketch": its entry, the pick, the drags under the constraints,
// the keys, the menu and its commands with their undo, the overlay, and the
// tool's behaviour when the sketch is no sketch or changes under a drag.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CEBRegistry.h"
#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "SketchToolFixture.h"
#include "ZnxBezierTool.h"

namespace {

using curvestest::Build;
using curvestest::CurveSpec;
using curvestest::Curves;
using curvestest::InvariantErrors;
using curvestest::MenuSeen;
using curvestest::PointOf;
using Point = std::pair<double, double>;

constexpr const char *kKeys[] = {"BezierToolConstrainContinuity", "BezierToolConstrainTension",
                                 "BezierToolConstrainBias"};

class BezierTool : public curvestest::SketchToolTest {
protected:
  void TearDown() override {
    for (const char *key : kKeys)
      CEBRegistry::Clear(key, 3);
    curvestest::SketchToolTest::TearDown();
  }

  ZnxBezierTool *Tool() const { return static_cast<ZnxBezierTool *>(SketchToolTest::Tool(ZnxBezierTool::m_ClassId)); }
  void Pick(double x, double y) {
    TransformPass();
    Tool()->Pick(Wx(x), Wy(y));
  }
  void Set(int32_t segment, int index, double x, double y) {
    double *p = sketch->m_Beziers.GetAt(segment)->points[index];
    p[0] = x;
    p[1] = y;
  }
  static void Constrain(bool continuity, bool tension, bool bias) {
    CEBRegistry::Setb(kKeys[0], 3, continuity);
    CEBRegistry::Setb(kKeys[1], 3, tension);
    CEBRegistry::Setb(kKeys[2], 3, bias);
  }
  // Keyed at 0, then edited at 40.
  // An empty sketch in place of the fixture's, selected, at time 0.
  void FreshSketch() {
    History()->Clear();
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    sketch->SetParentT(nullptr);
    sketch = curvestest::NewSketch();
    sketch->SetParentT(parent.get());
    sketch->OnUpdate(0, 0);
    ZnContext::GetSelectionMgr()->ReplaceNodes(sketch.get());
    ZnContext::GetTimeMgr()->SetAbs(0);
  }
  void KeyAtZeroAndMoveOn() {
    curvestest::StoreShape(*sketch, 0);
    ZnContext::GetTimeMgr()->SetAbs(40);
  }
  std::string KeyTimes() { return zntest::keyTimes(curvestest::ControlPoints(*sketch)); }
};

void ExpectPoint(Point actual, Point expected, double tolerance = 1e-4) {
  EXPECT_NEAR(actual.first, expected.first, tolerance);
  EXPECT_NEAR(actual.second, expected.second, tolerance);
}

TEST_F(BezierTool, IsOfferedForOneSketchOnlyAndTheEditToolNowhere) {
  zntest::Held<ZnxSketch> other = curvestest::NewSketch("Other");
  CEBPtrArray<ZnNode> none(4), one(4), two(4), foreign(4);
  one.AddLast(sketch.get());
  two.AddLast(sketch.get());
  two.AddLast(other.get());
  foreign.AddLast(parent.get());
  ASSERT_NE(Tool(), nullptr);
  EXPECT_TRUE(Tool()->Supports(&one));
  EXPECT_FALSE(Tool()->Supports(&none));
  EXPECT_FALSE(Tool()->Supports(&two));
  EXPECT_FALSE(Tool()->Supports(&foreign));

  // The edit tool has no entry; the plug-in's factory makes it by id.
  EXPECT_EQ(CEBRepository::GetEntry(0x500D), nullptr);
  CEBFactory *factory = CEBRepository::GetEntry(ZnxBezierTool::m_ClassId)->GetFactory();
  zntest::Held<ZnTool> edit(static_cast<ZnTool *>(factory->CreateObject(0x500D)));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetClassId(), 0x500Du);
}

// Curve 0: open, three segments; curve 1: open, starting where curve 0 ends
// (its own point); curve 2: closed, four segments.
void PickScene(ZnxSketch &sketch) {
  Build(sketch, {curvestest::OpenThree(),
                 {{{30, 0}, {40, 0}}, 0},
                 {{{0, 20}, {10, 20}, {10, 30}, {0, 30}}, SSketchCurve::Closed}});
}

TEST_F(BezierTool, APickFindsThePointHandleOutlineAndCurveEndsUnderThePointer) {
  PickScene(*sketch);
  struct Case {
    const char *name;
    Point at;
    int32_t curve, segment, pointIndex;
    bool bezier;
    int32_t neighbour; // -1: none
    ZnxBezierTool::WeldEnd a, b;
  };
  const ZnxBezierTool::WeldEnd none;
  const Case cases[] = {
      // A shared anchor is the end of the earlier segment.
      {"inner anchor", {10, 0}, 0, 0, 3, true, 1, none, none},
      {"first handle", {10.0 / 3, 1}, -1, 0, 1, true, -1, none, none},
      {"second handle", {50.0 / 3, 17.0 / 3}, -1, 1, 2, true, 2, none, none},
      {"outline", {15, 5}, 0, 1, -1, false, -1, none, none},
      {"open start", {0, 0}, 0, 0, 0, true, -1, {0, 0, 0}, none},
      {"touching open ends", {30, 0}, 0, 2, 3, true, -1, {0, 2, 3}, {1, 3, 0}},
      // A closed curve's start is no curve end; its end is.
      {"closed start", {0, 20}, 2, 4, 0, true, 7, {2, 7, 3}, none},
      {"nothing", {50, 50}, -1, -1, -1, false, -1, none, none},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.at.first, c.at.second);
    ZnxBezierTool &tool = *Tool();
    EXPECT_EQ(tool.GetSketch(), sketch.get());
    EXPECT_EQ(tool.GetCurve(), c.curve);
    EXPECT_EQ(tool.GetSegment(), c.segment);
    EXPECT_EQ(tool.HasBezier(), c.bezier);
    if (c.bezier)
      EXPECT_EQ(tool.GetPointIndex(), static_cast<int32_t>(c.pointIndex));
    EXPECT_EQ(tool.HasNeighbour(), c.neighbour >= 0);
    if (c.neighbour >= 0)
      EXPECT_EQ(tool.GetNeighbourSegment(), c.neighbour);
    for (int i = 0; i < 2; ++i) {
      const ZnxBezierTool::WeldEnd end = tool.GetWeldEnd(i), want = i ? c.b : c.a;
      EXPECT_EQ(end.curve, want.curve) << "end " << i;
      EXPECT_EQ(end.segment, want.segment) << "end " << i;
      EXPECT_EQ(end.point, want.point) << "end " << i;
    }
  }
  // The outline's parameter: the smallest multiple of 0.002 whose point is
  // in the pick square.
  Pick(15, 5);
  const double t = Tool()->GetParam();
  EXPECT_NEAR(t * 500, std::round(t * 500), 1e-6);
  EXPECT_NEAR(t, 0.438, 0.004);
  Pick(50, 50);
  EXPECT_EQ(Tool()->GetParam(), -1.0);
}

TEST_F(BezierTool, ADensePickSeesEveryHitAndSegmentsPast4095AreToldApart) {
  // A hundred segments on one spot: far more hit records than 256 entries
  // hold; the curve's end is among the last.
  Build(*sketch, {{std::vector<Point>(101, Point{0, 0}), 0, 0}});
  Pick(0, 0);
  EXPECT_EQ(Tool()->GetSegment(), 0);
  EXPECT_EQ(Tool()->GetWeldEnd(0).point, 0);
  EXPECT_EQ(Tool()->GetWeldEnd(1).segment, 99);
  EXPECT_EQ(Tool()->GetWeldEnd(1).point, 3);

  // Segment 4,197 alone under the pointer; segment 101 (its low 12 bits)
  // is far away.
  zntest::Held<ZnxSketch> big = curvestest::NewSketch("Big");
  big->SetParentT(parent.get());
  big->OnUpdate(0, 0);
  std::vector<CurveSpec> curves(4200, CurveSpec{{{1000, 1000}, {1001, 1000}}, 0, 0});
  curves[4197].anchors = {{-5, 40}, {5, 40}};
  Build(*big, curves);
  ZnContext::GetSelectionMgr()->ReplaceNodes(big.get());
  Pick(0, 40);
  EXPECT_EQ(Tool()->GetCurve(), 4197);
  EXPECT_EQ(Tool()->GetSegment(), 4197);
  EXPECT_NEAR(Tool()->GetParam(), 0.438, 0.004);
  ZnContext::GetSelectionMgr()->ReplaceNodes(sketch.get());
  big->SetParentT(nullptr);
}

// Two segments meeting at A = (0, 0): G = (-12, 0) and F = (12, 0); the
// handle at A of the second segment H = (4, 0) and of the first N = (-2, 0).
void DragScene(ZnxSketch &sketch) {
  Build(sketch, {{{{-12, 0}, {0, 0}, {12, 0}}, 0}});
  const auto set = [&](int32_t s, int i, double x, double y) {
    sketch.m_Beziers.GetAt(s)->points[i][0] = x;
    sketch.m_Beziers.GetAt(s)->points[i][1] = y;
  };
  set(0, 1, -8, 4);
  set(0, 2, -2, 0);
  set(1, 1, 4, 0);
  set(1, 2, 8, 4);
}

TEST_F(BezierTool, DraggingAHandleFollowsTheConstraints) {
  // H is dragged to 6 units at 30 degrees.
  const Point p{6 * std::cos(M_PI / 6), 3};
  struct Case {
    bool continuity, tension, bias;
    Point h, n;
  };
  const Case cases[] = {
      {false, false, false, p, {-2, 0}},
      // Tension: the handle keeps its length.
      {false, true, false, {4 * std::cos(M_PI / 6), 2}, {-2, 0}},
      // Bias: both turn so that the line from H to N keeps its direction.
      {false, false, true, {5.95044, 0.76958}, {-1.84601, 0.76958}},
      {false, true, true, {3.94048, 0.68745}, {-1.87814, 0.68745}},
      // Continuity: N turns with H and scales by 6 / 4.
      {true, false, false, p, {-3 * std::cos(M_PI / 6), -1.5}},
      {true, true, false, {4 * std::cos(M_PI / 6), 2}, {-2 * std::cos(M_PI / 6), -1}},
      // With continuity, bias keeps the direction and takes the length.
      {true, false, true, {6, 0}, {-3, 0}},
      {true, true, true, {4, 0}, {-2, 0}},
  };
  DragScene(*sketch);
  KeyAtZeroAndMoveOn();
  const std::string before = Snapshot();
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "C " << c.continuity << " T " << c.tension << " B " << c.bias);
    Constrain(c.continuity, c.tension, c.bias);
    EXPECT_TRUE(Mouse(Tool(), kPress, 4, 0));
    ASSERT_EQ(Tool()->GetPointIndex(), 1);
    EXPECT_TRUE(Mouse(Tool(), kMove, p.first, p.second));
    ExpectPoint(PointOf(*sketch, 1, 1), c.h);
    ExpectPoint(PointOf(*sketch, 0, 2), c.n);
    ExpectPoint(PointOf(*sketch, 1, 0), {0, 0});
    ExpectPoint(PointOf(*sketch, 1, 3), {12, 0});
    ExpectPoint(PointOf(*sketch, 0, 0), {-12, 0});
    EXPECT_TRUE(Mouse(Tool(), kRelease, p.first, p.second));
    EXPECT_EQ(KeyTimes(), "0 40");
    EXPECT_EQ(LastLabel(), "Change sketch");
    EXPECT_TRUE(KeyHoldsLiveShape());
    History()->Undo();
    sketch->OnUpdate(40, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(KeyTimes(), "0");
  }
}

TEST_F(BezierTool, DraggingAnAnchorCarriesItsHandlesAndAClickKeysTheTime) {
  DragScene(*sketch);
  KeyAtZeroAndMoveOn();
  EXPECT_TRUE(Mouse(Tool(), kPress, 0, 0));
  EXPECT_TRUE(Mouse(Tool(), kMove, 1, 2));
  EXPECT_TRUE(Mouse(Tool(), kMove, 3, -1));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 3, -1));
  ExpectPoint(PointOf(*sketch, 0, 3), {3, -1});
  ExpectPoint(PointOf(*sketch, 1, 1), {7, -1});
  ExpectPoint(PointOf(*sketch, 0, 2), {1, -1});
  ExpectPoint(PointOf(*sketch, 1, 3), {12, 0});
  ExpectPoint(PointOf(*sketch, 0, 0), {-12, 0});
  EXPECT_EQ(KeyTimes(), "0 40");
  // The release forgets the sketch: later moves change nothing.
  EXPECT_EQ(Tool()->GetSketch(), nullptr);
  EXPECT_FALSE(Mouse(Tool(), kMove, 9, 9));
  ExpectPoint(PointOf(*sketch, 0, 3), {3, -1});

  // A click on a handle without a move keys a time that had no key; a
  // press on nothing drags and keys nothing.
  ZnContext::GetTimeMgr()->SetAbs(80);
  const int32_t steps = History()->GetSize();
  EXPECT_TRUE(Mouse(Tool(), kPress, 20, 20));
  EXPECT_FALSE(Mouse(Tool(), kMove, 21, 21));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 21, 21));
  EXPECT_EQ(History()->GetSize(), steps);
  EXPECT_TRUE(Mouse(Tool(), kPress, 7, -1));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 7, -1));
  EXPECT_EQ(KeyTimes(), "0 40 80");
  EXPECT_EQ(History()->GetSize(), steps + 1);
}

TEST_F(BezierTool, NoStepTakesTheDirectionOfAZeroLengthSoNoPointTurnsNaN) {
  // Both handles at A lie on it; the second handle of the first segment is
  // drawn before A and so is picked.
  Build(*sketch, {{{{-10, 0}, {0, 0}, {10, 0}}, 0, 0}});
  for (const bool continuity : {false, true})
    for (const bool tension : {false, true})
      for (const bool bias : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "C " << continuity << " T " << tension << " B " << bias);
        Constrain(continuity, tension, bias);
        Set(0, 2, 0, 0);
        Set(1, 1, 0, 0);
        Pick(0, 0);
        ASSERT_EQ(Tool()->GetPointIndex(), 2);
        ASSERT_TRUE(Tool()->HasNeighbour());
        for (int item = ZnxBezierTool::NormalizeContinuityItem; item <= ZnxBezierTool::NormalizeBiasItem; ++item)
          Tool()->OnMenuItem(item);
        ExpectPoint(PointOf(*sketch, 0, 2), {0, 0});
        ExpectPoint(PointOf(*sketch, 1, 1), {0, 0});
        EXPECT_TRUE(Mouse(Tool(), kPress, 0, 0));
        EXPECT_TRUE(Mouse(Tool(), kMove, 2, 1));
        EXPECT_TRUE(Mouse(Tool(), kRelease, 2, 1));
        for (int32_t s = 0; s < 2; ++s)
          for (int i = 0; i < 4; ++i) {
            const auto [x, y] = PointOf(*sketch, s, i);
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << s << " " << i;
          }
        EXPECT_EQ(InvariantErrors(*sketch), "");
      }
}

TEST_F(BezierTool, ADragWhoseSketchIsUndoneOrLeavesTheSceneEndsWithoutAChange) {
  Build(*sketch, {curvestest::OpenThree()});
  KeyAtZeroAndMoveOn();
  // An earlier step that split a segment, undone in mid-drag.
  Pick(5, 0);
  Tool()->OnMenuItem(ZnxBezierTool::AddPointItem);
  ASSERT_EQ(Curves(*sketch), "0-3/0");
  EXPECT_TRUE(Mouse(Tool(), kPress, 30, 0));
  EXPECT_TRUE(Mouse(Tool(), kMove, 31, 1));
  History()->Undo();
  const std::string undone = Snapshot();
  const int32_t steps = History()->GetSize();
  EXPECT_TRUE(Mouse(Tool(), kMove, 32, 2));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 32, 2));
  EXPECT_EQ(Snapshot(), undone);
  EXPECT_EQ(History()->GetSize(), steps);
  EXPECT_EQ(InvariantErrors(*sketch), "");

  // The sketch taken out of the scene and let go by everyone but the tool.
  EXPECT_TRUE(Mouse(Tool(), kPress, 30, 0));
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  sketch->SetParentT(nullptr);
  sketch.reset();
  EXPECT_TRUE(Mouse(Tool(), kMove, 32, 2));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 32, 2));
  EXPECT_EQ(History()->GetSize(), steps);
}

TEST_F(BezierTool, TheKeysToggleTheConstraintsInTheUsersLayer) {
  const std::pair<uint32_t, const char *> cases[] = {{'c', kKeys[0]}, {'C', kKeys[0]}, {'t', kKeys[1]},
                                                     {'T', kKeys[1]}, {'b', kKeys[2]}, {'B', kKeys[2]}};
  for (const auto &[key, name] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Key(Tool(), kKeyDown, key));
    EXPECT_TRUE(CEBRegistry::Getb(name));
    EXPECT_FALSE(Key(Tool(), ZnTool::m_KeyReleased, key));
    EXPECT_TRUE(CEBRegistry::Getb(name));
    // The scene's own layer still wins over the user's.
    CEBRegistry::Setb(name, 0, false);
    EXPECT_FALSE(CEBRegistry::Getb(name));
    CEBRegistry::Clear(name, 0);
    CEBRegistry::Clear(name, 3);
    EXPECT_FALSE(CEBRegistry::Getb(name));
  }
  EXPECT_FALSE(Key(Tool(), kKeyDown, 'x'));
  for (const char *name : kKeys)
    EXPECT_FALSE(CEBRegistry::Getb(name));
}

TEST_F(BezierTool, TheMenuShowsWhatThePickAllows) {
  PickScene(*sketch);
  const std::vector<std::string> nothing = {
      "(Normalize continuity)", "(Normalize tension)", "(Normalize bias)", "-", "Constrain continuity*",
      "Constrain tension",      "Constrain bias",      "-",                "(Add point)", "(Delete point)",
      "(Delete curve)",         "(Break)",             "(Weld)",           "(Filled)"};
  Key(Tool(), kKeyDown, 'c');
  MenuSeen seen = RightPressMenu(Tool(), 50, 50, "Constrain bias");
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.items, nothing);
  EXPECT_TRUE(CEBRegistry::Getb(kKeys[2]));

  seen = RightPressMenu(Tool(), 10, 0, "");
  EXPECT_EQ(seen.items, (std::vector<std::string>{"Normalize continuity", "Normalize tension", "Normalize bias", "-",
                                                  "Constrain continuity*", "Constrain tension", "Constrain bias*",
                                                  "-", "(Add point)", "Delete point", "Delete curve", "Break",
                                                  "(Weld)", "Filled"}));
  seen = RightPressMenu(Tool(), 10.0 / 3, 1, "");
  EXPECT_EQ(std::vector<std::string>(seen.items.begin() + 8, seen.items.end()),
            (std::vector<std::string>{"(Add point)", "(Delete point)", "(Delete curve)", "(Break)", "(Weld)",
                                      "(Filled)"}));
  EXPECT_EQ(seen.items[0], "(Normalize continuity)");
  EXPECT_EQ(seen.items[1], "Normalize tension");

  // On the touching ends "Weld" joins the curves; on the closed curve's
  // outline "Filled" is chosen.
  seen = RightPressMenu(Tool(), 30, 0, "Weld");
  EXPECT_EQ(seen.items[12], "Weld");
  EXPECT_EQ(Curves(*sketch), "0-3/0 4-7/2");
  seen = RightPressMenu(Tool(), 5, 20, "Filled");
  EXPECT_EQ(seen.items[13], "Filled");
  EXPECT_EQ(Curves(*sketch), "0-3/0 4-7/3");
  seen = RightPressMenu(Tool(), 5, 20, "");
  EXPECT_EQ(seen.items[13], "Filled*");
  EXPECT_EQ(seen.items[8], "Add point");
}

struct CommandCase {
  const char *name;
  std::vector<CurveSpec> shape;
  Point at;
  int item;
  const char *after;
};

TEST_F(BezierTool, EachCommandChangesTheSketchUnderOneUndoStepAndKeysTheTime) {
  const CurveSpec open = curvestest::OpenThree(), closed = curvestest::ClosedFour();
  const CurveSpec apart{{{0, -20}, {10, -20}}, 0};
  const CommandCase cases[] = {
      {"add point on the outline", {open}, {5, 0}, ZnxBezierTool::AddPointItem, "0-3/0"},
      {"delete an inner point", {open}, {10, 0}, ZnxBezierTool::DeletePointItem, "0-1/0"},
      {"delete an end point", {open}, {30, 0}, ZnxBezierTool::DeletePointItem, "0-1/0"},
      {"delete a closed curve's start", {closed}, {0, 0}, ZnxBezierTool::DeletePointItem, "0-2/3"},
      {"delete a curve", {open, apart}, {5, 0}, ZnxBezierTool::DeleteCurveItem, "0-0/0"},
      {"break at a point", {open}, {10, 0}, ZnxBezierTool::BreakItem, "0-0/0 1-2/0"},
      {"break on the outline", {open}, {5, 0}, ZnxBezierTool::BreakItem, "0-0/0 1-3/0"},
      {"break a closed curve open", {closed}, {5, 0}, ZnxBezierTool::BreakItem, "0-4/1"},
      {"weld touching ends", {{{{0, 0}, {10, 0}}, 0}, {{{10, 0}, {20, 0}}, 0}}, {10, 0}, ZnxBezierTool::WeldItem,
       "0-1/0"},
      {"fill an open curve", {open}, {5, 0}, ZnxBezierTool::FilledItem, "0-2/1"},
      {"empty a closed curve", {closed}, {5, 0}, ZnxBezierTool::FilledItem, "0-3/2"},
  };
  for (const CommandCase &c : cases) {
    SCOPED_TRACE(c.name);
    FreshSketch();
    Build(*sketch, c.shape);
    KeyAtZeroAndMoveOn();
    const std::string before = Snapshot();
    Pick(c.at.first, c.at.second);
    ASSERT_TRUE(Tool()->IsEnabled(c.item));
    Tool()->OnMenuItem(c.item);
    EXPECT_EQ(Curves(*sketch), c.after);
    if (c.item == ZnxBezierTool::FilledItem) {
      // The fill is not animated: no key, one undo step.
      EXPECT_EQ(KeyTimes(), "0");
      EXPECT_EQ(LastLabel(), "Change sketch");
      History()->Undo();
      EXPECT_EQ(Snapshot(), before);
      History()->Redo();
      EXPECT_EQ(Curves(*sketch), c.after);
    } else {
      EXPECT_EQ(KeyTimes(), "0 40");
      ExpectRecorded(before, "Change sketch");
    }
  }
}

TEST_F(BezierTool, TheNormalizationsSetTheHandlesAtThePick) {
  struct Case {
    const char *name;
    Point at;
    int item;
    // The handle at the pick, and the other handle at its anchor.
    std::pair<int32_t, int> handle, other;
    Point handleAfter, otherAfter;
  };
  const double r = 1.5 / std::sqrt(2.0);
  const double l = std::sqrt(200.0) / 2, k = std::hypot(10.0 / 3, 7.0 / 3);
  const Case cases[] = {
      // Handles at 90 degrees, of lengths 3 and 1: opposite, both 1.5.
      {"continuity at an anchor", {0, 0}, ZnxBezierTool::NormalizeContinuityItem, {0, 2}, {1, 1}, {-r, r}, {r, -r}},
      // The picked handle mirrors the other.
      {"continuity at a handle", {1, 0}, ZnxBezierTool::NormalizeContinuityItem, {1, 1}, {0, 2}, {0, -3}, {0, 3}},
      // Half the chord of the end segment, on an open curve's end.
      {"tension at an end", {30, 0}, ZnxBezierTool::NormalizeTensionItem, {2, 2}, {2, 2},
       {30 - l * 10 / 3 / k, l * 7 / 3 / k}, {30 - l * 10 / 3 / k, l * 7 / 3 / k}},
      // Towards the far anchor, keeping the length.
      {"bias at an end", {30, 0}, ZnxBezierTool::NormalizeBiasItem, {2, 2}, {2, 2},
       {30 - k / std::sqrt(2.0), k / std::sqrt(2.0)}, {30 - k / std::sqrt(2.0), k / std::sqrt(2.0)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FreshSketch();
    if (c.at.first == 30) {
      Build(*sketch, {curvestest::OpenThree()});
    } else {
      Build(*sketch, {{{{-10, 0}, {0, 0}, {10, 0}}, 0}});
      Set(0, 2, 0, 3);
      Set(1, 1, 1, 0);
    }
    KeyAtZeroAndMoveOn();
    const std::string before = Snapshot();
    Pick(c.at.first, c.at.second);
    Tool()->OnMenuItem(c.item);
    ExpectPoint(PointOf(*sketch, c.handle.first, c.handle.second), c.handleAfter);
    ExpectPoint(PointOf(*sketch, c.other.first, c.other.second), c.otherAfter);
    EXPECT_EQ(KeyTimes(), "0 40");
    EXPECT_EQ(LastLabel(), "Change sketch");
    EXPECT_TRUE(KeyHoldsLiveShape());
    History()->Undo();
    sketch->OnUpdate(40, 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(BezierTool, AnOutlinePickWithoutAParameterNeitherAddsNorBreaksThere) {
  // Segments 4,000 pixels long: their 501 parameter points stand 8 pixels
  // apart, so a click between two of them finds no parameter.
  Build(*sketch, {{{{-1000, 0}, {0, 0}, {1000, 0}}, 0, 0}});
  TransformPass();
  Tool()->Pick(Wx(0) + 4, Wy(0));
  ASSERT_EQ(Tool()->GetCurve(), 0);
  ASSERT_FALSE(Tool()->HasBezier());
  ASSERT_EQ(Tool()->GetParam(), -1.0);
  EXPECT_FALSE(Tool()->IsEnabled(ZnxBezierTool::AddPointItem));
  EXPECT_FALSE(Tool()->IsEnabled(ZnxBezierTool::BreakItem));
  Tool()->OnMenuItem(ZnxBezierTool::BreakItem);
  EXPECT_EQ(Curves(*sketch), "0-1/0");
  EXPECT_EQ(History()->GetSize(), 0);
  // At the shared anchor it breaks there.
  Pick(0, 0);
  EXPECT_TRUE(Tool()->IsEnabled(ZnxBezierTool::BreakItem));
}

TEST_F(BezierTool, ANodeThatIsNoSketchIsNeitherPickedNorChanged) {
  Build(*sketch, {curvestest::OpenThree()});
  ZnContext::GetSelectionMgr()->ReplaceNodes(parent.get());
  Pick(10, 0);
  EXPECT_EQ(Tool()->GetSketch(), nullptr);
  EXPECT_EQ(Tool()->GetSegment(), -1);
  for (int item = ZnxBezierTool::NormalizeContinuityItem; item <= ZnxBezierTool::FilledItem; ++item) {
    const bool setting = item >= ZnxBezierTool::ConstrainContinuityItem && item <= ZnxBezierTool::ConstrainBiasItem;
    EXPECT_EQ(Tool()->IsEnabled(item), setting) << item;
  }
  EXPECT_TRUE(Mouse(Tool(), kPress, 10, 0));
  EXPECT_FALSE(Mouse(Tool(), kMove, 12, 0));
  EXPECT_TRUE(Mouse(Tool(), kRelease, 12, 0));
  EXPECT_EQ(History()->GetSize(), 0);
  ExpectPoint(PointOf(*sketch, 0, 3), {10, 0});
}

TEST_F(BezierTool, TheOverlayShowsAnchorsHandlesAndTheConstraintLabels) {
  // Anchors green, handles yellow; read on the 64 x 64 surface, where the
  // sketch's point (x, y) lies at pixel (35.2 + 0.64 x, 38.4 + 0.64 y).
  Build(*sketch, {{{{0, 0}, {30, 0}}, 0, 0}});
  Set(0, 1, -30, -30);
  ZnContext::OnContextChangedEmitSignal();
  ASSERT_NE(Tool()->GetFont().listBase, 0u);
  const auto draw = [&] {
    TransformPass();
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Tool()->OnDraw(0);
    glDisable(GL_BLEND);
    glFinish();
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glViewport(0, 0, 400, 400);
    return pixels;
  };
  const auto at = [](const std::vector<unsigned char> &pixels, int x, int y) {
    const unsigned char *p = &pixels[(y * 64 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // The brightest red among the label's pixels in columns [x0, x1).
  const auto red = [](const std::vector<unsigned char> &pixels, int x0, int x1) {
    int best = 0;
    for (int y = 44; y < 64; ++y)
      for (int x = x0; x < x1; ++x)
        best = std::max(best, static_cast<int>(pixels[(y * 64 + x) * 4]));
    return best;
  };
  std::vector<unsigned char> pixels = draw();
  EXPECT_EQ(at(pixels, 35, 38), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(pixels, 16, 19), (std::vector<int>{255, 255, 0}));
  const int off = red(pixels, 2, 16);
  EXPECT_NEAR(off, 128, 3);
  Key(Tool(), kKeyDown, 'c');
  pixels = draw();
  EXPECT_NEAR(red(pixels, 2, 16), 230, 3);
  // The other labels stay as they were.
  EXPECT_NEAR(red(pixels, 20, 48), 128, 3);
}

TEST_F(BezierTool, OnASketchWithoutKeysUndoGivesThePointsBack) {
  // Its shape lives only in the points: no key to restore them from.
  const struct {
    const char *name;
    std::function<void()> edit;
  } cases[] = {
      {"anchor drag",
       [&] {
         Mouse(Tool(), kPress, 10, 0);
         Mouse(Tool(), kMove, 12, 3);
         Mouse(Tool(), kRelease, 12, 3);
       }},
      {"normalize tension",
       [&] {
         Pick(10, 0);
         Tool()->OnMenuItem(ZnxBezierTool::NormalizeTensionItem);
       }},
      {"add point",
       [&] {
         Pick(5, 0);
         Tool()->OnMenuItem(ZnxBezierTool::AddPointItem);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FreshSketch();
    Build(*sketch, {curvestest::OpenThree()});
    const std::string before = Snapshot();
    c.edit();
    const std::string after = Snapshot();
    ASSERT_NE(after, before);
    EXPECT_EQ(LastLabel(), "Change sketch");
    History()->Undo();
    EXPECT_EQ(Snapshot(), before);
    History()->Redo();
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(InvariantErrors(*sketch), "");
  }
}

} // namespace
