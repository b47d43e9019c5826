/*
 * Checks the node text format in both directions against one hand-written reference file. The
 * first test drives CEBNodeParser through NodeTextWriter over every value kind the format has:
 * integer arrays of each width, doubles, strings, blobs, unnamed values, an empty value, an
 * embedded stream and CEBData typed values. It then compares the whole text with the reference
 * file. The second test opens that same file through NodeTextReader and reads the values back in
 * the same order, because the parser moves forward only, except where a position is saved and
 * restored.
 */
#include "CEBData.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "NodeTextHelpers.h"
#include "StandardTypeTable.h"
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Scene files of every later subsystem depend on these bytes: the golden text
// is written by hand, and the writer must produce it exactly.
std::string golden() { return zntest::readFile(zntest::dataDir() / "NodeTextLayout.znt"); }

const char Embedded[] = "Inner {\r\n  Data { 1 }\r\n}\r\n";

class NodeTextLayout : public ::testing::Test {
protected:
  // Runs before each test, so both the writer test and the reader test start with the standard
  // type table installed.
  void SetUp() override { installStandardTypeTable(); }
};

// The order of the write calls below is the order of the bytes in the reference file, so moving,
// adding or dropping a call changes the text and fails the comparison.
TEST_F(NodeTextLayout, TheWriterProducesTheGoldenTextByteForByte) {
  NodeTextWriter w;
  CEBNodeParser &p = w.parser;
  p.WriteNodeHeader("Zinkraft");
  // Each EnterNode is closed by a LeaveNode with the same flag: true for the root, Values, Item
  // and Curve, and false for Mixed and Link.
  p.EnterNode(true);
  p.WriteString("Type", "Resource");
  p.WriteString("Version", "3.0");

  p.WriteNodeHeader("Values");
  p.EnterNode(true);
  const bool flags[] = {true, false};
  // Each integer array holds its type's minimum and maximum, so the text must carry the full range
  // of every width; the read test checks the extremes come back.
  const int8_t small[] = {-128, 127, 0};
  const uint8_t bytes[] = {0, 255};
  const int16_t shorts[] = {-32768, 32767};
  const uint16_t words[] = {0, 65535};
  const int32_t longs[] = {INT32_MIN, INT32_MAX};
  const uint32_t counts[] = {0, UINT32_MAX};
  // The values run from 1e6 down to 0.00001 and include a negative one, so the reference file
  // fixes how each magnitude is printed; three of them are read back with exact equality.
  const double reals[] = {1234.57, 0.123457, 100000, 1e6, 0.0001, 0.00001, -0.5};
  // The array writes take an explicit element count that must match the array's length: 2, 3, 2,
  // 2, 2, 2, 2 and 7 here.
  EXPECT_TRUE(p.WriteBOOL("Flags", flags, 2));
  EXPECT_TRUE(p.WriteS8("Small", small, 3));
  EXPECT_TRUE(p.WriteU8("Bytes", bytes, 2));
  EXPECT_TRUE(p.WriteS16("Shorts", shorts, 2));
  EXPECT_TRUE(p.WriteU16("Words", words, 2));
  EXPECT_TRUE(p.WriteS32("Longs", longs, 2));
  EXPECT_TRUE(p.WriteU32("Counts", counts, 2));
  EXPECT_TRUE(p.WriteF64("Reals", reals, 7));
  EXPECT_TRUE(p.WriteF32("Half", 0.5f));
  // These strings contain a comma, quotes and braces, which are characters of the layout itself.
  // The reader must return them unchanged, and SkipNode over Values must not count these braces.
  EXPECT_TRUE(p.WriteString("Name", "Walk, take 2"));
  EXPECT_TRUE(p.WriteString("Quote", "say \"hi\" {}"));
  // An empty string array and an empty string are distinct values: the first reads back as a list
  // of size 0, the second as one string "".
  CEBArray<CEBString> none;
  EXPECT_TRUE(p.WriteString("Empty", &none));
  EXPECT_TRUE(p.WriteString("Nothing", ""));
  // A three-byte blob and a zero-length blob; the reader reports lengths 3 and 0 for them.
  EXPECT_TRUE(p.WriteData("Blob", "abc", 3));
  EXPECT_TRUE(p.WriteData("None", "", 0));
  p.WriteNodeHeader("Mixed");
  p.EnterNode(false);
  // Mixed holds values without names: a blob, then a string made only of a closing brace. The
  // reader must take that brace as a value, not as the end of the node.
  EXPECT_TRUE(p.WriteData("abc", 3));
  EXPECT_TRUE(p.WriteString("}", true));
  p.LeaveNode(false);
  p.WriteNodeHeader("Link");
  p.EnterNode(false);
  EXPECT_TRUE(p.WriteString("Box", false));
  // WriteEmpty leaves a value without a type, which the reader reports as CEBNodeParser::TypeNone.
  EXPECT_TRUE(p.WriteEmpty(true));
  p.LeaveNode(false);
  // Closes Values; the writer is back at depth 1, inside the root node.
  p.LeaveNode(true);

  // sizeof counts the terminating zero, so one is taken off and the stream holds exactly the
  // characters of Embedded.
  CEBMemoryStream embedded(Embedded, static_cast<int32_t>(sizeof(Embedded) - 1));
  // The stream's bytes go into the text at depth 1; SkipNode in the read test finds them under a
  // header named Stream.
  EXPECT_TRUE(p.WriteStream(&embedded));

  p.WriteNodeHeader("Item");
  p.EnterNode(true);
  p.WriteString("Name", "Walk.Speed");
  // Writes the type name and dimension under Type; CEBData::Read with the same name gives back
  // TypeF64 and 2.
  EXPECT_TRUE(CEBData::Write(p, "Type", CEBData::TypeF64, 2));
  // Each NewData here is paired with a DeleteData of the same type once the value has been
  // written.
  void *speed = CEBData::NewData(CEBData::TypeF64, 2);
  static_cast<double *>(speed)[0] = 0.5;
  static_cast<double *>(speed)[1] = -2;
  EXPECT_TRUE(CEBData::Write(p, CEBData::TypeF64, 2, speed));
  CEBData::DeleteData(CEBData::TypeF64, speed);
  p.LeaveNode(true);

  p.WriteNodeHeader("Curve");
  p.EnterNode(true);
  // The input F32 of dimension 1 and the output F32ARRAY of dimension 2 are read back in this
  // order by ReadInput and then ReadOutput.
  EXPECT_TRUE(CEBData::WriteInput(p, CEBData::TypeF32, 1));
  EXPECT_TRUE(CEBData::WriteOutput(p, CEBData::TypeF32ARRAY, 2));
  // With dimension 2 the value is two CEBArray<float>. Only the first gets the points 1.0 and 2.5,
  // so the second is written empty and reads back with size 0.
  void *curve = CEBData::NewData(CEBData::TypeF32ARRAY, 2);
  for (float x : {1.0f, 2.5f})
    static_cast<CEBArray<float> *>(curve)[0].AddLast(&x);
  EXPECT_TRUE(CEBData::Write(p, CEBData::TypeF32ARRAY, 2, curve));
  CEBData::DeleteData(CEBData::TypeF32ARRAY, curve);
  p.LeaveNode(true);

  p.LeaveNode(true);
  // Every EnterNode has been matched, so the depth returns to 0.
  EXPECT_EQ(p.GetDepth(), 0);
  const std::string expected = golden();
  // An empty string means the reference file could not be read; stopping here avoids a long,
  // misleading text difference.
  ASSERT_FALSE(expected.empty()) << "golden text missing in " << zntest::dataDir();
  EXPECT_EQ(w.Text(), expected);
}

// Reads the reference file in the exact order the writer test produced it, passing the same node
// and value names.
TEST_F(NodeTextLayout, TheGoldenTextReadsBack) {
  NodeTextReader r(golden());
  ASSERT_TRUE(r.opened);
  CEBNodeParser &p = r.parser;
  CEBString header;
  CEBString text;
  ASSERT_TRUE(p.ReadNodeHeader(header, "Zinkraft"));
  ASSERT_TRUE(p.EnterNode());
  EXPECT_TRUE(p.ReadString("Type", text));
  EXPECT_STREQ(text, "Resource");

  // Skipping counts no brace inside a string or after a blob.
  ASSERT_TRUE(p.ReadString("Version", text));
  EXPECT_STREQ(text, "3.0");
  // Saves the position before Values, skips the whole node with SkipNode(0), checks that the next
  // header is the embedded Stream, then goes back and reads Values in full.
  const uint32_t values = p.GetPosition();
  ASSERT_TRUE(p.SkipNode(0));
  EXPECT_TRUE(p.IsNodeHeader("Stream"));
  p.SetPosition(values);

  ASSERT_TRUE(p.ReadNodeHeader(header, "Values"));
  ASSERT_TRUE(p.EnterNode());
  bool flags[2] = {};
  int8_t small[3] = {};
  uint8_t bytes[2] = {};
  int16_t shorts[2] = {};
  uint16_t words[2] = {};
  int32_t longs[2] = {};
  uint32_t counts[2] = {};
  CEBArray<double> reals;
  float half = 0;
  ASSERT_TRUE(p.ReadBOOL("Flags", flags, 2));
  ASSERT_TRUE(p.ReadS8("Small", small, 3));
  ASSERT_TRUE(p.ReadU8("Bytes", bytes, 2));
  ASSERT_TRUE(p.ReadS16("Shorts", shorts, 2));
  ASSERT_TRUE(p.ReadU16("Words", words, 2));
  ASSERT_TRUE(p.ReadS32("Longs", longs, 2));
  ASSERT_TRUE(p.ReadU32("Counts", counts, 2));
  // Reals goes into a CEBArray, so the count of 7 comes from the file and not from the caller.
  ASSERT_TRUE(p.ReadF64("Reals", &reals));
  ASSERT_TRUE(p.ReadF32("Half", half));
  EXPECT_TRUE(flags[0] && !flags[1]);
  EXPECT_EQ(small[0], -128);
  EXPECT_EQ(small[1], 127);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(shorts[0], -32768);
  EXPECT_EQ(words[1], 65535);
  EXPECT_EQ(longs[0], INT32_MIN);
  EXPECT_EQ(counts[1], UINT32_MAX);
  ASSERT_EQ(reals.GetSize(), 7);
  // Exact equality: 1234.57, 1e6 and 1e-5 must survive the trip through text without rounding.
  EXPECT_EQ(*reals[0], 1234.57);
  EXPECT_EQ(*reals[3], 1e6);
  EXPECT_EQ(*reals[5], 1e-5);
  EXPECT_EQ(half, 0.5f);

  ASSERT_TRUE(p.ReadString("Name", text));
  EXPECT_STREQ(text, "Walk, take 2");
  ASSERT_TRUE(p.ReadString("Quote", text));
  EXPECT_STREQ(text, "say \"hi\" {}");
  CEBArray<CEBString> none;
  ASSERT_TRUE(p.ReadString("Empty", &none));
  EXPECT_EQ(none.GetSize(), 0);
  ASSERT_TRUE(p.ReadString("Nothing", text));
  EXPECT_STREQ(text, "");
  char blob[8] = {};
  // length goes in as the buffer size, 8, and comes back as the number of bytes read, 3. It is
  // reset before each ReadData because each call overwrites it.
  uint32_t length = sizeof(blob);
  ASSERT_TRUE(p.ReadData("Blob", blob, length));
  EXPECT_EQ(std::string(blob, length), "abc");
  length = sizeof(blob);
  ASSERT_TRUE(p.ReadData("None", blob, length));
  // A zero-length blob reads successfully and reports length 0.
  EXPECT_EQ(length, 0u);
  ASSERT_TRUE(p.ReadNodeHeader(header, "Mixed"));
  ASSERT_TRUE(p.EnterNode());
  length = sizeof(blob);
  // The contents of the unnamed blob are not checked here. What matters is that the string "}"
  // after it is read as a value.
  ASSERT_TRUE(p.ReadData(blob, length));
  ASSERT_TRUE(p.ReadString(text));
  EXPECT_STREQ(text, "}");
  ASSERT_TRUE(p.LeaveNode());
  CEBArray<CEBString> link;
  ASSERT_TRUE(p.ReadNodeHeader(header, "Link"));
  ASSERT_TRUE(p.EnterNode());
  ASSERT_TRUE(p.ReadString(text));
  EXPECT_STREQ(text, "Box");
  EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNone); // the empty value "*"
  // LeaveNode succeeds even though the empty value is still unread. This first call closes Link,
  // and the next one closes Values.
  ASSERT_TRUE(p.LeaveNode());
  ASSERT_TRUE(p.LeaveNode());

  // At depth 1 the embedded text comes back followed by one space.
  CEBMemoryStream embedded;
  // ReadStream fills the empty memory stream with the embedded text.
  ASSERT_TRUE(p.ReadStream(&embedded));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(embedded.GetBuffer()), embedded.GetSize()),
            std::string(Embedded) + " ");

  ASSERT_TRUE(p.ReadNodeHeader(header, "Item"));
  ASSERT_TRUE(p.EnterNode());
  ASSERT_TRUE(p.ReadString("Name", text));
  uint32_t type = 0;
  uint32_t dim = 0;
  // The type and dimension read here, TypeF64 and 2, are what size the data read next.
  ASSERT_TRUE(CEBData::Read(p, "Type", &type, &dim));
  EXPECT_EQ(type, CEBData::TypeF64);
  EXPECT_EQ(dim, 2u);
  double speed[2] = {};
  // speed has room for exactly the 2 doubles that the Type node announced.
  ASSERT_TRUE(CEBData::Read(p, type, dim, speed));
  EXPECT_EQ(speed[1], -2);
  ASSERT_TRUE(p.LeaveNode());

  ASSERT_TRUE(p.ReadNodeHeader(header, "Curve"));
  ASSERT_TRUE(p.EnterNode());
  ASSERT_TRUE(CEBData::ReadInput(p, &type, &dim));
  // ReadInput and ReadOutput both write into type and dim. Only the output's values, TypeF32ARRAY
  // of 2, are used to make and read the data.
  ASSERT_TRUE(CEBData::ReadOutput(p, &type, &dim));
  EXPECT_EQ(type, CEBData::TypeF32ARRAY);
  // NewData makes two empty arrays. Read fills them from the file, and the second stays empty as
  // it was written.
  void *curve = CEBData::NewData(type, dim);
  EXPECT_TRUE(CEBData::Read(p, type, dim, curve));
  EXPECT_EQ(static_cast<CEBArray<float> *>(curve)[0].GetSize(), 2);
  EXPECT_EQ(static_cast<CEBArray<float> *>(curve)[1].GetSize(), 0);
  CEBData::DeleteData(type, curve);
  ASSERT_TRUE(p.LeaveNode());
  ASSERT_TRUE(p.LeaveNode());
  EXPECT_EQ(p.GetDepth(), 0);
  EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNone);
  // After the root is closed, the parser is at depth 0, sees no further value and stands at the
  // end of the text, so nothing in the file went unread.
  EXPECT_EQ(p.GetPosition(), p.GetSize());
}

} // namespace
