// The nine curve-editing operations, each as a table of cases on three
// shapes (an open curve of three segments, a closed one of four, a closed
// one of a single segment), each followed by an open filled curve of two
// segments that must follow every shift. The model's invariants are checked
// after every operation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CurvesKit.h"
#include "kit/LogCapture.h"

namespace {

using curvestest::Curves;
using curvestest::Entries;
using curvestest::InvariantErrors;
using curvestest::PointOf;
using zntest::Held;

// Each fixture's first curve; the filled tail from Tail() always follows it, so Open3 holds
// segments 0-2 and the tail 3-4, Closed4 holds 0-3 and 4-5, and Closed1 holds segment 0 and 1-2.
enum class Shape { Open3, Closed4, Closed1 };

// Supplies the shape prefix of each instance name in CaseName. The final empty return is reached
// only for a value outside the three enumerators.
const char *Name(Shape shape) {
  switch (shape) {
  case Shape::Open3:
    return "Open3";
  case Shape::Closed4:
    return "Closed4";
  case Shape::Closed1:
    return "Closed1";
  }
  return "";
}

// Two segments on three anchors, far from the first shapes. Curves prints its flags as "/1". Every
// edit to curve 0 that adds or frees segments moves the tail's range, which the expected strings
// check.
curvestest::CurveSpec Tail() { return {{{100, 100}, {110, 100}, {120, 110}}, SSketchCurve::Filled}; }

// Only the first curve gets the bend. With bend 0 its segments are straight chords with evenly
// spaced handles, so a point at parameter t lies exactly on the chord. Open3 plus tail hold 20 +
// 14 = 34 entries.
Held<ZnxSketch> Fixture(Shape shape, double bend = 1.0) {
  Held<ZnxSketch> sketch = curvestest::NewSketch();
  curvestest::CurveSpec first = shape == Shape::Open3     ? curvestest::OpenThree()
                                : shape == Shape::Closed4 ? curvestest::ClosedFour()
                                                          : curvestest::ClosedOne();
  first.bend = bend;
  curvestest::Build(*sketch, {first, Tail()});
  return sketch;
}

// The edit returns whether it changed the sketch. curves is the expected Curves() string and
// entries the change in control-point entries. Both are read only when changed is true; a false
// row must leave the string as before and the count unchanged.
struct EditCase {
  const char *name;
  Shape shape;
  std::function<bool(ZnxSketchGeometry &)> edit;
  bool changed;
  const char *curves;
  int entries; // change of the control-point entry count
};

// For example "Open3_Middle". The prefix keeps rows with the same name on different shapes apart.
std::string CaseName(const ::testing::TestParamInfo<EditCase> &info) {
  return std::string(Name(info.param.shape)) + "_" + info.param.name;
}

class Edit : public ::testing::TestWithParam<EditCase> {};

// The invariants are also checked before the edit, so a broken fixture is not blamed on the
// operation.
TEST_P(Edit, ChangesTheTopologyAsGivenAndKeepsTheInvariants) {
  const EditCase &c = GetParam();
  Held<ZnxSketch> sketch = Fixture(c.shape);
  ASSERT_EQ(InvariantErrors(*sketch), "");
  const std::string before = Curves(*sketch);
  const int32_t entries = Entries(*sketch);
  EXPECT_EQ(c.edit(*sketch->GetGeometry()), c.changed);
  EXPECT_EQ(Curves(*sketch), c.changed ? std::string(c.curves) : before);
  EXPECT_EQ(Entries(*sketch) - entries, c.changed ? c.entries : 0);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

using G = ZnxSketchGeometry;

// One segment becomes two: "0-2/0" grows to "0-3/0" and the tail shifts from 3-4 to 4-5. Six
// entries are three new points: two handles and the joint. Segment 9 lies past all five segments,
// so nothing changes.
INSTANTIATE_TEST_SUITE_P(
    SplitSegment, Edit,
    ::testing::Values(EditCase{"Middle", Shape::Open3, [](G &g) { return g.SplitSegment(1, 0.5); }, true,
                               "0-3/0 4-5/1", 6},
                      EditCase{"Last", Shape::Closed4, [](G &g) { return g.SplitSegment(3, 0.25); }, true,
                               "0-4/3 5-6/1", 6},
                      EditCase{"Only", Shape::Closed1, [](G &g) { return g.SplitSegment(0, 0.5); }, true,
                               "0-1/2 2-3/1", 6},
                      EditCase{"NoSuchSegment", Shape::Open3, [](G &g) { return g.SplitSegment(9, 0.5); }, false,
                               "", 0}),
    CaseName);

// Eight entries are the split's three points plus a second copy of the joint, so the halves share
// no point. On Open3 the second half becomes curve 2 but keeps segments 2-3, pushing the tail to
// 4-5. A closed curve instead stays one curve with its Closed bit cleared (3 to 1). Segment 3
// belongs to the tail, not curve 0.
INSTANTIATE_TEST_SUITE_P(
    BreakAtParameter, Edit,
    ::testing::Values(EditCase{"OpenBecomesTwo", Shape::Open3,
                               [](G &g) { return g.BreakAtParameter(0, 1, 0.5); }, true, "0-1/0 4-5/1 2-3/0", 8},
                      EditCase{"ClosedOpens", Shape::Closed4, [](G &g) { return g.BreakAtParameter(0, 1, 0.5); },
                               true, "0-4/1 5-6/1", 8},
                      EditCase{"SingleOpens", Shape::Closed1, [](G &g) { return g.BreakAtParameter(0, 0, 0.5); },
                               true, "0-1/0 2-3/1", 8},
                      EditCase{"SegmentOfAnotherCurve", Shape::Open3,
                               [](G &g) { return g.BreakAtParameter(0, 3, 0.5); }, false, "", 0}),
    CaseName);

// The last two arguments name two segments whose shared joint is split, adding one point (2
// entries). Segments 0 and 2 of Open3 share no joint. Segments 3 and 0 of Closed4 share the
// closing joint.
INSTANTIATE_TEST_SUITE_P(
    BreakAtPoint, Edit,
    ::testing::Values(EditCase{"OpenBecomesTwo", Shape::Open3, [](G &g) { return g.BreakAtPoint(0, 0, 1); }, true,
                               "0-0/0 3-4/1 1-2/0", 2},
                      EditCase{"ClosedOpensInside", Shape::Closed4, [](G &g) { return g.BreakAtPoint(0, 1, 2); },
                               true, "0-3/1 4-5/1", 2},
                      EditCase{"ClosedOpensAtItsJoint", Shape::Closed4,
                               [](G &g) { return g.BreakAtPoint(0, 3, 0); }, true, "0-3/1 4-5/1", 2},
                      EditCase{"SingleOpens", Shape::Closed1, [](G &g) { return g.BreakAtPoint(0, 0, 0); }, true,
                               "0-0/0 1-2/1", 2},
                      EditCase{"NoSharedJoint", Shape::Open3, [](G &g) { return g.BreakAtPoint(0, 0, 2); }, false,
                               "", 0}),
    CaseName);

// Closing Open3 sets flags 0 to 2 and frees its end point (-2 entries). Closed4 already has flags
// 3, yet the call still reports a change, with no entry change. Curve 2 does not exist with only
// two curves.
INSTANTIATE_TEST_SUITE_P(
    CloseCurve, Edit,
    ::testing::Values(EditCase{"Open", Shape::Open3, [](G &g) { return g.CloseCurve(0); }, true, "0-2/2 3-4/1", -2},
                      EditCase{"AlreadyJoined", Shape::Closed4, [](G &g) { return g.CloseCurve(0); }, true,
                               "0-3/3 4-5/1", 0},
                      EditCase{"NoSuchCurve", Shape::Closed1, [](G &g) { return g.CloseCurve(2); }, false, "", 0}),
    CaseName);

// Reversal reorders points within the curve's range, so ranges, flags and the entry count stay the
// same.
INSTANTIATE_TEST_SUITE_P(
    ReverseCurve, Edit,
    ::testing::Values(EditCase{"Open", Shape::Open3, [](G &g) { return g.ReverseCurve(0); }, true, "0-2/0 3-4/1", 0},
                      EditCase{"Closed", Shape::Closed4, [](G &g) { return g.ReverseCurve(0); }, true,
                               "0-3/3 4-5/1", 0},
                      EditCase{"Single", Shape::Closed1, [](G &g) { return g.ReverseCurve(0); }, true,
                               "0-0/2 1-2/1", 0}),
    CaseName);

// Curve 0 is A (flags of the shape), curve 1 the filled tail B.
INSTANTIATE_TEST_SUITE_P(
    Weld, Edit,
    ::testing::Values(EditCase{"EndToStart", Shape::Open3, [](G &g) { return g.Weld(0, 2, 3, 1, 3, 0); }, true,
                               "0-4/0", -2},
                      EditCase{"StartToEnd", Shape::Open3, [](G &g) { return g.Weld(0, 0, 0, 1, 4, 3); }, true,
                               "0-4/1", -2},
                      EditCase{"StartToStart", Shape::Open3, [](G &g) { return g.Weld(0, 0, 0, 1, 3, 0); }, true,
                               "0-4/1", -2},
                      EditCase{"EndToEnd", Shape::Open3, [](G &g) { return g.Weld(0, 2, 3, 1, 4, 3); }, true,
                               "0-4/0", -2},
                      EditCase{"LaterCurveFirst", Shape::Open3, [](G &g) { return g.Weld(1, 4, 3, 0, 0, 0); }, true,
                               "0-4/1", -2},
                      EditCase{"OwnEnds", Shape::Open3, [](G &g) { return g.Weld(0, 2, 3, 0, 0, 0); }, true,
                               "0-2/2 3-4/1", -2},
                      // Its end is its start: freeing it would leave the curve
                      // on a freed point.
                      EditCase{"JoinedCurveWithOpen", Shape::Closed1,
                               [](G &g) { return g.Weld(0, 0, 3, 1, 1, 0); }, false, "", 0},
                      EditCase{"NotAnEnd", Shape::Open3, [](G &g) { return g.Weld(0, 2, 1, 1, 3, 0); }, false, "",
                               0}),
    CaseName);

// The two arguments name the segments on either side of a joint. Merging them frees the joint and
// two handles: 3 points, -6 entries. Segments 0 and 2 share no joint; a segment paired with itself
// is refused.
INSTANTIATE_TEST_SUITE_P(
    DeletePoint, Edit,
    ::testing::Values(EditCase{"Inner", Shape::Open3, [](G &g) { return g.DeletePoint(0, 1); }, true,
                               "0-1/0 2-3/1", -6},
                      EditCase{"ClosingJoint", Shape::Closed4, [](G &g) { return g.DeletePoint(3, 0); }, true,
                               "0-2/3 3-4/1", -6},
                      EditCase{"NotShared", Shape::Open3, [](G &g) { return g.DeletePoint(0, 2); }, false, "", 0},
                      EditCase{"SameSegment", Shape::Closed1, [](G &g) { return g.DeletePoint(0, 0); }, false, "",
                               0}),
    CaseName);

// Arguments are a curve and a segment of it; that segment is removed. Removing an open curve's
// first or last segment also frees its outer anchor (-6). Removing an inner one keeps both joints
// as new ends (-4), splitting Open3 so that "1-1/0" becomes a curve of its own. On Closed1 the
// whole curve disappears.
INSTANTIATE_TEST_SUITE_P(
    DeleteEndPoint, Edit,
    ::testing::Values(EditCase{"Start", Shape::Open3, [](G &g) { return g.DeleteEndPoint(0, 0); }, true,
                               "0-1/0 2-3/1", -6},
                      EditCase{"End", Shape::Open3, [](G &g) { return g.DeleteEndPoint(0, 2); }, true,
                               "0-1/0 2-3/1", -6},
                      EditCase{"Inner", Shape::Open3, [](G &g) { return g.DeleteEndPoint(0, 1); }, true,
                               "0-0/0 2-3/1 1-1/0", -4},
                      EditCase{"InnerOfClosed", Shape::Closed4, [](G &g) { return g.DeleteEndPoint(0, 1); }, true,
                               "0-2/1 3-4/1", -4},
                      EditCase{"StartOfClosed", Shape::Closed4, [](G &g) { return g.DeleteEndPoint(0, 0); }, true,
                               "0-2/3 3-4/1", -4},
                      EditCase{"OnlySegment", Shape::Closed1, [](G &g) { return g.DeleteEndPoint(0, 0); }, true,
                               "0-1/1", -6}),
    CaseName);

// Freed entries follow point counts. Open3 has 4 anchors and 6 handles, so -20. Closed4 has 4 + 8,
// so -24. Closed1 has 1 + 2, so -6. The tail has 3 + 4, so -14.
INSTANTIATE_TEST_SUITE_P(
    DeleteCurve, Edit,
    ::testing::Values(EditCase{"Open", Shape::Open3, [](G &g) { return g.DeleteCurve(0); }, true, "0-1/1", -20},
                      EditCase{"Closed", Shape::Closed4, [](G &g) { return g.DeleteCurve(0); }, true, "0-1/1", -24},
                      EditCase{"Single", Shape::Closed1, [](G &g) { return g.DeleteCurve(0); }, true, "0-1/1", -6},
                      EditCase{"Later", Shape::Open3, [](G &g) { return g.DeleteCurve(1); }, true, "0-2/0", -14}),
    CaseName);

// --- Where the points end up -------------------------------------------------

void ExpectPoint(std::pair<double, double> point, double x, double y) {
  // Exact placements get 1e-9; the round trip below allows 1e-6 for accumulated error.
  EXPECT_NEAR(point.first, x, 1e-9);
  EXPECT_NEAR(point.second, y, 1e-9);
}

TEST(EditPoints, SplitThenDeletePointGivesTheSegmentBack) {
  for (const double t : {0.25, 0.5, 0.7}) {
    SCOPED_TRACE(t);
    Held<ZnxSketch> sketch = Fixture(Shape::Open3, 0.0);
    std::vector<std::pair<double, double>> before;
    for (int i = 0; i < 4; ++i)
      before.push_back(PointOf(*sketch, 1, i));
    ZnxSketchGeometry &geometry = *sketch->GetGeometry();
    // Marks the old record, so the checks below show which half keeps the original record.
    sketch->m_Beziers.GetAt(1)->reserved1 = 7;
    sketch->m_Beziers.GetAt(1)->reserved2 = 9;
    ASSERT_TRUE(geometry.SplitSegment(1, t));
    // The new first half starts with reserved words of 0; the second half
    // is the old record.
    EXPECT_EQ(sketch->m_Beziers.GetAt(1)->reserved1, 0);
    EXPECT_EQ(sketch->m_Beziers.GetAt(1)->reserved2, 0);
    EXPECT_EQ(sketch->m_Beziers.GetAt(2)->reserved1, 7);
    // The joint is the curve's point at t.
    ExpectPoint(PointOf(*sketch, 1, 3), before[0].first + t * (before[3].first - before[0].first),
                before[0].second + t * (before[3].second - before[0].second));
    // After the split, segments 1 and 2 are the halves sharing the joint. Merging them must
    // restore the original Curves string and the 34 entries.
    ASSERT_TRUE(geometry.DeletePoint(1, 2));
    EXPECT_EQ(Curves(*sketch), "0-2/0 3-4/1");
    EXPECT_EQ(Entries(*sketch), 34);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(PointOf(*sketch, 1, i).first, before[i].first, 1e-6) << i;
      EXPECT_NEAR(PointOf(*sketch, 1, i).second, before[i].second, 1e-6) << i;
    }
    EXPECT_EQ(InvariantErrors(*sketch), "");
  }
}

// Breaking opens the curve at the break, so its first and last points coincide in position. The
// pointer check shows they are two distinct points.
TEST(EditPoints, BreakingAClosedCurveStartsAndEndsItAtTheBreak) {
  Held<ZnxSketch> sketch = Fixture(Shape::Closed4);
  ASSERT_TRUE(sketch->GetGeometry()->BreakAtParameter(0, 1, 0.5));
  const auto start = PointOf(*sketch, 0, 0);
  const auto end = PointOf(*sketch, 4, 3);
  ExpectPoint(start, end.first, end.second);
  EXPECT_NE(sketch->m_Beziers.GetAt(0)->points[0], sketch->m_Beziers.GetAt(4)->points[3]);
  // The middle of the segment from (10, 0) to (10, 10).
  ExpectPoint(start, 10, 5);
}

// Open3 runs from (0, 0) to (30, 0). After reversal, the old first handle of segment 0 becomes the
// inner handle (index 2) of the new last segment.
TEST(EditPoints, ReversingSwapsTheEndsAndHandles) {
  Held<ZnxSketch> sketch = Fixture(Shape::Open3);
  const auto firstHandle = PointOf(*sketch, 0, 1);
  ASSERT_TRUE(sketch->GetGeometry()->ReverseCurve(0));
  ExpectPoint(PointOf(*sketch, 0, 0), 30, 0);
  ExpectPoint(PointOf(*sketch, 2, 3), 0, 0);
  ExpectPoint(PointOf(*sketch, 2, 2), firstHandle.first, firstHandle.second);
}

TEST(EditPoints, DeleteEndPointOnAClosedCurveDeletesTheNamedSegment) {
  Held<ZnxSketch> sketch = Fixture(Shape::Closed4);
  ASSERT_TRUE(sketch->GetGeometry()->DeleteEndPoint(0, 1));
  // Left: the segments that began at (10, 10), (0, 10) and (0, 0), in order.
  ExpectPoint(PointOf(*sketch, 0, 0), 10, 10);
  ExpectPoint(PointOf(*sketch, 1, 0), 0, 10);
  ExpectPoint(PointOf(*sketch, 2, 0), 0, 0);
  ExpectPoint(PointOf(*sketch, 2, 3), 10, 0);
}

// The first segment has zero length. Merging at its end must not divide by that length: the
// handles stay and every coordinate stays finite.
TEST(EditPoints, DeletePointBesideASegmentOfLengthZeroLeavesTheHandles) {
  Held<ZnxSketch> sketch = curvestest::NewSketch();
  curvestest::Build(*sketch, {{{{0, 0}, {0, 0}, {9, 0}}, 0, 0.0}});
  const auto handle = PointOf(*sketch, 0, 1);
  ASSERT_TRUE(sketch->GetGeometry()->DeletePoint(0, 1));
  ExpectPoint(PointOf(*sketch, 0, 1), handle.first, handle.second);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(PointOf(*sketch, 0, i).first)) << i;
    EXPECT_TRUE(std::isfinite(PointOf(*sketch, 0, i).second)) << i;
  }
  ExpectPoint(PointOf(*sketch, 0, 3), 9, 0);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

// The padding copies sit collapsed on the last anchor and belong to no curve, so Curves still
// shows only "0-2/0". Each refused edit logs once under the sketch's name. DeletePoint frees a
// segment, so it still succeeds.
TEST(EditPoints, NoEditGoesPastTheSegmentLimit) {
  Held<ZnxSketch> sketch = curvestest::NewSketch("Full");
  curvestest::Build(*sketch, {curvestest::OpenThree()});
  SSketchBezier copy = *sketch->m_Beziers.GetAt(0);
  copy.points[0] = copy.points[3] = sketch->m_Beziers.GetAt(2)->points[3];
  while (sketch->m_Beziers.GetSize() < ZnxSketch::m_MaxBeziers)
    sketch->m_Beziers.AddLast(&copy);
  const int32_t entries = Entries(*sketch);
  zntest::LogCapture log;
  EXPECT_FALSE(sketch->GetGeometry()->SplitSegment(1, 0.5));
  EXPECT_FALSE(sketch->GetGeometry()->BreakAtParameter(0, 1, 0.5));
  EXPECT_EQ(sketch->m_Beziers.GetSize(), ZnxSketch::m_MaxBeziers);
  EXPECT_EQ(Entries(*sketch), entries);
  EXPECT_EQ(Curves(*sketch), "0-2/0");
  EXPECT_EQ(log.count(0, "[Full]"), 2) << log.all();
  // Still editable without adding segments.
  EXPECT_TRUE(sketch->GetGeometry()->DeletePoint(0, 1));
}

// AddPointCopy copies the point at entry 0, (1, 2), so entry 3 is its y. NewPoint stores in
// table[3] the new point's x entry (entry 4). RemovePoint(table, 3) removes that point again.
TEST(EditPoints, PointsAreAddedAndRemovedAtTheEntriesGiven) {
  Held<ZnxSketch> sketch = curvestest::NewSketch();
  ZnxSketchGeometry &geometry = *sketch->GetGeometry();
  const double xy[2] = {1, 2};
  geometry.AddPoint(xy);
  EXPECT_EQ(Entries(*sketch), 2);
  geometry.AddPointCopy(sketch->GetControlPoints(), 0);
  EXPECT_EQ(*sketch->GetControlPoints()->GetAt(3), 2.0);
  double *table[4] = {};
  geometry.NewPoint(table, 3);
  EXPECT_EQ(sketch->GetControlPoints()->GetAt(4), table[3]);
  EXPECT_EQ(table[3][0], 0.0);
  geometry.RemovePoint(table, 3);
  EXPECT_EQ(Entries(*sketch), 4);
  // Gone already: nothing.
  table[3] = sketch->GetControlPoints()->GetAt(0);
  // Removing entry 0 first means RemovePointIfPresent then finds nothing, leaving the 2 entries of
  // the copy.
  geometry.RemovePointAt(0);
  geometry.RemovePointIfPresent(table, 3);
  EXPECT_EQ(Entries(*sketch), 2);
}

// With bend 0 the segments are straight: (0,0) to (3,4) has length 5, and (3,4) to (3,10) has
// length 6, giving 11. Curve 5 does not exist and yields 0.
TEST(EditPoints, TheCurveLengthSumsItsSegments) {
  Held<ZnxSketch> sketch = curvestest::NewSketch();
  curvestest::Build(*sketch, {{{{0, 0}, {3, 4}, {3, 10}}, 0, 0.0}});
  EXPECT_NEAR(sketch->GetGeometry()->GetCurveLength(0), 11.0, 1e-9);
  EXPECT_EQ(sketch->GetGeometry()->GetCurveLength(5), 0.0);
}

} // namespace
