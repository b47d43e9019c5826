/*
 * Checks the text format that CEBNodeParser writes and reads, through gtest cases on in-memory
 * text. Writing cases build a NodeTextWriter, make a series of write calls and compare Text() with
 * the exact expected bytes. Reading cases open a NodeTextReader on literal text and call the read
 * methods in the order the items appear, because each call moves one shared position forward and
 * EnterNode, LeaveNode and SkipNode change the depth. The cases cover layout and value forms, the
 * fewest-digit form of numbers, round trips and conversions, headers, moving between nodes, blobs,
 * embedded streams, opening, decimal parsing, locale and path names.
 */
#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "DecimalCommaLocale.h"
#include "NodeTextHelpers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// --- Layout as written --------------------------------------------------------

TEST(NodeParserWrite, LayoutOfNestedNodesAndNamedValues) {
  NodeTextWriter w;
  CEBNodeParser &p = w.parser;
  const double data[] = {0.5, 1, -2};
  // A header followed by EnterNode(true) writes "Name {" and a line end, and each level inside is
  // indented by two more spaces, as the expected text shows.
  EXPECT_TRUE(p.WriteNodeHeader("Zinkraft"));
  EXPECT_TRUE(p.EnterNode(true));
  EXPECT_TRUE(p.WriteString("Type", "Resource"));
  EXPECT_TRUE(p.WriteString("Version", "3.0"));
  EXPECT_TRUE(p.WriteNodeHeader("Item"));
  EXPECT_TRUE(p.EnterNode(true));
  EXPECT_TRUE(p.WriteString("Name", "Palette"));
  // The counted form writes the whole array as one list, and whole doubles lose their decimal
  // point: 1 and -2 come out as "1" and "-2".
  EXPECT_TRUE(p.WriteF64("Data", data, 3));
  EXPECT_TRUE(p.LeaveNode(true));
  EXPECT_TRUE(p.LeaveNode(true));
  EXPECT_EQ(w.Text(), "Zinkraft {\r\n"
                      "  Type { \"Resource\" }\r\n"
                      "  Version { \"3.0\" }\r\n"
                      "  Item {\r\n"
                      "    Name { \"Palette\" }\r\n"
                      "    Data { 0.5, 1, -2 }\r\n"
                      "  }\r\n"
                      "}\r\n");
  // The two LeaveNode calls match the two EnterNode calls, so the depth is back to zero.
  EXPECT_EQ(p.GetDepth(), 0);
}

TEST(NodeParserWrite, ValueForms) {
  // Each case pairs the exact bytes expected with a function that writes them into a fresh parser
  // and reports whether every write succeeded.
  struct Case {
    const char *expected;
    bool (*write)(CEBNodeParser &);
  };
  const Case cases[] = {
      {"Name { 1, 2, 3 }\r\n",
       [](CEBNodeParser &p) {
         const int32_t v[] = {1, 2, 3};
         return p.WriteS32("Name", v, 3);
       }},
      {"Name { }\r\n",
       [](CEBNodeParser &p) {
         // An empty array still writes its node with both braces, giving "Name { }".
         CEBArray<int32_t> empty;
         return p.WriteS32("Name", &empty);
       }},
      {"\"true\", \"false\" ", [](CEBNodeParser &p) { return p.WriteBOOL(true, false) && p.WriteBOOL(false, true); }},
      {"Flag { \"true\" }\r\n", [](CEBNodeParser &p) { return p.WriteBOOL("Flag", true); }},
      {"-128, 255, -32768, 65535, -2147483648, 4294967295 ",
       [](CEBNodeParser &p) {
         // In the forms without a name, the second argument marks the last value of a list: false
         // adds ", " after the value and true adds only a space, as the final "4294967295 " shows.
         return p.WriteS8(-128, false) && p.WriteU8(255, false) && p.WriteS16(-32768, false) &&
                p.WriteU16(65535, false) && p.WriteS32(INT32_MIN, false) && p.WriteU32(UINT32_MAX, true);
       }},
      // "%g": six significant digits where they hold the value, more where
      // not; exponent form from 10^digits on and below 1e-4.
      {"1234.5678, 0.1234567, 100000, 1e+06, 0.0001, 1e-05, 1.5 ",
       [](CEBNodeParser &p) {
         return p.WriteF64(1234.5678, false) && p.WriteF64(0.1234567, false) && p.WriteF64(100000, false) &&
                p.WriteF64(1e6, false) && p.WriteF64(0.0001, false) && p.WriteF64(0.00001, false) &&
                p.WriteF32(1.5f, true);
       }},
      {"*, * ", [](CEBNodeParser &p) { return p.WriteEmpty(false) && p.WriteEmpty(true); }},
      // Plain text byte for byte; a double quote inside is doubled.
      {"\"  a b  \", \"\", \"say \"\"hi\"\"\", \"a, b}\" ",
       [](CEBNodeParser &p) {
         // The empty string still writes its two quotes, and the comma and brace in "a, b}" stay
         // inside the quotes unescaped. A reader must therefore track quotes to find where a list
         // ends.
         return p.WriteString("  a b  ", false) && p.WriteString("", false) && p.WriteString("say \"hi\"", false) &&
                p.WriteString("a, b}", true);
       }},
  };
  // A new writer for each case keeps every expected text starting at the beginning of the stream,
  // and a failed write streams the expected text to show which case it was.
  for (const Case &c : cases) {
    NodeTextWriter w;
    EXPECT_TRUE(c.write(w.parser)) << c.expected;
    EXPECT_EQ(w.Text(), c.expected);
  }
}

// The list of the node "N" read once as doubles and once as floats.
void ReadAsBoth(const std::string &text, CEBArray<double> &doubles, CEBArray<float> &floats) {
  // Two readers are used because a read consumes the node. The second parser starts again at the
  // first byte of the same text.
  NodeTextReader r(text);
  EXPECT_TRUE(r.parser.ReadF64("N", &doubles));
  NodeTextReader q(text);
  EXPECT_TRUE(q.parser.ReadF32("N", &floats));
}

// The text of one value as the writer gives it.
template <class F>
std::string Written(F value) {
  NodeTextWriter w;
  // Passing true writes the value as the last of a list, so it ends in a single space and no
  // comma, which the pop_back below removes.
  if constexpr (std::is_same_v<F, float>)
    w.parser.WriteF32(value, true);
  else
    w.parser.WriteF64(value, true);
  std::string text = w.Text();
  text.pop_back(); // the space after the last value
  return text;
}

// What "%.*g" of the C library gives with the fewest digits, six at least,
// that strtof or strtod read back as the same value.
template <class F>
std::string FewestDigits(F value) {
  char text[64];
  // The loop has no other exit. It ends at max_digits10 at the latest (9 for float, 17 for
  // double), and that many digits always reads back as the same value.
  for (int digits = 6;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const F back = std::is_same_v<F, float> ? std::strtof(text, nullptr) : std::strtod(text, nullptr);
    // memcmp compares bits, so the loop only stops at a text that gives back the exact value. For
    // 1.0f / 3, "0.333333" and "0.3333333" read back as different floats, and the loop ends at
    // "0.33333334".
    if (std::memcmp(&back, &value, sizeof value) == 0 || digits >= std::numeric_limits<F>::max_digits10)
      return text;
  }
}

// Numbers keep their value in the fewest digits: what six digits hold as
// "%g" wrote it, every other value exactly, each as a value of its own type.
TEST(NodeParserWrite, NumbersKeepTheirValueInTheFewestDigits) {
  // A value whose six-digit form reads back keeps that form, such as 1234.57 and the smallest
  // subnormal "4.94066e-324". Others need more digits, for example 1.0 / 3 needs sixteen.
  const std::pair<double, const char *> doubles[] = {
      {1234.57, "1234.57"},
      {1e6, "1e+06"},
      {0.0001, "0.0001"},
      {1.0 / 3, "0.3333333333333333"},
      {-1.758873, "-1.758873"},
      {1e-7, "1e-07"},
      {123456.79, "123456.79"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1234567.0, "1234567"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
      {-2.5e-310, "-2.5e-310"},
  };
  // The digits are judged as a float, so 0.1f writes "0.1" rather than the longer double expansion
  // of the same value. 16777216 is 2^24 and needs all eight digits.
  const std::pair<float, const char *> floats[] = {
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {1.0f / 3, "0.33333334"},
      {-1.758873f, "-1.758873"},
      {123456.79f, "123456.79"},
      {1e-7f, "1e-07"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
      {-3e-40f, "-3e-40"},
  };
  // Written picks WriteF64 or WriteF32 from the element type, so the same loop shape checks both
  // tables.
  for (const auto &[value, text] : doubles)
    EXPECT_EQ(Written(value), text);
  for (const auto &[value, text] : floats)
    EXPECT_EQ(Written(value), text);

  // Any bits, as the C library writes and reads them; and read back by the
  // parser, bit for bit.
  std::mt19937_64 random(67);
  std::string list = "N { ";
  std::vector<double> d;
  std::vector<float> f;
  while (d.size() < 20000) {
    // One 64-bit draw supplies the double's bits and, through its low 32 bits, the float's bits,
    // so any sign, exponent or subnormal can occur.
    const uint64_t bits = random();
    double value = 0;
    float single = 0;
    std::memcpy(&value, &bits, sizeof value);
    const auto low = static_cast<uint32_t>(bits);
    std::memcpy(&single, &low, sizeof single);
    // Numbers of everyday size as well as any exponent.
    if (d.size() % 2)
      value = std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(bits % 80)) * (bits % 3 ? 1 : -1);
    // Rebuilt doubles are finite, since they are at most 2^53 scaled down. Draws whose double or
    // random-bit float is NaN or infinite are skipped without being counted, and the loop draws
    // again.
    if (!std::isfinite(value) || !std::isfinite(single))
      continue;
    d.push_back(value);
    // d.size() has just grown by one, so its parity is the opposite of the check above. A rebuilt
    // double is paired with the float from the raw low bits, and a raw double is paired with its
    // own rounding to float.
    f.push_back(d.size() % 2 ? static_cast<float>(value) : single);
    EXPECT_EQ(Written(d.back()), FewestDigits(d.back()));
    EXPECT_EQ(Written(f.back()), FewestDigits(f.back()));
    // All values go into one list so that a single read parses every one of them. Each item is
    // followed by a comma, so the "0 }" added after the loop closes the list.
    list += Written(d.back()) + ", " + Written(f.back()) + ", ";
  }
  list += "0 }";
  CEBArray<double> readD;
  CEBArray<float> readF;
  ReadAsBoth(list, readD, readF);
  // Both arrays read the whole list of 2n+1 items. Doubles are checked only at even positions and
  // floats only at odd positions, the positions where each was written.
  ASSERT_EQ(readD.GetSize(), static_cast<int32_t>(2 * d.size() + 1));
  for (std::size_t i = 0; i < d.size(); ++i) {
    const double backD = *readD[static_cast<int32_t>(2 * i)];
    const float backF = *readF[static_cast<int32_t>(2 * i + 1)];
    // Bitwise comparison also requires the sign of zero and every subnormal to survive the round
    // trip.
    EXPECT_EQ(std::memcmp(&backD, &d[i], sizeof backD), 0) << Written(d[i]);
    EXPECT_EQ(std::memcmp(&backF, &f[i], sizeof backF), 0) << Written(f[i]);
  }
}

TEST(NodeParserWrite, FailedStreamWritesAreReported) {
  // The parser is opened for writing on this stream, and the test expects both a header write and
  // a value write on it to report false.
  CEBStringStream readOnly("text");
  CEBNodeParser p(&readOnly, false, true);
  EXPECT_FALSE(p.WriteNodeHeader("Name"));
  EXPECT_FALSE(p.WriteU32(1, true));
  // A parser built without a stream fails writes too.
  CEBNodeParser closed;
  EXPECT_FALSE(closed.WriteU32(1, true));
}

// --- Round trips ----------------------------------------------------------------

TEST(NodeParserRead, EveryFamilyReadsBackWhatWasWritten) {
  // Every value family is written into one node and read back in the same order with the matching
  // reader.
  NodeTextWriter w;
  CEBNodeParser &p = w.parser;
  const bool bools[] = {true, false};
  const float floats[] = {0.25f, -3.5f};
  const int8_t s8[] = {-128, 127};
  const uint8_t u8[] = {0, 255};
  const int16_t s16[] = {-32768, 32767};
  const uint16_t u16[] = {0, 65535};
  const int32_t s32[] = {INT32_MIN, INT32_MAX};
  const uint32_t u32[] = {0, UINT32_MAX};
  // These strings hold a comma, braces and quotes, which must survive quoting unchanged.
  const CEBString strings[] = {"Walk, take 2", "{ \"braces\" }"};
  CEBArray<double> doubles;
  for (double d : {1.0, -2.5, 1e-7})
    doubles.AddLast(&d);
  p.WriteNodeHeader("Root");
  p.EnterNode(true);
  p.WriteBOOL("B", bools, 2);
  p.WriteF32("F", floats, 2);
  p.WriteF64("D", &doubles);
  p.WriteS8("S8", s8, 2);
  p.WriteU8("U8", u8, 2);
  p.WriteS16("S16", s16, 2);
  p.WriteU16("U16", u16, 2);
  p.WriteS32("S32", s32, 2);
  p.WriteU32("U32", u32, 2);
  p.WriteString("Str", strings, 2);
  // The named single-value form writes a node holding one value.
  p.WriteU32("One", 7u);
  p.LeaveNode(true);

  NodeTextReader r(w.Text());
  CEBNodeParser &q = r.parser;
  CEBString header;
  // "root" matches the written "Root" because header names are compared ignoring case.
  ASSERT_TRUE(q.ReadNodeHeader(header, "root"));
  ASSERT_TRUE(q.EnterNode());
  bool b[2] = {};
  float f[2] = {};
  CEBArray<double> d;
  int8_t a8[2] = {};
  uint8_t b8[2] = {};
  int16_t a16[2] = {};
  uint16_t b16[2] = {};
  int32_t a32[2] = {};
  uint32_t b32[2] = {};
  CEBArray<CEBString> str;
  uint32_t one = 0;
  // The reads follow the order of writing, because each named read starts from the current
  // position.
  EXPECT_TRUE(q.ReadBOOL("B", b, 2));
  EXPECT_TRUE(q.ReadF32("F", f, 2));
  // The array form grows to however many values the list holds, here three.
  EXPECT_TRUE(q.ReadF64("D", &d));
  EXPECT_TRUE(q.ReadS8("S8", a8, 2));
  EXPECT_TRUE(q.ReadU8("U8", b8, 2));
  EXPECT_TRUE(q.ReadS16("S16", a16, 2));
  EXPECT_TRUE(q.ReadU16("U16", b16, 2));
  EXPECT_TRUE(q.ReadS32("S32", a32, 2));
  EXPECT_TRUE(q.ReadU32("U32", b32, 2));
  EXPECT_TRUE(q.ReadString("Str", &str));
  EXPECT_TRUE(q.ReadU32("One", one));
  EXPECT_TRUE(q.LeaveNode());
  // After leaving the only node nothing is left, so the item class is TypeNone and the depth is
  // zero.
  EXPECT_EQ(q.GetType(), CEBNodeParser::TypeNone);
  EXPECT_EQ(q.GetDepth(), 0);

  EXPECT_TRUE(b[0]);
  EXPECT_FALSE(b[1]);
  EXPECT_EQ(f[0], 0.25f);
  EXPECT_EQ(f[1], -3.5f);
  ASSERT_EQ(d.GetSize(), 3);
  EXPECT_EQ(*d[1], -2.5);
  EXPECT_DOUBLE_EQ(*d[2], 1e-7);
  EXPECT_EQ(a8[0], -128);
  EXPECT_EQ(b8[1], 255);
  EXPECT_EQ(a16[0], -32768);
  EXPECT_EQ(b16[1], 65535);
  EXPECT_EQ(a32[0], INT32_MIN);
  EXPECT_EQ(a32[1], INT32_MAX);
  EXPECT_EQ(b32[1], UINT32_MAX);
  ASSERT_EQ(str.GetSize(), 2);
  EXPECT_STREQ(*str[0], "Walk, take 2");
  EXPECT_STREQ(*str[1], "{ \"braces\" }");
  EXPECT_EQ(one, 7u);
}

TEST(NodeParserRead, ConversionsClampAndWrapAsDocumented) {
  // One list with a value for each conversion rule. Each unnamed read below takes the next item,
  // so the order of reads must match the order of these items.
  NodeTextReader r("A { -200, 300, -1, 70000, -1, 4294967296, 12abc, 1234.57, abc, 1e999, -1e999, 1e-999 }");
  CEBNodeParser &p = r.parser;
  // EnterNode is called on the header itself, without ReadNodeHeader, and still lands on the first
  // value.
  ASSERT_TRUE(p.EnterNode());
  int8_t s8 = 0;
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  double d = 0;
  // -200 is below the range of int8_t and gives -128, and 300 read as uint8_t gives 255.
  EXPECT_TRUE(p.ReadS8(s8));
  EXPECT_EQ(s8, -128);
  EXPECT_TRUE(p.ReadU8(u8));
  EXPECT_EQ(u8, 255);
  EXPECT_TRUE(p.ReadU8(u8)); // -1 wraps to 65535 in 16 bits first
  EXPECT_EQ(u8, 255);
  EXPECT_TRUE(p.ReadU16(u16));
  // Unlike the clamping above, 70000 wraps: 70000 - 65536 = 4464.
  EXPECT_EQ(u16, 70000 % 65536);
  EXPECT_TRUE(p.ReadU32(u32));
  // -1 read as uint32_t gives the largest value.
  EXPECT_EQ(u32, UINT32_MAX);
  EXPECT_TRUE(p.ReadU32(u32)); // too large: the largest value
  EXPECT_EQ(u32, UINT32_MAX);
  EXPECT_TRUE(p.ReadU32(u32)); // trailing text is ignored
  EXPECT_EQ(u32, 12u);
  EXPECT_TRUE(p.ReadF64(d));
  EXPECT_EQ(d, 1234.57);
  // The position is kept so the test can show that the failed read of "abc" still moved past the
  // item.
  const uint32_t before = p.GetPosition();
  EXPECT_FALSE(p.ReadU32(u32)); // consumed, yet no number
  EXPECT_GT(p.GetPosition(), before);
  EXPECT_TRUE(p.ReadF64(d));
  // Exponents that overflow give plus or minus infinity and one that underflows gives zero, and
  // all three reads report success.
  EXPECT_EQ(d, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(p.ReadF64(d));
  EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(p.ReadF64(d));
  EXPECT_EQ(d, 0.0);
  // After the last item the closing brace is not an item of any class, so the type is TypeNone.
  EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNone);
}

TEST(NodeParserRead, BooleansAreTrueOnlyForYesOnTrue) {
  // Only the words yes, on and true count as true, in any letter case. "No", "1" and the empty
  // string all read as false.
  NodeTextReader r(R"(B { "Yes", "ON", "tRUE", "true", "false", "No", "1", "" })");
  CEBNodeParser &p = r.parser;
  ASSERT_TRUE(p.EnterNode());
  CEBArray<bool> values;
  ASSERT_TRUE(p.ReadBOOL(&values));
  const bool expected[] = {true, true, true, true, false, false, false, false};
  ASSERT_EQ(values.GetSize(), 8);
  // The index is streamed with a failure to name the item that differs.
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(*values[i], expected[i]) << i;
}

TEST(NodeParserRead, StringsHoldCommasQuotesAndBraces) {
  // Inside quotes, a doubled quote stands for one quote, and leading and trailing spaces are kept.
  NodeTextReader r(R"(S { "a, b", "say ""hi""", "}{", "", "  x  ", "", "tail" })");
  CEBNodeParser &p = r.parser;
  ASSERT_TRUE(p.EnterNode());
  CEBString s[7];
  // The counted form fills exactly seven strings from the seven items.
  ASSERT_TRUE(p.ReadString(s, 7));
  EXPECT_STREQ(s[0], "a, b");
  EXPECT_STREQ(s[1], "say \"hi\"");
  EXPECT_STREQ(s[2], "}{");
  EXPECT_TRUE(s[3].IsEmpty());
  // A read empty string is empty but not unset, which CEBString keeps apart.
  EXPECT_FALSE(s[3].IsUnset());
  EXPECT_STREQ(s[4], "  x  ");
  EXPECT_STREQ(s[6], "tail");
  EXPECT_TRUE(p.LeaveNode());
}

TEST(NodeParserRead, ReadStringOnANumberSkipsTheValueAndItsComma) {
  // ReadString on the number 12 fails but consumes the item and its comma, so the next read gets
  // "x".
  NodeTextReader r("N { 12, \"x\" }");
  CEBNodeParser &p = r.parser;
  ASSERT_TRUE(p.EnterNode());
  CEBString s;
  EXPECT_FALSE(p.ReadString(s));
  EXPECT_TRUE(p.ReadString(s));
  EXPECT_STREQ(s, "x");
  char c = 0;
  NodeTextReader e("C { \"\", \"xy\" }");
  ASSERT_TRUE(e.parser.EnterNode());
  // ReadCHAR fails on an empty string yet moves past it, and on "xy" it gives the first character.
  EXPECT_FALSE(e.parser.ReadCHAR(c));
  EXPECT_TRUE(e.parser.ReadCHAR(c));
  EXPECT_EQ(c, 'x');
}

TEST(NodeParserRead, QuotedQuotesAreNeitherWordsNorLostAsFirstCharacter) {
  // """true""" is the text "true" with its quotes, and "tr""ue" contains a quote, so neither is a
  // true word. """x" begins with a quote character.
  NodeTextReader r(R"(B { """true""", "tr""ue" } C { """x" })");
  // Both flags start true, so the test sees that each read stores false.
  bool flags[2] = {true, true};
  EXPECT_TRUE(r.parser.ReadBOOL("B", flags, 2));
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[1]);
  char c = 0;
  // The named read finds node C after the whole of B's list.
  EXPECT_TRUE(r.parser.ReadCHAR("C", c));
  EXPECT_EQ(c, '"');
}

TEST(NodeParserRead, StringsReadIntoAnExistingStringLeaveItsSharersAlone) {
  // The string read into keeps its buffer where it can; a copy that shares
  // it keeps the old text, and a longer or shorter text replaces it whole.
  NodeTextReader r(R"(S { "a rather longer text", "short", "" } H { })");
  ASSERT_TRUE(r.parser.EnterNode());
  CEBString value("old");
  // sharer is a copy made before the read, and is expected to keep "old" through every read into
  // value.
  const CEBString sharer(value);
  ASSERT_TRUE(r.parser.ReadString(value));
  EXPECT_STREQ(value, "a rather longer text");
  EXPECT_STREQ(sharer, "old");
  ASSERT_TRUE(r.parser.ReadString(value));
  EXPECT_STREQ(value, "short");
  // The shorter text gives a length of exactly 5, with no trace of the longer text before it.
  EXPECT_EQ(value.GetLength(), 5);
  ASSERT_TRUE(r.parser.ReadString(value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(value.IsUnset());
  ASSERT_TRUE(r.parser.LeaveNode());
  CEBString header(sharer);
  // "h" matches "H" ignoring case, and the header receives the name as written in the text while
  // sharer keeps its old text.
  EXPECT_TRUE(r.parser.ReadNodeHeader(header, "h"));
  EXPECT_STREQ(header, "H");
  EXPECT_STREQ(sharer, "old");
}

TEST(NodeParserRead, NamesGivenAsStringsOrAsPlainTextMatchAlike) {
  const char *text = "Keys { 1, 2 }\r\nName { \"n\" }\r\nBlob { 1, #$```# }\r\n";
  // The same reads run twice, once with names as plain pointers and once as CEBString, and must
  // give the same results.
  for (const bool plain : {true, false}) {
    SCOPED_TRACE(plain);
    NodeTextReader r(text);
    CEBArray<double> keys;
    CEBString name;
    unsigned char blob[1] = {};
    uint32_t length = 1;
    if (plain) {
      // A null name matches no header. SetPosition(0) then rewinds, so the next read starts at the
      // first header whatever the failed read consumed.
      EXPECT_FALSE(r.parser.ReadF64(static_cast<const char *>(nullptr), &keys));
      r.parser.SetPosition(0);
      EXPECT_TRUE(r.parser.ReadF64("KEYS", &keys));
      EXPECT_TRUE(r.parser.ReadString("name", name));
      // length goes in as the buffer size and comes back as the number of bytes stored.
      EXPECT_TRUE(r.parser.ReadData("Blob", blob, length));
    } else {
      EXPECT_FALSE(r.parser.ReadF64(CEBString(), &keys));
      r.parser.SetPosition(0);
      EXPECT_TRUE(r.parser.ReadF64(CEBString("KEYS"), &keys));
      EXPECT_TRUE(r.parser.ReadString(CEBString("name"), name));
      EXPECT_TRUE(r.parser.ReadData(CEBString("Blob"), blob, length));
    }
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_EQ(*keys[1], 2.0);
    EXPECT_STREQ(name, "n");
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(blob[0], 16);
  }
}

TEST(NodeParserRead, ListsStopAtTheClosingBrace) {
  // Reading into an array stops at the closing brace, and an empty node gives zero values.
  NodeTextReader r("Name { 1, 2, 3 }\r\nEmpty { }\r\n");
  CEBNodeParser &p = r.parser;
  CEBArray<uint32_t> values;
  ASSERT_TRUE(p.ReadU32("Name", &values));
  ASSERT_EQ(values.GetSize(), 3);
  EXPECT_EQ(*values[2], 3u);
  CEBArray<uint32_t> none;
  EXPECT_TRUE(p.ReadU32("Empty", &none));
  EXPECT_EQ(none.GetSize(), 0);

  NodeTextReader counted("Name { 1, 2, 3 }");
  uint32_t four[4] = {9, 9, 9, 9};
  // Asking for four values from a three-item list fails, but the three values found are stored and
  // the fourth slot keeps its 9.
  EXPECT_FALSE(counted.parser.ReadU32("Name", four, 4));
  EXPECT_EQ(four[2], 3u);
  EXPECT_EQ(four[3], 9u);
}

// --- Headers --------------------------------------------------------------------

TEST(NodeParserHeaders, AtMost255CharactersBeforeTheBrace) {
  // The name runs straight into the brace, so no space is needed before it.
  const std::string name255(255, 'h');
  NodeTextReader ok(name255 + "{ }");
  CEBString header;
  EXPECT_TRUE(ok.parser.ReadNodeHeader(header));
  EXPECT_EQ(header.GetLength(), 255);
  NodeTextReader tooLong(std::string(256, 'h') + "{ }");
  EXPECT_FALSE(tooLong.parser.ReadNodeHeader(header));
  // A 256-character name fails and leaves the position at 0, so nothing is consumed.
  EXPECT_EQ(tooLong.parser.GetPosition(), 0u);
  // A header made only of blanks has no name and fails.
  NodeTextReader empty("   { }");
  EXPECT_FALSE(empty.parser.ReadNodeHeader(header));
}

TEST(NodeParserHeaders, MatchingIgnoresCaseAndKeepsLineEnds) {
  NodeTextReader r("Name\r\n{ }");
  CEBString header;
  // The line end between the name and the brace stays in the header text, so "Name\r\n" does not
  // match "Name" even though letter case alone would.
  EXPECT_FALSE(r.parser.ReadNodeHeader(header, "Name"));
  EXPECT_STREQ(header, "Name\r\n");

  // A text that begins with a line end: only GetType steps over it.
  NodeTextReader lead("\r\nNAME { }");
  EXPECT_FALSE(lead.parser.IsNodeHeader("name"));
  // GetType moves the position past the leading line end as it classifies the item, which is why
  // the same IsNodeHeader call then succeeds.
  EXPECT_EQ(lead.parser.GetType(), CEBNodeParser::TypeNode);
  EXPECT_TRUE(lead.parser.IsNodeHeader("name"));
  EXPECT_TRUE(lead.parser.ReadNodeHeader(header, "name"));
}

TEST(NodeParserHeaders, MismatchConsumesTheHeaderPeekDoesNot) {
  NodeTextReader r("Other { 1 }");
  CEBNodeParser &p = r.parser;
  CEBString header;
  // IsNodeHeader and PeekNodeHeader leave the position at 0 on a mismatch.
  EXPECT_FALSE(p.IsNodeHeader("Name"));
  EXPECT_FALSE(p.PeekNodeHeader(header, "Name"));
  EXPECT_EQ(p.GetPosition(), 0u);
  EXPECT_FALSE(p.ReadNodeHeader(header, "Name"));
  // "Other" takes five characters and the space one more, so position 6 is the brace. The header
  // text does not keep that space, unlike the line end above.
  EXPECT_EQ(p.GetPosition(), 6u); // on the opening brace
  EXPECT_STREQ(header, "Other");
}

TEST(NodeParserHeaders, ItemClasses) {
  struct Case {
    const char *text;
    uint32_t type;
  };
  // A bare brace counts as a node, and bytes above 127 count as name characters. A digit or a
  // minus sign starts a number, while ".5" and "+1" do not, nor do empty or blank texts.
  const Case cases[] = {{"Name {", 1}, {"{", 1}, {"\xC9t\xE9 {", 1}, {"12", 2}, {"-1", 2}, {"\"s\"", 3},
                        {"}", 0},      {",", 0}, {"*", 0},              {"#", 0},  {".5", 0}, {"+1", 0},
                        {"", 0},       {"  \r\n\t", 0}};
  for (const Case &c : cases) {
    NodeTextReader r(c.text);
    EXPECT_EQ(r.parser.GetType(), c.type) << c.text;
  }
}

// --- Moving through nodes -------------------------------------------------------

TEST(NodeParserNodes, LeaveNodeSkipsUnreadValuesButStopsAtAChild) {
  NodeTextReader r("A { 1, \"}\", 3 }\r\nB { C { 1 } 2 }\r\nD { }");
  CEBNodeParser &p = r.parser;
  CEBString header;
  ASSERT_TRUE(p.ReadNodeHeader(header, "A"));
  ASSERT_TRUE(p.EnterNode());
  // LeaveNode skips A's unread values, and the quoted "}" among them does not end the node early.
  EXPECT_TRUE(p.LeaveNode());
  EXPECT_TRUE(p.IsNodeHeader("B"));
  ASSERT_TRUE(p.EnterNode());
  EXPECT_TRUE(p.LeaveNode()); // stops at C's closing brace
  // The next item is the 2 that follows C inside B.
  EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNumber);
}

TEST(NodeParserNodes, SkipNodeCountsBracesOutsideStringsOnly) {
  NodeTextReader r("A { B { \"}}{\" } C { \"{\", 4 } }\r\nNext { 5 }");
  CEBNodeParser &p = r.parser;
  // SkipNode(0) skips node A from its header, counting braces only outside quotes, so the quoted
  // "}}{" and "{" do not upset the count.
  EXPECT_TRUE(p.SkipNode(0));
  EXPECT_EQ(p.GetDepth(), 0);
  uint32_t v = 0;
  EXPECT_TRUE(p.ReadU32("Next", v));
  EXPECT_EQ(v, 5u);

  // -1 also leaves the enclosing node.
  NodeTextReader inner("Outer { Inner { 1 } 2 }\r\nNext { 6 }");
  CEBString header;
  ASSERT_TRUE(inner.parser.ReadNodeHeader(header, "Outer"));
  ASSERT_TRUE(inner.parser.EnterNode());
  // Called from inside Outer, SkipNode(-1) skips the rest of it and the depth goes back to zero.
  EXPECT_TRUE(inner.parser.SkipNode(-1));
  EXPECT_EQ(inner.parser.GetDepth(), 0);
  EXPECT_TRUE(inner.parser.ReadU32("Next", v));
  EXPECT_EQ(v, 6u);

  // A blob has no comma of its own: a string after it is still a string.
  NodeTextReader blob("A { 3, #86)C# \"}\" }\r\nNext { 7 }");
  EXPECT_TRUE(blob.parser.SkipNode(0));
  EXPECT_TRUE(blob.parser.ReadU32("Next", v));
  EXPECT_EQ(v, 7u);

  // A node that ends the text is skipped whole.
  NodeTextReader last("A { B { } }");
  // A balanced node that ends the text is skipped successfully, while an unclosed one fails.
  EXPECT_TRUE(last.parser.SkipNode(0));
  NodeTextReader open("A { B { } ");
  EXPECT_FALSE(open.parser.SkipNode(0));
}

// --- Blobs ----------------------------------------------------------------------

TEST(NodeParserBlobs, EncodingOfAbcAndOfNothing) {
  NodeTextWriter w;
  // A blob is written as its length, a comma, then its encoded bytes between '#' marks and a
  // space. Zero bytes give "0, ##".
  EXPECT_TRUE(w.parser.WriteData("abc", 3));
  EXPECT_TRUE(w.parser.WriteData("", 0));
  EXPECT_EQ(w.Text(), "3, #86)C# 0, ## ");

  NodeTextReader r("B { 3, #86)C# } Z { 0, ## }");
  char buffer[8] = {};
  // The buffer size goes in as length and the stored count, 3, comes back.
  uint32_t length = sizeof(buffer);
  EXPECT_TRUE(r.parser.ReadData("B", buffer, length));
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  length = sizeof(buffer);
  EXPECT_TRUE(r.parser.ReadData("Z", buffer, length));
  // The empty blob sets length to 0.
  EXPECT_EQ(length, 0u);
}

TEST(NodeParserBlobs, RoundTripOfEveryByteAndLength) {
  // The lengths include every size from one to five plus larger ones. Since 37 is odd, i * 37 + 11
  // runs through all 256 byte values for any 256 consecutive i.
  for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 256u, 1000u, 50000u}) {
    std::vector<unsigned char> bytes(n);
    for (uint32_t i = 0; i < n; ++i)
      bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    NodeTextWriter w;
    w.parser.WriteNodeHeader("Outer");
    w.parser.EnterNode(true);
    w.parser.WriteData("Blob", bytes.data(), n);
    w.parser.WriteU32("After", 1u);
    w.parser.LeaveNode(true);
    w.parser.WriteU32("Next", 2u);

    // Blob characters may include double quotes: skipping must not care.
    NodeTextReader skip(w.Text());
    // The whole of Outer, blob included, must be skipped so that Next is found after it.
    EXPECT_TRUE(skip.parser.SkipNode(0)) << n;
    uint32_t v = 0;
    EXPECT_TRUE(skip.parser.ReadU32("Next", v)) << n;

    NodeTextReader r(w.Text());
    CEBString header;
    ASSERT_TRUE(r.parser.ReadNodeHeader(header, "Outer"));
    ASSERT_TRUE(r.parser.EnterNode());
    // One extra guard byte set to 0xEE shows that the read stores nothing past n bytes.
    std::vector<unsigned char> back(n + 1, 0xEE);
    // The buffer size given equals the blob size exactly.
    uint32_t length = n;
    ASSERT_TRUE(r.parser.ReadData("Blob", back.data(), length)) << n;
    EXPECT_EQ(length, n);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << n;
    EXPECT_EQ(back[n], 0xEE);
    EXPECT_TRUE(r.parser.ReadU32("After", v));
  }
}

TEST(NodeParserBlobs, TooLargeOrTruncatedBlobsStoreNothing) {
  unsigned char buffer[4] = {1, 2, 3, 4};
  uint32_t length = 2;
  NodeTextReader big("3, #86)C# ");
  // A 3-byte blob does not fit a capacity of 2, so the read fails with the buffer and length
  // unchanged.
  EXPECT_FALSE(big.parser.ReadData(buffer, length));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(length, 2u);
  length = 4;
  NodeTextReader cut("3, #86)");
  // A blob cut short fails before storing anything.
  EXPECT_FALSE(cut.parser.ReadData(buffer, length));
  EXPECT_EQ(buffer[0], 1);
  // A declared length of 4294967295 also fails.
  NodeTextReader huge("4294967295, #86)C# ");
  length = 4;
  EXPECT_FALSE(huge.parser.ReadData(buffer, length));
}

// --- Stream nodes ---------------------------------------------------------------

TEST(NodeParserStreams, EmbeddedTextAtDepthZeroAndOne) {
  const std::string embedded = "A { \"}\" }\r\n";
  CEBMemoryStream source(embedded.data(), static_cast<int32_t>(embedded.size()));

  NodeTextWriter top;
  ASSERT_TRUE(top.parser.WriteStream(&source));
  // At depth zero the embedded text goes between "Stream {\r\n" and "}\r\n" unchanged.
  EXPECT_EQ(top.Text(), "Stream {\r\n" + embedded + "}\r\n");
  NodeTextReader r0(top.Text());
  CEBMemoryStream back0;
  ASSERT_TRUE(r0.parser.ReadStream(&back0));
  // Reading back drops the one character before the closing brace, which here is the final '\n',
  // so the '\r' stays with the content.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(back0.GetBuffer()), back0.GetSize()), "A { \"}\" }\r");

  NodeTextWriter nested;
  nested.parser.WriteNodeHeader("Res");
  nested.parser.EnterNode(true);
  ASSERT_TRUE(nested.parser.WriteStream(&source));
  nested.parser.WriteU32("After", 3u);
  nested.parser.LeaveNode(true);
  NodeTextReader r1(nested.Text());
  CEBString header;
  ASSERT_TRUE(r1.parser.ReadNodeHeader(header, "Res"));
  ASSERT_TRUE(r1.parser.EnterNode());
  CEBMemoryStream back1;
  ASSERT_TRUE(r1.parser.ReadStream(&back1));
  // Inside a node the content comes back with one trailing space.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(back1.GetBuffer()), back1.GetSize()), embedded + " ");
  uint32_t after = 0;
  // The value after the stream node is still read in place, so the stream node is fully consumed.
  EXPECT_TRUE(r1.parser.ReadU32("After", after));
  EXPECT_EQ(after, 3u);
  EXPECT_TRUE(r1.parser.LeaveNode());
  EXPECT_EQ(r1.parser.GetDepth(), 0);
}

// Only a space or a line end before the closing brace can be the writer's
// own; a damaged or hand-written stream keeps its last character.
TEST(NodeParserStreams, ALastCharacterThatIsNoBlankStaysWithTheContent) {
  // In each case the closing brace comes right after the content. The line end after the opening
  // brace is dropped, and a content that starts at once, as in "abc", keeps its first character.
  const struct {
    const char *text, *content;
  } cases[] = {
      {"Stream {abc}", "abc"},
      {"Stream {\r\nA { 1 }}", "A { 1 }"},
      {"Stream {\r\nA { 1 }\t}", "A { 1 }"},
      {"Stream {\r\nA { 1 }    }", "A { 1 }   "},
  };
  // A brace or letter before the closing brace is kept and a tab is dropped. Of four spaces only
  // one is dropped, leaving three.
  for (const auto &c : cases) {
    NodeTextReader r(c.text);
    CEBMemoryStream back;
    ASSERT_TRUE(r.parser.ReadStream(&back)) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(back.GetBuffer()), back.GetSize()), c.content) << c.text;
  }
}

TEST(NodeParserStreams, EmptySourceOrWrongNodeFails) {
  CEBMemoryStream empty;
  NodeTextWriter w;
  // An empty source writes nothing and reports failure.
  EXPECT_FALSE(w.parser.WriteStream(&empty));
  NodeTextReader r("Other { A { } }");
  CEBMemoryStream target;
  // A node with any other name than Stream is not read as a stream, and an unclosed one fails too.
  EXPECT_FALSE(r.parser.ReadStream(&target));
  NodeTextReader cut("Stream {\r\n A { ");
  EXPECT_FALSE(cut.parser.ReadStream(&target));
}

// --- Opening --------------------------------------------------------------------

TEST(NodeParserOpen, ReadingWithoutRewindAfterTheStartFails) {
  CEBMemoryStream stream("A { 1 }", 7);
  // The stream starts at position 2, part way into the text.
  stream.SetPosition(2);
  CEBNodeParser p;
  // With the third argument false, opening at that position fails and leaves the parser closed
  // with no item.
  EXPECT_FALSE(p.Open(&stream, true, false));
  EXPECT_FALSE(p.IsOpen());
  EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNone);
  // With the third argument true the same stream opens, and the read finds A from the first byte.
  EXPECT_TRUE(p.Open(&stream, true, true));
  uint32_t v = 0;
  EXPECT_TRUE(p.ReadU32("A", v));
  EXPECT_FALSE(p.Open(nullptr, true, true));
}

TEST(NodeParserOpen, EmptyAndHostileTextsFailCleanly) {
  NodeTextReader empty("");
  CEBString header;
  // Empty text opens, but every read and move on it fails.
  EXPECT_TRUE(empty.opened);
  EXPECT_EQ(empty.parser.GetType(), CEBNodeParser::TypeNone);
  EXPECT_FALSE(empty.parser.ReadNodeHeader(header));
  EXPECT_FALSE(empty.parser.EnterNode());
  EXPECT_FALSE(empty.parser.LeaveNode());
  EXPECT_FALSE(empty.parser.SkipNode(0));

  // Each text ends inside a string, list, blob or node, or has braces that do not match.
  for (const char *text : {"A { \"unterminated", "A { 1", "A { \"x\"\"", "}}}}", "A { 1, 2, 3, ", "\"", "#", "A { 3, #"}) {
    NodeTextReader r(text);
    CEBNodeParser &p = r.parser;
    CEBArray<uint32_t> numbers;
    CEBString s;
    p.ReadNodeHeader(header);
    // The results of these calls are not checked. What the test needs is the state after them.
    p.EnterNode();
    p.ReadU32(&numbers);
    p.ReadString(s);
    p.LeaveNode();
    // After moving past the end of the text there is no item and no read succeeds.
    p.SetPosition(1000);
    EXPECT_EQ(p.GetType(), CEBNodeParser::TypeNone) << text;
    EXPECT_FALSE(p.ReadString(s)) << text;
  }
}

TEST(NodeParserOpen, FilesAreReadWhole) {
  zntest::TempDir dir;
  const auto path = dir.write("a.txt", "Name { \"x\" }\r\n");
  CEBFileStream file;
  ASSERT_TRUE(file.Open(path.c_str(), 0));
  // The parser reads the file through CEBFileStream with the same arguments NodeTextReader passes,
  // and finds the value from the start.
  CEBNodeParser p(&file, true, true);
  CEBString s;
  EXPECT_TRUE(p.ReadString("Name", s));
  EXPECT_STREQ(s, "x");
}

// Short decimals take a quicker way than long ones: every form gives the
// double and the float that the full conversion gives, bit for bit.
TEST(NodeParserRead, DecimalsOfEveryLengthReadAsTheFullConversionReadsThem) {
  std::mt19937_64 random(18);
  // These fixed texts add edge cases. "7e" and "1.2.3" parse only their leading number.
  // 9007199254740993 is 2^53+1 and 16777217 is 2^24+1, each lying halfway between two neighbouring
  // values. Some are near or past the float limits.
  std::vector<std::string> texts = {"0",   "-0",  "0.",     "-.5",         "5.",   "00012.5000",
                                    "1e5", "1.5E-3", "7e",  "1.2.3", "9007199254740993", "0.1", "-0.0833333",
                                    "123456789012345", "1234567890123456", "0.1000000000000000000000001",
                                    "3.4028236e38", "1e-46", "16777217", "0.30000001"};
  for (int i = 0; i < 3000; ++i) {
    // Up to 20 digits, the point after any of them or nowhere, a sign now
    // and then (a list item begins with a digit or a sign).
    std::string digits = std::to_string(random() % 10);
    // Together with the first digit this gives 1 to 20 digits.
    const int more = static_cast<int>(random() % 20);
    for (int k = 0; k < more; ++k)
      digits += static_cast<char>('0' + random() % 10);
    // point runs from 1 to size+1. Up to size it inserts the point after that many digits, so
    // "123" can become "1.23", "12.3" or "123.", and size+1 leaves no point.
    const std::size_t point = 1 + random() % (digits.size() + 1);
    if (point <= digits.size())
      digits.insert(point, ".");
    texts.push_back((random() % 4 == 0 ? "-" : "") + digits);
  }
  std::string text = "N { ";
  for (std::size_t i = 0; i < texts.size(); ++i)
    text += (i ? ", " : "") + texts[i];
  text += " }";
  CEBArray<double> doubles;
  CEBArray<float> floats;
  ReadAsBoth(text, doubles, floats);
  ASSERT_EQ(doubles.GetSize(), static_cast<int32_t>(texts.size()));
  ASSERT_EQ(floats.GetSize(), static_cast<int32_t>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string &t = texts[i];
    const bool negative = t[0] == '-';
    double d = 0;
    float f = 0;
    // Out of range goes the one way as before (tested above): not compared.
    const bool dInRange = std::from_chars(t.data() + negative, t.data() + t.size(), d).ec == std::errc();
    const bool fInRange = std::from_chars(t.data() + negative, t.data() + t.size(), f).ec == std::errc();
    d = negative ? -d : d;
    f = negative ? -f : f;
    const double readD = *doubles[static_cast<int32_t>(i)];
    const float readF = *floats[static_cast<int32_t>(i)];
    if (dInRange) {
      // Bits are compared, so the parser must round each text exactly as from_chars does.
      EXPECT_EQ(std::memcmp(&readD, &d, sizeof d), 0) << t << " read as " << readD << ", not " << d;
    }
    if (fInRange) {
      EXPECT_EQ(std::memcmp(&readF, &f, sizeof f), 0) << t << " read as " << readF << ", not " << f;
    }
  }
}

// --- Locale -----------------------------------------------------------------------

TEST(NodeParserLocale, ADecimalCommaLocaleChangesNothing) {
  DecimalCommaLocale comma;
  // The test is skipped when DecimalCommaLocale cannot activate.
  if (!comma.IsActive())
    GTEST_SKIP() << "no decimal-comma locale could be made";
  NodeTextWriter w;
  w.parser.WriteF64("D", 0.5);
  w.parser.WriteF32("F", 1234.5678f);
  // The output still uses a point. 1234.5678f is stored as 1234.5677490234375, and eight digits
  // are the fewest that read back as that float, giving "1234.5677".
  EXPECT_EQ(w.Text(), "D { 0.5 }\r\nF { 1234.5677 }\r\n");
  NodeTextReader r("D { 0.25 }\r\nF { 1.5e3 }");
  double d = 0;
  float f = 0;
  // Reading also takes the point and the exponent form under the same locale.
  EXPECT_TRUE(r.parser.ReadF64("D", d));
  EXPECT_TRUE(r.parser.ReadF32("F", f));
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(f, 1500.0f);
}

// --- Path names -------------------------------------------------------------------

TEST(NodeParserPaths, PathNamesGoThroughTheParsersConverter) {
  NodeTextWriter w;
  // The writer stores the path relative to its base directory.
  w.parser.GetPathConverter()->SetBaseDirectory("/data/scenes");
  w.parser.WritePathName("Image", "/data/scenes/img/a.png");
  EXPECT_EQ(w.Text(), "Image { \"img/a.png\" }\r\n");
  NodeTextReader r(w.Text());
  r.parser.GetPathConverter()->SetBaseDirectory("/other");
  CEBString path;
  // The reader joins the stored relative path to its own base directory, so "img/a.png" becomes
  // "/other/img/a.png".
  EXPECT_TRUE(r.parser.ReadPathName("Image", path));
  EXPECT_STREQ(path, "/other/img/a.png");
}

} // namespace
