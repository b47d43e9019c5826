// The control-point channel: evaluation between, on and outside its
// keyframes, filling up short keyframes, and keyframes of other lengths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEBData.h"
#include "CurvesKit.h"
#include "ZnKernel.h"
#include "ZnxCtrlPntsInterpolator.h"
#include "kit/NodeText.h"

namespace {

using curvestest::ControlPoints;
using curvestest::Entries;
using zntest::Held;

std::vector<double> Values(const CEBPtrArray<double> *array) {
  std::vector<double> values;
  for (int32_t i = 0; array && i < array->GetSize(); ++i)
    values.push_back(*array->GetAt(i));
  return values;
}

std::vector<double> KeyValues(ZnInterpolator *channel, float time) {
  ZnKeyframe *key = channel->Get(time);
  return key ? Values(static_cast<CEBPtrArray<double> *>(key->GetData())) : std::vector<double>{};
}

// A keyframe of exactly these values at time.
void AddKey(ZnInterpolator *channel, float time, const std::vector<double> &values) {
  auto *data = static_cast<CEBPtrArray<double> *>(CEBData::NewData(CEBData::TypeF64PTRARRAY, 1));
  for (const double value : values)
    data->AddLast(new double(value));
  EXPECT_NE(channel->AddC(data, time), nullptr);
  CEBData::DeleteData(CEBData::TypeF64PTRARRAY, data);
}

// A sketch of points at (x, 10 x) for each x.
Held<ZnxSketch> SketchOfPoints(const std::vector<double> &xs) {
  Held<ZnxSketch> sketch = curvestest::NewSketch();
  for (const double x : xs) {
    const double xy[2] = {x, 10 * x};
    sketch->GetGeometry()->AddPoint(xy);
  }
  return sketch;
}

// The node text of a control-point channel whose keys, at 0, 40, 80 and so
// on, hold the given values.
std::string ChannelText(const std::vector<std::vector<double>> &keys) {
  std::string text = "Name { \"Points\" } LogicalId { 20480 } Input { \"F64PTRARRAY\", 1 }"
                     " Output { \"F64PTRARRAY\", 1 } KeyframeList {";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    text += " ZnKeyframe { Input { \"F64PTRARRAY\", 1 } Frame { " + std::to_string(40 * k) +
            ".0 } Data { Array { " + std::to_string(keys[k].size());
    for (const double value : keys[k])
      text += ", " + std::to_string(value);
    text += " } } }";
  }
  return text + " }";
}

struct TimeCase {
  float time;
  std::vector<double> values;
};

class ControlPointChannel : public ::testing::Test {};

TEST_F(ControlPointChannel, InterpolatesLinearlyBetweenKeysAndHoldsTheEndKeysOutside) {
  Held<ZnxSketch> sketch = SketchOfPoints({0});
  ZnInterpolator *channel = ControlPoints(*sketch);
  AddKey(channel, 0, {0, 100});
  AddKey(channel, 40, {10, 20});
  for (const TimeCase &c : std::vector<TimeCase>{{-10, {0, 100}},
                                                 {0, {0, 100}},
                                                 {10, {2.5, 80}},
                                                 {39.99f, {9.9975, 20.02}},
                                                 {40, {10, 20}},
                                                 {500, {10, 20}}}) {
    EXPECT_EQ(channel->EvaluateOutput(c.time, nullptr), sketch->GetControlPoints());
    const std::vector<double> values = Values(sketch->GetControlPoints());
    ASSERT_EQ(values.size(), 2u) << c.time;
    EXPECT_NEAR(values[0], c.values[0], 1e-3) << c.time;
    EXPECT_NEAR(values[1], c.values[1], 1e-3) << c.time;
  }
}

TEST_F(ControlPointChannel, WithoutKeysTheOutputStaysAndOneKeyHoldsAtEveryTime) {
  Held<ZnxSketch> sketch = SketchOfPoints({1, 2});
  ZnInterpolator *channel = ControlPoints(*sketch);
  channel->EvaluateOutput(0, nullptr);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{1, 10, 2, 20}));
  AddKey(channel, 100, {5, 6, 7, 8});
  for (const float time : {-100.0f, 100.0f, 1e6f}) {
    channel->EvaluateOutput(time, nullptr);
    EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{5, 6, 7, 8})) << time;
  }
}

TEST_F(ControlPointChannel, AddingOrChangingAKeyFillsUpEveryShorterKeyWithTheCurrentValues) {
  Held<ZnxSketch> sketch = SketchOfPoints({1});
  ZnInterpolator *channel = ControlPoints(*sketch);
  AddKey(channel, 0, {1, 10});
  // A point drawn after the first key: that key takes its present position.
  const double xy[2] = {3, 30};
  sketch->GetGeometry()->AddPoint(xy);
  AddKey(channel, 40, {2, 20, 4, 40});
  EXPECT_EQ(KeyValues(channel, 0), (std::vector<double>{1, 10, 3, 30}));
  sketch->GetGeometry()->AddPoint(xy);
  channel->OnChanged(channel->GetItem(40));
  EXPECT_EQ(KeyValues(channel, 0), (std::vector<double>{1, 10, 3, 30, 3, 30}));
  EXPECT_EQ(KeyValues(channel, 40), (std::vector<double>{2, 20, 4, 40, 3, 30}));
}

TEST_F(ControlPointChannel, AShortKeyNeverShrinksTheOutputAndReadsMissingEntriesAsTheCurrentValues) {
  Held<ZnxSketch> sketch = SketchOfPoints({1});
  ZnInterpolator *channel = ControlPoints(*sketch);
  AddKey(channel, 0, {0, 0});
  AddKey(channel, 40, {4, 40});
  // Points added without a key being stored (the keys are shorter).
  const double xy[2] = {7, 70};
  sketch->GetGeometry()->AddPoint(xy);
  channel->EvaluateOutput(20, nullptr);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{2, 20, 7, 70}));
  channel->EvaluateOutput(0, nullptr);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{0, 0, 7, 70}));
}

TEST_F(ControlPointChannel, ALongerKeyIsInterpolatedOverTheOutputAndTakenOverOutsideAsNewPoints) {
  Held<ZnxSketch> sketch = SketchOfPoints({1});
  ZnInterpolator *channel = ControlPoints(*sketch);
  AddKey(channel, 0, {0, 0, 8, 80});
  AddKey(channel, 40, {4, 40, 9, 90, 5});
  channel->EvaluateOutput(20, nullptr);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{2, 20}));
  channel->EvaluateOutput(100, nullptr);
  // The odd extra entry still comes as a whole point block.
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{4, 40, 9, 90, 5, 0}));
  const CEBPtrArray<double> &points = *sketch->GetControlPoints();
  for (int32_t i = 0; i < points.GetSize(); i += 2)
    EXPECT_EQ(points.GetAt(i + 1), points.GetAt(i) + 1) << i;
}

TEST_F(ControlPointChannel, EntriesAreMatchedByIndexOnly) {
  Held<ZnxSketch> sketch = SketchOfPoints({1, 2, 3});
  ZnInterpolator *channel = ControlPoints(*sketch);
  curvestest::StoreShape(*sketch, 0);
  sketch->GetGeometry()->RemovePointAt(2);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{1, 10, 3, 30}));
  // The point that moved down takes the removed one's keyed values, and the
  // key's last entries come back as a point of their own.
  channel->EvaluateOutput(0, nullptr);
  EXPECT_EQ(Values(sketch->GetControlPoints()), (std::vector<double>{1, 10, 2, 20, 3, 30}));
}

TEST_F(ControlPointChannel, NewKeysAreKernelKeyframesAndAKeyMadeFromTheShapeHoldsIt) {
  Held<ZnxSketch> sketch = SketchOfPoints({1, 2});
  ZnInterpolator *channel = ControlPoints(*sketch);
  EXPECT_EQ(channel->GetClassId(), 0x5003u);
  ZnKeyframe *key = channel->NewKeyframe();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetClassId(), 112u);
  EXPECT_EQ(key->GetType(), uint32_t(CEBData::TypeF64PTRARRAY));
  EXPECT_EQ(key->GetCount(), 1u);
  EXPECT_EQ(key->GetFrame(), 0.0f);
  key->Release();
  // A keyframe evaluated from the channel holds the shape; the shape stays
  // the channel's own.
  CEBPtrArray<double> *live = sketch->GetControlPoints();
  ASSERT_NE(channel->AddE(0.0f, 80.0f), nullptr);
  EXPECT_EQ(KeyValues(channel, 80), (std::vector<double>{1, 10, 2, 20}));
  EXPECT_EQ(sketch->GetControlPoints(), live);
  EXPECT_EQ(Entries(*sketch), 4);
}

// Held by no sketch (a dummy's record, a keyframe clip), the channel makes
// the point blocks of its output itself and must free them as blocks.
TEST_F(ControlPointChannel, OutsideASketchItsOutputIsReleasedWhateverTheLengthsOfItsKeys) {
  struct Case {
    std::vector<std::vector<double>> keys;
    // The output after the last key.
    std::vector<double> last;
  };
  for (const Case &c : std::vector<Case>{{{{1, 2, 3}}, {1, 2, 3, 0}},
                                         {{{1, 2, 3, 4}, {5}}, {5, 2, 3, 4}},
                                         {{{1}, {2, 3, 4, 5, 6, 7}}, {2, 3, 4, 5, 6, 7}},
                                         {{{}, {1, 2}}, {1, 2}}}) {
    const std::string text = ChannelText(c.keys);
    auto *channel = zntest::ReadInstance<ZnInterpolator>(ZnxCtrlPntsInterpolator::m_ClassId, text);
    ASSERT_NE(channel, nullptr) << text;
    void *buffer = channel->NewOutputData();
    for (const float time : {-10.0f, 0.0f, 20.0f, 40.0f, 100.0f}) {
      // As the kernel's update does, and as a clip's evaluation into a
      // buffer of its own.
      channel->EvaluateOutput(time, channel->MakeOutputData());
      channel->EvaluateOutput(time, buffer);
    }
    const auto *output = static_cast<const CEBPtrArray<double> *>(channel->GetOutputData());
    EXPECT_EQ(Values(output), c.last) << text;
    EXPECT_EQ(Values(static_cast<const CEBPtrArray<double> *>(buffer)), c.last) << text;
    EXPECT_NE(zntest::Written(*channel).find("Frame"), std::string::npos) << text;
    channel->DeleteOutputData(buffer);
    channel->Release();
  }
}

TEST_F(ControlPointChannel, InADummysRecordItIsUpdatedWrittenAndReleased) {
  const std::string text = "Name { \"D\" } Record { ZnxCtrlPntsInterpolator { " + ChannelText({{1, 2, 3, 4, 5}}) + " } }";
  Held<ZnNode> dummy(zntest::ReadInstance<ZnNode>(2056, text));
  ASSERT_NE(dummy, nullptr);
  dummy->OnUpdate(0.0f, 0);
  EXPECT_NE(zntest::Written(*dummy).find("ZnxCtrlPntsInterpolator"), std::string::npos);
}

} // namespace
