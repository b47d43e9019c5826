/*
 * Tests keyframe channels through a test F64 channel type whose adds, changes and removes counters
 * record the hooks that list operations call. The fixture makes one fresh channel per test on top
 * of KernelTest. Keys adds keys whose value equals their time and then zeroes the counters, so
 * each test counts only its own calls. ReadChannel, ChannelText and Key build node text and create
 * channels from it through the repository, to test reading, writing and the refusal of bad input.
 */
#include "KernelFixture.h"
#include "kit/NodeText.h"

#include <cmath>
#include <random>
#include <string>

namespace {

using zntest::addKey;
using zntest::Held;
using zntest::keyTimes;
using zntest::NodeTextReader;
using zntest::NodeTextWriter;
using zntest::TestDynamicF64;

class InterpolatorTest : public KernelTest {
protected:
  void SetUp() override {
    KernelTest::SetUp();
    channel.reset(zntest::newDynamicF64());
    ASSERT_TRUE(channel);
  }
  // Each key's value equals its time, so interpolated values can be checked against times; the
  // counters are zeroed afterwards.
  void Keys(std::initializer_list<float> times) {
    for (float t : times)
      addKey(channel.get(), t, t);
    channel->adds = channel->changes = channel->removes = 0;
  }
  // EvaluateOutput writes the value at the given time into the local, which starts at 0.
  double ValueAt(float time) {
    double value = 0;
    channel->EvaluateOutput(time, &value);
    return value;
  }
  Held<TestDynamicF64> channel;
};

// A channel made from its node text through the repository.
template <class T = ZnInterpolator>
Held<T> ReadChannel(uint32_t classId, const std::string &text) {
  NodeTextReader reader(text);
  // Creates the object by class id from the parsed text; a failed creation, or an object that is
  // not a T, gives an empty Held.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, &reader.parser, 0));
  return Held<T>(dynamic_cast<T *>(object));
}

// Channel text with the name "X", logical id 1, one value of the given type for both input and
// output, and the given keys, with CRLF line ends.
std::string ChannelText(const std::string &keys, const char *type = "F64") {
  return std::string("Name { \"X\" }\r\nLogicalId { 1 }\r\nInput { \"") + type + "\", 1 }\r\nOutput { \"" + type +
         "\", 1 }\r\nKeyframeList {\r\n" + keys + "}\r\n";
}

// One keyframe block of the given class and type, at the given frame, holding count copies of
// value.
std::string Key(float frame, double value, const char *cls = "ZnTestKeyframe", const char *type = "F64",
                int count = 1) {
  std::string data;
  for (int i = 0; i < count; ++i)
    data += (i ? ", " : "") + std::to_string(value);
  return std::string("  ") + cls + " {\r\n    Input { \"" + type + "\", " + std::to_string(count) +
         " }\r\n    Frame { " + std::to_string(frame) + " }\r\n    Data { " + data + " }\r\n  }\r\n";
}

TEST_F(InterpolatorTest, AddingAtAnOccupiedTimeReplacesTheKey) {
  Keys({0, 100});
  ZnKeyframe *old = channel->Get(100);
  // The extra reference keeps old alive; its count falling from 2 to 1 shows the channel released
  // it when it was replaced.
  old->AddRef();
  ZnKeyframe *key = channel->NewC(old, 100);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(channel->Add(key), key);
  EXPECT_EQ(old->GetRef(), 1) << "the replaced key was released";
  old->Release();
  EXPECT_EQ(keyTimes(channel.get()), "0 100");
  EXPECT_EQ(channel->Get(100), key);
  EXPECT_EQ(channel->adds, 1);
}

TEST_F(InterpolatorTest, AddingDataAtAnOccupiedTimeChangesTheValue) {
  Keys({0, 100});
  ZnKeyframe *before = channel->Get(100);
  double value = 7;
  // AddC at an occupied time writes into the existing key and returns it, which fires the change
  // hook, not the add hook.
  EXPECT_EQ(channel->AddC(&value, 100), before);
  EXPECT_EQ(*static_cast<double *>(before->GetData()), 7.0);
  EXPECT_EQ(channel->changes, 1);
  EXPECT_EQ(channel->adds, 0);
  // AddE at 50 sits halfway between the keys at 0 (value 0) and 100 (now 7), so the new key's
  // value is 0 + 7 * 0.5 = 3.5.
  channel->AddE(50, 50);
  EXPECT_EQ(keyTimes(channel.get()), "0 50 100");
  EXPECT_DOUBLE_EQ(*static_cast<double *>(channel->Get(50)->GetData()), 3.5);
}

TEST_F(InterpolatorTest, LookupsFindTheirKeysFromAnyStart) {
  Keys({0, 10, 20, 30, 40, 50});
  // A fixed seed keeps the 400 random times the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> times(-10.0f, 60.0f);
  // A linear walk over the list that gives the first key at or after t when next is set, or else
  // the last key before t, with inclusive choosing between < and <=.
  auto brute = [&](float t, bool next, bool inclusive) -> ZnKeyframe * {
    ZnKeyframe *found = nullptr;
    for (ZnKeyframeItem *i = channel->GetKeyframeList()->GetHeadItem(); i; i = i->GetNextItem()) {
      const float f = i->GetO()->GetFrame();
      if (next && (inclusive ? f >= t : f > t))
        return i->GetO();
      if (!next && (inclusive ? f <= t : f < t))
        found = i->GetO();
    }
    return found;
  };
  for (int n = 0; n < 400; ++n) {
    float t = times(random);
    if (n % 3 == 0)
      t = std::round(t / 10) * 10; // exactly on keys too
    const bool inclusive = n % 2;
    ASSERT_EQ(channel->GetNext(t, inclusive), brute(t, true, inclusive)) << t;
    ASSERT_EQ(channel->GetPrevious(t, inclusive), brute(t, false, inclusive)) << t;
    ZnKeyframe *exact = brute(t, true, true);
    ASSERT_EQ(channel->Get(t), exact && exact->GetFrame() == t ? exact : nullptr) << t;
  }
  // The position remembered by a lookup is dropped when the list changes.
  EXPECT_EQ(channel->GetNext(45, true)->GetFrame(), 50.0f);
  channel->Delete(50.0f);
  EXPECT_EQ(channel->GetNext(45, true), nullptr);
  EXPECT_EQ(channel->GetPrevious(45, true)->GetFrame(), 40.0f);
}

TEST_F(InterpolatorTest, ClearRange) {
  Keys({0, 100, 200, 400});
  // The span [100, 200) removes only the key at 100.
  channel->ClearRange(100, 200);
  EXPECT_EQ(keyTimes(channel.get()), "0 200 400") << "begins are inclusive, ends exclusive";
  EXPECT_EQ(channel->removes, 1);
  channel->ClearRange(250, 300);
  EXPECT_EQ(channel->removes, 1) << "an empty span calls no hook";
  channel->ClearRange(0, -1);
  EXPECT_EQ(keyTimes(channel.get()), "") << "-1 reaches through the last key";
  // On an empty channel nothing is removed and no hook fires; the earlier clear counted once for
  // both keys.
  channel->ClearRange(0, -1);
  EXPECT_EQ(channel->removes, 2);
}

TEST_F(InterpolatorTest, CopyRangeCopiesTheSpanElsewhere) {
  Keys({0, 40, 80});
  // Copies [0, 80) to 200: the keys at 0 and 40 land at 200 and 240, and the key at 80 stays out
  // because the end is exclusive.
  channel->CopyRange(0, 80, 200, true);
  EXPECT_EQ(keyTimes(channel.get()), "0 40 80 200 240");
  EXPECT_EQ(channel->adds, 1) << "one announcement for the inserted run";
  // The copies are new key objects, not the originals.
  EXPECT_NE(channel->Get(200), channel->Get(0));
}

TEST_F(InterpolatorTest, MoveRangeWithTheEndSentinelClearsUpToTheOldEnd) {
  Keys({0, 100, 200, 240});
  // With -1 as the end, the cleared destination reaches the old last key. The key at 100 goes, the
  // moved keys land at 0 and 40, and the value 240 at 40 shows the key itself moved.
  channel->MoveRange(200, -1, 0, true);
  EXPECT_EQ(keyTimes(channel.get()), "0 40");
  EXPECT_DOUBLE_EQ(*static_cast<double *>(channel->Get(40)->GetData()), 240.0) << "keys moved, not copied";

  channel->ClearAll();
  Keys({0, 100, 200, 240});
  // With 241 as the end, the destination cleared is [0, 41): the old key at 0 is replaced and the
  // key at 100 survives.
  channel->MoveRange(200, 241, 0, true);
  EXPECT_EQ(keyTimes(channel.get()), "0 40 100");
  EXPECT_EQ(channel->removes, 3) << "two moved out one by one, one cleared";
}

TEST_F(InterpolatorTest, ScaleRangeKeepsTheFirstAndLastFrame) {
  Keys({0, 40, 360});
  // With 40 ms frames, as FrameToMilliSecond(3) == 120 shows in the managers test, the factor is
  // (800 - 40) / (400 - 40). The key at 40 lands near 84.4, snapped to 80, and 360 maps to 760,
  // the last frame of the new span.
  channel->ScaleRange(0, 400, 0, 800);
  EXPECT_EQ(keyTimes(channel.get()), "0 80 760");
}

TEST_F(InterpolatorTest, ScaleRangeFollowsTheFrameRate) {
  ASSERT_NE(ZnContext::GetTimeMgr(), nullptr);
  // 50 frames a second gives 20 ms a frame; the setting is cleared at the end so later tests get
  // the default rate back.
  CEBRegistry::Setf32("CurrentSceneFrameRate", 0, 50.0f); // 20 ms a frame
  ASSERT_EQ(ZnContext::GetTimeMgr()->GetFrameToMilliSecond(), 20.0f);
  Keys({0, 30, 380});
  channel->ScaleRange(0, 400, 0, 800);
  // factor (800 - 20) / (400 - 20); 30 lands on 61.6, snapped to 60.
  EXPECT_EQ(keyTimes(channel.get()), "0 60 780");
  CEBRegistry::Clear("CurrentSceneFrameRate", 0);
}

TEST_F(InterpolatorTest, ScaleRangeOverOneFrameMovesUnscaled) {
  Keys({100, 120, 300});
  channel->ScaleRange(100, 140, 500, 900);
  EXPECT_EQ(keyTimes(channel.get()), "300 520") << "100 to 500, 120 to 520 snapped to the frame grid";
  // Evaluating at both remaining keys must give finite numbers.
  for (float v : {ValueAt(300), ValueAt(520)})
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(InterpolatorTest, ListOperationsCallTheirHooks) {
  Keys({0, 100});
  // A move counts as one remove and one add; moving from a time with no key returns null.
  channel->Move(100, 200);
  EXPECT_EQ(channel->removes, 1);
  EXPECT_EQ(channel->adds, 1);
  EXPECT_EQ(channel->Move(300, 400), nullptr);
  // Remove hands the key to the caller holding one reference, which the test must release.
  ZnKeyframe *removed = channel->Remove(200.0f);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->GetRef(), 1) << "now the caller's";
  removed->Release();
  ZnKeyframeList out;
  Keys({10, 20, 30});
  // Moving [10, 30) into out takes the keys at 10 and 20 with one remove hook; MoveRange(&out)
  // puts them back with one add hook and empties out.
  channel->MoveRange(10, 30, &out);
  EXPECT_EQ(channel->removes, 2);
  EXPECT_EQ(out.GetSize(), 2);
  channel->MoveRange(&out);
  EXPECT_EQ(channel->adds, 1);
  EXPECT_TRUE(out.IsEmpty());
  channel->ClearAll();
  // ClearAll fires one remove hook for all keys.
  EXPECT_EQ(channel->removes, 3) << "one for all";
}

TEST_F(InterpolatorTest, KeysOfAnotherShapeAreNotAdded) {
  // The wide channel's keys hold three values, so its keyframe does not fit the one-value channel;
  // Add refuses it and logs the mismatch.
  Held<TestDynamicF64> wide(zntest::newDynamicF64(3));
  ZnKeyframe *key = wide->NewKeyframe();
  zntest::LogCapture log;
  EXPECT_EQ(channel->Add(key), nullptr);
  EXPECT_TRUE(log.contains("does not fit interpolator")) << log.all();
  EXPECT_EQ(keyTimes(channel.get()), "");
}

TEST_F(InterpolatorTest, WriteRangeIsRelativeAndReadRangeShifts) {
  Keys({0, 400, 500, 800});
  NodeTextWriter writer;
  // Writing [400, 800) relative to 400 stores the keys at 400 and 500 as frames 0 and 100; the key
  // at 800 falls outside the exclusive end.
  ASSERT_TRUE(channel->WriteRange(writer.parser, 400, 800, 0));
  const std::string text = writer.text();
  EXPECT_NE(text.find("Frame { 0 }"), std::string::npos) << text;
  EXPECT_NE(text.find("Frame { 100 }"), std::string::npos) << text;
  EXPECT_EQ(text.find("Frame { 800 }"), std::string::npos) << text;

  NodeTextReader reader(text);
  // Reading at an offset of 1000 shifts frames 0 and 100 to 1000 and 1100, added alongside the
  // keys already there.
  ASSERT_TRUE(channel->ReadRange(reader.parser, 1000, -1, 0, false));
  EXPECT_EQ(keyTimes(channel.get()), "0 400 500 800 1000 1100");
}

TEST_F(InterpolatorTest, ChannelTextRoundTrip) {
  Keys({0, 40});
  NodeTextWriter writer;
  ASSERT_TRUE(channel->OnWrite(writer.parser, 0));
  auto back = ReadChannel<TestDynamicF64>(zntest::TestDynamicF64Id, writer.text());
  ASSERT_TRUE(back) << writer.text();
  EXPECT_EQ(std::string(back->GetName().GetView()), "Value");
  EXPECT_EQ(back->GetLogicalId(), 1u);
  EXPECT_EQ(keyTimes(back.get()), "0 40");
  NodeTextWriter again;
  ASSERT_TRUE(back->OnWrite(again.parser, 0));
  // Writing the read channel must give the same text again, byte for byte.
  EXPECT_EQ(again.text(), writer.text());
}

TEST_F(InterpolatorTest, ReadingSkipsKeysThatAreNoKeysOrDoNotFit) {
  zntest::LogCapture log;
  // Only the first and last keys are valid. The others name an unknown class, a class that is no
  // keyframe, or a keyframe whose type or count is not F64 x 1. Each is logged and skipped while
  // reading goes on.
  const std::string keys = Key(0, 1) + Key(10, 2, "NoSuchKeyframe") + Key(20, 3, "ZnNode") +
                           Key(30, 4, "ZnTestObject") + Key(40, 5, "ZnTestKeyframe", "F32") +
                           Key(50, 6, "ZnTestKeyframe", "F64", 2) + Key(60, 7);
  auto read = ReadChannel<TestDynamicF64>(zntest::TestDynamicF64Id, ChannelText(keys));
  ASSERT_TRUE(read) << log.all();
  EXPECT_EQ(keyTimes(read.get()), "0 60");
  EXPECT_TRUE(log.contains("Unknown keyframe [NoSuchKeyframe] in interpolator [ZnTestDynamicF64Interpolator], skipping"))
      << log.all();
  EXPECT_TRUE(log.contains("Unknown keyframe [ZnNode]")) << log.all();
  EXPECT_TRUE(log.contains("Unknown keyframe [ZnTestObject]")) << log.all();
  // The type mismatch and the count mismatch both produce a "holds" line, making two.
  EXPECT_EQ(log.count(0, "Keyframe [ZnTestKeyframe] holds"), 2) << log.all();
  EXPECT_TRUE(log.contains("holds F32 x 1 where interpolator [ZnTestDynamicF64Interpolator] takes F64 x 1")) << log.all();
  // Naming kernel classes as keyframes must not leave any kernel object behind.
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0) << "no kernel object was made";
}

TEST_F(InterpolatorTest, BadChannelTextIsRefused) {
  const std::string good = ChannelText(Key(0, 1));
  // Empty text, truncated text, an unknown type name, an input count of 0, unclosed braces, and a
  // keyframe list holding a Name block; each must fail to create a channel.
  const std::string texts[] = {
      "",
      good.substr(0, good.size() / 2),
      ChannelText("", "STRANGE"),
      ChannelText("", "22"), // a type code without a table entry
      "Name { \"X\" }\r\nLogicalId { 1 }\r\nInput { \"F64\", 0 }\r\nOutput { \"F64\", 1 }\r\nKeyframeList {\r\n}\r\n",
      "Name { \"X\" }\r\nLogicalId { 1 }\r\nInput { \"F64\", 1 }\r\nOutput { \"F64\", 1 }\r\nKeyframeList {\r\n"
      "  ZnTestKeyframe {{{{ \r\n",
      "KeyframeList { Name { } }",
  };
  for (const std::string &text : texts)
    EXPECT_FALSE(ReadChannel(zntest::TestDynamicF64Id, text)) << text;
  // The refused reads leave no channel alive beside the fixture's own.
  EXPECT_EQ(ZnInterpolator::GetArray()->GetSize(), 1) << "only the fixture's channel lives";
}

TEST_F(InterpolatorTest, StaticChannelsUseTheirFirstKey) {
  Held<zntest::TestStaticF64> still(zntest::newStaticF64());
  double one = 1, two = 2;
  still->Add(still->NewC(&one, 0));
  still->Add(still->NewC(&two, 100));
  // The list reads 100 then 0, not sorted by time.
  EXPECT_EQ(keyTimes(still.get()), "100 0");
  addKey(still.get(), 500, 3);
  EXPECT_EQ(keyTimes(still.get()), "100 0") << "a value added at any time changes the first key";
  EXPECT_EQ(*static_cast<double *>(still->Get(0)->GetData()), 3.0);
  // Get ignores the time and returns the first key, which is why Get(0) above read the 3 written
  // by the add at 500.
  for (float t : {-5.0f, 0.0f, 50.0f, 1000.0f})
    EXPECT_EQ(still->Get(t)->GetFrame(), 100.0f);
  EXPECT_EQ(still->GetNext(3, false), nullptr);
  EXPECT_FALSE(still->IsDerivedFrom(ZnDynamicInterpolator::m_ClassId));
}

TEST_F(InterpolatorTest, EvaluationBetweenAndBeyondKeys) {
  // With no keys, evaluation gives the default value; once there are keys, it interpolates
  // linearly between them and holds the first and last values outside them.
  EXPECT_EQ(ValueAt(5), 0.0) << "the default value without keys";
  addKey(channel.get(), 0, 0);
  addKey(channel.get(), 10, 10);
  EXPECT_EQ(ValueAt(5), 5.0);
  EXPECT_EQ(ValueAt(-3), 0.0);
  EXPECT_EQ(ValueAt(12), 10.0);
}

TEST_F(InterpolatorTest, BuffersOfTheValueShape) {
  double a = 3;
  // CopyInputData makes a buffer holding the given value, and DeleteInputData frees it; given a
  // time instead, it copies the key's data at that time, or returns null when there is none.
  void *copy = channel->CopyInputData(&a, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*static_cast<double *>(copy), 3.0);
  channel->DeleteInputData(copy);
  EXPECT_EQ(channel->CopyInputData(5.0f, nullptr), nullptr) << "no key at 5";
  // The fixture's channel has no keys, so evaluation returns this default; SetOutputDataE(0)
  // evaluates at time 0 into the output buffer.
  channel->SetDefaultInputDataC(&a);
  EXPECT_EQ(ValueAt(0), 3.0);
  channel->SetOutputDataE(0);
  EXPECT_EQ(*static_cast<double *>(channel->GetOutputData()), 3.0);
  // The input data is one double, 8 bytes.
  EXPECT_EQ(channel->GetInputDataSize(), 8u);
}

} // namespace
