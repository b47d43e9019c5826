/*
 * Reads records from node text and checks lookups, skipping and round trips. Channel builds the
 * text for one interpolator child with one keyframe under a given class name, and RecordText wraps
 * such children in a Record block. The fixture reads text into its one record member, so several
 * reads within a test append to the same record.
 */
#include "KernelFixture.h"
#include "kit/NodeText.h"

#include <string>

namespace {

using zntest::Held;
using zntest::NodeTextReader;
using zntest::NodeTextWriter;

// The indentation and CRLF line ends match what the writer produces, as in the empty record
// "Record {\r\n}\r\n".
std::string Channel(const char *cls, const char *name, uint32_t logicalId) {
  return std::string("  ") + cls + " {\r\n    Name { \"" + name + "\" }\r\n    LogicalId { " +
         std::to_string(logicalId) +
         " }\r\n    Input { \"F64\", 1 }\r\n    Output { \"F64\", 1 }\r\n    KeyframeList {\r\n"
         "      ZnTestKeyframe {\r\n        Input { \"F64\", 1 }\r\n        Frame { 0 }\r\n        Data { 1 }\r\n"
         "      }\r\n    }\r\n  }\r\n";
}

std::string RecordText(const std::string &channels) { return "Record {\r\n" + channels + "}\r\n"; }

class RecordTest : public KernelTest {
protected:
  bool Read(const std::string &text) {
    NodeTextReader reader(text);
    return record.Read(reader.parser, 0);
  }
  ZnRecord record;
};

TEST_F(RecordTest, LookupsReturnTheFirstMatch) {
  ASSERT_TRUE(Read(RecordText(Channel("ZnTestDynamicF64Interpolator", "Position", 3) +
                              Channel("ZnTestStaticF64Interpolator", "Scale", 7) +
                              Channel("ZnTestDynamicF64Interpolator", "Other", 7))));
  ASSERT_EQ(record.GetSize(), 3);
  // Two channels share id 7, and Find returns the first of them, record[1].
  EXPECT_EQ(record.Find(7u), record[1]);
  EXPECT_EQ(record.Get(9), nullptr);
  EXPECT_EQ(record.Find(CEBString("Position")), record[0]);
  // Name lookup is case-sensitive.
  EXPECT_EQ(record.Find(CEBString("position")), nullptr);
  // Looks up by logical id, and id 3 is the Position channel.
  EXPECT_EQ(record.GetOutputData(3), record[0]->GetOutputData());
  EXPECT_TRUE(record.IsDynamic());
  // An empty record is not dynamic.
  EXPECT_FALSE(ZnRecord().IsDynamic());
}

TEST_F(RecordTest, StaticChannelsOnlyAreNotDynamic) {
  ASSERT_TRUE(Read(RecordText(Channel("ZnTestStaticF64Interpolator", "A", 1))));
  EXPECT_FALSE(record.IsDynamic());
}

TEST_F(RecordTest, ChildrenThatAreNoChannelsAreSkipped) {
  zntest::LogCapture log;
  // Of the six children only the two interpolator classes load. The other four are logged and
  // skipped.
  ASSERT_TRUE(Read(RecordText(Channel("ZnTestDynamicF64Interpolator", "First", 1) + Channel("X", "Unknown", 2) +
                              Channel("ZnNode", "Node", 3) + Channel("ZnTestObject", "Object", 4) +
                              Channel("ZnTestKeyframe", "Key", 5) +
                              Channel("ZnTestStaticF64Interpolator", "Third", 6))))
      << log.all();
  ASSERT_EQ(record.GetSize(), 2);
  EXPECT_EQ(std::string(record[0]->GetName().GetView()), "First");
  EXPECT_EQ(std::string(record[1]->GetName().GetView()), "Third");
  for (const char *cls : {"X", "ZnNode", "ZnTestObject", "ZnTestKeyframe"})
    EXPECT_TRUE(log.contains(std::string("Failed to load interpolator [") + cls + "], skipping")) << log.all();
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0) << "no object was made for a child that is no channel";
}

TEST_F(RecordTest, ReadingAppendsAndWritingRoundTrips) {
  const std::string text = RecordText(Channel("ZnTestDynamicF64Interpolator", "A", 1));
  ASSERT_TRUE(Read(text));
  // The second read appends, giving two channels named A.
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(record.GetSize(), 2);
  NodeTextWriter writer;
  ASSERT_TRUE(record.Write(writer.parser, 0));
  ZnRecord back;
  NodeTextReader reader(writer.text());
  ASSERT_TRUE(back.Read(reader.parser, 0)) << writer.text();
  NodeTextWriter again;
  ASSERT_TRUE(back.Write(again.parser, 0));
  // Writing out what was read back gives the same text again.
  EXPECT_EQ(again.text(), writer.text());
  NodeTextWriter empty;
  ASSERT_TRUE(ZnRecord().Write(empty.parser, 0));
  EXPECT_EQ(empty.text(), "Record {\r\n}\r\n");
}

TEST_F(RecordTest, BrokenRecordsStopWithTheChannelsReadSoFar) {
  const std::string whole = RecordText(Channel("ZnTestDynamicF64Interpolator", "A", 1) +
                                       Channel("ZnTestDynamicF64Interpolator", "B", 2));
  EXPECT_FALSE(Read(""));
  EXPECT_FALSE(Read("Recording {\r\n}\r\n"));
  // Cutting 40 characters off the end leaves the second channel unfinished.
  EXPECT_FALSE(Read(whole.substr(0, whole.size() - 40)));
  EXPECT_FALSE(Read("Record {\r\n  A {{{{{{\r\n"));
  // A failed read keeps the channels read before the failure, and across these reads at most one
  // was kept.
  EXPECT_LE(record.GetSize(), 1);
}

TEST_F(RecordTest, CopiesHoldTheirOwnReferences) {
  ASSERT_TRUE(Read(RecordText(Channel("ZnTestDynamicF64Interpolator", "A", 1))));
  ZnInterpolator *channel = record[0];
  {
    ZnRecord copy(record);
    EXPECT_EQ(copy[0], channel);
    // The copy adds a reference to the shared channel, and its destruction drops the count back to
    // 1.
    EXPECT_EQ(channel->GetRef(), 2);
  }
  EXPECT_EQ(channel->GetRef(), 1);
}

} // namespace
