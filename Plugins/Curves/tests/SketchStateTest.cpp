// The sketch's undo state: the topology and the control-point keyframes of
// the time range swapped back and forth, and a sketch gone or replaced by
// another object under its id.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CurvesKit.h"
#include "ZnKernel.h"
#include "ZnxSketchState.h"
#include "internal/SketchPoint.h"

namespace {

using curvestest::ControlPoints;
using curvestest::Curves;
using curvestest::Entries;
using curvestest::InvariantErrors;
using curvestest::PointOf;
using curvestest::StoreShape;
using zntest::Held;

// Everything the state must bring back: topology, entry count and the
// coordinates at each key time.
std::string Snapshot(ZnxSketch &sketch, const std::vector<float> &times) {
  std::string text = Curves(sketch) + " entries " + std::to_string(Entries(sketch)) + " keys " +
                     zntest::keyTimes(ControlPoints(sketch));
  for (const float time : times) {
    sketch.OnUpdate(time, 0);
    text += " @" + std::to_string(int(time)) + ":";
    for (int32_t s = 0; s < sketch.m_Beziers.GetSize(); ++s)
      for (int i = 0; i < 4; ++i) {
        // Keys come back from the kernel's copies, which keep six digits.
        const auto [x, y] = PointOf(sketch, s, i);
        char pair[64];
        std::snprintf(pair, sizeof pair, " %.4f,%.4f", x, y);
        text += pair;
      }
  }
  return text;
}

class SketchState : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetRange(0, 1000);
    ZnContext::GetTimeMgr()->SetAbs(0);
  }

  // Two curves keyed at 0 and, moved, at 40.
  Held<ZnxSketch> Keyed() {
    Held<ZnxSketch> sketch = curvestest::NewSketch();
    curvestest::Build(*sketch, {curvestest::ClosedFour(), curvestest::OpenThree()});
    StoreShape(*sketch, 0);
    for (int32_t i = 0; i < sketch->GetControlPoints()->GetSize(); ++i)
      *sketch->GetControlPoints()->GetAt(i) += 5;
    StoreShape(*sketch, 40);
    sketch->OnUpdate(0, 0);
    return sketch;
  }
};

TEST_F(SketchState, UndoOfADeletedCurveBringsItBackAtEveryKey) {
  Held<ZnxSketch> sketch = Keyed();
  const std::string before = Snapshot(*sketch, {0, 40, 20});
  sketch->OnUpdate(0, 0);
  ZnxSketchState state(sketch.get());
  ASSERT_TRUE(sketch->GetGeometry()->DeleteCurve(0));
  StoreShape(*sketch, 0);
  const std::string after = Snapshot(*sketch, {0});
  EXPECT_EQ(after.substr(0, after.find(" @")), "0-2/0 entries 20 keys 0 40");
  state.OnUndo();
  EXPECT_EQ(Snapshot(*sketch, {0, 40, 20}), before);
  EXPECT_EQ(InvariantErrors(*sketch), "");
  // Undo, redo, undo: as after the first undo.
  state.OnRedo();
  EXPECT_EQ(Snapshot(*sketch, {0}), after);
  state.OnUndo();
  EXPECT_EQ(Snapshot(*sketch, {0, 40, 20}), before);
}

TEST_F(SketchState, UndoOfAStrokeRemovesItsPointsAtTheEndAndItsKey) {
  Held<ZnxSketch> sketch = Keyed();
  ZnContext::GetTimeMgr()->SetAbs(40);
  sketch->OnUpdate(40, 0);
  const std::string before = Snapshot(*sketch, {40, 0});
  sketch->OnUpdate(40, 0);
  CEBPtrArray<double> *points = sketch->GetControlPoints();
  double *const firstPoint = points->GetAt(0);
  ZnxSketchState state(sketch.get());
  curvestest::Build(*sketch, {curvestest::ClosedOne()});
  StoreShape(*sketch, 40);
  state.OnUndo();
  EXPECT_EQ(Snapshot(*sketch, {40, 0}), before);
  // The points that stayed are the same blocks.
  EXPECT_EQ(points->GetAt(0), firstPoint);
  state.OnRedo();
  EXPECT_EQ(Curves(*sketch), "0-3/3 4-6/0 7-7/2");
  EXPECT_EQ(InvariantErrors(*sketch), "");
}

TEST_F(SketchState, KeysOutsideTheTimeRangeAreNotCovered) {
  Held<ZnxSketch> sketch = Keyed();
  ZnContext::GetTimeMgr()->SetRange(0, 30);
  ZnxSketchState state(sketch.get());
  *sketch->GetControlPoints()->GetAt(0) = 99;
  StoreShape(*sketch, 0);
  StoreShape(*sketch, 40);
  state.OnUndo();
  sketch->OnUpdate(0, 0);
  EXPECT_EQ(PointOf(*sketch, 0, 0).first, 0.0);
  sketch->OnUpdate(40, 0);
  EXPECT_EQ(PointOf(*sketch, 0, 0).first, 99.0);
}

TEST_F(SketchState, ASketchGoneOrAnotherObjectUnderItsIdIsLeftAlone) {
  uint16_t id = 0;
  std::unique_ptr<ZnxSketchState> state;
  {
    Held<ZnxSketch> sketch = Keyed();
    id = sketch->GetId();
    state = std::make_unique<ZnxSketchState>(sketch.get());
  }
  state->OnUndo();
  // The next object takes the id again: a channel-less kernel object.
  CEBFactoryObject::SetLastId(id);
  Held<zntest::TestObject> stranger(zntest::newTestObject("Stranger"));
  ASSERT_EQ(stranger->GetId(), id);
  state->OnRedo();
  state->OnUndo();
  EXPECT_EQ(std::string(stranger->GetName().GetView()), "Stranger");
}

// The index the state keeps segments by: every entry found at its own place
// in a large array (the table wraps and collides), the first of an address
// listed twice, null entries, and addresses not listed.
TEST(PointIndex, FindsTheFirstEntryOfEachAddress) {
  std::vector<std::unique_ptr<double[]>> blocks;
  CEBPtrArray<double> points;
  for (int i = 0; i < 5000; ++i) {
    blocks.push_back(std::make_unique<double[]>(2));
    points.AddLast(blocks.back().get());
    points.AddLast(blocks.back().get() + 1);
  }
  points.AddLast(blocks[7].get());
  points.AddLast(nullptr);
  points.AddLast(nullptr);
  const znx::sketch::PointIndex index(&points);
  for (int32_t i = 0; i < 10000; ++i)
    ASSERT_EQ(index.Find(points.GetAt(i)), i);
  EXPECT_EQ(index.Find(blocks[7].get()), 14);
  EXPECT_EQ(index.Find(nullptr), 10001);
  const double other[2] = {};
  EXPECT_EQ(index.Find(other), -1);
  EXPECT_EQ(index.Find(other + 1), -1);

  const znx::sketch::PointIndex none(nullptr);
  EXPECT_EQ(none.Find(other), -1);
  const CEBPtrArray<double> empty;
  EXPECT_EQ(znx::sketch::PointIndex(&empty).Find(nullptr), -1);
}

} // namespace
