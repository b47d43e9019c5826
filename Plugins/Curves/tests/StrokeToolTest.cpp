// The free-hand and Bezier tools: strokes sampled from known curves, fitted,
// cut, smoothed, closed, filled, keyed and recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CEBRegistry.h"
#include "SketchToolFixture.h"
#include "ZnxFreeSketchTool.h"

namespace {

using curvestest::Curves;
using curvestest::Entries;
using curvestest::InvariantErrors;
using curvestest::PointOf;
using Points = std::vector<std::pair<double, double>>;

using curvestest::kBezier;
using curvestest::kFree;
// π to double precision, for arc angles and for the straight angle at a smooth joint.
constexpr double kPi = 3.14159265358979323846;

// n evenly spaced samples on the circle from angle from to angle to, both ends included; n must be
// at least 2.
Points Arc(double cx, double cy, double r, double from, double to, int n) {
  Points points;
  for (int i = 0; i < n; ++i) {
    const double a = from + (to - from) * i / (n - 1);
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

// Point at t on cubic segment s, from the Bernstein weights of its four control points: t = 0
// gives points[0] and t = 1 gives points[3].
std::pair<double, double> At(ZnxSketch &sketch, int32_t s, double t) {
  const SSketchBezier &b = *sketch.m_Beziers.GetAt(s);
  const double u = 1 - t, w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
  double x = 0, y = 0;
  for (int i = 0; i < 4; ++i) {
    x += w[i] * b.points[i][0];
    y += w[i] * b.points[i][1];
  }
  return {x, y};
}

// The angle at a joint between the incoming and the outgoing handle.
double JointAngle(const double *joint, const double *in, const double *out) {
  // π when the two handles point in opposite directions, the mark of a tangent-continuous joint;
  // the clamp keeps rounding from pushing acos outside [-1, 1].
  const double ux = in[0] - joint[0], uy = in[1] - joint[1], wx = out[0] - joint[0], wy = out[1] - joint[1];
  return std::acos(std::clamp((ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy)), -1.0, 1.0));
}

// Sample ranges: the first starts at 0, each next one at the last's end.
std::string Ranges(ZnxSketch &sketch) {
  // Each segment's sample range as reserved1-reserved2, space separated: for example "0-7 7-12".
  std::string text;
  for (const SSketchBezier &b : sketch.m_Beziers)
    text += (text.empty() ? "" : " ") + std::to_string(b.reserved1) + "-" + std::to_string(b.reserved2);
  return text;
}

class StrokeTool : public curvestest::SketchToolTest {
protected:
  // Clears the registry values that tests set at level 3 before the base fixture tears down, so no
  // test's settings carry over to the next.
  void TearDown() override {
    CEBRegistry::Clear("SketchToolContinuity", 3);
    CEBRegistry::Clear("SketchToolPrecision", 3);
    curvestest::SketchToolTest::TearDown();
  }

  // Every point of every segment within tolerance of the circle.
  void ExpectOnCircle(double cx, double cy, double r, double tolerance) {
    // Each segment is sampled at t steps of 0.05 and checked against the circle's radius.
    for (int32_t s = 0; s < sketch->m_Beziers.GetSize(); ++s)
      for (double t = 0; t <= 1.0; t += 0.05) {
        const auto [x, y] = At(*sketch, s, t);
        EXPECT_NEAR(std::hypot(x - cx, y - cy), r, tolerance) << "segment " << s << " t " << t;
      }
  }
};

TEST_F(StrokeTool, ALineIsOneSegmentOnTheLine) {
  Points line;
  for (int i = 0; i < 40; ++i)
    line.emplace_back(i * 0.5, i * 0.25);
  const std::string before = Snapshot();
  Stroke(Drawing(kFree), line);
  ASSERT_EQ(Curves(*sketch), "0-0/0");
  EXPECT_EQ(Ranges(*sketch), "0-39");
  for (int i = 0; i < 4; ++i) {
    const auto [x, y] = PointOf(*sketch, 0, i);
    EXPECT_NEAR(y, x / 2, 1e-5);
  }
  EXPECT_NEAR(PointOf(*sketch, 0, 0).first, 0, 1e-5);
  EXPECT_NEAR(PointOf(*sketch, 0, 3).first, 19.5, 1e-5);
  // The stroke is one recorded step that returns the sketch to the snapshot taken before it.
  ExpectRecorded(before);
}

TEST_F(StrokeTool, AnArcIsCutIntoSegmentsThatFollowIt) {
  const std::string before = Snapshot();
  // 120 samples over 270 degrees of a radius-10 circle: too much for one segment, so the fit cuts
  // it into several.
  Stroke(Drawing(kFree), Arc(0, 0, 10, 0, 1.5 * kPi, 120));
  const int32_t segments = sketch->m_Beziers.GetSize();
  EXPECT_GT(segments, 1);
  EXPECT_EQ(Curves(*sketch), "0-" + std::to_string(segments - 1) + "/0");
  // Consecutive ranges that end at the last sample; every cut moved back
  // past the window that failed.
  for (int32_t s = 0; s < segments; ++s) {
    const SSketchBezier &b = *sketch->m_Beziers.GetAt(s);
    EXPECT_EQ(b.reserved1, s == 0 ? 0 : sketch->m_Beziers.GetAt(s - 1)->reserved2);
    EXPECT_LT(b.reserved1, b.reserved2);
  }
  // The last range ends at 119, the index of the final sample.
  EXPECT_EQ(sketch->m_Beziers.GetAt(segments - 1)->reserved2, 119);
  ExpectOnCircle(0, 0, 10, 0.05);
  ExpectRecorded(before);
}

// "SketchToolPrecision" scales the sketch's fit tolerance: the same stroke
// drawn finer takes more segments, and each segment keeps near the samples
// it spans, by the mean square of their distances averaged over x and y as
// the tool measures: within twice its tolerance, since the tool measures a
// fit on a window reaching past the segment's samples and refits a segment
// it cuts back without measuring again.
TEST_F(StrokeTool, AFinerPrecisionTakesMoreSegmentsEachWithinItsTolerance) {
  const Points arc = Arc(0, 0, 10, 0, 1.5 * kPi, 120);
  int32_t segments[2] = {};
  const double precisions[2] = {0.1, 0.001};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(precisions[p]);
    CEBRegistry::Setf64("SketchToolPrecision", 3, precisions[p]);
    if (sketch->m_Curves.GetSize() > 0)
      sketch->GetGeometry()->DeleteCurve(0);
    Stroke(Drawing(kFree), arc);
    segments[p] = sketch->m_Beziers.GetSize();
    // The tolerance each segment is held to: the sketch's fit scale times the precision set in the
    // registry.
    const double tolerance = sketch->GetFitScale() * precisions[p];
    for (int32_t s = 0; s < segments[p]; ++s) {
      const SSketchBezier &b = *sketch->m_Beziers.GetAt(s);
      // Each sample's distance to the nearest point of the segment.
      double sum = 0;
      for (int i = b.reserved1; i <= b.reserved2; ++i) {
        double nearest = HUGE_VAL;
        // Nearest distance found by sampling the segment at 401 evenly spaced values of t.
        for (int k = 0; k <= 400; ++k) {
          const auto [x, y] = At(*sketch, s, k / 400.0);
          nearest = std::min(nearest, std::hypot(x - arc[size_t(i)].first, y - arc[size_t(i)].second));
        }
        sum += nearest * nearest;
      }
      // Dividing by twice the sample count averages the squared distance over x and y, as the tool
      // measures it.
      EXPECT_LE(sum / (2.0 * (b.reserved2 - b.reserved1 + 1)), 2 * tolerance) << "segment " << s;
    }
  }
  // Precision 0.001 must need more segments than 0.1 for the same arc.
  EXPECT_GT(segments[1], segments[0]);
  EXPECT_GT(segments[0], 0);
}

TEST_F(StrokeTool, TheFirstSegmentComesAtTheFourthSample) {
  ZnTool *tool = Drawing(kFree);
  EXPECT_TRUE(Mouse(tool, kPress, 0, 0));
  EXPECT_TRUE(Mouse(tool, kMove, 1, 0));
  EXPECT_TRUE(Mouse(tool, kMove, 2, 1));
  // Three samples are too few for a segment; the fourth move gives the first segment, with range
  // 0-3.
  EXPECT_EQ(sketch->m_Beziers.GetSize(), 0);
  EXPECT_TRUE(Mouse(tool, kMove, 3, 1));
  EXPECT_EQ(Ranges(*sketch), "0-3");
  EXPECT_TRUE(Mouse(tool, kRelease, 3, 1));
  EXPECT_EQ(Curves(*sketch), "0-0/0");
}

TEST_F(StrokeTool, ThreeSamplesAddNoCurveButAreKeyedAndRecorded) {
  const std::string before = Snapshot();
  // Three samples, even with Ctrl, add no curve and no control-point entries, yet the stroke is
  // still recorded.
  Stroke(Drawing(kFree), {{0, 0}, {1, 0}, {2, 1}}, ZnTool::m_Ctrl);
  EXPECT_EQ(Curves(*sketch), "");
  EXPECT_EQ(Entries(*sketch), 0);
  ExpectRecorded(before);
}

TEST_F(StrokeTool, CtrlFillsAndAStrokeBackToItsStartIsClosedSmoothly) {
  Points loop = Arc(0, 0, 10, 0, 2 * kPi, 100);
  // The last sample is set onto the first, so the stroke ends where it began and is closed.
  loop.back() = loop.front();
  const std::string before = Snapshot();
  Stroke(Drawing(kFree), loop, ZnTool::m_RightCtrl);
  const int32_t last = sketch->m_Beziers.GetSize() - 1;
  ASSERT_GE(last, 1);
  // Right Ctrl gives the closed curve flags 3.
  EXPECT_EQ(Curves(*sketch), "0-" + std::to_string(last) + "/3");
  const SSketchBezier &first = *sketch->m_Beziers.GetAt(0), &end = *sketch->m_Beziers.GetAt(last);
  EXPECT_EQ(end.points[3], first.points[0]);
  // One point fewer than the segments' ends: the end was given back.
  EXPECT_EQ(Entries(*sketch), 2 * (1 + 3 * (last + 1) - 1));
  // With close-continuous on by default, the closing joint's handles are aligned.
  EXPECT_NEAR(JointAngle(first.points[0], end.points[2], first.points[1]), kPi, 1e-6);
  ExpectOnCircle(0, 0, 10, 0.1);
  ExpectRecorded(before);
}

TEST_F(StrokeTool, WithoutCloseContinuousTheClosingJointKeepsItsHandles) {
  // Turned off, the closing joint keeps its own fitted handles, so its angle stays away from π.
  CEBRegistry::Setb("SketchToolCloseContinuous", 3, false);
  Points loop = Arc(0, 0, 10, 0, 2 * kPi, 100);
  loop.back() = loop.front();
  Stroke(Drawing(kFree), loop);
  CEBRegistry::Clear("SketchToolCloseContinuous", 3);
  const int32_t last = sketch->m_Beziers.GetSize() - 1;
  const SSketchBezier &first = *sketch->m_Beziers.GetAt(0), &end = *sketch->m_Beziers.GetAt(last);
  EXPECT_EQ(end.points[3], first.points[0]);
  EXPECT_GT(std::fabs(JointAngle(first.points[0], end.points[2], first.points[1]) - kPi), 1e-6);
}

TEST_F(StrokeTool, AtContinuity24EveryJointIsTangentContinuous) {
  // Continuity 24 makes every joint between segments tangent continuous, checked at each joint
  // below.
  CEBRegistry::Setu32("SketchToolContinuity", 3, 24);
  Stroke(Drawing(kFree), Arc(0, 0, 10, 0, 1.9 * kPi, 400));
  ASSERT_GT(sketch->m_Beziers.GetSize(), 1);
  for (int32_t s = 1; s < sketch->m_Beziers.GetSize(); ++s) {
    const SSketchBezier &p = *sketch->m_Beziers.GetAt(s - 1), &n = *sketch->m_Beziers.GetAt(s);
    EXPECT_NEAR(JointAngle(n.points[0], p.points[2], n.points[1]), kPi, 1e-6) << "joint " << s;
  }
  ExpectOnCircle(0, 0, 10, 0.1);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

TEST_F(StrokeTool, RepeatedSamplesAndContinuityZeroGiveNoNaN) {
  const Points arc = Arc(0, 0, 10, 0, 1.5 * kPi, 60);
  Points repeated;
  for (const auto &p : arc)
    repeated.insert(repeated.end(), {p, p, p});
  Stroke(Drawing(kFree), arc);
  const std::string once = Snapshot();
  sketch->GetGeometry()->DeleteCurve(0);
  Stroke(Drawing(kFree), repeated);
  EXPECT_EQ(Snapshot(), once);

  // Continuity 0 on repeated samples must still give only finite control-point entries.
  CEBRegistry::Setu32("SketchToolContinuity", 3, 0);
  sketch->GetGeometry()->DeleteCurve(0);
  Stroke(Drawing(kFree), repeated);
  EXPECT_GT(sketch->m_Beziers.GetSize(), 1);
  for (int32_t i = 0; i < Entries(*sketch); ++i)
    EXPECT_TRUE(std::isfinite(*sketch->GetControlPoints()->GetAt(i))) << "entry " << i;
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

TEST_F(StrokeTool, ASecondStrokeIsANewCurveThatLeavesTheFirstAlone) {
  ZnTool *tool = Drawing(kFree);
  Stroke(tool, Arc(0, 0, 10, 0, kPi, 50));
  const std::string first = Snapshot();
  Stroke(tool, Arc(30, 0, 5, 0, kPi, 50));
  EXPECT_EQ(sketch->m_Curves.GetSize(), 2);
  const std::string both = Snapshot();
  // The snapshot text from its first ':' onward; the first curve's part must appear unchanged at
  // the start of the snapshot with both curves.
  const std::string firstPoints = first.substr(first.find(':'));
  EXPECT_EQ(both.substr(both.find(':'), firstPoints.size()), firstPoints);
  EXPECT_EQ(InvariantErrors(*sketch), "");
  EXPECT_EQ(History()->GetSize(), 2);
}

TEST_F(StrokeTool, TheBezierToolKeepsOneSegmentUntilV) {
  const std::string before = Snapshot();
  // Without the key the Bezier tool fits the whole 270-degree arc as one segment spanning samples
  // 0-99.
  Stroke(Drawing(kBezier), Arc(0, 0, 10, 0, 1.5 * kPi, 100));
  EXPECT_EQ(Curves(*sketch), "0-0/0");
  EXPECT_EQ(Ranges(*sketch), "0-99");
  ExpectRecorded(before);
}

TEST_F(StrokeTool, VSplitsTheBezierStrokeOnceItsWindowHoldsMoreThan12Samples) {
  const Points arc = Arc(0, 0, 10, 0, 1.5 * kPi, 60);
  ZnTool *tool = Drawing(kBezier);
  // Ignored: no stroke yet.
  EXPECT_FALSE(Key(tool, kKeyDown, 118));
  EXPECT_TRUE(Mouse(tool, kPress, arc[0].first, arc[0].second));
  for (int i = 1; i < 60; ++i) {
    if (i == 7) {
      // A key-release event for 86 is ignored: the range is still "0-6".
      EXPECT_FALSE(Key(tool, ZnTool::m_KeyReleased, 86)); // a key going up is ignored
      EXPECT_EQ(Ranges(*sketch), "0-6");
      // Key 86 marks sample 7. No split happens until the window exceeds 12 samples: at i = 11 the
      // range is 0-11, and at i = 12 it splits at 7.
      EXPECT_FALSE(Key(tool, kKeyDown, 86));
    }
    if (i == 40) {
      // Key 118 at sample 40 splits a window that is already long enough at once, giving three
      // ranges.
      EXPECT_FALSE(Key(tool, kKeyDown, 118));
    }
    Mouse(tool, kMove, arc[i].first, arc[i].second);
    if (i == 11) {
      EXPECT_EQ(Ranges(*sketch), "0-11");
    } else if (i == 12) {
      EXPECT_EQ(Ranges(*sketch), "0-7 7-12");
    } else if (i == 40) {
      // A window long enough splits at once.
      EXPECT_EQ(Ranges(*sketch), "0-7 7-35 35-40");
    }
  }
  EXPECT_TRUE(Mouse(tool, kRelease, arc.back().first, arc.back().second));
  // The three segments form one curve whose two inner joints stay tangent continuous.
  EXPECT_EQ(Curves(*sketch), "0-2/0");
  for (int32_t s = 1; s < 3; ++s) {
    const SSketchBezier &p = *sketch->m_Beziers.GetAt(s - 1), &n = *sketch->m_Beziers.GetAt(s);
    EXPECT_NEAR(JointAngle(n.points[0], p.points[2], n.points[1]), kPi, 1e-6) << "joint " << s;
  }
  // Its middle segment spans 130 degrees.
  ExpectOnCircle(0, 0, 10, 0.3);
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

} // namespace
